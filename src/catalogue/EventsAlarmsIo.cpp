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
#include "orvex/BootEnv.h"
#include "orvex/CamTamperLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/SeqSnapshotEventLib.h"
#include "orvex/VideoSourceCfgLib.h"

namespace orvex::catalogue {
namespace {

// Input and output channels of the product.
constexpr int kRelayOutputs = 0;
constexpr int kDigitalInputs = 1;
constexpr int kPowerInputs = 1;
constexpr int kFaultInputs = 0;

constexpr int kSeqSnapshotChannels = 1;
constexpr int kCameraTamperConfigs = 1;
constexpr int kPreAlarmBuffers = 1;
constexpr int kMotionDetectionConfigs = 1;
constexpr int kMotionWindows = 3;
constexpr int kActionSections = 8;
constexpr int kCgiEvents = 5;

constexpr int kNameSize = 32;    // section and item names
constexpr int kValueSize = 104;  // default values

constexpr uint32_t kClass4 = 0x00040004;

// ---- Section records built at run time --------------------------------------

// A section's records (header first) for areas that fill some fields at run
// time before handing the whole section to the builder.
std::vector<ConfigItemDef> MakeRecords(const char* header, uint8_t access, std::span<const Row> rows,
                                       uint32_t headerClassWord = 0) {
  std::vector<ConfigItemDef> records;
  records.reserve(rows.size() + 1);
  records.push_back(MakeHeader(header, access, headerClassWord));
  for (const Row& row : rows) records.push_back(MakeItem(row));
  return records;
}

ConfigItemDef& Record(std::vector<ConfigItemDef>& records, const char* name) {
  for (size_t i = 1; i < records.size(); ++i) {
    if (strcmp(records[i].name, name) == 0) return records[i];
  }
  // Only names of the area's own tables are asked for.
  return records.front();
}

void SetText(char (&field)[kNameSize], const char* text) { snprintf(field, sizeof field, "%s", text); }
void SetText(char (&field)[kValueSize], const char* text) { snprintf(field, sizeof field, "%s", text); }

int AddRecords(SystemConfig& config, const std::vector<ConfigItemDef>& records) {
  return config.AddDefaultConfigGroup(records.data(), static_cast<int>(records.size()));
}

// Runs an overlay of catalogue defaults from "/userdisk/<file>".
void LoadOverlay(SystemConfig& config, const char* file) {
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
    if (valueFormat != nullptr) snprintf(record.defaultValue, sizeof record.defaultValue, valueFormat, n);
    const int ret = config.AddDefaultConfig(section, &record);
    if (ret < 0) return ret;
  }
  return 0;
}

// ---- Digital inputs and outputs ---------------------------------------------

constexpr const char* kSystemIo = "systemio";

constexpr Row kRelayOutput = {"do", VT_BOOLEAN, "0", {}, 0x0, 0x2};
constexpr Row kRelayToken = {"dotoken", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x1, 0x2};
constexpr Row kRelayIdleState = {"doidlestate", VT_ASSIGN_INTEGER, "0", {"RelayIdleState", "RelayIdleStateStr"}, 0x3,
                                 0x2};
constexpr Row kRelayBitMono = {"dobitmono", VT_ASSIGN_INTEGER, "1", {"RelayMonoState", "RelayMonoStateStr"}, 0x3, 0x2};
constexpr Row kRelayActiveSec = {"doactivesec", VT_INTEGER, "10", {1, 3600}, 0x3, 0x2};
constexpr Row kDigitalInput = {"di", VT_BOOLEAN, "0", {}, 0x3, 0x2};
constexpr Row kDigitalInputToken = {"ditoken", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x1,
                                    0x2};
constexpr Row kDigitalInputActiveType = {"diactivetype", VT_INTEGER, "0", {0, 4}, 0x3, 0x2};
constexpr Row kDigitalInputDetectDuration[] = {{"didectduration", VT_INTEGER, "1000", {100, 10000}, 0x3, 0x2}};
constexpr Row kPowerToken = {"powertoken", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x1,
                             0x2};
constexpr Row kPowerStatus = {"powerstatus", VT_BOOLEAN, "1", {}, 0x0, 0x6};
constexpr Row kFaultStatus = {"faultstatus", VT_BOOLEAN, "0", {}, 0x0, 0x6};

constexpr Row kEventConfigDi[] = {{"dienable", VT_BOOLEAN, "0", {}, 0x3, 0x2}};
constexpr Row kEventConfigCgi[] = {{"cgienable", VT_BOOLEAN, "0", {}, 0x3, 0x2}};

// Each group is generated for all its channels before the next group; a
// token's default is its channel's own item name.
int AddSystemIoItems(SystemConfig& config) {
  int ret = 0;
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
    SetText(tokenRecord.defaultValue, token);
    if ((ret = config.AddDefaultConfig(kSystemIo, &tokenRecord)) < 0) return ret;
    snprintf(name, sizeof name, "power%02dstatus", n);
    const ConfigItemDef statusRecord = MakeItem(kPowerStatus, name);
    if ((ret = config.AddDefaultConfig(kSystemIo, &statusRecord)) < 0) return ret;
  }
  return AddPerChannel(config, kSystemIo, kFaultStatus, "fault%02dstatus", kFaultInputs);
}

// ---- Sequential snapshot ------------------------------------------------------

constexpr Row kSeqSnapshot[] = {
    {"profiletoken", VT_ASSIGN_STRING, "profile01", {"ProfilePublicToken"}, 0x3, 0x2},
    {"duration", VT_INTEGER, "1", {1, 30}, 0x3, 0x2},
    {"enable", VT_BOOLEAN, "0", {0, 1}, 0x3, 0x2},
    {"name", VT_STRING, "", {0, 1}, 0x0, 0x12},
    {"mailenable", VT_BOOLEAN, "0", {0, 1}, 0x3, 0x2},
    {"mailsecurity", VT_ASSIGN_INTEGER, "0", {"SeqSnapshotSMTPSMode", "SeqSnapshotSMTPSModeStr"}, 0x3, 0x2},
    {"mailserver", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"mailto", VT_EMAIL_STRING, "", {0, 80}, 0x3, 0x2},
    {"mailusername", VT_STRING, "", {0, 80, "BasicString", "ExtraUsernameString"}, 0x3, 0x2},
    {"mailpassword", VT_STRING, "", {0, 80, "BasicString", "ExtraPasswordString"}, 0x3, 0x2},
    {"mailreturn", VT_EMAIL_STRING, "", {0, 80}, 0x3, 0x2},
    {"ftpenable", VT_BOOLEAN, "0", {0, 1}, 0x3, 0x2},
    {"ftpserverip", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"ftpport", VT_REMOTE_TCP_PORT, "21", {1, 65535}, 0x3, 0x2},
    {"ftpusername", VT_STRING, "", {0, 16, "BasicString", "ExtraUsernameString"}, 0x3, 0x2},
    {"ftppassword", VT_STRING, "", {0, 16, "BasicString", "ExtraPasswordString"}, 0x3, 0x2},
    {"ftpfolder", VT_STRING, "", {0, 60, "BasicString", "ExtraFolderString"}, 0x3, 0x2},
    {"ftppasvmode", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"ftpconnectiontimeout", VT_INTEGER, "10", {10, 300}, 0x3, 0x2},
    {"sftpenable", VT_BOOLEAN, "0", {0, 1}, 0x3, 0x2},
    {"sftpserverip", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"sftpport", VT_REMOTE_TCP_PORT, "22", {1, 65535}, 0x3, 0x2},
    {"sftpusername", VT_STRING, "", {0, 16, "BasicString", "ExtraUsernameString"}, 0x3, 0x2},
    {"sftppassword", VT_STRING, "", {0, 16, "BasicString", "ExtraPasswordString"}, 0x3, 0x2},
    {"sftpfolder", VT_STRING, "", {0, 60, "BasicString", "ExtraFolderString"}, 0x3, 0x2},
    {"sftpconnectiontimeout", VT_INTEGER, "10", {10, 300}, 0x3, 0x2},
    {"all", VT_ASSIGN_INTEGER, "1", {"SeqSnapshotScheduleMode", "SeqSnapshotScheduleModeStr"}, 0x3, 0x2},
    {"sunenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"monenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"tueenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"wedenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"thuenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"frienable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"satenable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"sunbegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"monbegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"tuebegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"wedbegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"thubegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"fribegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"satbegin", VT_TIME_HM_24, "00:00", {}, 0x3, 0x2},
    {"sunend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"monend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"tueend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"wedend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"thuend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"friend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
    {"satend", VT_TIME_HM_24, "00:01", {}, 0x3, 0x2},
};

// ---- Camera tamper ------------------------------------------------------------

constexpr const char* kPlaceholderNotDefined = "NotDefine~~";

constexpr Row kCameraTamper[] = {
    {"sourcecfgtoken", VT_STRING, kPlaceholderNotDefined, {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2,
     kClass4},
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"sensitivitylevel", VT_INTEGER, "5", {1, 10}, 0x3, 0x2, kClass4},
    {"tamduration", VT_INTEGER, "5", {5, 10}, 0x3, 0x2, kClass4},
    {"displaymode", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"runningmessage", VT_BOOLEAN, "0", {}, 0x7, 0x2, kClass4},
    {"tamperstatus", VT_BOOLEAN, "0", {}, 0x0, 0x2},
    {"tampertrigger", VT_BOOLEAN, "0", {}, 0x0, 0x2},
    {"cameratamper", VT_BOOLEAN, "0", {}, 0x0, 0x2},
    {"learnstatus", VT_BOOLEAN, "0", {}, 0x0, 0x2},
};

// ---- Action configurations and triggers ------------------------------------------

#define ACTION_STRING(item, extra) \
  { item, VT_STRING, "", {0, 104, "BasicString", extra}, 0x3, 0x2 }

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
    {"enabled", VT_BOOLEAN, "1", {}, 0x3, 0x2},
};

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
    {"delaysec", VT_INTEGER, "10", {10, 999}, 0x3, 0x2},
    {"mqttqos", VT_ASSIGN_INTEGER, "0", {"MQTTClientQoS", "MQTTClientQoSStr"}, 0x3, 0x2},
    {"mqttretain", VT_BOOLEAN, "0", {}, 0x3, 0x2},
};

#undef ACTION_STRING

// The expression file items of a trigger carry the allow-empty value 2,
// which the row form (a yes/no flag) cannot express.
constexpr uint16_t kTriggerFileAllowEmpty = 2;

// Adds the same records `count` times as sections named with `format`.
int AddNumberedSections(SystemConfig& config, std::vector<ConfigItemDef>& records, const char* format, int count) {
  int ret = 0;
  for (int k = 1; k <= count; ++k) {
    snprintf(records.front().name, sizeof records.front().name, format, k);
    ret = AddRecords(config, records);
    if (ret < 0) return ret;
  }
  return ret;
}

// ---- MQTT client --------------------------------------------------------------

constexpr Row kMqttClient[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"host", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"port", VT_REMOTE_TCP_PORT, "1883", {1, 65535}, 0x3, 0x2},
    {"protocol", VT_ASSIGN_INTEGER, "1", {"MQTTClientProtocol", "MQTTClientProtocolStr"}, 0x3, 0x2},
    {"username", VT_STRING, "", {0, 80, "BasicString", "ExtraUsernameString"}, 0x3, 0x2},
    {"password", VT_PASSWORD, "", {0, 80, "BasicString", "ExtraPasswordString"}, 0x3, 0x2},
    {"clientid", VT_STRING, "Orvex_", {1, 80, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"cleansession", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"topicprefix", VT_STRING, "zarn/orvex/", {0, 80, "BasicString", "MQTTClientTopicExtraStr"}, 0x3, 0x2, kClass4},
    {"connectstatus", VT_BOOLEAN, "0", {}, 0x0, 0x14, kClass4},
};

// ---- Pre-alarm buffer ---------------------------------------------------------

constexpr int kPreAlarmBasePort = 1128;

constexpr Row kPreAlarm[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"port", VT_LOCAL_TCP_PORT, "1128", {1024, 65534}, 0x3, 0x2},
    {"encoderidx", VT_INTEGER, "1", {1, 4}, 0x3, 0x2},
    {"stop", VT_BOOLEAN, "0", {}, 0x7, 0x4},
    {"multiviewflag", VT_NONE, "1", {}, 0x1, 0x12},
};

// ---- CGI events ---------------------------------------------------------------

constexpr Row kCgiEvent = {"cgievent", VT_BOOLEAN, "0", {}, 0x0, 0x6};

// ---- Motion detection ---------------------------------------------------------

constexpr const char* kPlaceholderToBeReplaced = "To be replaced~~";

constexpr Row kMotionDetection[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"showalert", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4},
    {"sourcecfgtoken", VT_STRING, "videoSrcCfg01", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x1, 0x2,
     kClass4},
    {"winsensitivity", VT_INTEGER, "1", {1, 5}, 0x3, 0x2, kClass4},
    {"winsensitivityo", VT_INTEGER, "0", {0, 100}, 0x3, 0x2, kClass4},
};

// One window's items; the names take the window number ("%02d").
struct WindowItem {
  const char* format;
  Row row;
};

constexpr WindowItem kMotionWindow[] = {
    {"wintoken%02d", {"wintoken", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12}},
    {"winenable%02d", {"winenable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass4}},
    {"winname%02d", {"winname", VT_STRING, "", {0, 40, "BasicString", "ExtraBasicString"}, 0x3, 0x2, kClass4}},
    {"winleft%02d", {"winleft", VT_INTEGER, "100", {0, 2048}, 0x3, 0x2, kClass4}},
    {"wintop%02d", {"wintop", VT_INTEGER, "100", {0, 1536}, 0x3, 0x2, kClass4}},
    {"winwidth%02d", {"winwidth", VT_INTEGER, "100", {32, 2048}, 0x3, 0x2, kClass4}},
    {"winheight%02d", {"winheight", VT_INTEGER, "100", {32, 1536}, 0x3, 0x2, kClass4}},
    {"winobjsize%02d", {"winobjsize", VT_INTEGER, "80", {1, 100}, 0x3, 0x2, kClass4}},
    {"winalarm%02d", {"winalarm", VT_BOOLEAN, "0", {0, 1}, 0x0, 0x6, kClass4}},
};

// Adds the items of window `w` of motion configuration `configNumber` (both
// 1-based) to `section`; the token item takes the window's token.
int AddMotionWindow(SystemConfig& builder, const char* section, int configNumber, int w) {
  char token[kValueSize];
  if (MotionDetectionLib_GetDefaultWinTokenName(configNumber, w, token, sizeof token) != MOTIONDETECTIONLIB_SUCCESS) return -1;
  for (const WindowItem& item : kMotionWindow) {
    char name[kNameSize];
    snprintf(name, sizeof name, item.format, w);
    ConfigItemDef record = MakeItem(item.row, name);
    if (strcmp(item.row.name, "wintoken") == 0) SetText(record.defaultValue, token);
    const int ret = builder.AddDefaultConfig(section, &record);
    if (ret < 0) return ret;
  }
  return 0;
}

}  // namespace

// ---- Variable registrations ------------------------------------------------------

int RegVariable_SystemIO(SystemConfig&) {
  // Registered whether or not the product has relay outputs.
  int ret = RegisterEnum("RelayIdleState", "RelayIdleStateStr", 10, {{0, "Close"}, {1, "Open"}});
  if (ret < 0) return ret;
  return RegisterEnum("RelayMonoState", "RelayMonoStateStr", 16, {{0, "Monostable"}, {1, "Bistable"}});
}

int RegVariable_SeqSnapshotEvent(SystemConfig&) {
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
  return RegisterCharacters("MQTTClientTopicExtraStr", "_-/");
}

int RegVariable_MotionDetectionAlarmSetting(SystemConfig&) {
  // One list of window tokens per motion detection configuration.
  for (int c = 1; c <= kMotionDetectionConfigs; ++c) {
    std::vector<std::string> tokens;
    for (int w = 1; w <= kMotionWindows; ++w) {
      char token[kValueSize];
      if (MotionDetectionLib_GetDefaultWinTokenName(c, w, token, sizeof token) != MOTIONDETECTIONLIB_SUCCESS) return -1;
      tokens.emplace_back(token);
    }
    std::vector<const char*> texts;
    for (const std::string& t : tokens) texts.push_back(t.c_str());
    char name[kNameSize];
    snprintf(name, sizeof name, "MotionWindowToken_%d", c);
    const int ret = RegisterStrings(name, 16, texts);
    if (ret < 0) return ret;
  }
  return 0;
}

// ---- Areas ---------------------------------------------------------------------

int AddDefaultConfig_SystemIO(SystemConfig& config) {
  int ret = AddSection(config, kSystemIo, 0x3, {});
  if (ret < 0) return ret;
  ret = AddSystemIoItems(config);
  if (ret < 0) return ret;
  return AddSection(config, "eventconfig", 0x3, kEventConfigDi);
}

int AddDefaultConfig_SeqSnapshotEvent(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords("", 0x3, kSeqSnapshot, kItemClass);
  for (int n = 1; n <= kSeqSnapshotChannels; ++n) {
    char section[kNameSize];
    char name[kValueSize];
    if (SeqSnapshotLib_GetDefaultSectionNameById(n, section, sizeof section) != SEQSNAPSHOTLIB_SUCCESS) return -1;
    if (SeqSnapshotLib_GetDefaultNameById(n, name, sizeof name) != SEQSNAPSHOTLIB_SUCCESS) return -1;
    SetText(records.front().name, section);
    SetText(Record(records, "name").defaultValue, name);
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
    LoadOverlay(config, "SeqSnapshotEvent.ini");
  }
  return 0;
}

int AddDefaultConfig_CamTamperSetting(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords(kPlaceholderNotDefined, 0x3, kCameraTamper);
  for (int n = 1; n <= kCameraTamperConfigs; ++n) {
    char section[kNameSize];
    char token[kValueSize];
    if (CameraTamperLib_GetDefaultSectionNameById(n, section, sizeof section) != CAMERATAMPERLIB_SUCCESS) return -1;
    if (VideoSourceCfgLib_GetDefaultTokenNameById(n, token, sizeof token) != VIDEOSOURCECFGLIB_SUCCESS) return -1;
    SetText(records.front().name, section);
    SetText(Record(records, "sourcecfgtoken").defaultValue, token);
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
  }
  return 0;
}

int AddDefaultConfig_ActionConfig(SystemConfig& config) {
  std::vector<ConfigItemDef> actions = MakeRecords("", 0x3, kActionConfig);
  int ret = AddNumberedSections(config, actions, "actionconfig%02d", kActionSections);
  if (ret < 0) return ret;
  std::vector<ConfigItemDef> triggers = MakeRecords("", 0x3, kActionTrigger);
  Record(triggers, "topicexpfile").allowEmpty = kTriggerFileAllowEmpty;
  Record(triggers, "contentexpfile").allowEmpty = kTriggerFileAllowEmpty;
  return AddNumberedSections(config, triggers, "actiontrigger%02d", kActionSections);
}

int AddDefaultConfig_EventConfigCGI(SystemConfig& config) { return AddItems(config, "eventconfig", kEventConfigCgi); }

int AddDefaultConfig_MQTTClient(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords("mqttclient", 0x3, kMqttClient);
  // The store falls back to its built-in environment when the flash holds
  // none; only a missing variable leaves the serial number empty.
  char* serial = nullptr;
  BootEnv_Get("ser_num", &serial);
  const char* serialText = serial != nullptr ? serial : "";
  char value[kValueSize];
  SetText(Record(records, "protocol").defaultValue, "1");
  snprintf(value, sizeof value, "Orvex_%s", serialText);
  SetText(Record(records, "clientid").defaultValue, value);
  snprintf(value, sizeof value, "zarn/orvex/%s", serialText);
  SetText(Record(records, "topicprefix").defaultValue, value);
  return AddRecords(config, records);
}

int AddDefaultConfig_PreAlarm(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords("", 0x3, kPreAlarm);
  for (int i = 0; i < kPreAlarmBuffers; ++i) {
    char section[kNameSize];
    if (PreAlarmLib_GetDefaultSectionNameById(i + 1, section, sizeof section) != PREALARMLIB_SUCCESS) return -1;
    SetText(records.front().name, section);
    char port[kValueSize];
    snprintf(port, sizeof port, "%d", kPreAlarmBasePort + 2 * i);
    SetText(Record(records, "port").defaultValue, port);
    const int ret = AddRecords(config, records);
    if (ret < 0) return ret;
    LoadOverlay(config, "PreAlarm.ini");
  }
  return 0;
}

int AddDefaultConfig_CGIEvent(SystemConfig& config) {
  return AddNumbered(config, "event", kCgiEvent, "cgievent%02d", 1, kCgiEvents);
}

int AddDefaultConfig_MotionDetectionAlarmSetting(SystemConfig& config) {
  std::vector<ConfigItemDef> records = MakeRecords(kPlaceholderToBeReplaced, 0x3, kMotionDetection);
  for (int n = 1; n <= kMotionDetectionConfigs; ++n) {
    char section[kNameSize];
    char token[kValueSize];
    if (MotionDetectionLib_GetDefaultSectionNameById(n, section, sizeof section) != MOTIONDETECTIONLIB_SUCCESS) return -1;
    if (VideoSourceCfgLib_GetDefaultTokenNameById(n, token, sizeof token) != VIDEOSOURCECFGLIB_SUCCESS) return -1;
    SetText(records.front().name, section);
    SetText(Record(records, "sourcecfgtoken").defaultValue, token);
    int ret = AddRecords(config, records);
    if (ret < 0) return ret;
    for (int w = 1; w <= kMotionWindows; ++w) {
      ret = AddMotionWindow(config, section, n, w);
      if (ret < 0) return ret;
    }
  }
  return 0;
}

}  // namespace orvex::catalogue
