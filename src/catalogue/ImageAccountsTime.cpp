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

// Class word shared by the date-and-time status rows, the security count row and every image
// tuning row; its value is passed on unchanged in each row's classWord.
constexpr uint32_t kClass4 = 0x00040004;
// Class word carried by every per-account row and by validattribute, so all account data shares
// one class.
constexpr uint32_t kAccountClass = 0x00030004;

// Relay outputs and PTZ channels of the product: each is an account attribute.
constexpr int kRelayOutputs = 0;
// With zero relay outputs and zero PTZ channels, the loops in ValidAttributes and
// RegVariable_Security add nothing: the valid attribute default stays "conf" and the UserAttribute
// lists are registered empty.
constexpr int kPtzChannels = 0;
// Number of account slots; each AccountItem is expanded once per slot, 01 to 10. The "count" row
// of kSecurityHead spells its default as the literal "10", so the two must be kept in step by
// hand.
constexpr int kAccounts = 10;
// Image channels walked by AddDefaultConfig_ImageTuning; each channel gets a scene section and a
// tuning section.
constexpr int kImageChannels = 1;

// Upper bound on the length of a default built by AppendWithinLimit; the built text is later
// copied into a ConfigItemDef defaultValue.
constexpr size_t kMaxValueLength = 103;

// ---- Date and time -------------------------------------------------------------

constexpr Row kDateTime[] = {
    {.name = "dhcpupdate", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kStatus | kFixed, .classWord = kClass4},
    {.name = "timezone", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"TimeZone", "TimeZoneStr"}, .access = kReadWrite, .flags = kItem, .classWord = 0x00000003},
    {.name = "ntpserver01", .type = VT_HOSTURL, .params = {0, 103}, .access = kReadWrite, .flags = kItem},
    {.name = "ntpserver02", .type = VT_HOSTURL, .params = {0, 103}, .access = kReadWrite, .flags = kItem},
    {.name = "ntpserverdhcp01", .type = VT_HOSTURL, .params = {0, 103}, .access = kReadOnly, .flags = kItem},
    {.name = "ntpserverdhcp02", .type = VT_HOSTURL, .params = {0, 103}, .access = kReadOnly, .flags = kItem},
    {.name = "updateinterval", .type = VT_ASSIGN_INTEGER, .value = "900", .params = {"NTPInterval", "NTPIntervalStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "date", .type = VT_REAL_DATE, .access = kReadWrite, .flags = kItem | kFixed},
    {.name = "time", .type = VT_REAL_TIME, .access = kReadWrite, .flags = kItem | kFixed},
    {.name = "timemethod", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"TimeMethod", "TimeMethodStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "tzstring", .type = VT_STRING, .params = {3, 100, "BasicString", "ExtraTimezoneSymbol"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "daylightsave", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "ntpfromdhcp", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"NTPType", "NTPTypeStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "forcesync", .type = VT_BOOLEAN, .value = "0", .access = kReadOnly, .flags = kStatus},
};

// The coarse GMT offsets -12 .. 13 of the time zone list, then 14 for a rule
// of the user's own.
constexpr int kFirstTimeZone = -12;
// With kFirstTimeZone at -12, the offsets -12 .. 13 give 26 GMT entries in the TimeZone enum.
constexpr int kLastGmtTimeZone = 13;
// Follows kLastGmtTimeZone directly, so the TimeZone enum has 27 entries in all.
constexpr int kManualTimeZone = 14;

// ---- Accounts -------------------------------------------------------------------

constexpr Row kSecurityHead[] = {
    {.name = "authmode", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
    {.name = "validattribute", .type = VT_GROUP_STRING, .value = "conf", .params = {"UserAttribute", "UserAttributeStr"}, .access = kReadOnly, .flags = kItem | kFixed, .classWord = kAccountClass, .allowEmpty = kMayBeEmpty},
    {.name = "count", .type = VT_INTEGER, .value = "10", .access = kReadOnly | kAccessPeer, .flags = kItem | kFixed, .classWord = kClass4, .allowEmpty = kMayBeEmpty},
};

// One numbered item of every account; account 01 (the administrator) may
// have a default of its own.
struct AccountItem {
  // printf format taking the account number, such as "enable%02d", which gives "enable01" to
  // "enable10".
  const char* format;
  // Supplies the type, default, params, access, flags and class for every account's copy; the
  // formatted name is passed to MakeItem beside it.
  Row row;
  // Default used only for account 01; nullptr leaves account 01 on the row's own value.
  const char* firstAccountValue;
};

// All 32 bits set, converted to int32_t so it fits the params slot; it is passed as the only param
// of passwordchange.
constexpr int32_t kNoUpperLimit = static_cast<int32_t>(0xFFFFFFFFu);

// The order here is the order in which each kind of item appears in the security section, because
// every kind is written for all accounts before the next kind.
constexpr AccountItem kAccountItems[] = {
    {"enable%02d", {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kAccountClass}, "1"},
    {"username%02d", {.name = "username", .type = VT_STRING, .params = {0, 16, "BasicString"}, .access = kReadWrite, .flags = kItem, .classWord = kAccountClass}, "admin"},
    // The shipped password every camera's peers expect after a reset.
    {"userpass%02d",
     {.name = "userpass", .type = VT_LOCAL_PASSWORD, .value = "qelvtrad", .params = {0, 32, "BasicString", "ExtraPasswordString"}, .access = kReadWrite | kAccessSecret, .flags = kItem, .classWord = kAccountClass},
     nullptr},
    {"userattr%02d",
     {.name = "userattr", .type = VT_GROUP_STRING, .params = {"UserAttribute", "UserAttributeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kAccountClass, .allowEmpty = kMayBeEmpty},
     nullptr},
    {"userrole%02d", {.name = "userrole", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"UserRole", "UserRoleStr"}, .access = kReadWrite, .flags = kItem, .classWord = kAccountClass}, "3"},
    {"retrycount%02d", {.name = "retrycount", .type = VT_INTEGER, .value = "0", .params = {0, 10}, .access = kNoAccess, .flags = kStatus | kFixed, .classWord = kAccountClass}, nullptr},
    {"lockout%02d", {.name = "lockout", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem | kFixed, .classWord = kAccountClass}, nullptr},
    {"lockoutstarttick%02d", {.name = "lockoutstarttick", .type = VT_NONE, .value = "0", .access = kNoAccess, .flags = kStatus, .classWord = kAccountClass}, nullptr},
    {"passwordchange%02d", {.name = "passwordchange", .type = VT_UINTEGER, .value = "0", .params = {kNoUpperLimit}, .access = kReadOnly | kAccessPeer, .flags = kItem, .classWord = kAccountClass}, nullptr},
};

// Written as its own "accountpolicy" section after the security section is complete.
constexpr Row kAccountPolicy[] = {
    {.name = "passwordminlen", .type = VT_INTEGER, .value = "8", .params = {8, 32}, .access = kReadWrite, .flags = kItem},
    {.name = "passwordlifetime", .type = VT_INTEGER, .value = "0", .params = {0, 365}, .access = kReadWrite, .flags = kItem},
    {.name = "enablecomplexity", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "includedigit", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "mixletter", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "includespecialchar", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "loginfaillockout", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "retrythrehold", .type = VT_INTEGER, .value = "10", .params = {6, 10}, .access = kReadWrite, .flags = kItem},
    {.name = "lockouttime", .type = VT_INTEGER, .value = "5", .params = {1, 60}, .access = kReadWrite, .flags = kItem},
};

// Appends `piece` to `value` only while the whole stays a valid default.
void AppendWithinLimit(std::string& value, const char* piece) {
  // A piece that does not fit is dropped whole rather than cut. Each piece is checked on its own:
  // at 100 characters, "|do1" (4) gives 104 > 103 and is skipped, but a later, shorter piece could
  // still fit.
  if (value.size() + strlen(piece) <= kMaxValueLength) value += piece;
}

// "conf" followed by every relay output and PTZ channel an account may be
// granted.
std::string ValidAttributes() {
  // Starts from the same "conf" that the validattribute row already holds, so with no outputs or
  // channels the default is unchanged.
  std::string value = "conf";
  // Relay pieces come before PTZ pieces, matching the order of the values list built in
  // RegVariable_Security.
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
  // Counts from 1, so a count of 0 appends nothing; the result is cut to fit the 32-byte buffer.
  for (int n = 1; n <= count; ++n) {
    char text[32];
    snprintf(text, sizeof text, format, n);
    texts.emplace_back(text);
  }
}

// ---- Image tuning ---------------------------------------------------------------

constexpr const char* kPlaceholderToBeReplaced = "To be replaced~~";

// Type ids passed to ImageTuningLib_GetDefaultSectionNameById to ask for one of a channel's two
// section names.
enum ImageTuningSection { kSceneSection = 0, kTuningSection = 1 };

// Kept apart from kImageTuning because it goes into the scene section, and its flags and access
// may be rewritten when only one scene exists.
constexpr Row kSceneWand = {.name = "mode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"SceneWand", "SceneWandStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4};

// Enum defaults index into the lists registered in RegVariable_ImageTuning. For example, agc "4"
// is "16X", shutterspeed "8" is "1/30(1/25)", aemaxshutterspeed "9" is "1/60(1/50)" and
// aeminshutterspeed "17" is "1/25000".
constexpr Row kImageTuning[] = {
    {.name = "saturation", .type = VT_INTEGER, .value = "0", .params = {-4, 4}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "contrast", .type = VT_INTEGER, .value = "0", .params = {-4, 4}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "sharpness", .type = VT_INTEGER, .value = "0", .params = {-4, 4}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "brightness", .type = VT_INTEGER, .value = "0", .params = {-4, 4}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "appearance", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"Appearance", "AppearanceStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "agc", .type = VT_ASSIGN_INTEGER, .value = "4", .params = {"AGC", "AGCStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "flickerless", .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "flickerlessmode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"FlicklessMode", "FlicklessModeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "nftype", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"NoiseFilterType", "NoiseFilterTypeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "nflevel", .type = VT_INTEGER, .value = "1", .params = {0, 400}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "wdr", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "autoexposure", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"ExposureMode", "ExposureModeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "autoexposuremode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"AutoExposureMode", "AutoExposureModeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "autoexposurelevel", .type = VT_INTEGER, .value = "0", .params = {-5, 5}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "autoexposurelevelrange", .type = VT_INTEGER, .value = "5", .params = {0, 255}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "aeminshutterspeed", .type = VT_ASSIGN_INTEGER, .value = "17", .params = {"SuhtterSpeed", "SuhtterSpeedStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "aemaxshutterspeed", .type = VT_ASSIGN_INTEGER, .value = "9", .params = {"SuhtterSpeed", "SuhtterSpeedStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "shutterspeed", .type = VT_ASSIGN_INTEGER, .value = "8", .params = {"SuhtterSpeed", "SuhtterSpeedStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "awbmode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"AWBMode", "AWBModeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "ldc", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"LDCMode", "LDCModeStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "ldczoomlevel", .type = VT_INTEGER, .value = "10", .params = {10, 1000}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "ldcfocallevel", .type = VT_INTEGER, .value = "3", .params = {3, 10}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
};

// The name of an image tuning section of `channel`; a refused name leaves
// the placeholder.
void ImageTuningSectionName(int channel, int type, char (&name)[32]) {
  // The placeholder is written first, so a failed lookup still leaves a terminated name.
  snprintf(name, sizeof name, "%s", kPlaceholderToBeReplaced);
  char given[32];
  // Only a successful lookup overwrites the placeholder; the copy through "%s" is cut at 31
  // characters.
  if (ImageTuningLib_GetDefaultSectionNameById(channel, type, given, sizeof given) == IMAGETUNINGLIB_SUCCESS)
    snprintf(name, sizeof name, "%s", given);
}

// With a single scene there is nothing to choose: the scene item becomes
// internal (neither readable nor writable, never read from the file).
bool SingleScene() {
  VariableInfo scenes;
  // True only when the lookup returns 0 and SceneWand has exactly one element. It reads the enum
  // by name, so RegVariable_ImageTuning must have run first; RegVariable_ImageTuning registers
  // SceneWand with the single entry "General". If SceneWand is not yet registered, this is false
  // and the scene item stays read-write.
  return VariableListLib_GetVariableByName("SceneWand", &scenes) == 0 && scenes.elementCount == 1;
}

}  // namespace

// ---- Variable registrations ---------------------------------------------------

int RegVariable_SystemTime(SystemConfig&) {
  // Values are the updateinterval settings; the datetime default "900" selects "15 min".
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
  // Each failure returns at once; enums already registered stay registered.
  if (ret < 0) return ret;
  ret = RegisterEnum("TimeMethod", "TimeMethodStr", 32,
                     {{1, "Keep current date and time"}, {2, "Sync with computer time"}, {3, "Manual"}, {4, "NTP"}});
  if (ret < 0) return ret;
  ret = RegisterEnum("NTPType", "NTPTypeStr", 16, {{1, "NTP from DHCP"}, {0, "NTP Manual"}});
  if (ret < 0) return ret;

  // Labels are all built before any c_str() is taken. Growing a vector of strings can move short
  // strings, which would invalidate pointers taken earlier.
  std::vector<std::string> labels;
  std::vector<EnumEntry> zones;
  // Example: offset -5 gives "GMT-5:00" and 3 gives "GMT+3:00"; zero is spelled "GMT0" because %+d
  // would give "+0".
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
  // The manual rule is appended last, after the 26 GMT entries.
  zones.push_back({kManualTimeZone, "Manual Setting"});
  ret = RegisterEnum("TimeZone", "TimeZoneStr", 16, zones);
  if (ret < 0) return ret;

  // Registers the extra characters that the tzstring row names next to BasicString.
  return RegisterCharacters("ExtraTimezoneSymbol", "-+/:,.");
}

int RegVariable_Security(SystemConfig&) {
  // The role ids match the account defaults: userrole01 "3" is Administrator and every other
  // account's "1" is User.
  int ret = RegisterEnum("UserRole", "UserRoleStr", 16, {{1, "User"}, {2, "Operator"}, {3, "Administrator"}});
  if (ret < 0) return ret;
  // Attribute values and labels: every relay output, then every PTZ channel.
  std::vector<std::string> values;
  std::vector<std::string> labels;
  // Values and labels are appended in the same relay-then-PTZ order, so index i of one list pairs
  // with index i of the other.
  AppendNumberedTexts("do%d", kRelayOutputs, values);
  AppendNumberedTexts("ptz%d", kPtzChannels, values);
  AppendNumberedTexts("Relay%d", kRelayOutputs, labels);
  AppendNumberedTexts("PTZ%d", kPtzChannels, labels);
  // Pointers are taken only after both string vectors are complete, so no later growth can move
  // the strings they point into.
  std::vector<const char*> valueTexts;
  std::vector<const char*> labelTexts;
  for (const std::string& v : values) valueTexts.push_back(v.c_str());
  for (const std::string& l : labels) labelTexts.push_back(l.c_str());
  // If this fails, UserAttributeStr is never registered.
  ret = RegisterStrings("UserAttribute", 10, valueTexts);
  if (ret < 0) return ret;
  return RegisterStrings("UserAttributeStr", 10, labelTexts);
}

int RegVariable_ImageTuning(SystemConfig&) {
  // Table of enums registered in order by the loop below; each entry pairs a value list name with
  // its label list name.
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
  // Stops at the first failure; earlier lists stay registered and later ones are skipped.
  for (const auto& list : lists) {
    const int ret = RegisterEnum(list.values, list.labels, list.width, list.entries);
    if (ret < 0) return ret;
  }
  // Reached only when every list registered.
  return 0;
}

// ---- Areas ---------------------------------------------------------------------

int AddDefaultConfig_SystemTime(SystemConfig& config) { return AddSection(config, "datetime", kReadWrite, kDateTime); }

int AddDefaultConfig_Security(SystemConfig& config) {
  constexpr const char* kSecurity = "security";
  // Opens the section with no rows, so that the items below can be added one by one with defaults
  // computed at run time.
  int ret = AddSection(config, kSecurity, kReadWrite, {});
  if (ret < 0) return ret;
  for (const Row& row : kSecurityHead) {
    // The row's own value is the starting default; only validattribute is overwritten.
    ConfigItemDef record = MakeItem(row);
    if (strcmp(row.name, "validattribute") == 0)
      snprintf(record.defaultValue, sizeof record.defaultValue, "%s", ValidAttributes().c_str());
    if ((ret = config.AddDefaultConfig(kSecurity, &record)) < 0) return ret;
  }
  // Every account's item of one kind before the next kind.
  for (const AccountItem& item : kAccountItems) {
    // Nine kinds times ten accounts add 90 items: enable01..enable10, then username01..username10,
    // and so on.
    for (int account = 1; account <= kAccounts; ++account) {
      char name[32];
      // The longest result, "lockoutstarttick10", is 18 characters and fits the 32-byte buffer.
      snprintf(name, sizeof name, item.format, account);
      ConfigItemDef record = MakeItem(item.row, name);
      // Only account 01 takes firstAccountValue, so it starts enabled, named "admin" and with role
      // 3; the other accounts keep the row defaults.
      if (account == 1 && item.firstAccountValue != nullptr)
        snprintf(record.defaultValue, sizeof record.defaultValue, "%s", item.firstAccountValue);
      // A failure stops at once, so later accounts, later kinds and the accountpolicy section are
      // not added.
      if ((ret = config.AddDefaultConfig(kSecurity, &record)) < 0) return ret;
    }
  }
  // Its result becomes the function's result once the security section has been written in full.
  return AddSection(config, "accountpolicy", kReadWrite, kAccountPolicy);
}

int AddDefaultConfig_ImageTuning(SystemConfig& config) {
  int ret = 0;
  // Channels are numbered from 1 when the section names are requested.
  for (int channel = 1; channel <= kImageChannels; ++channel) {
    char scene[32];
    char tuning[32];
    ImageTuningSectionName(channel, kSceneSection, scene);
    ImageTuningSectionName(channel, kTuningSection, tuning);

    // The header and the scene item are added together as one group of two records.
    ConfigItemDef sceneRecords[] = {MakeHeader(scene, kReadWrite), MakeItem(kSceneWand)};
    if (SingleScene()) {
      // Assignment replaces the flags rather than adding to them, so kItem is dropped and only
      // CONFIG_FLAG_FIXED remains.
      sceneRecords[1].flags = CONFIG_FLAG_FIXED;
      sceneRecords[1].access = kNoAccess;
    }
    // The count must match the two records in sceneRecords.
    ret = config.AddDefaultConfigGroup(sceneRecords, 2);
    if (ret < 0) return ret;
    // Added only after the scene group succeeds; a failure returns without reaching the later
    // channels or the file load.
    ret = AddSection(config, tuning, kReadWrite, kImageTuning);
    if (ret < 0) return ret;
  }
  ORVEX_LOG_INFO("******************************************************\n");
  // Runs after every section exists so the file's values have items to land on. A failure is only
  // logged, and the function still returns the last section result, which is 0 when every section
  // was added.
  if (config.LoadDefaultValue("IMAGE_TUNING.ini") < 0) ORVEX_LOG_ERR("Load %s Error\n", "IMAGE_TUNING.ini");
  return ret;
}

}  // namespace orvex::catalogue
