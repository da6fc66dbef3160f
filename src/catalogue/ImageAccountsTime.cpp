// Catalogue areas of the sensor's image tuning, the user accounts with their
// lockout state and password policy, and the date and time settings.
#define ORVEX_MODULE "ImageAccountsTime"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/Areas.h"
#include "catalogue/CatalogueTable.h"
#include "common/Log.h"
#include "config/SystemConfig.h"
#include "orvex/ImageTuningLib.h"
#include "orvex/VariableListLib.h"

namespace orvex::catalogue {
namespace {

constexpr uint32_t kClass4 = 0x00040004;
constexpr uint32_t kAccountClass = 0x00030004;

// Relay outputs and PTZ channels of the product: each is an account attribute.
constexpr int kRelayOutputs = 0;
constexpr int kPtzChannels = 0;
constexpr int kAccounts = 10;
constexpr int kImageChannels = 1;

constexpr size_t kMaxValueLength = 103;

// ---- Date and time -------------------------------------------------------------

constexpr Row kDateTime[] = {
    {"dhcpupdate", VT_BOOLEAN, "0", {}, 0x0, 0x14, kClass4},
    {"timezone", VT_ASSIGN_INTEGER, "0", {"TimeZone", "TimeZoneStr"}, 0x3, 0x2, 0x00000003},
    {"ntpserver01", VT_HOSTURL, "", {0, 103}, 0x3, 0x2},
    {"ntpserver02", VT_HOSTURL, "", {0, 103}, 0x3, 0x2},
    {"ntpserverdhcp01", VT_HOSTURL, "", {0, 103}, 0x1, 0x2},
    {"ntpserverdhcp02", VT_HOSTURL, "", {0, 103}, 0x1, 0x2},
    {"updateinterval", VT_ASSIGN_INTEGER, "900", {"NTPInterval", "NTPIntervalStr"}, 0x3, 0x2},
    {"date", VT_REAL_DATE, "", {}, 0x3, 0x12},
    {"time", VT_REAL_TIME, "", {}, 0x3, 0x12},
    {"timemethod", VT_ASSIGN_INTEGER, "1", {"TimeMethod", "TimeMethodStr"}, 0x3, 0x2},
    {"tzstring", VT_STRING, "", {3, 100, "BasicString", "ExtraTimezoneSymbol"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"daylightsave", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"ntpfromdhcp", VT_ASSIGN_INTEGER, "1", {"NTPType", "NTPTypeStr"}, 0x3, 0x2},
    {"forcesync", VT_BOOLEAN, "0", {}, 0x1, 0x4},
};

// The coarse GMT offsets -12 .. 13 of the time zone list, then 14 for a rule
// of the user's own.
constexpr int kFirstTimeZone = -12;
constexpr int kLastGmtTimeZone = 13;
constexpr int kManualTimeZone = 14;

// ---- Accounts -------------------------------------------------------------------

constexpr Row kSecurityHead[] = {
    {"authmode", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"validattribute", VT_GROUP_STRING, "conf", {"UserAttribute", "UserAttributeStr"}, 0x1, 0x12, kAccountClass,
     kMayBeEmpty},
    {"count", VT_INTEGER, "10", {}, 0x5, 0x12, kClass4, kMayBeEmpty},
};

// One numbered item of every account; account 01 (the administrator) may
// have a default of its own.
struct AccountItem {
  const char* format;
  Row row;
  const char* firstAccountValue;
};

constexpr int32_t kNoUpperLimit = static_cast<int32_t>(0xFFFFFFFFu);

constexpr AccountItem kAccountItems[] = {
    {"enable%02d", {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kAccountClass}, "1"},
    {"username%02d", {"username", VT_STRING, "", {0, 16, "BasicString"}, 0x3, 0x2, kAccountClass}, "admin"},
    // The shipped password every camera's peers expect after a reset.
    {"userpass%02d",
     {"userpass", VT_LOCAL_PASSWORD, "qelvtrad", {0, 32, "BasicString", "ExtraPasswordString"}, 0x23, 0x2,
      kAccountClass},
     nullptr},
    {"userattr%02d",
     {"userattr", VT_GROUP_STRING, "", {"UserAttribute", "UserAttributeStr"}, 0x3, 0x2, kAccountClass, kMayBeEmpty},
     nullptr},
    {"userrole%02d", {"userrole", VT_ASSIGN_INTEGER, "1", {"UserRole", "UserRoleStr"}, 0x3, 0x2, kAccountClass}, "3"},
    {"retrycount%02d", {"retrycount", VT_INTEGER, "0", {0, 10}, 0x0, 0x14, kAccountClass}, nullptr},
    {"lockout%02d", {"lockout", VT_BOOLEAN, "0", {}, 0x0, 0x12, kAccountClass}, nullptr},
    {"lockoutstarttick%02d", {"lockoutstarttick", VT_NONE, "0", {}, 0x0, 0x4, kAccountClass}, nullptr},
    {"passwordchange%02d", {"passwordchange", VT_UINTEGER, "0", {kNoUpperLimit}, 0x5, 0x2, kAccountClass}, nullptr},
};

constexpr Row kAccountPolicy[] = {
    {"passwordminlen", VT_INTEGER, "8", {8, 32}, 0x3, 0x2},
    {"passwordlifetime", VT_INTEGER, "0", {0, 365}, 0x3, 0x2},
    {"enablecomplexity", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"includedigit", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"mixletter", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"includespecialchar", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"loginfaillockout", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"retrythrehold", VT_INTEGER, "10", {6, 10}, 0x3, 0x2},
    {"lockouttime", VT_INTEGER, "5", {1, 60}, 0x3, 0x2},
};

// Appends `piece` to `value` only while the whole stays a valid default.
void AppendWithinLimit(std::string& value, const char* piece) {
  if (value.size() + strlen(piece) <= kMaxValueLength) value += piece;
}

// "conf" followed by every relay output and PTZ channel an account may be
// granted.
std::string ValidAttributes() {
  std::string value = "conf";
  for (int n = 1; n <= kRelayOutputs; ++n) {
    char piece[8];
    snprintf(piece, sizeof piece, "|do%d", n);
    AppendWithinLimit(value, piece);
  }
  for (int n = 1; n <= kPtzChannels; ++n) {
    char piece[8];
    snprintf(piece, sizeof piece, "|ptz%d", n);
    AppendWithinLimit(value, piece);
  }
  return value;
}

// Appends the texts formed with `format` from 1..count.
void AppendNumberedTexts(const char* format, int count, std::vector<std::string>& texts) {
  for (int n = 1; n <= count; ++n) {
    char text[32];
    snprintf(text, sizeof text, format, n);
    texts.emplace_back(text);
  }
}

// ---- Image tuning ---------------------------------------------------------------

constexpr const char* kPlaceholderToBeReplaced = "To be replaced~~";

enum ImageTuningSection { kSceneSection = 0, kTuningSection = 1 };

constexpr Row kSceneWand = {"mode", VT_ASSIGN_INTEGER, "0", {"SceneWand", "SceneWandStr"}, 0x3, 0x2, kClass4};

constexpr Row kImageTuning[] = {
    {"saturation", VT_INTEGER, "0", {-4, 4}, 0x3, 0x2, kClass4},
    {"contrast", VT_INTEGER, "0", {-4, 4}, 0x3, 0x2, kClass4},
    {"sharpness", VT_INTEGER, "0", {-4, 4}, 0x3, 0x2, kClass4},
    {"brightness", VT_INTEGER, "0", {-4, 4}, 0x3, 0x2, kClass4},
    {"appearance", VT_ASSIGN_INTEGER, "0", {"Appearance", "AppearanceStr"}, 0x3, 0x2, kClass4},
    {"agc", VT_ASSIGN_INTEGER, "4", {"AGC", "AGCStr"}, 0x3, 0x2, kClass4},
    {"flickerless", VT_BOOLEAN, "0", {0, 1}, 0x3, 0x2, kClass4},
    {"flickerlessmode", VT_ASSIGN_INTEGER, "0", {"FlicklessMode", "FlicklessModeStr"}, 0x3, 0x2, kClass4},
    {"nftype", VT_ASSIGN_INTEGER, "0", {"NoiseFilterType", "NoiseFilterTypeStr"}, 0x3, 0x2, kClass4},
    {"nflevel", VT_INTEGER, "1", {0, 400}, 0x3, 0x2, kClass4},
    {"wdr", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"autoexposure", VT_ASSIGN_INTEGER, "1", {"ExposureMode", "ExposureModeStr"}, 0x3, 0x2, kClass4},
    {"autoexposuremode", VT_ASSIGN_INTEGER, "0", {"AutoExposureMode", "AutoExposureModeStr"}, 0x3, 0x2, kClass4},
    {"autoexposurelevel", VT_INTEGER, "0", {-5, 5}, 0x3, 0x2, kClass4},
    {"autoexposurelevelrange", VT_INTEGER, "5", {0, 255}, 0x3, 0x2, kClass4},
    {"aeminshutterspeed", VT_ASSIGN_INTEGER, "17", {"SuhtterSpeed", "SuhtterSpeedStr"}, 0x3, 0x2, kClass4},
    {"aemaxshutterspeed", VT_ASSIGN_INTEGER, "9", {"SuhtterSpeed", "SuhtterSpeedStr"}, 0x3, 0x2, kClass4},
    {"shutterspeed", VT_ASSIGN_INTEGER, "8", {"SuhtterSpeed", "SuhtterSpeedStr"}, 0x3, 0x2, kClass4},
    {"awbmode", VT_ASSIGN_INTEGER, "0", {"AWBMode", "AWBModeStr"}, 0x3, 0x2, kClass4},
    {"ldc", VT_ASSIGN_INTEGER, "0", {"LDCMode", "LDCModeStr"}, 0x3, 0x2, kClass4},
    {"ldczoomlevel", VT_INTEGER, "10", {10, 1000}, 0x3, 0x2, kClass4},
    {"ldcfocallevel", VT_INTEGER, "3", {3, 10}, 0x3, 0x2, kClass4},
};

// The name of an image tuning section of `channel`; a refused name leaves
// the placeholder.
void ImageTuningSectionName(int channel, int type, char (&name)[32]) {
  snprintf(name, sizeof name, "%s", kPlaceholderToBeReplaced);
  char given[32];
  if (ImageTuningLib_GetDefaultSectionNameById(channel, type, given, sizeof given) == IMAGETUNINGLIB_SUCCESS)
    snprintf(name, sizeof name, "%s", given);
}

// With a single scene there is nothing to choose: the scene item becomes
// internal (neither readable nor writable, never read from the file).
bool SingleScene() {
  VariableInfo scenes;
  return VariableListLib_GetVariableByName("SceneWand", &scenes) == 0 && scenes.elementCount == 1;
}

}  // namespace

// ---- Variable registrations ---------------------------------------------------

int RegVariable_SystemTime(SystemConfig&) {
  int ret = RegisterEnum("NTPInterval", "NTPIntervalStr", 10,
                         {{5, "5 sec"},
                          {10, "10 sec"},
                          {15, "15 sec"},
                          {30, "30 sec"},
                          {60, "1 min"},
                          {300, "5 min"},
                          {900, "15 min"},
                          {1800, "30 min"},
                          {2700, "45 min"},
                          {3600, "One hour"},
                          {86400, "One day"},
                          {604800, "One week"},
                          {2592000, "One month"}});
  if (ret < 0) return ret;
  ret = RegisterEnum("TimeMethod", "TimeMethodStr", 32,
                     {{1, "Keep current date and time"}, {2, "Sync with computer time"}, {3, "Manual"}, {4, "NTP"}});
  if (ret < 0) return ret;
  ret = RegisterEnum("NTPType", "NTPTypeStr", 16, {{1, "NTP from DHCP"}, {0, "NTP Manual"}});
  if (ret < 0) return ret;

  std::vector<std::string> labels;
  std::vector<EnumEntry> zones;
  for (int offset = kFirstTimeZone; offset <= kLastGmtTimeZone; ++offset) {
    char label[16];
    if (offset == 0)
      snprintf(label, sizeof label, "GMT0");
    else
      snprintf(label, sizeof label, "GMT%+d:00", offset);
    labels.emplace_back(label);
  }
  for (size_t i = 0; i < labels.size(); ++i)
    zones.push_back({kFirstTimeZone + static_cast<int32_t>(i), labels[i].c_str()});
  zones.push_back({kManualTimeZone, "Manual Setting"});
  ret = RegisterEnum("TimeZone", "TimeZoneStr", 16, zones);
  if (ret < 0) return ret;

  return RegisterCharacters("ExtraTimezoneSymbol", "-+/:,.");
}

int RegVariable_Security(SystemConfig&) {
  int ret = RegisterEnum("UserRole", "UserRoleStr", 16, {{1, "User"}, {2, "Operator"}, {3, "Administrator"}});
  if (ret < 0) return ret;
  // Attribute values and labels: every relay output, then every PTZ channel.
  std::vector<std::string> values;
  std::vector<std::string> labels;
  AppendNumberedTexts("do%d", kRelayOutputs, values);
  AppendNumberedTexts("ptz%d", kPtzChannels, values);
  AppendNumberedTexts("Relay%d", kRelayOutputs, labels);
  AppendNumberedTexts("PTZ%d", kPtzChannels, labels);
  std::vector<const char*> valueTexts;
  std::vector<const char*> labelTexts;
  for (const std::string& v : values) valueTexts.push_back(v.c_str());
  for (const std::string& l : labels) labelTexts.push_back(l.c_str());
  ret = RegisterStrings("UserAttribute", 10, valueTexts);
  if (ret < 0) return ret;
  return RegisterStrings("UserAttributeStr", 10, labelTexts);
}

int RegVariable_ImageTuning(SystemConfig&) {
  const struct {
    const char* values;
    const char* labels;
    uint32_t width;
    std::initializer_list<EnumEntry> entries;
  } lists[] = {
      {"SceneWand", "SceneWandStr", 16, {{0, "General"}}},
      {"Appearance", "AppearanceStr", 16, {{0, "Normal"}, {1, "Mirror"}, {2, "Flip"}, {3, "180 Rotation"}}},
      {"AGC", "AGCStr", 10, {{0, "Disable"}, {1, "2X"}, {2, "4X"}, {3, "8X"}, {4, "16X"}}},
      {"FlicklessMode", "FlicklessModeStr", 10, {{0, "60Hz"}, {1, "50Hz"}}},
      {"NoiseFilterType", "NoiseFilterTypeStr", 32, {{0, "2D Only"}, {1, "3DNR + 2DNR"}}},
      {"ExposureMode", "ExposureModeStr", 12, {{1, "Auto"}, {0, "Fix"}}},
      {"AutoExposureMode", "AutoExposureModeStr", 12, {{0, "Auto"}, {1, "Backlight"}, {2, "Manual"}}},
      {"SuhtterSpeed",
       "SuhtterSpeedStr",
       16,
       {{0, "1"},
        {1, "1/2"},
        {2, "1/4"},
        {3, "1/5"},
        {4, "1/6"},
        {5, "1/10"},
        {6, "1/12"},
        {7, "1/15"},
        {8, "1/30(1/25)"},
        {9, "1/60(1/50)"},
        {10, "1/120(1/100)"},
        {11, "1/250"},
        {12, "1/500"},
        {13, "1/1000"},
        {14, "1/2000"},
        {15, "1/4000"},
        {16, "1/10000"},
        {17, "1/25000"}}},
      {"AWBMode",
       "AWBModeStr",
       64,
       {{0, "Nature"},
        {1, "Tungsten Light (3100K)"},
        {2, "White Fluorescent Light (4100K)"},
        {3, "Day Light (5300K)"},
        {4, "Cloudy (6500K, ATW)"},
        {5, "Shade (7500K)"}}},
      {"LDCMode",
       "LDCModeStr",
       64,
       {{0, "Disable"}, {1, "8.0mm"}, {2, "6.0mm"}, {3, "4.2mm"}, {4, "3.6mm"}, {5, "2.4mm"}}},
  };
  for (const auto& list : lists) {
    const int ret = RegisterEnum(list.values, list.labels, list.width, list.entries);
    if (ret < 0) return ret;
  }
  return 0;
}

// ---- Areas ---------------------------------------------------------------------

int AddDefaultConfig_SystemTime(SystemConfig& config) { return AddSection(config, "datetime", 0x3, kDateTime); }

int AddDefaultConfig_Security(SystemConfig& config) {
  constexpr const char* kSecurity = "security";
  int ret = AddSection(config, kSecurity, 0x3, {});
  if (ret < 0) return ret;
  for (const Row& row : kSecurityHead) {
    ConfigItemDef record = MakeItem(row);
    if (strcmp(row.name, "validattribute") == 0)
      snprintf(record.defaultValue, sizeof record.defaultValue, "%s", ValidAttributes().c_str());
    if ((ret = config.AddDefaultConfig(kSecurity, &record)) < 0) return ret;
  }
  // Every account's item of one kind before the next kind.
  for (const AccountItem& item : kAccountItems) {
    for (int account = 1; account <= kAccounts; ++account) {
      char name[32];
      snprintf(name, sizeof name, item.format, account);
      ConfigItemDef record = MakeItem(item.row, name);
      if (account == 1 && item.firstAccountValue != nullptr)
        snprintf(record.defaultValue, sizeof record.defaultValue, "%s", item.firstAccountValue);
      if ((ret = config.AddDefaultConfig(kSecurity, &record)) < 0) return ret;
    }
  }
  return AddSection(config, "accountpolicy", 0x3, kAccountPolicy);
}

int AddDefaultConfig_ImageTuning(SystemConfig& config) {
  int ret = 0;
  for (int channel = 1; channel <= kImageChannels; ++channel) {
    char scene[32];
    char tuning[32];
    ImageTuningSectionName(channel, kSceneSection, scene);
    ImageTuningSectionName(channel, kTuningSection, tuning);

    ConfigItemDef sceneRecords[] = {MakeHeader(scene, 0x3), MakeItem(kSceneWand)};
    if (SingleScene()) {
      sceneRecords[1].flags = CONFIG_FLAG_FIXED;
      sceneRecords[1].access = 0x0;
    }
    ret = config.AddDefaultConfigGroup(sceneRecords, 2);
    if (ret < 0) return ret;
    ret = AddSection(config, tuning, 0x3, kImageTuning);
    if (ret < 0) return ret;
  }
  ORVEX_LOG_INFO("******************************************************\n");
  if (config.LoadDefaultValue("IMAGE_TUNING.ini") < 0) ORVEX_LOG_ERR("Load %s Error\n", "IMAGE_TUNING.ini");
  return ret;
}

}  // namespace orvex::catalogue
