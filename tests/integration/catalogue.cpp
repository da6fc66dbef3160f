// simcam: --with ControlCenter
// The default catalogue as a whole, booted by the loader in the simulated
// camera: section order and ids, every default against its own check, the
// order of the variable registrations, and an import that sets items of
// every area.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ValueCheck.h"
#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"
#include "support/CatalogueProbe.h"
#include "support/Process.h"

using orvex::test::BootLoader;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// One section of the current segment with its item records.
struct Section {
  std::string name;
  const ConfigRecord* header;
  std::vector<const ConfigRecord*> items;
};

std::vector<Section> WalkSections() {
  std::vector<Section> out;
  const ConfigRecord* base = ShmFunc_getConfigShareMemory();
  if (base == nullptr) return out;
  uint32_t index = 0;
  do {
    Section s{std::string(base[index].name, strnlen(base[index].name, sizeof base[index].name)), &base[index], {}};
    for (uint32_t i = index + 1; base[i].flags != 0 && (base[i].flags & CONFIG_FLAG_SECTION) == 0; ++i)
      s.items.push_back(&base[i]);
    out.push_back(s);
    index = base[index].nextSection;
  } while (index != 0 && out.size() < 1000);
  return out;
}

std::vector<std::string> Numbered(const char* format, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    snprintf(name, sizeof name, format, i);
    names.push_back(name);
  }
  return names;
}

// The sections in the order of the catalogue steps.
std::vector<std::string> ExpectedSectionOrder() {
  std::vector<std::string> order = {"event", "systeminfo", "heatercontrol", "led", "rtsp", "cbrpro", "http",
                                    "systemio", "eventconfig", "system", "datetime", "security", "accountpolicy",
                                    "syslog", "firmwareupgrade", "factorydefault", "reboot", "networksys",
                                    "network", "networkv6", "dhcpv6client", "upnp", "tos", "ipfilter",
                                    "ipfilterv6", "snmp", "snmptrap", "zarncmd", "telnet", "lldp",
                                    "seqsnpevnt01", "ivatamper01"};
  auto add = [&order](const std::vector<std::string>& names) { order.insert(order.end(), names.begin(), names.end()); };
  add(Numbered("profile%02d", 8));
  add({"videosource01", "videosourcecfg01"});
  add(Numbered("videoencoder%02d", 4));
  add({"audiosource01", "audiosourcecfg01", "audioencoder01", "metadata01", "analytics01"});
  add(Numbered("actionconfig%02d", 8));
  add(Numbered("actiontrigger%02d", 8));
  add({"mqttclient", "onvifsys", "prealarm", "cpuusage", "motiondetect01", "scenewand", "imagetuning", "osdcfg01",
       "privacymask01"});
  return order;
}

// The published variable list as the checks see it.
class PublishedVariables final : public orvex::config::VariableSource {
 public:
  bool FindById(uint32_t id, orvex::config::VariableRef& out) const override {
    return Fill(VariableListLib_GetVariableByID(id, &out.info), out);
  }
  bool FindByName(const char* name, orvex::config::VariableRef& out) const override {
    return Fill(VariableListLib_GetVariableByName(name, &out.info), out);
  }

 private:
  static bool Fill(int rc, orvex::config::VariableRef& out) {
    if (rc != 0) return false;
    out.data = VariableListLib_GetData(&out.info);
    return true;
  }
};

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    BootLoader();
    sections_ = WalkSections();
  }
  std::vector<Section> sections_;
};

TEST_F(Catalogue, SectionsInStepOrderWithTheirIds) {
  std::vector<std::string> names;
  size_t items = 0;
  for (const auto& s : sections_) {
    names.push_back(s.name);
    items += s.items.size();
  }
  EXPECT_EQ(names, ExpectedSectionOrder());
  EXPECT_EQ(items, 1101u);

  // Section k (from 1) has header id k x 4096 and its items follow it.
  for (size_t k = 0; k < sections_.size(); ++k) {
    const Section& s = sections_[k];
    SCOPED_TRACE(s.name);
    const ConfigItemDef* header = ShmFunc_getDefaultConfig(s.name.c_str(), nullptr);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->id, (k + 1) * 4096);
    EXPECT_EQ(header->flags, CONFIG_FLAG_SECTION);
    for (size_t i = 0; i < s.items.size(); ++i) {
      const ConfigItemDef* def = ShmFunc_getDefaultConfig(s.name.c_str(), s.items[i]->name);
      ASSERT_NE(def, nullptr) << s.items[i]->name;
      EXPECT_EQ(def->id, (k + 1) * 4096 + i + 1) << s.items[i]->name;
      // Every item carries a value type's code and flags of an item.
      EXPECT_LE(def->valueType, VT_REAL_TIME) << s.items[i]->name;
      EXPECT_EQ(def->flags & CONFIG_FLAG_SECTION, 0u) << s.items[i]->name;
      EXPECT_NE(def->flags & (CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED), 0u) << s.items[i]->name;
    }
  }
}

// Defaults that the catalogue keeps although they fail their own check (the
// web pages, peers and stored files rely on them), and items whose lists
// come only from a variable list file, which this camera has none of.
const std::map<std::string, int>& KnownInconsistencies() {
  static const std::map<std::string, int> known = {
      {"rtsp.version", SHMFUNC_INVALID_INTEGER},
      {"networksys.interfacecount", SHMFUNC_INVALID_INTEGER},
      {"networksys.dnscount", SHMFUNC_INVALID_INTEGER},
      {"networksys.ntpfromcount", SHMFUNC_INVALID_INTEGER},
      {"network.linkspeed", SHMFUNC_INVALID_INTEGER},
      {"security.count", SHMFUNC_INVALID_INTEGER},
      {"seqsnpevnt01.name", SHMFUNC_INVALID_STRING_LENGTH},
      {"datetime.date", SHMFUNC_INVALID_DATE_FORMAT},
      {"datetime.time", SHMFUNC_INVALID_TIME_FORMAT},
      {"security.validattribute", SHMFUNC_INVALID_GROUP_STRING},
      {"seqsnpevnt01.profiletoken", SHMFUNC_INVALID_STRING_ELEMENT},
      {"videosourcecfg01.sourcetoken", SHMFUNC_INVALID_GROUP_STRING},
  };
  return known;
}

// Items that name a list only a variable list file defines: without such a
// file the reference is 0 and the check refuses whatever the value.
const std::set<std::string>& ListsFromFiles() {
  static const std::set<std::string> items = {
      "videosource01.standard", "videoencoder01.resolutionidx", "videoencoder02.resolutionidx",
      "videoencoder03.resolutionidx", "videoencoder04.resolutionidx", "audioencoder01.bitrate",
      "audioencoder01.samplerate", "audioencoder01.bitrateaac", "audioencoder01.samplerateaac",
      "onvifsys.scopeitem01", "onvifsys.scopeitem02", "onvifsys.scopeitem03", "onvifsys.scopeitem04",
      "onvifsys.scopeitem05", "onvifsys.scopeitem06", "onvifsys.scopeitem07", "onvifsys.scopeitem08",
      "onvifsys.scopeitem09"};
  return items;
}

TEST_F(Catalogue, EveryDefaultPassesItsOwnCheckButTheKnownOnes) {
  const PublishedVariables vars;
  std::map<std::string, int> refused;
  ::testing::internal::CaptureStderr();
  for (const auto& s : sections_) {
    for (const ConfigRecord* item : s.items) {
      const ConfigItemDef* def = ShmFunc_getDefaultConfig(s.name.c_str(), item->name);
      ASSERT_NE(def, nullptr);
      const int rc = orvex::config::CheckValue(*def, def->defaultValue, nullptr, vars);
      if (rc != 0) refused[s.name + "." + item->name] = rc;
    }
  }
  ::testing::internal::GetCapturedStderr();
  for (const auto& [name, code] : refused) {
    if (ListsFromFiles().count(name) != 0) continue;
    const auto known = KnownInconsistencies().find(name);
    if (known == KnownInconsistencies().end()) {
      ADD_FAILURE() << name << " default refused by its own check: " << code << " " << ShmFunc_getErrorString(code);
    } else {
      EXPECT_EQ(code, known->second) << name << " refused with " << code;
    }
  }
  for (const auto& [name, code] : KnownInconsistencies()) {
    EXPECT_EQ(refused.count(name), 1u) << name << " is listed as inconsistent but passes its check";
  }
}

TEST_F(Catalogue, VariablesAreRegisteredInStepOrder) {
  // The first list of each registration, in the builder's order; ids grow
  // with registration order from 13398 (the 16 character sets first).
  const char* firsts[] = {"HTTPMode", "FactoryDefaultMode", "NetworkType", "TOSValue", "SNMPVersion",
                          "LLDPEnable", "ProfileAllToken", "VideoSourceToken", "VideoEncoderToken",
                          "AudioSourceToken", "AudioEncoderToken", "MetadataToken", "AnalyticsToken",
                          "MQTTClientQoS", "MotionWindowToken_1", "OSDConfigToken01"};
  int32_t previous = 13398 + 15;
  for (const char* name : firsts) {
    const int32_t id = orvex::test::PublishedId(name);
    EXPECT_GT(id, previous) << name;
    previous = id;
  }
  VariableInfo v{};
  uint32_t count = 0;
  while (VariableListLib_GetVariableByIndex(count, &v) == 0) {
    EXPECT_EQ(v.id, 13398 + count) << v.name;
    ++count;
  }
  EXPECT_EQ(count, 16u + 110u);
}

// A stored configuration that changes items of every area is taken whole.
TEST(CatalogueImport, StoredFileSetsItemsOfEveryArea) {
  const std::map<std::string, std::string> stored = {
      {"http.httpport", "8080"},           {"system.hostname", "Line 4 camera"},
      {"datetime.ntpserver01", "ntp.local"}, {"security.username02", "operator"},
      {"network.ipaddress", "10.1.2.3"},   {"snmp.enable", "1"},
      {"seqsnpevnt01.enable", "1"},        {"profile02.name", "Night"},
      {"videoencoder01.bitratelimit", "4096"},
      {"audioencoder01.encoding", "1"},    {"actionconfig03.name", "Siren"},
      {"mqttclient.enable", "1"},          {"motiondetect01.winenable02", "1"},
      {"imagetuning.brightness", "2"},    {"osdcfg01.text", "Gate"},
      {"privacymask01.enable", "1"},       {"onvifsys.discoverable", "0"},
      {"cpuusage.overpercent", "90"},
  };
  std::map<std::string, std::string> bySection;
  for (const auto& [name, value] : stored) {
    const size_t dot = name.find('.');
    bySection[name.substr(0, dot)] += name.substr(dot + 1) + "=" + value + "\n";
  }
  std::string text;
  for (const auto& [section, items] : bySection) text += "[" + section + "]\n" + items;
  ASSERT_TRUE(WriteFile("/mnt/orvex_config/sys_configv2.ini", text));

  const std::string err = BootLoader();
  EXPECT_NE(err.find("Check Success"), std::string::npos) << err;
  for (const auto& [name, value] : stored) {
    const size_t dot = name.find('.');
    const std::string section = name.substr(0, dot), item = name.substr(dot + 1);
    if (!orvex::test::HasDefinition(section.c_str(), item.c_str())) {
      ADD_FAILURE() << name << " is not in the catalogue";
      continue;
    }
    EXPECT_STREQ(ShmFunc_getConfigValue(section.c_str(), item.c_str(), 0, "?"), value.c_str()) << name;
  }
}

}  // namespace
