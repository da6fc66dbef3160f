// Board port: I2C adapters "/dev/i2c-%d". The device backend opens the
// adapter and issues I2C_TIMEOUT, I2C_RETRIES and I2C_RDWR; the host backend
// serves simulated devices (the real-time clock at 0x6F and the audio device
// at 0x2E on bus 0, the analog video decoder at 0x28 on bus 3, and any device added to the simulated board state,
// port/host/SimHw.h) whose registers hold the bytes last written to them.
#pragma once
#include <cstdint>

namespace orvex::port {

// A descriptor for the adapter at `path` (opened read-write), or -1.
int I2cOpen(const char* path);
// One request; `arg` is the integer argument or the address of the request's
// structure. The ioctl's result (>= 0, or -1 with errno).
int I2cIoctl(int fd, unsigned long request, uintptr_t arg);
int I2cClose(int fd);

}  // namespace orvex::port
