// Reads and writes the syslog section of the shared configuration: an enable flag, two servers and
// two ports. SysLogLib_GetConfig binds handles to the section's items once, then refreshes a
// process-wide SysLogConfig from them under the configuration lock and returns a pointer to it,
// optionally copying it out. SysLogLib_SetConfig writes the five items through WriteSection
// without touching that cached state.
#define ORVEX_MODULE "SysLogLib"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "config/SectionSetter.h"
#include "orvex/ShmFunc.h"
#include "orvex/SysLogLib.h"

namespace {

constexpr const char* kSection = "syslog";
enum { kEnable, kServer1, kServer2, kPort1, kPort2, kHandleCount };

struct ConfigState {
  SysLogConfig config{};
  ConfigRecord* handles[kHandleCount] = {};
  bool bound = false;
};
ConfigState g;

// Binds the five handles once the configuration holds the section.
void Bind() {
  if (g.bound) return;
  snprintf(g.config.section, sizeof g.config.section, "%s", kSection);
  g.handles[kEnable] = ShmFunc_getIniElement(kSection, "enable");
  for (int n = 1; n <= 2; ++n) {
    char name[32];
    snprintf(name, sizeof name, "syslogserver%02d", n);
    g.handles[n == 1 ? kServer1 : kServer2] = ShmFunc_getIniElement(kSection, name);
    snprintf(name, sizeof name, "syslogport%02d", n);
    g.handles[n == 1 ? kPort1 : kPort2] = ShmFunc_getIniElement(kSection, name);
  }
  // Binding counts as done only when the section itself exists, so a missing section is looked up
  // again on the next call.
  g.bound = ShmFunc_getIniElement(kSection, nullptr) != nullptr;
}

// A missing item reads as 0, and so does a value without leading digits, since strtol stops at the
// first non-digit.
int IntOf(int h) { return g.handles[h] != nullptr ? static_cast<int>(strtol(g.handles[h]->value, nullptr, 10)) : 0; }

void ServerOf(int h, char* out) {
  memset(out, 0, SYSLOG_SERVER_SIZE);
  if (g.handles[h] == nullptr) return;
  const char* value = g.handles[h]->value;
  // After zeroing, at most SYSLOG_SERVER_SIZE - 1 bytes are copied, so the result is always
  // terminated; a missing item leaves it empty.
  memcpy(out, value, strnlen(value, SYSLOG_SERVER_SIZE - 1));
}

std::string Field(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

}  // namespace

extern "C" SysLogConfig* SysLogLib_GetConfig(SysLogConfig* copy, int alreadyLocked) {
  Bind();
  // Without a configuration database there is no lock to wait for.
  bool locked = false;
  if (!alreadyLocked && g.bound) {
    while (ShmFunc_lockConfigSetting() != 0) usleep(100000);
    locked = true;
  }
  g.config.enable = IntOf(kEnable);
  ServerOf(kServer1, g.config.server1);
  ServerOf(kServer2, g.config.server2);
  g.config.port1 = IntOf(kPort1);
  g.config.port2 = IntOf(kPort2);
  if (locked) ShmFunc_unlockConfigSetting();
  if (copy != nullptr) *copy = g.config;
  return &g.config;
}

extern "C" int SysLogLib_SetConfig(const SysLogConfig* config, char* itemName, int alreadyLocked) {
  if (config == nullptr) return -1;
  const orvex::config::ItemWrite writes[] = {
      {"enable", true, config->enable, {}},
      {"syslogserver01", false, 0, Field(config->server1, sizeof config->server1)},
      {"syslogport01", true, config->port1, {}},
      {"syslogserver02", false, 0, Field(config->server2, sizeof config->server2)},
      {"syslogport02", true, config->port2, {}},
  };
  return orvex::config::WriteSection(kSection, writes, itemName, nullptr, alreadyLocked != 0);
}
