// Builds the configuration database from a small catalogue of its own, the
// way the loader does with the real one, so that tests can read the segments
// back. Usage: test_catalogue build | single | failreg | loader-empty
//   build    three sections, an item added to an earlier section, a
//            replacement, an overlay file, builder variables; then dumps
//   single   one section with two items
//   failreg  a variable registration that fails
//   failarea an area that fails between two that succeed
//   loader-empty  the loader's whole boot sequence with an empty catalogue
//            (exit status as the loader's: 1, or 255)
#include <cstdio>
#include <cstring>
#include <string_view>

#include "config/SystemConfig.h"
#include "loader/Loader.h"
#include "support/ConfigImage.h"
#include "orvex/VariableListLib.h"

namespace {

using orvex::test::Header;

// Item with the value before the type, as the tables below read.
ConfigItemDef Item(const char* name, const char* value, uint16_t type, uint8_t access = 0x3) {
  return orvex::test::Item(name, type, value, 0, 0, CONFIG_FLAG_ITEM, access);
}

int32_t VariableId(const char* name) {
  VariableInfo v;
  return VariableListLib_GetVariableByName(name, &v) == 0 ? static_cast<int32_t>(v.id) : 0;
}

int RegisterTestMode(SystemConfig&) {
  const char modes[2][6] = {"day", "night"};
  return VariableListLib_InsertVariable("TestMode", VT_ASSIGN_STRING, 6, 2, modes);
}

int RegisterBroken(SystemConfig&) { return -1; }

int AddAlpha(SystemConfig& cfg) {
  ConfigItemDef records[] = {Header("alpha"), Item("port", "80", VT_INTEGER), Item("name", "cam", VT_STRING),
                             Item("secret", "hunter2", VT_PASSWORD),
                             Item("token", "tok-en", VT_STRING, 0x23)};
  records[1].params[0] = 1;
  records[1].params[1] = 65535;
  records[2].params[0] = 1;
  records[2].params[1] = 31;
  records[2].params[2] = VariableId("BasicString");
  records[2].params[3] = VariableId("ExtraBasicString");
  return cfg.AddDefaultConfigGroup(records, 5);
}

int AddBeta(SystemConfig& cfg) {
  ConfigItemDef records[] = {Header("beta"), Item("mode", "day", VT_ASSIGN_STRING)};
  records[1].params[0] = VariableId("TestMode");
  records[1].flags = 0x14;
  if (cfg.AddDefaultConfigGroup(records, 2) < 0) return -1;
  const ConfigItemDef late = Item("late", "L", VT_STRING);
  return cfg.AddDefaultConfig("alpha", &late);
}

int AddGamma(SystemConfig& cfg) {
  const ConfigItemDef header = Header("gamma");
  if (cfg.AddDefaultConfig(nullptr, &header) < 0) return -1;
  ConfigItemDef port = Item("port", "8080", VT_INTEGER);
  port.params[0] = 1;
  port.params[1] = 65535;
  return cfg.AddDefaultConfig("alpha", &port);  // replaces alpha/port in place
}

int Overlay(SystemConfig& cfg) { return cfg.LoadDefaultValue("test_overlay.ini"); }

int BuilderVariables(SystemConfig& cfg) {
  const char pair[2][3] = {"x", "yz"};
  const int32_t nums[2] = {10, -20};
  int ret = cfg.AddVariable("Chars", 0x7001, VT_STRING, 4, 1, "abc");
  ret |= cfg.AddVariable("Pair", 0x7002, VT_ASSIGN_STRING, 6, 2, pair);
  ret |= cfg.AddVariable("Nums", 0x7003, VT_ASSIGN_INTEGER, 8, 2, nums);
  return ret;
}

int AddSingle(SystemConfig& cfg) {
  const ConfigItemDef records[] = {Header("only"), Item("a", "1", VT_INTEGER), Item("b", "2", VT_INTEGER)};
  return cfg.AddDefaultConfigGroup(records, 3);
}

constexpr orvex::catalogue::CatalogueStep kRegistrations[] = {{"RegVariable_TestMode", RegisterTestMode}};
constexpr orvex::catalogue::CatalogueStep kFailingRegistrations[] = {
    {"RegVariable_TestMode", RegisterTestMode}, {"RegVariable_Broken", RegisterBroken}};
constexpr orvex::catalogue::CatalogueStep kAreas[] = {{"alpha", AddAlpha},
                                                      {"beta", AddBeta},
                                                      {"gamma", AddGamma},
                                                      {"overlay", Overlay},
                                                      {"variables", BuilderVariables}};
constexpr orvex::catalogue::CatalogueStep kSingle[] = {{"single", AddSingle}};
// An area that fails after adding half of what it should, between two good ones.
int AddBrokenArea(SystemConfig& cfg) {
  const ConfigItemDef header = Header("broken");
  cfg.AddDefaultConfig(nullptr, &header);
  return -1;
}
constexpr orvex::catalogue::CatalogueStep kFailingArea[] = {
    {"single", AddSingle}, {"AddDefaultConfig_Broken", AddBrokenArea}, {"alpha", AddAlpha}};

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "build";
  if (mode == "loader-empty") {
    const orvex::loader::Catalogue empty{};
    return orvex::loader::Run(&empty) == 1 ? 1 : 255;
  }
  auto* cfg = new SystemConfig();
  if (mode == "build") {
    cfg->SetCatalogue(kRegistrations, kAreas);
  } else if (mode == "single") {
    cfg->SetCatalogue({}, kSingle);
  } else if (mode == "failarea") {
    cfg->SetCatalogue(kRegistrations, kFailingArea);
  } else if (mode == "failreg") {
    cfg->SetCatalogue(kFailingRegistrations, kAreas);
  } else {
    fprintf(stderr, "unknown mode\n");
    return 2;
  }
  const int ret = cfg->Initial();
  printf("Initial=%d\n", ret);
  fflush(stdout);
  if (ret == 0 && mode == "build") cfg->DumpDefaultConfig();
  delete cfg;
  return ret == 0 ? 0 : 1;
}
