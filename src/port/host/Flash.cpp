#include "port/Flash.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "port/host/SimHw.h"

namespace orvex::port {

namespace {

template <typename Op>
ssize_t Repeat(Op op, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = op(done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// The partition's path as the simulated board state knows it.
std::string PathOf(int fd) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return {};
  return std::string(target, static_cast<size_t>(n));
}

}  // namespace

int FlashOpen(const char* path, int flags) { return ::open(path, flags | O_CLOEXEC); }

int FlashLock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

int FlashUnlock(int fd) { return ::flock(fd, LOCK_UN); }

ssize_t FlashRead(int fd, void* buf, size_t size, off_t offset) {
  auto* p = static_cast<char*>(buf);
  return Repeat([&](size_t done) { return ::pread(fd, p + done, size - done, offset + static_cast<off_t>(done)); },
                size);
}

// A partition marked with bad writes stores every write with the lowest bit
// of its last byte flipped, as a failing chip would.
ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset) {
  const auto* p = static_cast<const char*>(buf);
  std::vector<char> flipped;
  if (size > 0 && simhw::FlashBadWrites(PathOf(fd))) {
    flipped.assign(p, p + size);
    flipped.back() ^= 0x01;
    p = flipped.data();
  }
  return Repeat([&](size_t done) { return ::pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done)); },
                size);
}

// Sets every byte of the partition file to 0xFF in place (same file, same
// size); a partition whose erase is marked to fail is left as it was.
int FlashErase(int fd, const char* path) {
  if (simhw::FlashEraseFails(path) || simhw::FlashEraseFails(PathOf(fd))) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  const std::vector<char> ones(65536, static_cast<char>(0xFF));
  off_t done = 0;
  while (done < st.st_size) {
    const size_t chunk = static_cast<size_t>(st.st_size - done) < ones.size() ? static_cast<size_t>(st.st_size - done)
                                                                               : ones.size();
    const ssize_t n = ::pwrite(fd, ones.data(), chunk, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += n;
  }
  return 0;
}

int FlashSync(int fd) { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; }

int FlashClose(int fd) { return ::close(fd); }

}  // namespace orvex::port
