#include "port/Puller.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>


namespace orvex::port {

namespace {
constexpr uint32_t kHostTickRate = 100;  // ticks per second, as a typical camera kernel

uint32_t HostTicks() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ticks = static_cast<uint64_t>(ts.tv_sec) * kHostTickRate +
                         static_cast<uint64_t>(ts.tv_nsec) / (1000000000ull / kHostTickRate);
  return static_cast<uint32_t>(ticks);
}
}  // namespace

// The simulated device needs no state; a descriptor on /dev/null stands for
// it so that open/close behave like the real device.
int PullerOpen() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

int PullerRead(int fd, unsigned long request, uint32_t* value) {
  if (fd < 0 || value == nullptr) {
    errno = EBADF;
    return -1;
  }
  switch (request) {
    case kPullerTickRead:
      *value = HostTicks();
      return 0;
    case kPullerHzRateRead:
      *value = kHostTickRate;
      return 0;
    default:
      errno = ENOTTY;
      return -1;
  }
}

}  // namespace orvex::port
