#include "port/Gpio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "port/host/SimHw.h"

namespace orvex::port {

// The simulated device lives in the board state; a descriptor on /dev/null
// stands for it so that open and close behave like the real device. Other
// paths are opened as they are (a missing path fails as on the camera).
int GpioOpen(const char* path) {
  return simhw::OpenDevice(path, kGpioCtrlPath, simhw::GpioDeviceAbsent(), O_RDWR);
}

int GpioIoctl(int fd, unsigned long request, void* arg) {
  if (!simhw::DeviceCallUsable(fd, arg)) return -1;
  auto* pin = static_cast<GpioPin*>(arg);
  auto* word = static_cast<int32_t*>(arg);
  switch (request) {
    case kGpioSetPin:
      simhw::GpioSet(pin->group, pin->pin, pin->value);
      simhw::Log("gpio set " + std::to_string(pin->group) + " " + std::to_string(pin->pin) + " " +
                 std::to_string(pin->value));
      return 0;
    case kGpioGetPin:
      pin->value = simhw::GpioGet(pin->group, pin->pin);
      return 0;
    case kGpioSetSysLed:
      simhw::SysLedSet(*word);
      simhw::Log("sysled set " + std::to_string(*word));
      return 0;
    case kGpioGetSysLed:
      *word = simhw::SysLedGet();
      return 0;
    case kGpioGetDefaultStatus:
      *word = simhw::DefaultStatusGet();
      return 0;
    default:
      errno = ENOTTY;
      return -1;
  }
}

}  // namespace orvex::port
