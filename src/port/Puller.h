// Board port: the boot tick device. The device backend opens /dev/puller and
// issues its ioctls; the host backend serves a monotonic clock at a fixed rate.
#pragma once
#include <cstdint>

namespace orvex::port {

inline constexpr const char* kPullerPath = "/dev/puller";

// Requests of the tick device, each reading one u32.
inline constexpr unsigned long kPullerTickRead = 0x8004F701u;    // ticks since boot
inline constexpr unsigned long kPullerHzRateRead = 0x8004F702u;  // ticks per second

// A descriptor for the tick device, or -1 (errno set).
int PullerOpen();
// Reads one u32 through `request`; the ioctl's result (0, or -1 with errno).
int PullerRead(int fd, unsigned long request, uint32_t* value);

}  // namespace orvex::port
