// Board port: the GPIO control device. The device backend opens
// /dev/gpioctrl and issues its ioctls; the host backend serves simulated pins,
// system LED and default status from the simulated board state (port/host/SimHw.h).
#pragma once

#include <cstdint>

namespace orvex::port {

inline constexpr const char* kGpioCtrlPath = "/dev/gpioctrl";

// Requests of the GPIO control device.
inline constexpr unsigned long kGpioSetPin = 0x400CF804u;            // GpioPin
inline constexpr unsigned long kGpioGetPin = 0x800CF805u;            // GpioPin, value out
inline constexpr unsigned long kGpioSetSysLed = 0x4004F801u;         // int32
inline constexpr unsigned long kGpioGetSysLed = 0x8004F802u;         // int32 out
inline constexpr unsigned long kGpioGetDefaultStatus = 0x8004F803u;  // int32 out

// The argument of the pin requests (12 bytes).
struct GpioPin {
  int32_t group;
  int32_t pin;
  int32_t value;
};
static_assert(sizeof(GpioPin) == 12);

// A descriptor for the GPIO device at `path` (opened read-write), or -1.
int GpioOpen(const char* path);
// One request on the device; the ioctl's result (0, or -1 with errno).
int GpioIoctl(int fd, unsigned long request, void* arg);

}  // namespace orvex::port
