// Board port: the camera's kernel clock, its RTC ("/dev/rtc0") and the
// hardware-clock command. The device backend uses gettimeofday/settimeofday,
// the RTC's ioctls and system(); the host backend never touches the host's
// clock or devices: it keeps the camera's clock as an offset from the host's
// real time in the simulated board state (port/host/SimHw.h), starting at the
// camera's 28-year lag, and its RTC as a simulated device that records what
// was set.
#pragma once
#include <sys/time.h>

namespace orvex::port {

inline constexpr const char* kRtcPath = "/dev/rtc0";

// The camera's kernel clock: 0, or -1 with errno.
int ClockGet(struct timeval* tv);
int ClockSet(const struct timeval* tv);

// The RTC device: a descriptor (or -1 with errno), one request, close.
int RtcOpen(const char* path, int flags);
int RtcIoctl(int fd, unsigned long request, void* arg);
int RtcClose(int fd);

// Runs a hardware-clock shell command; the command's status as system() gives it.
int HwClockCommand(const char* command);

}  // namespace orvex::port
