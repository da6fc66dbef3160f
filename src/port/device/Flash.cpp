#include "port/Flash.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace orvex::port {

ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset) {
  return FlashWriteAll(fd, buf, size, offset);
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

}  // namespace orvex::port
