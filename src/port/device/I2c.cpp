/*
 * Passes I2C adapter access straight to the kernel: a read-write open, ioctl with an integer
 * argument, and close.
 */
#include "port/I2c.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvex::port {

int I2cOpen(const char* path) { return ::open(path, O_RDWR); }

int I2cIoctl(int fd, unsigned long request, uintptr_t arg) { return ::ioctl(fd, request, arg); }

int I2cClose(int fd) { return ::close(fd); }

}  // namespace orvex::port
