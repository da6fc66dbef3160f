// Wraps a GPIO character device behind a C interface that keeps one descriptor open in `g_fd` for
// the whole process. GPIOLib_Initial must succeed before any getter or setter. Each accessor
// checks that through Ready, fills a GpioPinRequest or an int32_t and sends one request through
// the port layer. ResetGpio closes and forgets the descriptor, so a later GPIOLib_Initial opens
// the device again.
#define ORVEX_MODULE "GPIOLib"
#include "orvex/GPIOLib.h"

#include <unistd.h>

#include <cstddef>

#include "common/Log.h"
#include "platform/BoardIoHooks.h"
#include "port/Gpio.h"

// The public names of the requests and their argument are the port's.
static_assert(GPIOCTRL_IOC_SET_PIN == orvex::port::kGpioSetPin && GPIOCTRL_IOC_GET_PIN == orvex::port::kGpioGetPin &&
              GPIOCTRL_IOC_SET_SYSLED == orvex::port::kGpioSetSysLed &&
              GPIOCTRL_IOC_GET_SYSLED == orvex::port::kGpioGetSysLed &&
              GPIOCTRL_IOC_GET_DEFAULT_STATUS == orvex::port::kGpioGetDefaultStatus);
// Callers may hand a GpioPinRequest straight to the port, so its size and the place of `value`
// must match orvex::port::GpioPin.
static_assert(sizeof(GpioPinRequest) == sizeof(orvex::port::GpioPin) &&
              offsetof(GpioPinRequest, value) == offsetof(orvex::port::GpioPin, value));

namespace {

int g_fd = -1;  // the device, open for the life of the process

bool Ready(const char* func) {
  if (g_fd >= 0) return true;
  ORVEX_LOG_ERR_AT(func, "Please Call GPIOLib_Initial First...\n");
  return false;
}

}  // namespace

namespace orvex::boardio {
void ResetGpio() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
}
}  // namespace orvex::boardio

extern "C" {

int GPIOLib_Initial(const char* path) {
  // Once a descriptor is held, later calls return 0 at once and ignore `path`, even if it names
  // another device.
  if (g_fd >= 0) return 0;
  const int fd = orvex::port::GpioOpen(path);
  if (fd < 0) {
    ORVEX_LOG_ERR("Open [%s] Error..\n\n", path ? path : "(null)");
    return -1;
  }
  g_fd = fd;
  return 0;
}

int GPIOLib_GetValue(int group, int pin, int* value) {
  if (!Ready(__func__)) return -1;
  GpioPinRequest req{group, pin, 0};
  orvex::port::GpioIoctl(g_fd, GPIOCTRL_IOC_GET_PIN, &req);
  // The request's own result is not looked at. A return of 0 means only that the device was open,
  // and a null `value` is allowed.
  if (value) *value = req.value;
  return 0;
}

int GPIOLib_SetValue(int group, int pin, int value) {
  if (!Ready(__func__)) return -1;
  GpioPinRequest req{group, pin, value};
  orvex::port::GpioIoctl(g_fd, GPIOCTRL_IOC_SET_PIN, &req);
  return 0;
}

int GPIOLib_SetSysLed(int value) {
  if (!Ready(__func__)) return -1;
  int32_t v = value;
  orvex::port::GpioIoctl(g_fd, GPIOCTRL_IOC_SET_SYSLED, &v);
  return 0;
}

int GPIOLib_GetSysLed(int* value) {
  if (!Ready(__func__)) return -1;
  int32_t v = 0;
  orvex::port::GpioIoctl(g_fd, GPIOCTRL_IOC_GET_SYSLED, &v);
  if (value) *value = v;
  return 0;
}

int GPIOLib_GetDefaultStatus(int* value) {
  if (!Ready(__func__)) return -1;
  int32_t v = 0;
  orvex::port::GpioIoctl(g_fd, GPIOCTRL_IOC_GET_DEFAULT_STATUS, &v);
  if (value) *value = v;
  return 0;
}

}  // extern "C"
