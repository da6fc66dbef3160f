// The partition operations that are the same on the camera and on the host:
// both reach a partition through a file descriptor (an MTD character device
// or a partition file). The backends add the write, the erase and, on the
// host, the injected faults.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "port/Flash.h"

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

}  // namespace

int FlashOpen(const char* path, int flags) { return ::open(path, flags | O_CLOEXEC); }

ssize_t FlashRead(int fd, void* buf, size_t size, off_t offset) {
  auto* p = static_cast<char*>(buf);
  return Repeat([&](size_t done) { return ::pread(fd, p + done, size - done, offset + static_cast<off_t>(done)); },
                size);
}

ssize_t FlashWriteAll(int fd, const void* buf, size_t size, off_t offset) {
  const auto* p = static_cast<const char*>(buf);
  return Repeat([&](size_t done) { return ::pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done)); },
                size);
}

// The MTD character device writes through to the chip and has no fsync of
// its own (EINVAL): nothing is left to flush then.
int FlashSync(int fd) { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; }

int FlashClose(int fd) { return ::close(fd); }

}  // namespace orvex::port
