/* The board's GPIO control device: pins by group and number, the system LED
 * and the default status. The device is opened once per process. */
#ifndef ORVEX_GPIOLIB_H
#define ORVEX_GPIOLIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define GPIOCTRL_DEVICE "/dev/gpioctrl"

/* Requests of the GPIO control device. */
#define GPIOCTRL_IOC_SET_PIN 0x400CF804u         /* GpioPinRequest */
#define GPIOCTRL_IOC_GET_PIN 0x800CF805u         /* GpioPinRequest, value out */
#define GPIOCTRL_IOC_SET_SYSLED 0x4004F801u      /* int32 */
#define GPIOCTRL_IOC_GET_SYSLED 0x8004F802u      /* int32 out */
#define GPIOCTRL_IOC_GET_DEFAULT_STATUS 0x8004F803u /* int32 out */

typedef struct GpioPinRequest {
  int32_t group;
  int32_t pin;
  int32_t value;
} GpioPinRequest;

int GPIOLib_Initial(const char* path);
/* Each issues one request and returns 0 (the driver's own result is not
 * reported), or -1 when the device has not been opened. */
int GPIOLib_GetValue(int group, int pin, int* value);
int GPIOLib_SetValue(int group, int pin, int value);
int GPIOLib_SetSysLed(int value);
int GPIOLib_GetSysLed(int* value);
int GPIOLib_GetDefaultStatus(int* value);

#ifdef __cplusplus
}
#endif
#ifdef __cplusplus
static_assert(sizeof(GpioPinRequest) == 12);
#endif
ORVEX_API_END
#endif
