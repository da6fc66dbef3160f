/*
 * Opens the device at kPullerPath read-write; each read is one ioctl that fills a 32-bit value.
 */
#include "port/Puller.h"

#include <fcntl.h>
#include <sys/ioctl.h>

namespace orvex::port {

int PullerOpen() { return ::open(kPullerPath, O_RDWR); }

int PullerRead(int fd, unsigned long request, uint32_t* value) { return ::ioctl(fd, request, value); }

}  // namespace orvex::port
