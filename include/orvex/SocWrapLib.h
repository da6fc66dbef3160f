/* Boot ticks, physical memory windows and small helpers. */
#ifndef ORVEX_SOCWRAPLIB_H
#define ORVEX_SOCWRAPLIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* ioctls of the boot tick device /dev/puller (each reads one u32) */
#define PULLER_IOC_TICK_READ 0x8004F701u
#define PULLER_IOC_HZ_RATE_READ 0x8004F702u

typedef struct Uptime {
  uint32_t seconds;
  uint32_t milliseconds;
} Uptime;

uint32_t GetTicksSinceBoot(void);
uint32_t GetTicksPerSec(void);
void GetUptime(Uptime* uptime);
/* Adds `add` to `uptime`; 1 when the 32-bit tick sum wrapped, else 0. */
int AddUptime(Uptime* uptime, const Uptime* add);

/* Physically contiguous memory from the memory broker: the physical address, or 0. */
uint32_t SocWrapLib_CreateMMAP_Revert(uint32_t param1, uint32_t param2);
/* Maps a physical range into this process: the address, or null. */
void* SocWrapLib_GetMMAP_P2V(uint32_t phys_addr, uint32_t size);

uint32_t RandomU32(void);
void SeedRandom(unsigned int seed);
char* StringToLower(char* text);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
