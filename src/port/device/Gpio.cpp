/*
 * Passes GPIO access straight to the kernel: a read-write open, then each ioctl request unchanged.
 */
#include "port/Gpio.h"

#include <fcntl.h>
#include <sys/ioctl.h>

namespace orvex::port {

int GpioOpen(const char* path) { return ::open(path, O_RDWR); }

int GpioIoctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }

}  // namespace orvex::port
