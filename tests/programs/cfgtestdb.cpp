// Builds a small configuration database in the simulated camera with the
// real builder, for the tests of the configuration tool:
//   network  {ipaddress VT_IP, mtu VT_INTEGER 576..1500, hostname VT_STRING 1..32}
//   account  {adminpass VT_PASSWORD, token VT_STRING (access 0x20: secret),
//             localpass VT_LOCAL_PASSWORD}
//   status   {uptime VT_INTEGER, not writable}
// Exit status 0 when both segments were built.
#include <cstdio>
#include <cstring>

#include "config/SystemConfig.h"

namespace {

ConfigItemDef Def(uint32_t flags, const char* name, uint16_t type, const char* value, int32_t p0, int32_t p1,
                  uint8_t access) {
  ConfigItemDef d{};
  d.flags = flags;
  strncpy(d.name, name, sizeof d.name - 1);
  strncpy(d.defaultValue, value, sizeof d.defaultValue - 1);
  d.valueType = type;
  d.access = access;
  d.params[0] = p0;
  d.params[1] = p1;
  d.classWord = flags == CONFIG_FLAG_SECTION ? 0 : 0x00030003u;
  return d;
}

int AddNetwork(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Def(CONFIG_FLAG_SECTION, "network", VT_NONE, "", 0, 0, 0x3),
      Def(CONFIG_FLAG_ITEM, "ipaddress", VT_IP, "192.168.0.100", 0, 0, 0x3),
      Def(CONFIG_FLAG_ITEM, "mtu", VT_INTEGER, "1500", 576, 1500, 0x3),
      Def(CONFIG_FLAG_ITEM, "hostname", VT_STRING, "camera", 1, 32, 0x3),
  };
  return c.AddDefaultConfigGroup(g, 4);
}

int AddAccount(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Def(CONFIG_FLAG_SECTION, "account", VT_NONE, "", 0, 0, 0x3),
      Def(CONFIG_FLAG_ITEM, "adminpass", VT_PASSWORD, "Adm1nSecret", 0, 32, 0x3),
      Def(CONFIG_FLAG_ITEM, "token", VT_STRING, "TokenSecret", 0, 32, 0x23),
      Def(CONFIG_FLAG_ITEM, "localpass", VT_LOCAL_PASSWORD, "LocalSecret", 0, 32, 0x3),
  };
  return c.AddDefaultConfigGroup(g, 4);
}

int AddStatus(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Def(CONFIG_FLAG_SECTION, "status", VT_NONE, "", 0, 0, 0x3),
      Def(CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS, "uptime", VT_INTEGER, "0", 0, 1000000, 0x1),
  };
  return c.AddDefaultConfigGroup(g, 2);
}

const orvex::catalogue::CatalogueStep kAreas[] = {
    {"network", AddNetwork}, {"account", AddAccount}, {"status", AddStatus}};

}  // namespace

int main() {
  TaskRecord me{};
  strncpy(me.name, "cfgtestdb", sizeof me.name - 1);
  SystemConfig config;
  config.SetCatalogue({}, kAreas);
  const int rc = config.Initial();
  if (rc < 0) {
    fprintf(stderr, "cfgtestdb: building failed (%d)\n", rc);
    return 1;
  }
  return 0;
}
