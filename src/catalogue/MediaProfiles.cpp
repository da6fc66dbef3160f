// Media catalogue areas: media profiles, video source and its configuration,
// video encoder streams, audio source and its configuration, audio encoder,
// metadata, analytics, OSD (image setting) configurations and privacy masks,
// with their enumerations and token lists.
//
// Section names and default tokens come from the media modules' naming
// operations, so that the catalogue and the accessors agree on them. After
// each media area (but the privacy masks) the defaults of everything built so
// far are overlaid from "/userdisk/MediaSAL.ini".
#define ORVEX_MODULE "MediaProfiles"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Areas.h"
#include "catalogue/CatalogueTable.h"
#include "common/Log.h"
#include "config/SystemConfig.h"
#include "orvex/AnalyticsLib.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/IOCtrlLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/MetadataLib.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/VariableListLib.h"
#include "orvex/VideoEncoderLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/VideoSourceLib.h"

namespace orvex::catalogue {
namespace {

// ---- Product counts ----------------------------------------------------------

constexpr int kProfiles = 8;
constexpr int kVideoSources = 1;
constexpr int kOsdConfigsPerSource = 1;
constexpr int kVideoEncoders = 4;
constexpr int kAudioSources = 1;
constexpr int kAudioEncoders = 1;
constexpr int kMetadataConfigs = 1;
constexpr int kAnalyticsConfigs = 1;
constexpr int kAnalyticsRules = 3;
constexpr int kOsdConfigs = 1;
constexpr int kPrivacyMaskConfigs = 1;
constexpr int kPrivacyMasks = 3;

// Profiles 1..3 are the fixed ones with default tokens; the rest are free.
constexpr int kFixedProfiles = 3;

// The largest picture of the video source.
constexpr int kVideoSourceMaxWidth = 2048;
constexpr int kVideoSourceMaxHeight = 1536;

// Token lists hold 32-byte entries; names are formed in 32-byte buffers and
// defaults in 104-byte ones.
constexpr uint32_t kTokenWidth = 32;
constexpr int kNameSize = 32;
constexpr int kValueSize = 104;

constexpr const char* kMediaOverlay = "MediaSAL.ini";

constexpr uint32_t kPrivacyMaskClass = 0x00040004;

// ---- Section tables ----------------------------------------------------------

constexpr Row kProfile[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
    {"name", VT_STRING, "", {0, 80, "OnvifTokenString"}, 0x3, 0x2},
    {"fixed", VT_BOOLEAN, "1", {0, 1}, 0x1, 0x12},
    {"videosourceconfig",
     VT_ASSIGN_STRING,
     "",
     {"VideoSourceConfigToken"},
     0x3,
     0x2,
     kItemClass,
     kMayBeEmpty},
    {"videoencoder", VT_ASSIGN_STRING, "", {"VideoEncoderToken"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"audiosourceconfig",
     VT_ASSIGN_STRING,
     "",
     {"AudioSourceConfigToken"},
     0x3,
     0x2,
     kItemClass,
     kMayBeEmpty},
    {"audioencoder", VT_ASSIGN_STRING, "", {"AudioEncoderToken"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"analytics", VT_ASSIGN_STRING, "", {"AnalyticsToken"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"metadata", VT_ASSIGN_STRING, "", {"MetadataToken"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"videoappflag", VT_INTEGER, "65", {0, 65535}, 0x7, 0x12},
    {"audioappflag", VT_INTEGER, "1", {0, 65535}, 0x7, 0x12},
    {"audiooutappflag", VT_INTEGER, "1", {0, 65535}, 0x7, 0x12},
};

constexpr Row kVideoSource[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"standard", VT_ASSIGN_INTEGER, "0", {"VideoInStandard", "VideoInStandardStr"}, 0x3, 0x2},
    {"width", VT_INTEGER, "2048", {320, 2048}, 0x1, 0x12},
    {"height", VT_INTEGER, "1536", {240, 1536}, 0x1, 0x12},
    {"framerate", VT_INTEGER, "30", {1, 30}, 0x1, 0x14},
    {"modulation", VT_ASSIGN_INTEGER, "1", {"VideoSourceModulation", "VideoSourceModulationStr"}, 0x3, 0x2},
    {"actualmodulation",
     VT_ASSIGN_INTEGER,
     "1",
     {"VideoSourceActualModulation", "VideoSourceActualModulationStr"},
     0x1,
     0x4},
    {"videostatus", VT_BOOLEAN, "0", {0, 1}, 0x1, 0x4},
    {"flag", VT_NONE, "1", {}, 0x1, 0x12},
};

constexpr Row kVideoSourceCfg[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
    {"sourcetoken", VT_GROUP_STRING, "", {"VideoSourceToken"}, 0x3, 0x12},
    {"bndx", VT_INTEGER, "0", {0, 1103}, 0x3, 0x2},
    {"bndy", VT_INTEGER, "0", {0, 687}, 0x3, 0x2},
    {"bndw", VT_INTEGER, "2048", {320, 2048}, 0x3, 0x2},
    {"bndh", VT_INTEGER, "1536", {240, 1536}, 0x3, 0x2},
    {"imprinttimestamp", VT_INTEGER, "0", {0, 2}, 0x5, 0x2},
    {"text", VT_UTF8, "", {0, 50, "BasicString", "ExtraHostAddressString"}, 0x5, 0x2},
    {"codepage", VT_STRING, "utf-8", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x5, 0x2},
    {"osdx", VT_INTEGER, "0", {0, 400}, 0x3, 0x2},
    {"osdy", VT_INTEGER, "0", {0, 300}, 0x3, 0x2},
    {"date", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"time", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"refwidth", VT_INTEGER, "2048", {320, 2048}, 0x3, 0x2},
    {"refheight", VT_INTEGER, "1536", {240, 1536}, 0x3, 0x2},
    {"osdmaptext", VT_STRING, "", {0, 72}, 0x3, 0x2},
    {"enablebitmaposd", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"flag", VT_NONE, "1", {}, 0x1, 0x12},
    {"maxframe", VT_NONE, "60", {}, 0x1, 0x12},
    {"corridor", VT_ASSIGN_INTEGER, "0", {"VideoSourceCorridorMode", "VideoSourceCorridorModeStr"}, 0x3, 0x2},
    {"fovmode", VT_ASSIGN_INTEGER, "0", {"VideoSourceFOV", "VideoSourceFOVStr"}, 0x3, 0x2},
};

// Added to each video source configuration after its section: the OSD
// configuration token list of the source, and one item per OSD configuration
// naming its section.
constexpr Row kOsdCfgTokenOfSource = {"osdcfgtoken", VT_ASSIGN_STRING, "", {"OSDConfigToken01"}, 0x3, 0x2};
constexpr Row kOsdCfgSectionOfSource = {
    "osdcfgtoken%02d", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2};

constexpr Row kVideoEncoder[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
    {"encoding", VT_ASSIGN_INTEGER, "", {"VideoEncoderEncoding", "VideoEncoderEncodingStr"}, 0x3, 0x2},
    {"resolutionidx", VT_ASSIGN_INTEGER, "1", {"VideoEncoderResolutionList"}, 0x3, 0x2},
    {"quality", VT_ASSIGN_INTEGER, "3", {"VideoEncoderQuality", "VideoEncoderQualityStr"}, 0x3, 0x2},
    {"frameratelimit", VT_INTEGER, "30", {1, 30}, 0x3, 0x2},
    {"encinterval", VT_INTEGER, "1", {1, 60}, 0x3, 0x2},
    {"bitratelimit", VT_INTEGER, "4000", {400, 20000}, 0x3, 0x2},
    {"gov", VT_INTEGER, "15", {1, 90}, 0x3, 0x2},
    {"ratecontrol", VT_INTEGER, "2", {1, 2}, 0x3, 0x6},
    {"codecprofileh264",
     VT_ASSIGN_INTEGER,
     "1",
     {"VideoEncoderProfileH264", "VideoEncoderProfileH264Str"},
     0x3,
     0x2},
    {"codecprofileh265",
     VT_ASSIGN_INTEGER,
     "1",
     {"VideoEncoderProfileH265", "VideoEncoderProfileH265Str"},
     0x3,
     0x2},
    {"mlip", VT_MULTICAST_IP, "239.127.0.100", {}, 0x3, 0x2},
    {"mlport", VT_LOCAL_UDP_PORT, "5556", {1024, 65534}, 0x3, 0x2},
    {"mlttl", VT_INTEGER, "128", {1, 255}, 0x3, 0x2},
    {"mlautostart", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"sessiontimeout", VT_INTEGER, "60", {15, 90}, 0x3, 0x2},
    {"mluserdata", VT_BOOLEAN, "1", {0, 1}, 0x3, 0x2},
    {"mlstatus", VT_BOOLEAN, "0", {}, 0x0, 0x2},
    {"enablesignature", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"flag", VT_NONE, "1", {}, 0x1, 0x12},
};

constexpr Row kAudioSource[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"channel", VT_INTEGER, "1", {1, 2}, 0x1, 0x2},
    {"inputtype", VT_ASSIGN_INTEGER, "", {"AudioSourceInputType", "AudioSourceInputTypeStr"}, 0x5, 0x12},
    {"inputlevel", VT_INTEGER, "5", {0, 10}, 0x3, 0x2},
    {"mute", VT_BOOLEAN, "0", {}, 0x3, 0x2},
};

constexpr Row kAudioSourceCfg[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"sourcetoken", VT_ASSIGN_STRING, "", {"AudioSourceToken"}, 0x1, 0x12, kItemClass, kMayBeEmpty},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
};

constexpr Row kAudioEncoder[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
    {"encoding", VT_ASSIGN_INTEGER, "0", {"AudioEncoderEncoding", "AudioEncoderEncodingStr"}, 0x3, 0x2},
    {"bitrate", VT_ASSIGN_INTEGER, "64000", {"AudioEncoderBitRateULaw"}, 0x3, 0x2},
    {"samplerate", VT_ASSIGN_INTEGER, "8000", {"AudioEncoderSampleRateULaw"}, 0x3, 0x2},
    {"mlip", VT_MULTICAST_IP, "239.127.0.100", {}, 0x3, 0x2},
    {"mlport", VT_LOCAL_UDP_PORT, "5572", {1024, 65534}, 0x3, 0x2},
    {"mlttl", VT_INTEGER, "128", {1, 255}, 0x3, 0x2},
    {"mlautostart", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"sessiontimeout", VT_INTEGER, "60", {15, 90}, 0x3, 0x2},
    {"mlstatus", VT_BOOLEAN, "0", {}, 0x0, 0x2},
};

// The AAC rates, added to the audio encoder section as a second group.
constexpr Row kAudioEncoderAac[] = {
    {"bitrateaac", VT_ASSIGN_INTEGER, "64000", {"AudioEncoderBitRateAAC"}, 0x3, 0x2},
    {"samplerateaac", VT_ASSIGN_INTEGER, "8000", {"AudioEncoderSampleRateAAC"}, 0x3, 0x2},
};

constexpr Row kMetadata[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
    {"filterfile", VT_FILE, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"analytics", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"ptzfilerstatus", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"ptzfilerposition", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"evntfilter01", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"evntfilter02", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"evntfilter03", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"evntpolicy01", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"evntpolicy02", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"evntpolicy03", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"mlip", VT_MULTICAST_IP, "239.127.0.100", {}, 0x3, 0x2},
    {"mlport", VT_LOCAL_UDP_PORT, "5588", {1024, 65534}, 0x3, 0x2},
    {"mlttl", VT_INTEGER, "128", {1, 255}, 0x3, 0x2},
    {"mlautostart", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"sessiontimeout", VT_INTEGER, "15", {15, 90}, 0x3, 0x2},
    {"mlstatus", VT_BOOLEAN, "0", {}, 0x0, 0x2},
};

constexpr Row kAnalytics[] = {
    {"token", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"sourcetoken", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x1, 0x12},
    {"name", VT_STRING, "", {0, 104, "OnvifTokenString"}, 0x3, 0x2},
};

// One analytics rule; the names get the rule number.
constexpr Row kAnalyticsRule[] = {
    {"ruletype%02X", VT_ASSIGN_STRING, "", {"AnalyticsRulesType"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"rulename%02X", VT_STRING, "", {0, 60}, 0x3, 0x2},
    {"motionregiontoken%02d",
     VT_ASSIGN_STRING,
     "",
     {"MotionWindowToken_1"},
     0x3,
     0x2,
     kItemClass,
     kMayBeEmpty},
};

constexpr Row kOsdConfig[] = {
    {"name", VT_STRING, "", {0, 104, "BasicString", "ExtraProfileNameSpace"}, 0x3, 0x2},
    {"token", VT_ASSIGN_STRING, "", {"OSDConfigToken01"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"sourcecfgtoken", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x1, 0x12},
    {"type", VT_ASSIGN_INTEGER, "0", {"OSDType", "OSDTypeStr"}, 0x3, 0x2},
    {"display", VT_ASSIGN_INTEGER, "0", {"OSDDisplayMode", "OSDDisplayModeStr"}, 0x3, 0x2},
    {"position", VT_ASSIGN_INTEGER, "0", {"OSDPosition", "OSDPositionStr"}, 0x3, 0x2},
    {"posx", VT_INTEGER, "0", {0, 100}, 0x3, 0x2},
    {"posy", VT_INTEGER, "0", {0, 100}, 0x3, 0x2},
    {"fgcolor", VT_NONE, "FFFFFF", {}, 0x1, 0x12},
    {"bgcolor", VT_NONE, "FFFFFF", {}, 0x1, 0x12},
    {"bgspan", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"dateformat", VT_ASSIGN_INTEGER, "0", {"OSDDateFormat", "OSDDateFormatStr"}, 0x3, 0x2},
    {"timeformat", VT_ASSIGN_INTEGER, "0", {"OSDTimeFormat", "OSDTimeFormatStr"}, 0x3, 0x2},
    {"showdate", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"showtime", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"showtext", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"text", VT_UTF8, "", {0, 50, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
};

constexpr Row kPrivacyMask[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kPrivacyMaskClass},
    {"sourcecfgtoken",
     VT_STRING,
     "",
     {0, 104, "BasicString", "ExtraHostAddressString"},
     0x1,
     0x2,
     kPrivacyMaskClass},
    {"count", VT_INTEGER, "3", {1, 3}, 0x5, 0x2, kPrivacyMaskClass},
};

// One privacy mask; the names get the mask number.
constexpr Row kPrivacyMaskArea[] = {
    {"maskenable%02d", VT_BOOLEAN, "0", {}, 0x3, 0x2, kPrivacyMaskClass},
    {"maskleft%02d", VT_INTEGER, "112", {0, 2048}, 0x3, 0x2, kPrivacyMaskClass},
    {"masktop%02d", VT_INTEGER, "100", {0, 1536}, 0x3, 0x2, kPrivacyMaskClass},
    {"maskwidth%02d", VT_INTEGER, "112", {1, 2048}, 0x3, 0x2, kPrivacyMaskClass},
    {"maskheight%02d", VT_INTEGER, "100", {1, 1536}, 0x3, 0x2, kPrivacyMaskClass},
};

// ---- Helpers -----------------------------------------------------------------

// A section's rows, copied so that per-channel rules can pick other lists
// before the records are made.
std::vector<Row> CopyRows(std::span<const Row> rows) { return {rows.begin(), rows.end()}; }

// The row of an item; a name the table lacks gets a scratch row that no
// section uses.
Row& RowNamed(std::vector<Row>& rows, std::string_view name) {
  for (Row& row : rows)
    if (name == row.name) return row;
  static Row scratch{};
  scratch = Row{};
  return scratch;
}

// Header and item records of a section, ready for AddDefaultConfigGroup.
std::vector<ConfigItemDef> MakeSection(const char* section, uint8_t access, std::span<const Row> rows,
                                       uint32_t headerClassWord = 0) {
  std::vector<ConfigItemDef> records;
  records.reserve(rows.size() + 1);
  records.push_back(MakeHeader(section, access, headerClassWord));
  for (const Row& row : rows) records.push_back(MakeItem(row));
  return records;
}

ConfigItemDef* RecordNamed(std::vector<ConfigItemDef>& records, std::string_view name) {
  for (size_t i = 1; i < records.size(); ++i)
    if (name == records[i].name) return &records[i];
  return nullptr;
}

void SetDefault(std::vector<ConfigItemDef>& records, std::string_view item, std::string_view value) {
  ConfigItemDef* record = RecordNamed(records, item);
  if (record != nullptr)
    snprintf(record->defaultValue, sizeof record->defaultValue, "%.*s", static_cast<int>(value.size()),
             value.data());
}

int AddGroup(SystemConfig& config, std::vector<ConfigItemDef>& records) {
  return config.AddDefaultConfigGroup(records.data(), static_cast<int>(records.size()));
}

// A lookup that is not an error when the variable is absent (optional lists).
bool FindVariable(const char* name, VariableInfo* info) {
  return VariableListLib_GetVariableByName(name, info) == 0;
}

bool VariableExists(const char* name) {
  VariableInfo info;
  return FindVariable(name, &info);
}

// The integers of a value list (empty when absent or of another type).
std::vector<int32_t> Integers(const char* name) {
  VariableInfo info;
  std::vector<int32_t> values;
  if (!FindVariable(name, &info) || info.type != VT_ASSIGN_INTEGER) return values;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&info));
  for (uint32_t i = 0; data != nullptr && i < info.elementCount; ++i) {
    int32_t v;
    memcpy(&v, data + 4 * static_cast<size_t>(i), sizeof v);
    values.push_back(v);
  }
  return values;
}

// The first entry of a value list or string list, as a default text; empty
// when the list is absent or empty.
std::string FirstEntry(const char* name) {
  VariableInfo info;
  if (!FindVariable(name, &info) || info.elementCount == 0) return {};
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&info));
  if (data == nullptr) return {};
  if (info.type == VT_ASSIGN_INTEGER) {
    int32_t v;
    memcpy(&v, data, sizeof v);
    return std::to_string(v);
  }
  if (info.type == VT_ASSIGN_STRING) return std::string(data, strnlen(data, info.elementLength));
  return {};
}

std::string Decimal(int value) { return std::to_string(value); }

std::string Format(const char* format, int number) {
  char text[kNameSize];
  snprintf(text, sizeof text, format, number);
  return text;
}

// A box of text lines on standard error that makes a missing definition
// stand out in the boot log: 56 asterisks, "*text...*" padded to 56, 56
// asterisks.
void WarningBox(const char* operation, bool error, std::initializer_list<const char*> lines) {
  constexpr int kBoxWidth = 56;
  const std::string rule(kBoxWidth, '*');
  auto emit = [&](const std::string& line) {
    if (error)
      ORVEX_LOG_ERR_AT(operation, "%s\n", line.c_str());
    else
      ORVEX_LOG_INFO_AT(operation, "%s\n", line.c_str());
  };
  emit(rule);
  for (const char* text : lines) {
    std::string line = "*";
    line += text;
    if (line.size() < kBoxWidth - 1) line.resize(kBoxWidth - 1, ' ');
    line += '*';
    emit(line);
  }
  emit(rule);
}

// Overlays the media defaults file over everything built so far.
void LoadMediaDefaults(SystemConfig& config) {
  if (config.LoadDefaultValue(kMediaOverlay) < 0) ORVEX_LOG_ERR("Load %s Error\n", kMediaOverlay);
}

using NameOperation = int (*)(int, char*, int);

// Formats a name with one of the media naming operations; false (with the
// operation's own message) when it refuses.
bool NameOf(NameOperation operation, int success, int id, char* buffer, int size) {
  return operation(id, buffer, size) == success;
}

// Registers a token list of `count` 32-byte entries, entry n from the naming
// operation for channel n. A refused channel stops the registration with
// "Get <what> Token Error [code]".
int RegisterTokenList(const char* operationName, const char* list, const char* what, int count,
                      NameOperation operation, int success) {
  std::vector<std::string> tokens;
  for (int n = 1; n <= count; ++n) {
    char token[kTokenWidth];
    const int ret = operation(n, token, sizeof token);
    if (ret != success) {
      ORVEX_LOG_ERR_AT(operationName, "Get %s Token Error [%d]\n", what, ret);
      return -1;
    }
    tokens.emplace_back(token);
  }
  std::vector<const char*> texts;
  for (const std::string& t : tokens) texts.push_back(t.c_str());
  return RegisterStrings(list, kTokenWidth, texts);
}

}  // namespace

// ---- Variable registrations --------------------------------------------------

int RegVariable_ProfilesSetting(SystemConfig&) {
  int ret = RegisterTokenList(__func__, "ProfileAllToken", "Profile", kProfiles,
                              ProfileLib_GetDefaultTokenNameById, PROFILELIB_SUCCESS);
  if (ret < 0) return ret;
  return RegisterTokenList(__func__, "ProfilePublicToken", "Public Profile", kProfiles,
                           ProfileLib_GetDefaultTokenNameById, PROFILELIB_SUCCESS);
}

int RegVariable_VideoSourceSetting(SystemConfig&) {
  int ret = RegisterEnum("VideoSourceModulation", "VideoSourceModulationStr", 5,
                         {{0, "AUTO"}, {1, "NTSC"}, {2, "PAL"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoSourceActualModulation", "VideoSourceActualModulationStr", 5,
                       {{1, "NTSC"}, {2, "PAL"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoSourceConfigODSMode", "VideoSourceConfigODSModeStr", 24,
                       {{0, "Not Shown"}, {1, "Shown on the caption"}, {2, "Shown on the image"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoSourceCorridorMode", "VideoSourceCorridorModeStr", 16,
                       {{0, "Disable"}, {1, "90 Degrees"}, {2, "180 Degrees"}, {3, "270 Degrees"}});
  if (ret >= 0)
    ret =
        RegisterEnum("VideoSourceFOV", "VideoSourceFOVStr", 16, {{0, "Cropping Mode"}, {1, "Scaling Mode"}});
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "VideoSourceToken", "VideoSource", kVideoSources,
                            VideoSourceLib_GetDefaultTokenNameById, VIDEOSOURCELIB_SUCCESS);
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "VideoSourceConfigToken", "VideoSourceConfig", kVideoSources,
                            VideoSourceCfgLib_GetDefaultTokenNameById, VIDEOSOURCECFGLIB_SUCCESS);
  // Each source's list of its OSD configuration tokens ("OSDConfigToken1").
  int osdConfig = 1;
  for (int source = 1; ret >= 0 && source <= kVideoSources; ++source) {
    std::vector<std::string> tokens;
    for (int k = 0; k < kOsdConfigsPerSource; ++k, ++osdConfig) {
      char token[kTokenWidth];
      const int code = ImageSettingLib_GetDefaultTokenNameById(osdConfig, token, sizeof token);
      if (code != IMAGESETTINGLIB_SUCCESS) {
        ORVEX_LOG_ERR("Get %s Token Error [%d]\n", "OSDConfig", code);
        return -1;
      }
      tokens.emplace_back(token);
    }
    std::vector<const char*> texts;
    for (const std::string& t : tokens) texts.push_back(t.c_str());
    ret = RegisterStrings(Format("OSDConfigToken%d", source).c_str(), kTokenWidth, texts);
  }
  return ret;
}

int RegVariable_VideoEncoderSetting(SystemConfig&) {
  // The encoding list is in order of preference, newest codec first.
  int ret = RegisterEnum("VideoEncoderEncoding", "VideoEncoderEncodingStr", 10,
                         {{3, "H.265"}, {2, "H.264"}, {0, "MJPEG"}, {1, "MPEG4"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoEncoderQuality", "VideoEncoderQualityStr", 10,
                       {{1, "Excellent"}, {2, "Detailed"}, {3, "Good"}, {4, "Standard"}, {5, "Medium"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoEncoderProfileH264", "VideoEncoderProfileH264Str", 10,
                       {{0, "Baseline"}, {1, "Main"}, {3, "High"}});
  if (ret >= 0)
    ret = RegisterEnum("VideoEncoderProfileH265", "VideoEncoderProfileH265Str", 10, {{1, "Main"}});
  if (ret >= 0)
    ret =
        RegisterEnum("VideoEncoderProfileMpeg4", "VideoEncoderProfileMpeg4Str", 10, {{0, "SP"}, {1, "ASP"}});
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "VideoEncoderToken", "VideoEncoder", kVideoEncoders,
                            VideoEncoderLib_GetDefaultTokenNameById, VIDEOENCODERLIB_SUCCESS);
  return ret;
}

int RegVariable_AudioSourceSetting(SystemConfig&) {
  // The model-select strap tells which audio input the board has.
  int model = ORVEX_GPIO_MODELSELECT_LINEIN;
  if (IOCtrlLib_GetValue(IOCTRL_ITEM_MODEL_SELECT, 0, &model) < 0) model = ORVEX_GPIO_MODELSELECT_LINEIN;
  int ret;
  if (model != 0) {
    ORVEX_LOG_INFO("AudioIn(%d): %s\n", model, "ORVEX_GPIO_MODELSELECT_MIC");
    ret = RegisterEnum("AudioSourceInputType", "AudioSourceInputTypeStr", 16, {{2, "Microphone"}});
  } else {
    ORVEX_LOG_INFO("AudioIn(%d): %s\n", model, "ORVEX_GPIO_MODELSELECT_LINEIN");
    ret = RegisterEnum("AudioSourceInputType", "AudioSourceInputTypeStr", 16, {{1, "Line-In"}});
  }
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "AudioSourceToken", "AudioSource", kAudioSources,
                            AudioSourceLib_GetDefaultTokenNameById, AUDIOSOURCELIB_SUCCESS);
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "AudioSourceConfigToken", "AudioSourceConfig", kAudioSources,
                            AudioSourceCfgLib_GetDefaultTokenNameById, AUDIOSOURCECFGLIB_SUCCESS);
  return ret;
}

int RegVariable_AudioEncoderSetting(SystemConfig&) {
  int ret = RegisterEnum("AudioEncoderEncoding", "AudioEncoderEncodingStr", 10,
                         {{0, "G.711"}, {1, "AAC"}, {2, "G.726"}});
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "AudioEncoderToken", "AudioEncoder", kAudioEncoders,
                            AudioEncoderLib_GetDefaultTokenNameById, AUDIOENCODERLIB_SUCCESS);
  return ret;
}

int RegVariable_MetadataSetting(SystemConfig&) {
  return RegisterTokenList(__func__, "MetadataToken", "Metadata", kMetadataConfigs,
                           MetadataLib_GetDefaultTokenNameById, METADATALIB_SUCCESS);
}

int RegVariable_AnalyticsSetting(SystemConfig&) {
  int ret = RegisterTokenList(__func__, "AnalyticsToken", "Analytics", kAnalyticsConfigs,
                              AnalyticsLib_GetDefaultTokenNameById, ANALYTICSLIB_SUCCESS);
  if (ret >= 0) ret = RegisterStrings("AnalyticsRulesType", 32, {"tt:MotionRegionDetector"});
  return ret;
}

int RegVariable_ImageSetting(SystemConfig&) {
  int ret = RegisterEnum("OSDType", "OSDTypeStr", 16, {{0, "Text"}});
  if (ret >= 0)
    ret = RegisterEnum("OSDDisplayMode", "OSDDisplayModeStr", 24,
                       {{0, "Not Shown"}, {1, "Shown on the caption"}, {2, "Shown on the image"}});
  if (ret >= 0)
    ret = RegisterEnum(
        "OSDPosition", "OSDPositionStr", 16,
        {{0, "UpperLeft"}, {1, "UpperRight"}, {2, "LowerLeft"}, {3, "LowerRight"}, {4, "Custom"}});
  if (ret >= 0)
    ret = RegisterEnum("OSDDateFormat", "OSDDateFormatStr", 24, {{0, "YYYY/MM/DD"}, {1, "MM-DD-YYYY"}});
  if (ret >= 0) ret = RegisterEnum("OSDTimeFormat", "OSDTimeFormatStr", 24, {{0, "HH:MM:SS"}});
  // One list per OSD configuration, then the list of all of them.
  std::vector<std::string> all;
  for (int k = 1; ret >= 0 && k <= kOsdConfigs; ++k) {
    char token[kTokenWidth];
    const int code = ImageSettingLib_GetDefaultTokenNameById(k, token, sizeof token);
    if (code != IMAGESETTINGLIB_SUCCESS) {
      ORVEX_LOG_ERR("Get %s Token Error [%d]\n", "OSDConfig", code);
      return -1;
    }
    ret = RegisterStrings(Format("OSDConfigToken%02d", k).c_str(), kTokenWidth, {token});
    all.emplace_back(token);
  }
  if (ret >= 0) {
    std::vector<const char*> texts;
    for (const std::string& t : all) texts.push_back(t.c_str());
    ret = RegisterStrings("OSDConfigToken", kTokenWidth, texts);
  }
  return ret;
}

// ---- Areas -------------------------------------------------------------------

int AddDefaultConfig_ProfilesSetting(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kProfiles; ++n) {
    char section[kNameSize];
    if (!NameOf(ProfileLib_GetDefaultSectionNameById, PROFILELIB_SUCCESS, n, section, sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kProfile);
    const bool fixedProfile = n <= kFixedProfiles;
    if (fixedProfile) {
      char token[kValueSize];
      if (NameOf(ProfileLib_GetDefaultTokenNameById, PROFILELIB_SUCCESS, n, token, sizeof token)) {
        SetDefault(records, "token", token);
        SetDefault(records, "name", token);
      }
    }
    SetDefault(records, "fixed", fixedProfile ? "1" : "0");
    SetDefault(records, "videoappflag", "65");
    SetDefault(records, "audioappflag", "1");
    SetDefault(records, "audiooutappflag", "1");
    ret = AddGroup(config, records);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_VideoSourceSetting(SystemConfig& config) {
  ORVEX_LOG_INFO("ORVEX_VIDEOSOURCE_MAX_WIDTH=%d\n", kVideoSourceMaxWidth);
  ORVEX_LOG_INFO("ORVEX_VIDEOSOURCE_MAX_HEIGHT=%d\n", kVideoSourceMaxHeight);
  const std::string maxWidth = Decimal(kVideoSourceMaxWidth);
  const std::string maxHeight = Decimal(kVideoSourceMaxHeight);
  int ret = 0;
  int osdConfig = 1;  // OSD configurations are numbered across all sources
  for (int n = 1; n <= kVideoSources; ++n) {
    // -- the source
    char section[kNameSize];
    char value[kValueSize];
    if (!NameOf(VideoSourceLib_GetDefaultSectionNameById, VIDEOSOURCELIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
    } else {
      std::vector<Row> rows = CopyRows(kVideoSource);
      const std::string ownStandard = Format("VideoInStandard%02d", n);
      Row& standard = RowNamed(rows, "standard");
      if (VariableExists(ownStandard.c_str())) {
        standard.params[0] = ownStandard.c_str();
        standard.params[1] = Param();
      } else if (!VariableExists("VideoInStandard")) {
        WarningBox(__func__, true, {"Please Define", "     VideoInStandard", "In Config File"});
      }
      const std::string ownModulation = Format("VideoSourceModulation%02d", n);
      const std::string ownModulationLabels = Format("VideoSourceModulationStr%02d", n);
      const bool ownModulationLists =
          VariableExists(ownModulation.c_str()) && VariableExists(ownModulationLabels.c_str());
      if (ownModulationLists) {
        Row& modulation = RowNamed(rows, "modulation");
        modulation.params[0] = ownModulation.c_str();
        modulation.params[1] = ownModulationLabels.c_str();
      }
      Row& width = RowNamed(rows, "width");
      width.params[0] = 320;
      width.params[1] = kVideoSourceMaxWidth;
      Row& height = RowNamed(rows, "height");
      height.params[0] = 240;
      height.params[1] = kVideoSourceMaxHeight;

      std::vector<ConfigItemDef> records = MakeSection(section, 0x3, rows);
      if (NameOf(VideoSourceLib_GetDefaultTokenNameById, VIDEOSOURCELIB_SUCCESS, n, value, sizeof value))
        SetDefault(records, "token", value);
      SetDefault(records, "width", maxWidth);
      SetDefault(records, "height", maxHeight);
      SetDefault(records, "modulation", ownModulationLists ? FirstEntry(ownModulation.c_str()) : "1");
      SetDefault(records, "flag", "1");
      ret = AddGroup(config, records);
    }

    // -- its configuration
    if (!NameOf(VideoSourceCfgLib_GetDefaultSectionNameById, VIDEOSOURCECFGLIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<Row> rows = CopyRows(kVideoSourceCfg);
    for (const char* item : {"bndw", "refwidth"}) {
      RowNamed(rows, item).params[0] = 320;
      RowNamed(rows, item).params[1] = kVideoSourceMaxWidth;
    }
    for (const char* item : {"bndh", "refheight"}) {
      RowNamed(rows, item).params[0] = 240;
      RowNamed(rows, item).params[1] = kVideoSourceMaxHeight;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, rows);
    if (NameOf(VideoSourceCfgLib_GetDefaultTokenNameById, VIDEOSOURCECFGLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "token", value);
    if (NameOf(VideoSourceCfgLib_GetDefaultNameById, VIDEOSOURCECFGLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "name", value);
    for (const char* item : {"bndw", "refwidth"}) SetDefault(records, item, maxWidth);
    for (const char* item : {"bndh", "refheight"}) SetDefault(records, item, maxHeight);
    SetDefault(records, "fovmode", FirstEntry("VideoSourceFOV"));
    SetDefault(records, "corridor", FirstEntry("VideoSourceCorridorMode"));
    SetDefault(records, "flag", "1");
    ret = AddGroup(config, records);

    // The source's OSD configurations: their token list, and one item per
    // configuration naming its section.
    const std::string osdList = Format("OSDConfigToken%02d", n);
    Row tokenRow = kOsdCfgTokenOfSource;
    tokenRow.params[0] = osdList.c_str();
    ConfigItemDef tokenItem = MakeItem(tokenRow);
    const std::string firstOsdToken = FirstEntry(osdList.c_str());
    snprintf(tokenItem.defaultValue, sizeof tokenItem.defaultValue, "%s", firstOsdToken.c_str());
    if (config.AddDefaultConfig(section, &tokenItem) < 0) ret = -1;
    for (int k = 1; k <= kOsdConfigsPerSource; ++k, ++osdConfig) {
      char osdSection[kNameSize];
      if (ImageSettingLib_GetConfigDefaultSectionNameById(osdConfig, osdSection, sizeof osdSection) !=
          IMAGESETTINGLIB_SUCCESS)
        continue;
      ConfigItemDef item = MakeItem(kOsdCfgSectionOfSource, Format("osdcfgtoken%02d", k).c_str());
      snprintf(item.defaultValue, sizeof item.defaultValue, "%s", osdSection);
      if (config.AddDefaultConfig(section, &item) < 0) ret = -1;
    }
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_VideoEncoderSetting(SystemConfig& config) {
  bool listsDefined = true;
  for (const char* list :
       {"VideoEncoderResWidth_NTSC", "VideoEncoderResHeight_NTSC", "VideoEncoderResWidth_PAL",
        "VideoEncoderResHeight_PAL", "VideoEncoderResolutionList"})
    listsDefined = listsDefined && VariableExists(list);
  if (!listsDefined)
    WarningBox(__func__, false,
               {"Please Define", "     VideoEncoderResWidth_NTSC", "     VideoEncoderResHeight_NTSC",
                "     VideoEncoderResWidth_PAL", "     VideoEncoderResHeight_PAL",
                "     VideoEncoderResolutionList", "In Config File"});

  int ret = 0;
  for (int n = 1; n <= kVideoEncoders; ++n) {
    char section[kNameSize];
    char value[kValueSize];
    if (!NameOf(VideoEncoderLib_GetDefaultSectionNameById, VIDEOENCODERLIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<Row> rows = CopyRows(kVideoEncoder);

    // A stream may have its own resolution list.
    const std::string ownResolutions = Format("VideoEncoderResolutionList%02d", n);
    std::string resolutionDefault;
    if (VariableExists(ownResolutions.c_str())) {
      if (!Integers(ownResolutions.c_str()).empty()) {
        Row& resolution = RowNamed(rows, "resolutionidx");
        resolution.params[0] = ownResolutions.c_str();
        resolution.params[1] = Param();
        resolutionDefault = FirstEntry(ownResolutions.c_str());
      } else {
        ORVEX_LOG_ERR(" Invalid VideoEncoder[%d] custom resolution setting\n", n);
      }
    }

    // ... and its own encoding lists.
    const std::string ownEncodings = Format("VideoEncoderEncoding%02d", n);
    const std::string ownEncodingLabels = Format("VideoEncoderEncodingStr%02d", n);
    const char* encodingList = "VideoEncoderEncoding";
    if (VariableExists(ownEncodings.c_str()) && VariableExists(ownEncodingLabels.c_str())) {
      Row& encoding = RowNamed(rows, "encoding");
      encoding.params[0] = ownEncodings.c_str();
      encoding.params[1] = ownEncodingLabels.c_str();
      encodingList = ownEncodings.c_str();
    }
    // The default is the newest codec the list offers.
    const std::vector<int32_t> encodings = Integers(encodingList);
    std::string encodingDefault;
    for (int32_t preferred : {3, 2, 1, 0}) {
      if (std::find(encodings.begin(), encodings.end(), preferred) != encodings.end()) {
        encodingDefault = Decimal(preferred);
        break;
      }
    }
    if (encodingDefault.empty() && !encodings.empty()) encodingDefault = Decimal(encodings.front());

    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, rows);
    if (NameOf(VideoEncoderLib_GetDefaultTokenNameById, VIDEOENCODERLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "token", value);
    if (NameOf(VideoEncoderLib_GetDefaultNameById, VIDEOENCODERLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "name", value);
    SetDefault(records, "sessiontimeout", "60");
    if (!resolutionDefault.empty()) SetDefault(records, "resolutionidx", resolutionDefault);
    SetDefault(records, "encoding", encodingDefault);
    ret = AddGroup(config, records);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_AudioSourceSetting(SystemConfig& config) {
  int ret = 0;
  const std::string inputType = FirstEntry("AudioSourceInputType");
  for (int n = 1; n <= kAudioSources; ++n) {
    char section[kNameSize];
    char value[kValueSize];
    if (!NameOf(AudioSourceLib_GetDefaultSectionNameById, AUDIOSOURCELIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
    } else {
      std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kAudioSource);
      if (NameOf(AudioSourceLib_GetDefaultTokenNameById, AUDIOSOURCELIB_SUCCESS, n, value, sizeof value))
        SetDefault(records, "token", value);
      SetDefault(records, "inputtype", inputType);
      SetDefault(records, "inputlevel", "5");
      ret = AddGroup(config, records);
    }

    if (!NameOf(AudioSourceCfgLib_GetDefaultSectionNameById, AUDIOSOURCECFGLIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kAudioSourceCfg);
    if (NameOf(AudioSourceCfgLib_GetDefaultTokenNameById, AUDIOSOURCECFGLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "token", value);
    if (NameOf(AudioSourceCfgLib_GetDefaultNameById, AUDIOSOURCECFGLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "name", value);
    ret = AddGroup(config, records);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_AudioEncoderSetting(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kAudioEncoders; ++n) {
    char section[kNameSize];
    char token[kValueSize];
    if (!NameOf(AudioEncoderLib_GetDefaultSectionNameById, AUDIOENCODERLIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kAudioEncoder);
    // The encoder's name is its token.
    if (NameOf(AudioEncoderLib_GetDefaultTokenNameById, AUDIOENCODERLIB_SUCCESS, n, token, sizeof token)) {
      SetDefault(records, "token", token);
      SetDefault(records, "name", token);
    }
    SetDefault(records, "sessiontimeout", "60");
    ret = AddGroup(config, records);
    if (ret < 0) continue;
    std::vector<ConfigItemDef> aac = MakeSection(section, 0x3, kAudioEncoderAac);
    ret = AddGroup(config, aac);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_MetadataSetting(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kMetadataConfigs; ++n) {
    char section[kNameSize];
    char token[kValueSize];
    if (!NameOf(MetadataLib_GetDefaultSectionNameById, METADATALIB_SUCCESS, n, section, sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kMetadata);
    if (NameOf(MetadataLib_GetDefaultTokenNameById, METADATALIB_SUCCESS, n, token, sizeof token))
      SetDefault(records, "token", token);
    ret = AddGroup(config, records);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_AnalyticsSetting(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kAnalyticsConfigs; ++n) {
    char section[kNameSize];
    char token[kValueSize];
    if (!NameOf(AnalyticsLib_GetDefaultSectionNameById, ANALYTICSLIB_SUCCESS, n, section, sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kAnalytics);
    // The configuration's name is its token.
    if (NameOf(AnalyticsLib_GetDefaultTokenNameById, ANALYTICSLIB_SUCCESS, n, token, sizeof token)) {
      SetDefault(records, "token", token);
      SetDefault(records, "name", token);
    }
    ret = AddGroup(config, records);
    if (ret < 0) continue;
    // Each rule is a group of its own behind the configuration's items.
    for (int k = 1; k <= kAnalyticsRules; ++k) {
      std::vector<ConfigItemDef> rule;
      rule.push_back(MakeHeader(section, 0x3));
      for (const Row& row : kAnalyticsRule) rule.push_back(MakeItem(row, Format(row.name, k).c_str()));
      ret = AddGroup(config, rule);
    }
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_ImageSetting(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kOsdConfigs; ++n) {
    char section[kNameSize];
    char value[kValueSize];
    if (ImageSettingLib_GetConfigDefaultSectionNameById(n, section, sizeof section) !=
        IMAGESETTINGLIB_SUCCESS) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<Row> rows = CopyRows(kOsdConfig);
    const std::string tokenList = Format("OSDConfigToken%02d", n);
    RowNamed(rows, "token").params[0] = tokenList.c_str();
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, rows);

    if (ImageSettingLib_GetDefaultTokenNameById(n, value, sizeof value) != IMAGESETTINGLIB_SUCCESS) {
      ORVEX_LOG_ERR("Initial Item [%s] Error\n", "name");
      ret = -1;
      continue;
    }
    SetDefault(records, "name", value);
    SetDefault(records, "token", FirstEntry(tokenList.c_str()));
    if (VideoSourceCfgLib_GetDefaultTokenNameById(n, value, sizeof value) != VIDEOSOURCECFGLIB_SUCCESS) {
      ORVEX_LOG_ERR("Initial Item [%s] Error\n", "sourcecfgtoken");
      ret = -1;
      continue;
    }
    SetDefault(records, "sourcecfgtoken", value);
    // The source configuration of an OSD configuration is fixed.
    if (ConfigItemDef* source = RecordNamed(records, "sourcecfgtoken")) {
      source->access = 0x1;
      source->flags |= CONFIG_FLAG_FIXED;
    }
    SetDefault(records, "fgcolor", "FFFFFF");
    SetDefault(records, "bgcolor", "FFFFFF");
    SetDefault(records, "dateformat", FirstEntry("OSDDateFormat"));
    SetDefault(records, "timeformat", FirstEntry("OSDTimeFormat"));
    ret = AddGroup(config, records);
  }
  LoadMediaDefaults(config);
  return ret;
}

int AddDefaultConfig_PrivacyMask(SystemConfig& config) {
  int ret = 0;
  for (int n = 1; n <= kPrivacyMaskConfigs; ++n) {
    char section[kNameSize];
    char value[kValueSize];
    if (!NameOf(PrivacyMaskLib_GetDefaultSectionNameById, PRIVACYMASKLIB_SUCCESS, n, section,
                sizeof section)) {
      ORVEX_LOG_ERR("Get SectionName Error\n");
      continue;
    }
    std::vector<ConfigItemDef> records = MakeSection(section, 0x3, kPrivacyMask);
    if (NameOf(VideoSourceCfgLib_GetDefaultTokenNameById, VIDEOSOURCECFGLIB_SUCCESS, n, value, sizeof value))
      SetDefault(records, "sourcecfgtoken", value);
    SetDefault(records, "count", Decimal(kPrivacyMasks));
    ret = AddGroup(config, records);
    if (ret < 0) continue;
    for (int mask = 1; mask <= kPrivacyMasks && ret >= 0; ++mask) {
      for (const Row& row : kPrivacyMaskArea) {
        const ConfigItemDef item = MakeItem(row, Format(row.name, mask).c_str());
        ret = config.AddDefaultConfig(section, &item);
        if (ret < 0) break;
      }
    }
  }
  return ret;
}

}  // namespace orvex::catalogue
