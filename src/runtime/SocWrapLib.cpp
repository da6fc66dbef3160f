// Gives uptime from a tick device and wraps a memory broker, random numbers and ASCII lowering.
// GetTicksSinceBoot and GetTicksPerSec open the device on first use and keep their descriptors and
// the read rate in file-level state. Any open or read failure prints a message and exits with
// status 1. GetUptime and AddUptime split ticks into seconds and milliseconds through
// TicksToUptime and MsPerTick. The memory functions log both addresses and return 0 or null when
// the broker fails.
#define ORVEX_MODULE "SocWrapLib"
#include "orvex/SocWrapLib.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "common/Log.h"
#include "port/MemBroker.h"
#include "port/Puller.h"

// The public names of the tick device's requests are the port's.
static_assert(PULLER_IOC_TICK_READ == orvex::port::kPullerTickRead &&
              PULLER_IOC_HZ_RATE_READ == orvex::port::kPullerHzRateRead);

namespace {

// Descriptors and the rate are set on first use; a race at first use at worst
// opens the device twice.
int g_tick_fd = -1;
int g_rate_fd = -1;
uint32_t g_rate = 0;

[[noreturn]] void PullerFatal(const char* text) {
  printf("%s\n", text);
  fflush(stdout);
  exit(1);
}

// Ticks per millisecond step as the camera computes it: 1000 / rate, integer.
uint32_t MsPerTick(uint32_t rate) {
  // Example: rate 100 gives step 10; any rate above 1000 gives 0, which becomes 1.
  const uint32_t step = 1000 / rate;
  return step == 0 ? 1 : step;
}

}  // namespace

extern "C" uint32_t GetTicksSinceBoot(void) {
  if (g_tick_fd < 0) {
    g_tick_fd = orvex::port::PullerOpen();
    if (g_tick_fd < 0) PullerFatal("Failed : GetTicksSinceBoot : open /dev/puller");
  }
  uint32_t ticks = 0;
  if (orvex::port::PullerRead(g_tick_fd, PULLER_IOC_TICK_READ, &ticks) < 0)
    PullerFatal("Failed : GetTicksSinceBoot : ioctl /dev/puller PULLER_IOC_TICK_READ");
  return ticks;
}

extern "C" uint32_t GetTicksPerSec(void) {
  // The first good rate is cached; a rate of 0 counts as a failure, so TicksToUptime never divides
  // by 0.
  if (g_rate != 0) return g_rate;
  if (g_rate_fd < 0) {
    g_rate_fd = orvex::port::PullerOpen();
    if (g_rate_fd < 0) PullerFatal("Failed : GetTicksPerSec : open /dev/puller");
  }
  uint32_t rate = 0;
  if (orvex::port::PullerRead(g_rate_fd, PULLER_IOC_HZ_RATE_READ, &rate) < 0 || rate == 0)
    PullerFatal("Failed : GetTicksPerSec : ioctl /dev/puller PULLER_IOC_HZ_RATE_READ");
  g_rate = rate;
  return g_rate;
}

static void TicksToUptime(uint32_t ticks, uint32_t rate, Uptime* out) {
  out->seconds = ticks / rate;
  // Example at rate 100: 250 ticks give 2 seconds and 50 * 10 = 500 milliseconds.
  out->milliseconds = (ticks % rate) * MsPerTick(rate);
}

extern "C" void GetUptime(Uptime* uptime) {
  if (uptime == nullptr) return;
  const uint32_t ticks = GetTicksSinceBoot();
  TicksToUptime(ticks, GetTicksPerSec(), uptime);
}

extern "C" int AddUptime(Uptime* uptime, const Uptime* add) {
  if (uptime == nullptr || add == nullptr) return 0;
  const uint32_t rate = GetTicksPerSec();
  const uint32_t step = MsPerTick(rate);
  // Each time goes back to ticks, dropping milliseconds below one step; a wrapped sum is smaller
  // than a, which returns 1.
  const uint32_t a = uptime->seconds * rate + uptime->milliseconds / step;
  const uint32_t b = add->seconds * rate + add->milliseconds / step;
  const uint32_t sum = a + b;
  TicksToUptime(sum, rate, uptime);
  return sum < a ? 1 : 0;
}

extern "C" uint32_t SocWrapLib_CreateMMAP_Revert(uint32_t param1, uint32_t param2) {
  void* virt = MemBroker_GetMemory_Reverse(param1, param2);
  if (virt == nullptr) {
    ORVEX_LOG_ERR("GetMemory Fail....\n");
    return 0;
  }
  // Only the physical address goes back to the caller; 0 means failure.
  const uint32_t phys = MemBroker_GetPhysAddr(virt);
  // The camera prints its 32-bit virtual address; a 64-bit host shows the low word.
  ORVEX_LOG_INFO("PhyAddr: 0x%08X VirtAddr: 0x%08X\n", phys, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(virt)));
  return phys;
}

extern "C" void* SocWrapLib_GetMMAP_P2V(uint32_t phys_addr, uint32_t size) {
  void* virt = MemBroker_MapPhysAddr(phys_addr, size);
  if (virt == nullptr) {
    ORVEX_LOG_ERR("GetMemory Fail....\n");
    return nullptr;
  }
  ORVEX_LOG_INFO("PhyAddr: 0x%08X VirtAddr: 0x%08X\n", phys_addr,
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(virt)));
  return virt;
}

extern "C" uint32_t RandomU32(void) {
  // random() yields 31 bits, so a second call supplies bit 31.
  const uint32_t low = static_cast<uint32_t>(random()) & 0x7FFFFFFFu;
  const uint32_t high = static_cast<uint32_t>(random()) & 1u;
  return low | (high << 31);
}

extern "C" void SeedRandom(unsigned int seed) { srandom(seed); }

extern "C" char* StringToLower(char* text) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) {
    // Only ASCII A to Z change, in place.
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  return text;
}
