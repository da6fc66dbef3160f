// Board port: the GPIO control device. The device backend opens
// /dev/gpioctrl and issues its ioctls; the host backend serves simulated pins,
// system LED and default status from the simulated board state (port/host/SimHw.h).
#pragma once

namespace orvex::port {

inline constexpr const char* kGpioCtrlPath = "/dev/gpioctrl";

// A descriptor for the GPIO device at `path` (opened read-write), or -1.
int GpioOpen(const char* path);
// One request on the device; the ioctl's result (0, or -1 with errno).
int GpioIoctl(int fd, unsigned long request, void* arg);

}  // namespace orvex::port
