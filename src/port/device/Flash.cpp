#include "port/Flash.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset) {
  const auto* p = static_cast<const char*>(buf);
  return Repeat([&](size_t done) { return ::pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done)); },
                size);
}

// The camera's shell (BusyBox ash) reads "&>" as the redirection of both
// output streams, so the command runs to completion and its status is the
// erase tool's own.
int FlashErase(int /*fd*/, const char* path) {
  char cmd[256];
  const int n = snprintf(cmd, sizeof cmd, "flash_eraseall %s &> /dev/null", path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof cmd) return -1;
  const int status = ::system(cmd);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

// The MTD character device writes through to the chip and has no fsync of
// its own (EINVAL): nothing is left to flush then.
int FlashSync(int fd) { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; }

int FlashClose(int fd) { return ::close(fd); }

}  // namespace orvex::port
