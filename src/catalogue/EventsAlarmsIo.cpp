// Catalogue areas of the camera's inputs and outputs and of its event engine:
// digital I/O, sequential snapshot, camera tamper, action configurations and
// triggers, MQTT client, pre-alarm buffer, CGI events and motion detection.
#define ORVEX_MODULE "EventsAlarmsIo"
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "catalogue/Areas.h"
#include "catalogue/CatalogueTable.h"
#include "common/Log.h"
#include "config/SystemConfig.h"
#include "media/DefaultNames.h"
#include "media/MediaDescriptions.h"
#include "orvex/BootEnv.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/VideoSourceCfgLib.h"

namespace orvex::catalogue {
namespace {

// Input and output channels of the product.
constexpr int kRelayOutputs = 0;
// These counts drive the 1..count loops of AddPerChannel. A count of 0, as for relay outputs and
// fault inputs, makes its group add nothing, although the relay enumerations are still registered.
constexpr int kDigitalInputs = 1;
constexpr int kPowerInputs = 1;
constexpr int kFaultInputs = 0;

// Gives sections actionconfig01..actionconfig08 and actiontrigger01..actiontrigger08.
constexpr int kActionSections = 8;
// Gives items cgievent01..cgievent05.
constexpr int kCgiEvents = 5;

// The SetText overloads take arrays of exactly these sizes. Every name or defaultValue field
// passed to them has to have these bounds, or the call does not compile.
constexpr int kNameSize = 32;    // section and item names
constexpr int kValueSize = 104;  // default values

constexpr uint32_t kClass4 = 0x00040004;

// Header names that a section's own name overwrites: the bytes past the
// name's end stay in the record, so they are part of the stored catalogue.
constexpr const char* kPlaceholderNotDefined = "NotDefine~~";
constexpr const char* kPlaceholderToBeReplaced = "To be replaced~~";

// Pre-alarm buffer n (0-based) listens on port kPreAlarmBasePort + 2n.
constexpr int kPreAlarmBasePort = 1128;

// ---- Section records built at run time --------------------------------------

// A section's records (header first) for areas that fill some fields at run
// time before handing the whole section to the builder.
std::vector<ConfigItemDef> MakeRecords(const char* header, uint8_t access, std::span<const Row> rows,
                                       uint32_t headerClassWord = 0) {
  std::vector<ConfigItemDef> records;
  // Builds the same records AddSection would, but returns them so the area can patch names and
  // defaults before the group is added.
  records.reserve(rows.size() + 1);
  records.push_back(MakeHeader(header, access, headerClassWord));
  for (const Row& row : rows) records.push_back(MakeItem(row));
  return records;
}

// A module's section records (header first) from its description's rows.
std::vector<ConfigItemDef> MakeRecords(const char* header, uint8_t access, const media::MediaModule& module,
                                       uint32_t headerClassWord = 0) {
  std::vector<Row> rows;
  for (const media::MediaItem& item : module.items)
    if (item.row.name != nullptr) rows.push_back(item.row);
  return MakeRecords(header, access, rows, headerClassWord);
}

// A name from one of the module's naming operations; false when it refuses.
bool NameOf(const media::MediaModule& module, media::NameOperation operation, int id, char* buffer, int size) {
  // An operation counts as having succeeded only when it returns the success code taken from the
  // module's naming table.
  return operation(id, buffer, size) == media::Identity(module.table.naming).success;
}

ConfigItemDef& Record(std::vector<ConfigItemDef>& records, const char* name) {
  // The search starts at 1 so the header is never matched by name, and the first item with the
  // name wins. A name that is not present returns the header, which then takes the write.
  for (size_t i = 1; i < records.size(); ++i) {
    if (strcmp(records[i].name, name) == 0) return records[i];
  }
  // Only names of the area's own tables are asked for.
  return records.front();
}

// Cuts the text to 31 characters plus NUL. Bytes past the terminator keep their earlier contents.
void SetText(char (&field)[kNameSize], const char* text) { snprintf(field, sizeof field, "%s", text); }
// Same as above for default values: at most 103 characters plus NUL.
void SetText(char (&field)[kValueSize], const char* text) { snprintf(field, sizeof field, "%s", text); }

int AddRecords(SystemConfig& config, const std::vector<ConfigItemDef>& records) {
  // The whole vector, header first, goes in as one group. Callers reuse the same vector for each
  // numbered section.
  return config.AddDefaultConfigGroup(records.data(), static_cast<int>(records.size()));
}

// Runs an overlay of catalogue defaults from "/userdisk/<file>".
void LoadOverlay(SystemConfig& config, const char* file) {
  // A failed overlay is only logged; the area step continues and returns its own result.
  if (config.LoadDefaultValue(file) < 0) ORVEX_LOG_ERR("Load %s Error\n", file);
}

// Adds `row` to `section` once per channel 1..count, the name formed with
// `nameFormat` and, when `valueFormat` is given, the default too.
int AddPerChannel(SystemConfig& config, const char* section, const Row& row, const char* nameFormat, int count,
                  const char* valueFormat = nullptr) {
  for (int n = 1; n <= count; ++n) {
    char name[kNameSize];
    snprintf(name, sizeof name, nameFormat, n);
    ConfigItemDef record = MakeItem(row, name);
    // The per-channel default is written after MakeItem, so it replaces the row's value. For
    // example, with "do%02dtoken" and "do%02d", n = 1 gives the item do01token with the default
    // do01.
    if (valueFormat != nullptr) snprintf(record.defaultValue, sizeof record.defaultValue, valueFormat, n);
    const int ret = config.AddDefaultConfig(section, &record);
    if (ret < 0) return ret;
  }
  return 0;
}

// ---- Digital inputs and outputs ---------------------------------------------

constexpr const char* kSystemIo = "systemio";

// These rows are templates: AddPerChannel gives each one a numbered name, so the names here ("do",
// "di" and so on) are never stored as they are.
constexpr Row kRelayOutput = {.name = "do", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem};
// Mixed params: the two numbers stay as they are, and the two names are resolved to variable ids
// by MakeItem.
constexpr Row kRelayToken = {.name = "dotoken", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem};
constexpr Row kRelayIdleState = {.name = "doidlestate", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"RelayIdleState", "RelayIdleStateStr"}, .access = kReadWrite, .flags = kItem};
constexpr Row kRelayBitMono = {.name = "dobitmono", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"RelayMonoState", "RelayMonoStateStr"}, .access = kReadWrite, .flags = kItem};
constexpr Row kRelayActiveSec = {.name = "doactivesec", .type = VT_INTEGER, .value = "10", .params = {1, 3600}, .access = kReadWrite, .flags = kItem};
constexpr Row kDigitalInput = {.name = "di", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem};
constexpr Row kDigitalInputToken = {.name = "ditoken", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem};
constexpr Row kDigitalInputActiveType = {.name = "diactivetype", .type = VT_INTEGER, .value = "0", .params = {0, 4}, .access = kReadWrite, .flags = kItem};
// A one-row array, because AddItems takes a span. It is added once under its own name, with no
// number.
constexpr Row kDigitalInputDetectDuration[] = {{.name = "didectduration", .type = VT_INTEGER, .value = "1000", .params = {100, 10000}, .access = kReadWrite, .flags = kItem}};
constexpr Row kPowerToken = {.name = "powertoken", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem};
// Carries kStatus beside kItem and no access.
constexpr Row kPowerStatus = {.name = "powerstatus", .type = VT_BOOLEAN, .value = "1", .access = kNoAccess, .flags = kItem | kStatus};
constexpr Row kFaultStatus = {.name = "faultstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem | kStatus};

// The row that AddDefaultConfig_SystemIO puts into the new "eventconfig" section.
constexpr Row kEventConfigDi[] = {{.name = "dienable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem}};
// Added later by AddDefaultConfig_EventConfigCGI into the existing "eventconfig".
constexpr Row kEventConfigCgi[] = {{.name = "cgienable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem}};

// Each group is generated for all its channels before the next group; a
// token's default is its channel's own item name.
int AddSystemIoItems(SystemConfig& config) {
  int ret = 0;
  // With kRelayOutputs at 0, the five relay groups add nothing. The section then reads: di01,
  // di01token (default "di01"), di01activetype, didectduration, power01token, power01status, and
  // no fault items.
  if ((ret = AddPerChannel(config, kSystemIo, kRelayOutput, "do%02d", kRelayOutputs)) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kRelayToken, "do%02dtoken", kRelayOutputs, "do%02d")) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kRelayIdleState, "do%02didlestate", kRelayOutputs)) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kRelayBitMono, "do%02dbitmono", kRelayOutputs)) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kRelayActiveSec, "do%02dactivesec", kRelayOutputs)) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kDigitalInput, "di%02d", kDigitalInputs)) < 0) return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kDigitalInputToken, "di%02dtoken", kDigitalInputs, "di%02d")) < 0)
    return ret;
  if ((ret = AddPerChannel(config, kSystemIo, kDigitalInputActiveType, "di%02dactivetype", kDigitalInputs)) < 0)
    return ret;
  if ((ret = AddItems(config, kSystemIo, kDigitalInputDetectDuration)) < 0) return ret;
  // Each power input's token and status stay together.
  for (int n = 1; n <= kPowerInputs; ++n) {
    char name[kNameSize];
    char token[kValueSize];
    snprintf(name, sizeof name, "power%02dtoken", n);
    snprintf(token, sizeof token, "power%02d", n);
    ConfigItemDef tokenRecord = MakeItem(kPowerToken, name);
    // The token's default is the channel's own name; for example, power01token gets "power01".
    SetText(tokenRecord.defaultValue, token);
    if ((ret = config.AddDefaultConfig(kSystemIo, &tokenRecord)) < 0) return ret;
    snprintf(name, sizeof name, "power%02dstatus", n);
    const ConfigItemDef statusRecord = MakeItem(kPowerStatus, name);
    if ((ret = config.AddDefaultConfig(kSystemIo, &statusRecord)) < 0) return ret;
  }
  // With kFaultInputs at 0 this adds nothing and returns 0.
  return AddPerChannel(config, kSystemIo, kFaultStatus, "fault%02dstatus", kFaultInputs);
}

// ---- Action configurations and triggers ------------------------------------------

#define ACTION_STRING(item, extra) \
  {.name = item, .type = VT_STRING, .params = {0, 104, "BasicString", extra}, .access = kReadWrite, .flags = kItem}

// ACTION_STRING gives every text item VT_STRING, read-write access and params {0, 104,
// "BasicString", extra}. Only the last list name varies between items.
constexpr Row kActionConfig[] = {
    ACTION_STRING("token", "ExtraHostAddressString"),
    ACTION_STRING("name", "ExtraHostAddressString"),
    ACTION_STRING("type", "ScopeString"),
    ACTION_STRING("param01", "ExtraActionConfigItemString"),
    ACTION_STRING("param02", "ExtraActionConfigItemString"),
    ACTION_STRING("param03", "ExtraActionConfigItemString"),
    ACTION_STRING("param04", "ExtraActionConfigItemString"),
    ACTION_STRING("param05", "ExtraActionConfigItemString"),
    ACTION_STRING("param06", "ExtraActionConfigItemString"),
    ACTION_STRING("param07", "ExtraActionConfigItemString"),
    ACTION_STRING("param08", "ExtraActionConfigItemString"),
    ACTION_STRING("param09", "ExtraActionConfigItemString"),
    ACTION_STRING("param10", "ExtraActionConfigItemString"),
    ACTION_STRING("param11", "ExtraActionConfigItemString"),
    ACTION_STRING("param12", "ExtraActionConfigItemString"),
    ACTION_STRING("paramname01", "ExtraHostAddressString"),
    ACTION_STRING("paramname02", "ExtraHostAddressString"),
    ACTION_STRING("paramname03", "ExtraHostAddressString"),
    ACTION_STRING("paramname04", "ExtraHostAddressString"),
    ACTION_STRING("paramname05", "ExtraHostAddressString"),
    ACTION_STRING("paramname06", "ExtraHostAddressString"),
    ACTION_STRING("paramname07", "ExtraHostAddressString"),
    ACTION_STRING("paramname08", "ExtraHostAddressString"),
    ACTION_STRING("paramname09", "ExtraHostAddressString"),
    ACTION_STRING("paramname10", "ExtraHostAddressString"),
    ACTION_STRING("paramname11", "ExtraHostAddressString"),
    ACTION_STRING("paramname12", "ExtraHostAddressString"),
    {.name = "enabled", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
};

// The trigger rows follow the same pattern as the action configuration rows, plus delay, MQTT QoS
// and retain items. The file items get their allow-empty value after MakeItem.
constexpr Row kActionTrigger[] = {
    ACTION_STRING("token", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken01", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken02", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken03", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken04", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken05", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken06", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken07", "ExtraHostAddressString"),
    ACTION_STRING("actiontoken08", "ExtraHostAddressString"),
    ACTION_STRING("topicexpfile", "ExtraHostAddressString"),
    ACTION_STRING("contentexpfile", "ExtraHostAddressString"),
    ACTION_STRING("customname", "ExtraHostAddressString"),
    {.name = "delaysec", .type = VT_INTEGER, .value = "10", .params = {10, 999}, .access = kReadWrite, .flags = kItem},
    {.name = "mqttqos", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"MQTTClientQoS", "MQTTClientQoSStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "mqttretain", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
};

#undef ACTION_STRING

// The expression file items of a trigger carry the allow-empty value 2,
// which the row form (a yes/no flag) cannot express.
constexpr uint16_t kTriggerFileAllowEmpty = 2;

// Adds the same records `count` times as sections named with `format`.
int AddNumberedSections(SystemConfig& config, std::vector<ConfigItemDef>& records, const char* format, int count) {
  int ret = 0;
  for (int k = 1; k <= count; ++k) {
    // Only the header name changes between copies. For example, "actionconfig%02d" with k = 1..8
    // gives actionconfig01..actionconfig08. The header starts as "", so no bytes of another name
    // are left behind. A count of 0 returns 0.
    snprintf(records.front().name, sizeof records.front().name, format, k);
    ret = AddRecords(config, records);
    if (ret < 0) return ret;
  }
  return ret;
}

// ---- MQTT client --------------------------------------------------------------

constexpr Row kMqttClient[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "host", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem},
    {.name = "port", .type = VT_REMOTE_TCP_PORT, .value = "1883", .params = {1, 65535}, .access = kReadWrite, .flags = kItem},
    {.name = "protocol", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"MQTTClientProtocol", "MQTTClientProtocolStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "username", .type = VT_STRING, .params = {0, 80, "BasicString", "ExtraUsernameString"}, .access = kReadWrite, .flags = kItem},
    {.name = "password", .type = VT_PASSWORD, .params = {0, 80, "BasicString", "ExtraPasswordString"}, .access = kReadWrite, .flags = kItem},
    {.name = "clientid", .type = VT_STRING, .value = "Orvex_", .params = {1, 80, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
    {.name = "cleansession", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "topicprefix", .type = VT_STRING, .value = "zarn/orvex/", .params = {0, 80, "BasicString", "MQTTClientTopicExtraStr"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
    {.name = "connectstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kStatus | kFixed, .classWord = kClass4},
};

// ---- CGI events ---------------------------------------------------------------

constexpr Row kCgiEvent = {.name = "cgievent", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem | kStatus};

}  // namespace

// ---- Variable registrations ------------------------------------------------------

int RegVariable_SystemIO(SystemConfig&) {
  // Registered whether or not the product has relay outputs.
  int ret = RegisterEnum("RelayIdleState", "RelayIdleStateStr", 10, {{0, "Close"}, {1, "Open"}});
  // Label widths leave room for a terminator: "Close" and "Open" fit 9 characters, "Monostable"
  // and "Bistable" fit 15.
  if (ret < 0) return ret;
  return RegisterEnum("RelayMonoState", "RelayMonoStateStr", 16, {{0, "Monostable"}, {1, "Bistable"}});
}

int RegVariable_SeqSnapshotEvent(SystemConfig&) {
  // A 32-byte slot holds up to 31 characters; "Activated based on schedule" is 27.
  int ret = RegisterEnum("SeqSnapshotScheduleMode", "SeqSnapshotScheduleModeStr", 32,
                         {{1, "Active all the time"}, {2, "Activated based on schedule"}});
  if (ret < 0) return ret;
  return RegisterEnum("SeqSnapshotSMTPSMode", "SeqSnapshotSMTPSModeStr", 32,
                      {{0, "Disable"}, {1, "SSL/TLS"}, {2, "STARTTLS"}});
}

int RegVariable_MQTTClient(SystemConfig&) {
  int ret = RegisterEnum("MQTTClientProtocol", "MQTTClientProtocolStr", 32, {{1, "MQTT over TCP"}});
  if (ret < 0) return ret;
  ret = RegisterEnum("MQTTClientQoS", "MQTTClientQoSStr", 32,
                     {{0, "0 (at most once)"}, {1, " 1 (at least once)"}, {2, "2 (exactly once)"}});
  if (ret < 0) return ret;
  // The character class that the topicprefix row names in its params.
  return RegisterCharacters("MQTTClientTopicExtraStr", "_-/");
}

int RegVariable_MotionDetectionAlarmSetting(SystemConfig&) {
  // One list of window tokens per motion detection configuration.
  for (int c = 1; c <= media::kMotionDetectModule.count; ++c) {
    std::vector<std::string> tokens;
    for (int w = 1; w <= media::kMotionWindows; ++w) {
      char token[kValueSize];
      // Any failure from the library returns -1. Lists registered for earlier configurations stay
      // registered.
      if (MotionDetectionLib_GetDefaultWinTokenName(c, w, token, sizeof token) != MOTIONDETECTIONLIB_SUCCESS) return -1;
      tokens.emplace_back(token);
    }
    std::vector<const char*> texts;
    // The pointers are taken only after tokens is complete, so no later growth of that vector can
    // move the strings they point to.
    for (const std::string& t : tokens) texts.push_back(t.c_str());
    char name[kNameSize];
    snprintf(name, sizeof name, "MotionWindowToken_%d", c);
    // Registered as "MotionWindowToken_1", "MotionWindowToken_2" and so on, one per configuration.
    // Each token is cut to 15 characters in its 16-byte slot.
    const int ret = RegisterStrings(name, 16, texts);
    if (ret < 0) return ret;
  }
  return 0;
}

// ---- Areas ---------------------------------------------------------------------

int AddDefaultConfig_SystemIO(SystemConfig& config) {
  // A header-only "systemio" section is created first, so that AddSystemIoItems can add into it
  // one record at a time.
  int ret = AddSection(config, kSystemIo, kReadWrite, {});
  if (ret < 0) return ret;
  ret = AddSystemIoItems(config);
  if (ret < 0) return ret;
  // The "eventconfig" section starts here with dienable. Step 36 appends cgienable to it.
  return AddSection(config, "eventconfig", kReadWrite, kEventConfigDi);
}

int AddDefaultConfig_SeqSnapshotEvent(SystemConfig& config) {
  const media::MediaModule& module = media::kSeqSnapshotEventModule;
  // The empty header name is overwritten on every pass by the configuration's section name, and
  // the header carries kItemClass.
  std::vector<ConfigItemDef> records = MakeRecords("", kReadWrite, module, kItemClass);
  for (int n = 1; n <= module.count; ++n) {
    char section[kNameSize];
    char name[kValueSize];
    if (!NameOf(module, module.sectionName, n, section, sizeof section)) return -1;
    if (!NameOf(module, module.displayName, n, name, sizeof name)) return -1;
    SetText(records.front().name, section);
    // The "name" item's default becomes the display name that the module gives configuration n.
    SetText(Record(records, "name").defaultValue, name);
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
    // The overlay runs once after each section is added, so it is read module.count times. A
    // naming failure returns -1, and sections already added stay.
    LoadOverlay(config, "SeqSnapshotEvent.ini");
  }
  return 0;
}

namespace {

// Section `n` of a module kept per video source: its name in the header
// record, and the token of its source's configuration in "sourcecfgtoken".
// False when either name cannot be made.
bool NamePerSourceSection(const media::MediaModule& module, int n, std::vector<ConfigItemDef>& records) {
  char section[kNameSize];
  char token[kValueSize];
  if (!NameOf(module, module.sectionName, n, section, sizeof section)) return false;
  // The token comes from the video source configuration with the same number n, which ties section
  // n to source n.
  if (VideoSourceCfgLib_GetDefaultTokenNameById(n, token, sizeof token) != VIDEOSOURCECFGLIB_SUCCESS) return false;
  SetText(records.front().name, section);
  SetText(Record(records, "sourcecfgtoken").defaultValue, token);
  return true;
}

}  // namespace

int AddDefaultConfig_CamTamperSetting(SystemConfig& config) {
  const media::MediaModule& module = media::kCamTamperModule;
  // Section names overwrite the placeholder, and whatever is left of it past each name stays in
  // the header.
  std::vector<ConfigItemDef> records = MakeRecords(kPlaceholderNotDefined, kReadWrite, module);
  for (int n = 1; n <= module.count; ++n) {
    if (!NamePerSourceSection(module, n, records)) return -1;
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
  }
  return 0;
}

int AddDefaultConfig_ActionConfig(SystemConfig& config) {
  std::vector<ConfigItemDef> actions = MakeRecords("", kReadWrite, kActionConfig);
  int ret = AddNumberedSections(config, actions, "actionconfig%02d", kActionSections);
  if (ret < 0) return ret;
  std::vector<ConfigItemDef> triggers = MakeRecords("", kReadWrite, kActionTrigger);
  // MakeItem can only write 0 or 1, so the value 2 is set directly on the two file records before
  // the sections are added.
  Record(triggers, "topicexpfile").allowEmpty = kTriggerFileAllowEmpty;
  Record(triggers, "contentexpfile").allowEmpty = kTriggerFileAllowEmpty;
  return AddNumberedSections(config, triggers, "actiontrigger%02d", kActionSections);
}

// Requires AddDefaultConfig_SystemIO to have run first, because it created "eventconfig".
int AddDefaultConfig_EventConfigCGI(SystemConfig& config) { return AddItems(config, "eventconfig", kEventConfigCgi); }

int AddDefaultConfig_MQTTClient(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords("mqttclient", kReadWrite, kMqttClient);
  // The store falls back to its built-in environment when the flash holds
  // none; only a missing variable leaves the serial number empty.
  char* serial = nullptr;
  // The return value is not checked; a null pointer afterwards falls back to an empty serial.
  BootEnv_Get("ser_num", &serial);
  const char* serialText = serial != nullptr ? serial : "";
  char value[kValueSize];
  // Writes the same default "1" that the protocol row already has.
  SetText(Record(records, "protocol").defaultValue, "1");
  snprintf(value, sizeof value, "Orvex_%s", serialText);
  SetText(Record(records, "clientid").defaultValue, value);
  // For a serial "S1", clientid becomes "Orvex_S1" and topicprefix becomes "zarn/orvex/S1". An
  // empty serial leaves the row defaults "Orvex_" and "zarn/orvex/". Each is cut to 103
  // characters.
  snprintf(value, sizeof value, "zarn/orvex/%s", serialText);
  SetText(Record(records, "topicprefix").defaultValue, value);
  return AddRecords(config, records);
}

int AddDefaultConfig_PreAlarm(SystemConfig& config) {
  const media::MediaModule& module = media::kPreAlarmModule;
  std::vector<ConfigItemDef> records = MakeRecords("", kReadWrite, module);
  for (int i = 0; i < module.count; ++i) {
    char section[kNameSize];
    // The loop index is 0-based but the naming operation counts from 1, so i = 0 names section 1.
    if (!NameOf(module, module.sectionName, i + 1, section, sizeof section)) return -1;
    SetText(records.front().name, section);
    char port[kValueSize];
    // For example, i = 0 gives port 1128 and i = 2 gives port 1132.
    snprintf(port, sizeof port, "%d", kPreAlarmBasePort + 2 * i);
    SetText(Record(records, "port").defaultValue, port);
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
    // As in SeqSnapshotEvent, the overlay is loaded after each section, not once at the end.
    LoadOverlay(config, "PreAlarm.ini");
  }
  return 0;
}

int AddDefaultConfig_CGIEvent(SystemConfig& config) {
  // Adds items cgievent01..cgievent05 to the "event" section, each a status boolean that defaults
  // to 0.
  return AddNumbered(config, "event", kCgiEvent, "cgievent%02d", 1, kCgiEvents);
}

int AddDefaultConfig_MotionDetectionAlarmSetting(SystemConfig& config) {
  const media::MediaModule& module = media::kMotionDetectModule;
  // The same placeholder-and-overwrite header scheme as camera tamper, with a different
  // placeholder text.
  std::vector<ConfigItemDef> records = MakeRecords(kPlaceholderToBeReplaced, kReadWrite, module);
  for (int n = 1; n <= module.count; ++n) {
    if (!NamePerSourceSection(module, n, records)) return -1;
    // Each window's token item takes the window's token.
    char token[kValueSize];
    for (int w = 1; w <= media::kMotionWindows; ++w) {
      char item[kNameSize];
      snprintf(item, sizeof item, "wintoken%02d", w);
      // Uses the same library call and numbers (configuration n, window w) as
      // RegVariable_MotionDetectionAlarmSetting. So wintoken01 and the following items default to
      // the entries of MotionWindowToken_n, apart from the registration's cut to 15 characters.
      if (MotionDetectionLib_GetDefaultWinTokenName(n, w, token, sizeof token) != MOTIONDETECTIONLIB_SUCCESS) return -1;
      SetText(Record(records, item).defaultValue, token);
    }
    // The records are reused for each configuration; the section name, source token and window
    // tokens are rewritten before each add.
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
  }
  return 0;
}

}  // namespace orvex::catalogue
