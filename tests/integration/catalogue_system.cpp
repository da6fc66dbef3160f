// The catalogue areas of the system identity, the network and the network
// services, as the loader builds them in the simulated camera: identity taken
// from the boot environment and the board, enumerations and their labels,
// per-interface and numbered items, items added to "event" by later steps,
// and the ONVIF scopes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "orvex/BootEnv.h"
#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"
#include "support/Process.h"

using orvex::test::RunChild;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// Boots the loader program in the simulated camera, attaches the shared segments it builds and
// checks the catalogue through read-only lookups: item definitions and current values by section
// and item, and registered variables by name with their integer or fixed-width string elements.
// Some tests first prepare what the loader reads, by seeding the boot environment in a child
// process or by writing a flag or definition file, so that step must come before Boot. Checks on
// ids rely on registration order: a label list sits one id after its value list, numbered items
// form gap-free runs after their section header, and event items lie in the block opened by id
// 0x1000. kFirstCatalogueVariable is the id HTTPMode is expected to get.
constexpr uint32_t kFirstCatalogueVariable = 13398 + 16;  // after the built-in character sets

class SystemCatalogue : public ::testing::Test {
 protected:
  // Boots the loader and attaches the segments it built.
  void Boot() {
    // The loader's run is expected to end with status 1; its standard error is kept in loaderErr_
    // so the scope tests can count the messages it printed.
    const auto run = RunProgram({"OrvexLoader"});
    ASSERT_EQ(run.status, 1) << run.err;
    loaderErr_ = run.err;
    ASSERT_EQ(ShmFunc_openSegments(), 0);
  }

  // Looks up an item's definition, or the section's own definition when item is null. A missing
  // definition is recorded as a non-fatal failure and answered with the value-initialized kNone,
  // so callers can still read fields such as id (then 0) and the test goes on to report other
  // mismatches.
  static const ConfigItemDef& Def(const char* section, const char* item) {
    static const ConfigItemDef kNone{};
    const ConfigItemDef* d = ShmFunc_getDefaultConfig(section, item);
    EXPECT_NE(d, nullptr) << section << "." << (item != nullptr ? item : "");
    return d != nullptr ? *d : kNone;
  }
  // Unlike Def, a missing item is not a failure here, which lets tests assert that an item is
  // absent.
  static bool Exists(const char* section, const char* item) {
    return ShmFunc_getDefaultConfig(section, item) != nullptr;
  }
  // A null value becomes the text <missing>, which no expected value equals, so the comparison
  // fails readably instead of dereferencing null.
  static std::string Current(const char* section, const char* item) {
    const char* v = ShmFunc_getConfigValue(section, item, 0, nullptr);
    return v != nullptr ? v : "<missing>";
  }
  // Ids of the named items of a section, in the order given.
  static std::vector<uint32_t> Ids(const char* section, const std::vector<std::string>& items) {
    // Each lookup goes through Def, so an absent item records a failure and contributes id 0 to
    // the list.
    std::vector<uint32_t> ids;
    for (const auto& item : items) ids.push_back(Def(section, item.c_str()).id);
    return ids;
  }
  // True when the ids follow one another without a gap.
  static bool Consecutive(const std::vector<uint32_t>& ids) {
    // An empty or one-element list counts as consecutive. For {7, 8, 9} every step adds one and
    // the result is true; for {7, 9} the second id is not 7 + 1 and the result is false.
    for (size_t i = 1; i < ids.size(); ++i)
      if (ids[i] != ids[i - 1] + 1) return false;
    return true;
  }

  // Standard error of the last Boot, searched by the scope tests with Count.
  std::string loaderErr_;
};

// Returns 0 when the name is not registered; tests treat 0 as absence, as for TOSValueStr.
uint32_t VariableIdOf(const char* name) {
  VariableInfo v;
  return VariableListLib_GetVariableByName(name, &v) == 0 ? v.id : 0;
}

std::vector<int32_t> Integers(const char* name) {
  VariableInfo v;
  std::vector<int32_t> out;
  // Anything but an assigned-integer list with 4-byte elements yields an empty vector, which then
  // fails the comparison with the expected numbers.
  if (VariableListLib_GetVariableByName(name, &v) != 0 || v.type != VT_ASSIGN_INTEGER || v.elementLength != 4)
    return out;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&v));
  for (uint32_t i = 0; i < v.elementCount; ++i) {
    int32_t x;
    // Element i starts at byte 4 * i, so element 3 is at offset 12; memcpy reads it without
    // assuming the data block is aligned for int32_t.
    memcpy(&x, data + 4 * i, 4);
    out.push_back(x);
  }
  return out;
}

// Element width of a string list and the texts of its slots, as StringsOf reads them.
struct Labels {
  uint32_t width = 0;
  std::vector<std::string> texts;
};

Labels StringsOf(const char* name) {
  VariableInfo v;
  Labels out;
  // An unknown name or a non-string variable leaves width 0 and no texts.
  if (VariableListLib_GetVariableByName(name, &v) != 0 || v.type != VT_ASSIGN_STRING) return out;
  out.width = v.elementLength;
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&v));
  // Slot i starts at i * elementLength, so with width 16 the third label starts at byte 32; each
  // text is read up to its first NUL.
  for (uint32_t i = 0; i < v.elementCount; ++i) out.texts.emplace_back(data + i * v.elementLength);
  return out;
}

// Sets (or, for a null value, deletes) boot environment variables and saves
// them to flash, as the production line would, in a process of its own.
void SeedBootEnvironment(const std::vector<std::pair<const char*, const char*>>& entries) {
  // The child exits 1 when a set fails and 2 when the save fails, so the status names the failing
  // step; the parent only proceeds on 0.
  const auto r = RunChild([&entries] {
    // The first access of a fresh (erased) store reports its fall-back to
    // the built-in environment; the sets then work on that.
    char* ignored = nullptr;
    BootEnv_Get("ethaddr", &ignored);
    for (const auto& [name, value] : entries)
      if (BootEnv_Set(name, value) < 0) return 1;
    return BootEnv_Save() == 0 ? 0 : 2;
  });
  ASSERT_EQ(r.status, 0) << r.err;
}

// ---- System identity -----------------------------------------------------------

struct Identity {
  const char* item;
  const char* value;
};

// Each item must equal the expected text both as its catalogue default and as its current value.
// SCOPED_TRACE names the item in any failure, and an absent definition ends this helper at once
// through ASSERT_NE, skipping the remaining items.
void ExpectIdentity(const std::vector<Identity>& want) {
  for (const auto& [item, value] : want) {
    SCOPED_TRACE(item);
    const ConfigItemDef* d = ShmFunc_getDefaultConfig("system", item);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->defaultValue, value);
    EXPECT_STREQ(ShmFunc_getConfigValue("system", item, 0, nullptr), value);
  }
}

TEST_F(SystemCatalogue, ErasedFlashKeepsTheCatalogueIdentity) {
  // Neither flash copy is valid: the store falls back to its built-in
  // environment, whose values are not this camera's.
  Boot();
  ExpectIdentity({{"firmwareversion", "1.1"},
                  {"hwversion", ""},
                  {"macaddress", "02:1A:7C:36:00:01"},
                  {"modelname", "Orvex K41-2"},
                  {"serialnumber", "00001"},
                  {"biosversion", ""},
                  {"isbeta", ""},
                  {"hwid", "0"}});
}

TEST_F(SystemCatalogue, SeededBootEnvironmentGivesTheIdentity) {
  // The boot-environment names differ from the items they feed, as the expectations pair them:
  // hw_ver gives hwversion, ethaddr macaddress, dut_model modelname, ser_num serialnumber and
  // uboot_ver biosversion.
  SeedBootEnvironment({{"hw_ver", "2.3"},
                       {"ethaddr", "00:0e:c6:ab:cd:0f"},
                       {"dut_model", "Orvex K41-2W"},
                       {"ser_num", "24000017"},
                       {"uboot_ver", "2019.04-k41"}});
  Boot();
  // The MAC address is seeded in lower case and expected back in upper case; firmwareversion and
  // hwid keep the same values as with erased flash.
  ExpectIdentity({{"firmwareversion", "1.1"},
                  {"hwversion", "2.3"},
                  {"macaddress", "00:0E:C6:AB:CD:0F"},
                  {"modelname", "Orvex K41-2W"},
                  {"serialnumber", "24000017"},
                  {"biosversion", "2019.04-k41"},
                  {"hwid", "0"}});
}

TEST_F(SystemCatalogue, MissingBootEnvironmentEntriesKeepTheirDefaults) {
  // A null value deletes the entry, so only hw_ver and the untouched ser_num reach the catalogue,
  // and the deleted entries keep the values seen with erased flash.
  SeedBootEnvironment(
      {{"ethaddr", nullptr}, {"dut_model", nullptr}, {"uboot_ver", nullptr}, {"hw_ver", "1.0"}});
  Boot();
  ExpectIdentity({{"hwversion", "1.0"},
                  {"macaddress", "02:1A:7C:36:00:01"},  // not the all-zero bytes of a missing entry
                  {"modelname", "Orvex K41-2"},
                  {"serialnumber", "000000000000"},  // still held by the store
                  {"biosversion", ""}});
}

TEST_F(SystemCatalogue, BetaFlagFileMarksABetaFirmware) {
  // The flag file is empty; its presence alone is expected to turn isbeta into Beta.
  ASSERT_TRUE(WriteFile("/mnt/orvex_data/BetaFlag", ""));
  Boot();
  ExpectIdentity({{"isbeta", "Beta"}});
}

// ---- Enumerations ----------------------------------------------------------------

struct Enumeration {
  // Name of the integer value list; the label list named next must be registered at the following
  // id.
  const char* values;
  const char* labels;
  // Expected slot width in bytes of the label list, compared with its elementLength.
  uint32_t width;
  // numbers and texts pair by position: the n-th label names the n-th value.
  std::vector<int32_t> numbers;
  std::vector<std::string> texts;
  std::vector<std::pair<const char*, const char*>> users;  // items that choose from it
};

TEST_F(SystemCatalogue, EnumerationsPairValuesWithLabelsAndItemsReferToThem) {
  Boot();
  // For NetworkType the values run 1, 3, 2, so the label for 3 is DHCP + DHCP option 66/67 and the
  // label for 2 is Use fixed IP address; lists are compared in registration order, not sorted.
  const std::vector<Enumeration> cases = {
      {"HTTPMode",
       "HTTPModeStr",
       16,
       {0, 1, 2, 3},
       {"Disable", "HTTP Only", "HTTP+HTTPS", "HTTPS Only"},
       {{"http", "httpmode"}}},
      {"FactoryDefaultMode",
       "FactoryDefaultModeStr",
       20,
       {0, 1, 2},
       {"Default Mode", "Soft Default", "Hard Default"},
       {{"factorydefault", "mode"}}},
      {"NetworkType",
       "NetworkTypeStr",
       32,
       {1, 3, 2},
       {"DHCP", "DHCP + DHCP option 66/67", "Use fixed IP address"},
       {{"network", "networktype"}}},
      {"DNSType", "DNSTypeStr", 32, {1, 2}, {"DNS From DHCP", "DNS Manual"}, {{"network", "dnstype"}}},
      {"SNMPVersion",
       "SNMPVersionStr",
       12,
       {1, 2, 3},
       {"V1, V2c, V3", "V1, V2c", "V3"},
       {{"snmp", "versions"}}},
      {"SNMPAuthType",
       "SNMPAuthTypeStr",
       8,
       {1, 2, 3},
       {"No-Auth", "MD5", "SHA"},
       {{"snmp", "adminauthtype"}}},
      {"LLDPEnable",
       "LLDPEnableStr",
       24,
       {0, 1, 2, 3},
       {"Disabled", "Transmit only", "Receive only", "Transmit and receive"},
       {{"lldp", "enable"}}},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.values);
    const uint32_t valuesId = VariableIdOf(e.values);
    ASSERT_NE(valuesId, 0u);
    EXPECT_EQ(VariableIdOf(e.labels), valuesId + 1);  // label list registered right after its values
    EXPECT_EQ(Integers(e.values), e.numbers);
    const Labels labels = StringsOf(e.labels);
    EXPECT_EQ(labels.width, e.width);
    EXPECT_EQ(labels.texts, e.texts);
    // Each item that chooses from the enumeration must be an assigned integer whose first
    // parameter is the value list's id and second the label list's id.
    for (const auto& [section, item] : e.users) {
      const ConfigItemDef& d = Def(section, item);
      EXPECT_EQ(d.valueType, VT_ASSIGN_INTEGER);
      EXPECT_EQ(d.params[0], static_cast<int32_t>(valuesId));
      EXPECT_EQ(d.params[1], static_cast<int32_t>(valuesId + 1));
    }
  }
}

TEST_F(SystemCatalogue, VariablesAreRegisteredInAreaOrder) {
  Boot();
  // HTTP registers first of all areas; FactoryDefault, NetworkGeneral,
  // ToSSetting, SNMPSetting and LLDP follow one another.
  EXPECT_EQ(VariableIdOf("HTTPMode"), kFirstCatalogueVariable);
  // The run starts at FactoryDefaultMode and each name must sit at base plus its index; TOSValue
  // has no label list, so it takes one id and SNMPVersion follows at base + 7.
  const uint32_t base = VariableIdOf("FactoryDefaultMode");
  const char* order[] = {"FactoryDefaultMode",
                         "FactoryDefaultModeStr",
                         "NetworkType",
                         "NetworkTypeStr",
                         "DNSType",
                         "DNSTypeStr",
                         "TOSValue",
                         "SNMPVersion",
                         "SNMPVersionStr",
                         "SNMPAuthType",
                         "SNMPAuthTypeStr",
                         "LLDPEnable",
                         "LLDPEnableStr"};
  for (uint32_t i = 0; i < std::size(order); ++i) EXPECT_EQ(VariableIdOf(order[i]), base + i) << order[i];
  // Only order is fixed between HTTPModeStr and this run: other variables may lie between them, so
  // the check is greater, not equal.
  EXPECT_GT(base, VariableIdOf("HTTPModeStr"));
}

TEST_F(SystemCatalogue, NetworkTypeAcceptsItsValuesInTheirOwnOrder) {
  Boot();
  // The accepted set is 1, 2 and 3 although the value list stores them as 1, 3, 2; 0 and 4 lie
  // outside it.
  for (const char* ok : {"1", "2", "3"})
    EXPECT_EQ(ShmFunc_checkValueValid("network", "networktype", ok), 0) << ok;
  for (const char* bad : {"0", "4"})
    EXPECT_NE(ShmFunc_checkValueValid("network", "networktype", bad), 0) << bad;
}

TEST_F(SystemCatalogue, TosValuesCoverEveryMultipleOfFourOnce) {
  Boot();
  const std::vector<int32_t> tos = Integers("TOSValue");
  // The first sixteen values are 0, 16, ..., 240, then 4 follows; sorted, entry i must be 4 * i,
  // so 0 through 252 each appear exactly once.
  ASSERT_EQ(tos.size(), 64u);
  EXPECT_EQ(tos[0], 0);
  EXPECT_EQ(tos[1], 16);
  EXPECT_EQ(tos[15], 240);
  EXPECT_EQ(tos[16], 4);
  EXPECT_EQ(tos[63], 252);
  std::vector<int32_t> sorted = tos;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(sorted[i], 4 * i);
  EXPECT_EQ(VariableIdOf("TOSValueStr"), 0u);  // a value list without labels

  // A value list without labels leaves the item's second parameter at 0.
  const ConfigItemDef& priority = Def("tos", "priority");
  EXPECT_EQ(priority.params[0], static_cast<int32_t>(VariableIdOf("TOSValue")));
  EXPECT_EQ(priority.params[1], 0);
  // The empty string passes as well as listed values; 2 is not a multiple of four and 256 lies
  // past the last value, 252.
  for (const char* ok : {"0", "4", "252", ""})
    EXPECT_EQ(ShmFunc_checkValueValid("tos", "priority", ok), 0) << ok;
  for (const char* bad : {"2", "256"}) EXPECT_NE(ShmFunc_checkValueValid("tos", "priority", bad), 0) << bad;
}

// ---- Item placement --------------------------------------------------------------

TEST_F(SystemCatalogue, EventItemsAppearInStepOrder) {
  Boot();
  // "event" and "systeminfo" are the first sections, created before any item.
  EXPECT_EQ(Def("event", nullptr).id, 0x1000u);
  EXPECT_EQ(Def("event", nullptr).access, 0x0);
  EXPECT_EQ(Def("systeminfo", nullptr).id, 0x2000u);
  EXPECT_EQ(Def("systeminfo", nullptr).access, 0x1);

  // Network status items (step 15) come before the CPU usage event (step 41).
  const auto ids = Ids("event", {"lan01status", "lan01statuschange", "cpuusageoverevent"});
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // lan01statuschange must directly follow lan01status; for cpuusageoverevent only the order is
  // fixed.
  EXPECT_EQ(ids[1], ids[0] + 1);
  // Shifting right by 12 keeps the block number, so every id here must lie between 0x1000 and
  // 0x1FFF, the block the section's own id opens.
  for (uint32_t id : ids) EXPECT_EQ(id >> 12, 1u);
  for (const char* item : {"lan01status", "lan01statuschange", "cpuusageoverevent"}) {
    SCOPED_TRACE(item);
    const ConfigItemDef& d = Def("event", item);
    EXPECT_EQ(d.valueType, VT_BOOLEAN);
    // Flags, access and class word are compared as raw values, and each item's current value
    // starts at 0.
    EXPECT_EQ(d.flags, 0x6u);
    EXPECT_EQ(d.access, 0x0);
    EXPECT_EQ(d.classWord, 0x00030003u);
    EXPECT_EQ(Current("event", item), "0");
  }
  // One interface: one link speed, no second set of status items.
  EXPECT_FALSE(Exists("event", "lan02status"));
  EXPECT_FALSE(Exists("event", "lan1status"));
  // linkspeed directly after dhcpserverid leaves no room for items of a second interface.
  EXPECT_EQ(Def("network", "linkspeed").id, Def("network", "dhcpserverid").id + 1);
  EXPECT_EQ(Def("cpuusage", "runningmessage").classWord, 0x00040004u);
}

// Names formed with `format` for 1..last.
std::vector<std::string> Numbered(const char* format, int last) {
  // Each name is formatted into a 32-byte buffer, so a name over 31 characters is cut; allowip%02d
  // with last 3 gives allowip01, allowip02, allowip03, and a last below 1 gives an empty list.
  std::vector<std::string> names;
  for (int n = 1; n <= last; ++n) {
    char name[32];
    snprintf(name, sizeof name, format, n);
    names.emplace_back(name);
  }
  return names;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

TEST_F(SystemCatalogue, NumberedItemsRunInBlocks) {
  Boot();
  std::vector<std::string> ipv4 = {"count", "enable"};
  std::vector<std::string> ipv6 = {"count", "enable"};
  Append(ipv4, Numbered("allowip%02d", 10));
  Append(ipv4, Numbered("allowmask%02d", 10));
  Append(ipv6, Numbered("allowipv6%02d", 10));
  Append(ipv6, Numbered("prefix%02d", 10));
  // ping belongs to the IPv4 run only; the IPv6 run ends at prefix10.
  ipv4.push_back("ping");

  // The IPv4 list holds 23 names, count, enable, ten addresses, ten masks and ping, whose ids must
  // run without a gap from one after the section header.
  const auto v4 = Ids("ipfilter", ipv4);
  EXPECT_TRUE(Consecutive(v4));
  EXPECT_EQ(v4.front(), Def("ipfilter", nullptr).id + 1);
  EXPECT_TRUE(Consecutive(Ids("ipfilterv6", ipv6)));
  // allowip11 shows the run stops at ten, and allowip1 that the number is not written with one
  // digit.
  EXPECT_FALSE(Exists("ipfilter", "allowip11"));
  EXPECT_FALSE(Exists("ipfilter", "allowip1"));
  EXPECT_EQ(Def("ipfilterv6", "prefix10").defaultValue, std::string("128"));

  // Filter items carry the filter class word; the count its own.
  for (const char* section : {"ipfilter", "ipfilterv6"}) {
    EXPECT_EQ(Def(section, nullptr).classWord, 0u);
    EXPECT_EQ(Def(section, "count").classWord, 0x00020004u);
    EXPECT_EQ(Def(section, "enable").classWord, 0x00020003u);
  }
  // allowmask07 stands for the address and mask items, which carry the same word as enable.
  EXPECT_EQ(Def("ipfilter", "allowmask07").classWord, 0x00020003u);

  // Trap servers: server, community, next server, community.
  EXPECT_TRUE(
      Consecutive(Ids("snmptrap", {"authfail", "trapserver01", "trapcomm01", "trapserver02", "trapcomm02"})));

  // Auxiliary commands are numbered without a leading zero, scopes with two digits.
  EXPECT_TRUE(Exists("onvifsys", "auxcmd1"));
  EXPECT_TRUE(Exists("onvifsys", "auxcmd20"));
  EXPECT_FALSE(Exists("onvifsys", "auxcmd01"));
  EXPECT_FALSE(Exists("onvifsys", "auxcmd21"));
  EXPECT_TRUE(Exists("onvifsys", "scopeitem01"));
  EXPECT_TRUE(Exists("onvifsys", "scopeitem15"));
  EXPECT_FALSE(Exists("onvifsys", "scopeitem16"));
  EXPECT_FALSE(Exists("onvifsys", "scopeitem1"));
}

TEST_F(SystemCatalogue, FilterCountAcceptsOnlyTen) {
  Boot();
  // Only 10 passes for either section; 9, 11 and 0 all return SHMFUNC_INVALID_INTEGER.
  const std::pair<const char*, int> cases[] = {{"10", 0},
                                               {"9", SHMFUNC_INVALID_INTEGER},
                                               {"11", SHMFUNC_INVALID_INTEGER},
                                               {"0", SHMFUNC_INVALID_INTEGER}};
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(ShmFunc_checkValueValid("ipfilter", "count", value), want) << value;
    EXPECT_EQ(ShmFunc_checkValueValid("ipfilterv6", "count", value), want) << value;
  }
}

TEST_F(SystemCatalogue, RtspDefaultsFollowTheProductLimits) {
  Boot();
  EXPECT_EQ(Current("rtsp", "httpaccessname"), "udpstream");
  EXPECT_EQ(Current("rtsp", "httpaccessname"), Current("rtsp", "udpaccessname"));
  // Sessions default to the most the product allows; the UDP ports start at the first one.
  EXPECT_EQ(Current("rtsp", "maxudpsession"), std::to_string(Def("rtsp", "maxudpsession").params[1]));
  EXPECT_EQ(Current("rtsp", "maxmulticastsession"),
            std::to_string(Def("rtsp", "maxmulticastsession").params[1]));
  EXPECT_EQ(Current("rtsp", "udpportstart"), std::to_string(Def("rtsp", "udpportstart").params[0]));
  EXPECT_EQ(Current("rtsp", "maxudpsession"), "10");
  EXPECT_EQ(Current("rtsp", "maxmulticastsession"), "50");
  EXPECT_EQ(Current("rtsp", "udpportstart"), "1302");
}

// ---- ONVIF scopes ----------------------------------------------------------------

TEST_F(SystemCatalogue, FixedScopesAreCountedAndCarryTheOnvifPrefix) {
  Boot();
  const std::string prefix = "onvif://www.onvif.org/";
  // Scopes 1 to 9 have defaults formed from the prefix and these paths, 10 to 15 default to empty;
  // only 1 to 7 are fixed, so location and name have defaults yet stay changeable.
  const std::map<int, std::string> paths = {{1, "hardware/"},
                                            {2, "Profile/Streaming"},
                                            {3, "type/video_encoder"},
                                            {4, "type/Network_Video_Transmitter"},
                                            {5, "Profile/T"},
                                            {6, "Profile/M"},
                                            {7, "type/audio_encoder"},
                                            {8, "location/"},
                                            {9, "name/"}};
  int fixed = 0;
  for (int n = 1; n <= 15; ++n) {
    char name[16];
    snprintf(name, sizeof name, "scopeitem%02d", n);
    SCOPED_TRACE(name);
    const ConfigItemDef& d = Def("onvifsys", name);
    const auto path = paths.find(n);
    EXPECT_EQ(d.defaultValue, path != paths.end() ? prefix + path->second : std::string());
    // A fixed scope must have access 0x1 and flags 0x12, a free one access 0x3 and flags 0x2,
    // compared as raw values.
    const bool isFixed = (d.flags & CONFIG_FLAG_FIXED) != 0;
    EXPECT_EQ(isFixed, n <= 7);
    EXPECT_EQ(d.access, isFixed ? 0x1 : 0x3);
    EXPECT_EQ(d.flags, isFixed ? 0x12u : 0x2u);
    fixed += isFixed ? 1 : 0;
  }
  // fixscopecount must match the fixed items counted in the loop, 7, not the 9 items with a
  // default.
  EXPECT_EQ(Current("onvifsys", "fixscopecount"), std::to_string(fixed));
  EXPECT_EQ(fixed, 7);
  // Auxiliary commands count from 1: the third has a default and the fourth is empty.
  EXPECT_EQ(Current("onvifsys", "auxcmd3"), "CBRProTriggerInterval");
  EXPECT_EQ(Current("onvifsys", "auxcmd4"), "");
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count: in aaa the text
  // aa is found at 0 and 1, giving 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(SystemCatalogue, ScopeCharactersComeFromTheVariableListFile) {
  // Without a definition file the scope class is reported once by this area
  // (the action configuration area looks it up too) and left out.
  Boot();
  EXPECT_EQ(Count(loaderErr_, "VarName[ScopeString] Not Found"), 2u) << loaderErr_;
  // Without ScopeString the scope items have BasicString as their third parameter and 0 as their
  // fourth, and with only that the full scope URL below is refused.
  EXPECT_EQ(Def("onvifsys", "scopeitem01").params[2], static_cast<int32_t>(VariableIdOf("BasicString")));
  EXPECT_EQ(Def("onvifsys", "scopeitem01").params[3], 0);
  EXPECT_NE(ShmFunc_checkValueValid("onvifsys", "scopeitem10", "onvif://www.onvif.org/name/cam"), 0);
}

TEST_F(SystemCatalogue, DefinedScopeStringIsUsedByEveryScopeItem) {
  // The definition file must exist before Boot; its Content line lists the characters the scope
  // class adds: colon, slash, dot, underscore and hyphen.
  ASSERT_TRUE(WriteFile("/userdisk/VariableList.ini", "[ScopeString]\nType=VT_STRING\nContent=:/._-\n"));
  Boot();
  EXPECT_EQ(Count(loaderErr_, "VarName[ScopeString] Not Found"), 0u) << loaderErr_;
  const uint32_t scope = VariableIdOf("ScopeString");
  ASSERT_NE(scope, 0u);
  // Items at the start, middle and end of the scope run all carry the ScopeString id as their
  // fourth parameter.
  for (const char* item : {"scopeitem01", "scopeitem08", "scopeitem15"})
    EXPECT_EQ(Def("onvifsys", item).params[3], static_cast<int32_t>(scope)) << item;
  EXPECT_EQ(ShmFunc_checkValueValid("onvifsys", "scopeitem10", "onvif://www.onvif.org/name/cam"), 0);
  // A space is not among the listed characters, so the same URL ending in a b is refused.
  EXPECT_NE(ShmFunc_checkValueValid("onvifsys", "scopeitem10", "onvif://www.onvif.org/name/a b"), 0);
}

}  // namespace
