/*
 * Thin wrappers that hand each call straight to the system: gettimeofday and settimeofday for the
 * kernel clock, open, ioctl and close for the RTC device, and system() for the hwclock command.
 */
#include "port/Clock.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace orvex::port {

int ClockGet(struct timeval* tv) { return ::gettimeofday(tv, nullptr); }
int ClockSet(const struct timeval* tv) { return ::settimeofday(tv, nullptr); }

int RtcOpen(const char* path, int flags) { return ::open(path, flags); }
int RtcIoctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
int RtcClose(int fd) { return ::close(fd); }

int HwClockCommand(const char* command) { return ::system(command); }

}  // namespace orvex::port
