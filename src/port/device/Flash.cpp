#include "port/Flash.h"

#include <mtd/mtd-user.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdint>

namespace orvex::port {

ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset) {
  return FlashWriteAll(fd, buf, size, offset);
}

// Erases the partition through its MTD character device, one erase block
// after the other (MEMGETINFO gives the size and the erase block size,
// MEMERASE erases and returns when the block is erased). No external command:
// the erase has completed, or failed, when this returns.
int FlashErase(int fd, const char* /*path*/) {
  mtd_info_user info{};
  if (::ioctl(fd, MEMGETINFO, &info) != 0) return -1;
  if (info.erasesize == 0 || info.size % info.erasesize != 0) {
    errno = EINVAL;
    return -1;
  }
  for (uint32_t start = 0; start < info.size; start += info.erasesize) {
    erase_info_user block{start, info.erasesize};
    int rc;
    do {
      rc = ::ioctl(fd, MEMERASE, &block);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return -1;
  }
  return 0;
}

}  // namespace orvex::port
