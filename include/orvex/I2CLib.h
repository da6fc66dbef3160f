/* Transfers with devices on the I2C adapters "/dev/i2c-%d", and the
 * system-wide semaphore that callers sharing a bus across processes take
 * around their transfers. */
#ifndef ORVEX_I2CLIB_H
#define ORVEX_I2CLIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define I2C_CONTROL_SEM_NAME "I2C_COntrol_SEM"

typedef struct I2CHandle {
  char path[128]; /* "/dev/i2c-%d" */
  int32_t fd;     /* open descriptor, -1 when closed */
} I2CHandle;

/* Opens adapter `bus` into `handle`; 0 or -1. */
int I2CLib_Open(int bus, I2CHandle* handle);
int I2CLib_Close(I2CHandle* handle);
/* Register numbers are sent most significant byte first, `regLen` bytes
 * (0..4). 0 or -1. */
int I2CLib_Read(I2CHandle* handle, int devAddr, uint32_t reg, int regLen, unsigned char* buf, int len);
int I2CLib_Write(I2CHandle* handle, int devAddr, uint32_t reg, int regLen, const unsigned char* data, int len);

/* The control semaphore, created through the registry on first use with the
 * value 1. GetControlSem gives its id (or a negative result when the registry
 * cannot provide it); Take blocks until it is free; Release gives it back. */
int I2CLib_GetControlSem(void);
int I2CLib_TakeControl(void);
int I2CLib_ReleaseControl(void);

#ifdef __cplusplus
}
#endif
#ifdef __cplusplus
static_assert(sizeof(I2CHandle) == 132);
#endif
ORVEX_API_END
#endif
