// Builds a small configuration database in the simulated camera with the
// real builder, for the tests of the configuration tool:
//   network  {ipaddress VT_IP, mtu VT_INTEGER 576..1500, hostname VT_STRING 1..32}
//   account  {adminpass VT_PASSWORD, token VT_STRING (access 0x20: secret),
//             localpass VT_LOCAL_PASSWORD}
//   status   {uptime VT_INTEGER, not writable}
// With --import the stored configuration is imported afterwards, as the
// loader does at boot. Exit status 0 when both segments were built.
#include <cstdio>
#include <cstring>

#include "config/ConfigImport.h"
#include "config/SystemConfig.h"
#include "support/ConfigImage.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

int AddNetwork(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Header("network"),
      Item("ipaddress", VT_IP, "192.168.0.100"),
      Item("mtu", VT_INTEGER, "1500", 576, 1500),
      Item("hostname", VT_STRING, "camera", 1, 32),
  };
  return c.AddDefaultConfigGroup(g, 4);
}

int AddAccount(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Header("account"),
      Item("adminpass", VT_PASSWORD, "Adm1nSecret", 0, 32),
      Item("token", VT_STRING, "TokenSecret", 0, 32, CONFIG_FLAG_ITEM, 0x23),
      Item("localpass", VT_LOCAL_PASSWORD, "LocalSecret", 0, 32),
  };
  return c.AddDefaultConfigGroup(g, 4);
}

int AddStatus(SystemConfig& c) {
  const ConfigItemDef g[] = {
      Header("status"),
      Item("uptime", VT_INTEGER, "0", 0, 1000000, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS, 0x1),
  };
  return c.AddDefaultConfigGroup(g, 2);
}

const orvex::config::CatalogueStep kAreas[] = {
    {"network", AddNetwork}, {"account", AddAccount}, {"status", AddStatus}};

}  // namespace

int main(int argc, char** argv) {
  const bool import = argc > 1 && strcmp(argv[1], "--import") == 0;
  TaskRecord me{};
  strncpy(me.name, "cfgtestdb", sizeof me.name - 1);
  SystemConfig config;
  config.SetCatalogue({}, kAreas);
  const int rc = config.Initial();
  if (rc < 0) {
    fprintf(stderr, "cfgtestdb: building failed (%d)\n", rc);
    return 1;
  }
  if (import && ExportSystemConfigFile() != 0) {
    fprintf(stderr, "cfgtestdb: import failed\n");
    return 1;
  }
  return 0;
}
