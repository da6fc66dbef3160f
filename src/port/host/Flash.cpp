#include "port/Flash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "port/host/SimHw.h"

namespace orvex::port {

namespace {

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

// A partition marked with bad writes stores every write with the lowest bit
// of its last byte flipped, as a failing chip would. A partition file behaves
// as the camera's NOR flash behind its MTD device: programming only clears
// bits (each byte stored is the old byte AND the written one), and a write
// that reaches past the end stores the part that fits, then fails with ENOSPC.
ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset) {
  const auto* p = static_cast<const char*>(buf);
  std::vector<char> stored(p, p + size);
  if (size > 0 && simhw::FlashBadWrites(PathOf(fd))) stored.back() ^= 0x01;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return FlashWriteAll(fd, stored.data(), size, offset);
  if (size == 0) return 0;
  if (offset < 0 || offset >= st.st_size) {
    errno = ENOSPC;
    return -1;
  }
  const size_t fits = std::min(size, static_cast<size_t>(st.st_size - offset));
  std::vector<char> old(fits);
  if (FlashRead(fd, old.data(), fits, offset) != static_cast<ssize_t>(fits)) return -1;
  for (size_t i = 0; i < fits; ++i) stored[i] = static_cast<char>(stored[i] & old[i]);
  const ssize_t n = FlashWriteAll(fd, stored.data(), fits, offset);
  if (n < 0 || fits == size) return n;
  errno = ENOSPC;
  return -1;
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
    const size_t chunk = std::min(static_cast<size_t>(st.st_size - done), ones.size());
    if (FlashWriteAll(fd, ones.data(), chunk, done) != static_cast<ssize_t>(chunk)) return -1;
    done += static_cast<off_t>(chunk);
  }
  return 0;
}

}  // namespace orvex::port
