// Media catalogue areas: media profiles, video source and its configuration,
// video encoder streams, audio source and its configuration, audio encoder,
// metadata, analytics, OSD (image setting) configurations and privacy masks,
// with their enumerations and token lists.
//
// Each area is built from the descriptions of its media modules
// (media/MediaDescriptions.h: count, naming, one row per item) by one loop,
// AddMediaArea; what differs between areas is only the small rules below
// (per-channel lists, defaults computed at boot, the encoder's codec
// preference). After each media area (but the privacy masks) the defaults of
// everything built so far are overlaid from "/userdisk/MediaSAL.ini".
#define ORVEX_MODULE "MediaProfiles"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Areas.h"
#include "catalogue/CatalogueTable.h"
#include "common/Log.h"
#include "config/SystemConfig.h"
#include "media/DefaultNames.h"
#include "media/MediaDescriptions.h"
#include "orvex/IOCtrlLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/VariableListLib.h"
#include "orvex/VideoSourceCfgLib.h"

namespace orvex::catalogue {
namespace {

using media::MediaModule;

// Token lists hold 32-byte entries; names are formed in 32-byte buffers and
// defaults in 104-byte ones.
constexpr uint32_t kTokenWidth = 32;
constexpr int kNameSize = 32;
constexpr int kValueSize = 104;

constexpr const char* kMediaOverlay = "MediaSAL.ini";

std::string Format(const char* format, int number) {
  char text[kNameSize];
  snprintf(text, sizeof text, format, number);
  return text;
}

// ---- Naming ------------------------------------------------------------------

int NamingSuccess(const MediaModule& module) { return media::Identity(module.table.naming).success; }

// A name from one of the module's naming operations; false when it refuses
// (with the operation's own message) or the module has none.
bool NameOf(const MediaModule& module, media::NameOperation operation, int id, char* buffer, int size) {
  return operation != nullptr && operation(id, buffer, size) == NamingSuccess(module);
}

// Registers a token list of the module's default tokens for ids first..
// first+count-1 (all of them by default), in 32-byte entries. A refused id
// stops the registration with "Get <what> Token Error [code]".
int RegisterTokenList(const char* operationName, const char* list, const char* what, const MediaModule& module,
                      int first = 1, int count = -1) {
  if (count < 0) count = module.count;
  std::deque<std::string> tokens;
  std::vector<const char*> texts;
  for (int n = first; n < first + count; ++n) {
    char token[kTokenWidth];
    const int ret = module.tokenName(n, token, sizeof token);
    if (ret != NamingSuccess(module)) {
      ORVEX_LOG_ERR_AT(operationName, "Get %s Token Error [%d]\n", what, ret);
      return -1;
    }
    texts.push_back(tokens.emplace_back(token).c_str());
  }
  return RegisterStrings(list, kTokenWidth, texts);
}

// ---- One loop for every media area ------------------------------------------

// A section of a media module on its way into the catalogue: the module's
// rows, which a rule may point at other lists, then their records, whose
// defaults a rule may compute.
struct SectionDraft {
  const MediaModule& module;
  const char* area;  // the area step, named in error lines
  int n;             // the section's id
  char name[kNameSize] = {};
  std::vector<Row> rows;
  std::vector<ConfigItemDef> records;
  std::deque<std::string> texts;  // names and values the rules chose (stable addresses)
  const char* chosenList = nullptr;
  std::string chosenDefault;

  Row& RowNamed(std::string_view item) {
    for (Row& row : rows)
      if (item == row.name) return row;
    static Row scratch;  // a name the module lacks: a row no section uses
    scratch = Row{};
    return scratch;
  }
  const char* Keep(std::string text) { return texts.emplace_back(std::move(text)).c_str(); }
  void SetDefault(std::string_view item, std::string_view value) {
    for (size_t i = 1; i < records.size(); ++i) {
      if (item != records[i].name) continue;
      snprintf(records[i].defaultValue, sizeof records[i].defaultValue, "%.*s", static_cast<int>(value.size()),
               value.data());
      return;
    }
  }
  // The default of `item` from one of the module's naming operations.
  bool NameDefault(std::string_view item, media::NameOperation operation) {
    char value[kValueSize];
    if (!NameOf(module, operation, n, value, sizeof value)) return false;
    SetDefault(item, value);
    return true;
  }
};

// Which default names a section takes from its module.
enum class Naming {
  kNone,
  kToken,          // "token"
  kTokenAndName,   // "token" and "name", each from its operation
  kTokenAsName,    // "token", and "name" the same
};

// One module of an area with its rules: `rows` before the records are made,
// `defaults` after (false: the section is not added, an error).
struct MediaSection {
  const MediaModule& module;
  Naming naming = Naming::kNone;
  void (*rows)(SectionDraft&) = nullptr;
  bool (*defaults)(SectionDraft&) = nullptr;
};

void TakeNames(SectionDraft& d, Naming naming) {
  if (naming == Naming::kNone) return;
  const bool token = d.NameDefault("token", d.module.tokenName);
  if (naming == Naming::kTokenAndName) d.NameDefault("name", d.module.displayName);
  if (naming == Naming::kTokenAsName && token) d.NameDefault("name", d.module.tokenName);
}

// Adds the sections of an area: for each id of the first module, one section
// of each module in turn (a header and the module's rows as one group). The
// result of the last section added, or -1 when a rule refused one; with
// `overlay` the media defaults file is overlaid afterwards.
int AddMediaArea(SystemConfig& config, const char* area, std::initializer_list<MediaSection> sections,
                 bool overlay = true) {
  int ret = 0;
  for (int n = 1; n <= sections.begin()->module.count; ++n) {
    for (const MediaSection& s : sections) {
      SectionDraft d{s.module, area, n};
      if (!NameOf(s.module, s.module.sectionName, n, d.name, sizeof d.name)) {
        ORVEX_LOG_ERR_AT(area, "Get SectionName Error\n");
        continue;
      }
      for (const media::MediaItem& item : s.module.items)
        if (item.row.name != nullptr) d.rows.push_back(item.row);
      if (s.rows != nullptr) s.rows(d);
      d.records.reserve(d.rows.size() + 1);
      d.records.push_back(MakeHeader(d.name, kReadWrite));
      for (const Row& row : d.rows) d.records.push_back(MakeItem(row));
      TakeNames(d, s.naming);
      if (s.defaults != nullptr && !s.defaults(d)) {
        ret = -1;
        continue;
      }
      ret = config.AddDefaultConfigGroup(d.records.data(), static_cast<int>(d.records.size()));
    }
  }
  if (overlay && config.LoadDefaultValue(kMediaOverlay) < 0) ORVEX_LOG_ERR_AT(area, "Load %s Error\n", kMediaOverlay);
  return ret;
}

// ---- The areas' rules ----------------------------------------------------------

// A channel's own value and label lists ("<values>NN", "<labels>NN") for
// `item`, when the variable files define both: the item takes them and the
// value list is returned; null otherwise.
const char* OwnEnumeration(SectionDraft& d, const char* item, const char* valuesFormat, const char* labelsFormat) {
  const char* values = d.Keep(Format(valuesFormat, d.n));
  const char* labels = d.Keep(Format(labelsFormat, d.n));
  if (!VariableExists(values) || !VariableExists(labels)) return nullptr;
  Row& row = d.RowNamed(item);
  row.params[0] = values;
  row.params[1] = labels;
  return values;
}

// Profiles 1..3 are fixed and named by their tokens; the rest are free.
bool ProfileDefaults(SectionDraft& d) {
  const bool fixed = d.n <= media::kFixedProfiles;
  if (fixed && d.NameDefault("token", d.module.tokenName)) d.NameDefault("name", d.module.tokenName);
  d.SetDefault("fixed", fixed ? "1" : "0");
  return true;
}

// A source may have its own standard list and its own modulation lists.
void VideoSourceRows(SectionDraft& d) {
  const char* ownStandard = d.Keep(Format("VideoInStandard%02d", d.n));
  if (VariableExists(ownStandard)) {
    Row& standard = d.RowNamed("standard");
    standard.params[0] = ownStandard;
    standard.params[1] = Param();
  } else if (!VariableExists("VideoInStandard")) {
    WarningBox(ORVEX_MODULE, d.area, true, {"Please Define", "     VideoInStandard", "In Config File"});
  }
  d.chosenList = OwnEnumeration(d, "modulation", "VideoSourceModulation%02d", "VideoSourceModulationStr%02d");
}
bool VideoSourceDefaults(SectionDraft& d) {
  d.SetDefault("modulation", d.chosenList != nullptr ? FirstEntry(d.chosenList) : "1");
  return true;
}

// The configuration lists its source's OSD configurations: their token list
// and the section of each.
void VideoSourceCfgRows(SectionDraft& d) {
  d.RowNamed("osdcfgtoken").params[0] = d.chosenList = d.Keep(Format("OSDConfigToken%02d", d.n));
}
bool VideoSourceCfgDefaults(SectionDraft& d) {
  d.SetDefault("fovmode", FirstEntry("VideoSourceFOV"));
  d.SetDefault("corridor", FirstEntry("VideoSourceCorridorMode"));
  d.SetDefault("osdcfgtoken", FirstEntry(d.chosenList));
  for (int k = 1; k <= media::kOsdConfigsPerSource; ++k) {
    const int osdConfig = (d.n - 1) * media::kOsdConfigsPerSource + k;
    char osdSection[kNameSize];
    if (ImageSettingLib_GetConfigDefaultSectionNameById(osdConfig, osdSection, sizeof osdSection) ==
        IMAGESETTINGLIB_SUCCESS)
      d.SetDefault(Format("osdcfgtoken%02d", k), osdSection);
  }
  return true;
}

// A stream may have its own resolution list and its own encoding lists.
void VideoEncoderRows(SectionDraft& d) {
  const char* ownResolutions = d.Keep(Format("VideoEncoderResolutionList%02d", d.n));
  if (VariableExists(ownResolutions)) {
    if (!Integers(ownResolutions).empty()) {
      Row& resolution = d.RowNamed("resolutionidx");
      resolution.params[0] = ownResolutions;
      resolution.params[1] = Param();
      d.chosenDefault = FirstEntry(ownResolutions);
    } else {
      ORVEX_LOG_ERR_AT(d.area, " Invalid VideoEncoder[%d] custom resolution setting\n", d.n);
    }
  }
  d.chosenList = OwnEnumeration(d, "encoding", "VideoEncoderEncoding%02d", "VideoEncoderEncodingStr%02d");
  if (d.chosenList == nullptr) d.chosenList = "VideoEncoderEncoding";
}
// The default encoding is the newest codec the list offers.
bool VideoEncoderDefaults(SectionDraft& d) {
  if (!d.chosenDefault.empty()) d.SetDefault("resolutionidx", d.chosenDefault);
  const std::vector<int32_t> encodings = Integers(d.chosenList);
  std::string encoding;
  for (int32_t preferred : {3, 2, 1, 0}) {
    if (std::find(encodings.begin(), encodings.end(), preferred) != encodings.end()) {
      encoding = std::to_string(preferred);
      break;
    }
  }
  if (encoding.empty() && !encodings.empty()) encoding = std::to_string(encodings.front());
  d.SetDefault("encoding", encoding);
  return true;
}

bool AudioSourceDefaults(SectionDraft& d) {
  d.SetDefault("inputtype", FirstEntry("AudioSourceInputType"));
  return true;
}

// An OSD configuration is named by its token and belongs to the source
// configuration of its id.
void OsdConfigRows(SectionDraft& d) {
  d.RowNamed("token").params[0] = d.chosenList = d.Keep(Format("OSDConfigToken%02d", d.n));
}
bool OsdConfigDefaults(SectionDraft& d) {
  char value[kValueSize];
  if (ImageSettingLib_GetDefaultTokenNameById(d.n, value, sizeof value) != IMAGESETTINGLIB_SUCCESS) {
    ORVEX_LOG_ERR_AT(d.area, "Initial Item [%s] Error\n", "name");
    return false;
  }
  d.SetDefault("name", value);
  d.SetDefault("token", FirstEntry(d.chosenList));
  if (VideoSourceCfgLib_GetDefaultTokenNameById(d.n, value, sizeof value) != VIDEOSOURCECFGLIB_SUCCESS) {
    ORVEX_LOG_ERR_AT(d.area, "Initial Item [%s] Error\n", "sourcecfgtoken");
    return false;
  }
  d.SetDefault("sourcecfgtoken", value);
  d.SetDefault("dateformat", FirstEntry("OSDDateFormat"));
  d.SetDefault("timeformat", FirstEntry("OSDTimeFormat"));
  return true;
}

// A privacy mask configuration belongs to the source configuration of its id.
bool PrivacyMaskDefaults(SectionDraft& d) {
  char value[kValueSize];
  if (VideoSourceCfgLib_GetDefaultTokenNameById(d.n, value, sizeof value) == VIDEOSOURCECFGLIB_SUCCESS)
    d.SetDefault("sourcecfgtoken", value);
  return true;
}

}  // namespace

// ---- Variable registrations --------------------------------------------------

int RegVariable_ProfilesSetting(SystemConfig&) {
  int ret = RegisterTokenList(__func__, "ProfileAllToken", "Profile", media::kProfilesModule);
  if (ret < 0) return ret;
  return RegisterTokenList(__func__, "ProfilePublicToken", "Public Profile", media::kProfilesModule);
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
    ret = RegisterTokenList(__func__, "VideoSourceToken", "VideoSource", media::kVideoSourceModule);
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "VideoSourceConfigToken", "VideoSourceConfig", media::kVideoSourceCfgModule);
  // Each source's list of its OSD configuration tokens ("OSDConfigToken1").
  for (int source = 1; ret >= 0 && source <= media::kVideoSourceModule.count; ++source)
    ret = RegisterTokenList(__func__, Format("OSDConfigToken%d", source).c_str(), "OSDConfig", media::kImageSettingModule,
                            (source - 1) * media::kOsdConfigsPerSource + 1, media::kOsdConfigsPerSource);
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
    ret = RegisterTokenList(__func__, "VideoEncoderToken", "VideoEncoder", media::kVideoEncoderModule);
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
    ret = RegisterTokenList(__func__, "AudioSourceToken", "AudioSource", media::kAudioSourceModule);
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "AudioSourceConfigToken", "AudioSourceConfig", media::kAudioSourceCfgModule);
  return ret;
}

int RegVariable_AudioEncoderSetting(SystemConfig&) {
  int ret = RegisterEnum("AudioEncoderEncoding", "AudioEncoderEncodingStr", 10,
                         {{0, "G.711"}, {1, "AAC"}, {2, "G.726"}});
  if (ret >= 0)
    ret = RegisterTokenList(__func__, "AudioEncoderToken", "AudioEncoder", media::kAudioEncoderModule);
  return ret;
}

int RegVariable_MetadataSetting(SystemConfig&) {
  return RegisterTokenList(__func__, "MetadataToken", "Metadata", media::kMetadataModule);
}

int RegVariable_AnalyticsSetting(SystemConfig&) {
  int ret = RegisterTokenList(__func__, "AnalyticsToken", "Analytics", media::kAnalyticsModule);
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
  for (int k = 1; ret >= 0 && k <= media::kImageSettingModule.count; ++k)
    ret = RegisterTokenList(__func__, Format("OSDConfigToken%02d", k).c_str(), "OSDConfig", media::kImageSettingModule, k, 1);
  if (ret >= 0) ret = RegisterTokenList(__func__, "OSDConfigToken", "OSDConfig", media::kImageSettingModule);
  return ret;
}

// ---- Areas -------------------------------------------------------------------

int AddDefaultConfig_ProfilesSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kProfilesModule, Naming::kNone, nullptr, ProfileDefaults}});
}

int AddDefaultConfig_VideoSourceSetting(SystemConfig& config) {
  ORVEX_LOG_INFO("ORVEX_VIDEOSOURCE_MAX_WIDTH=%d\n", media::kVideoSourceMaxWidth);
  ORVEX_LOG_INFO("ORVEX_VIDEOSOURCE_MAX_HEIGHT=%d\n", media::kVideoSourceMaxHeight);
  return AddMediaArea(config, __func__,
                      {{media::kVideoSourceModule, Naming::kToken, VideoSourceRows, VideoSourceDefaults},
                       {media::kVideoSourceCfgModule, Naming::kTokenAndName, VideoSourceCfgRows, VideoSourceCfgDefaults}});
}

int AddDefaultConfig_VideoEncoderSetting(SystemConfig& config) {
  bool listsDefined = true;
  for (const char* list :
       {"VideoEncoderResWidth_NTSC", "VideoEncoderResHeight_NTSC", "VideoEncoderResWidth_PAL",
        "VideoEncoderResHeight_PAL", "VideoEncoderResolutionList"})
    listsDefined = listsDefined && VariableExists(list);
  if (!listsDefined)
    WarningBox(ORVEX_MODULE, __func__, false,
               {"Please Define", "     VideoEncoderResWidth_NTSC", "     VideoEncoderResHeight_NTSC",
                "     VideoEncoderResWidth_PAL", "     VideoEncoderResHeight_PAL",
                "     VideoEncoderResolutionList", "In Config File"});
  return AddMediaArea(config, __func__,
                      {{media::kVideoEncoderModule, Naming::kTokenAndName, VideoEncoderRows, VideoEncoderDefaults}});
}

int AddDefaultConfig_AudioSourceSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__,
                      {{media::kAudioSourceModule, Naming::kToken, nullptr, AudioSourceDefaults},
                       {media::kAudioSourceCfgModule, Naming::kTokenAndName}});
}

int AddDefaultConfig_AudioEncoderSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kAudioEncoderModule, Naming::kTokenAsName}});
}

int AddDefaultConfig_MetadataSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kMetadataModule, Naming::kToken}});
}

int AddDefaultConfig_AnalyticsSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kAnalyticsModule, Naming::kTokenAsName}});
}

int AddDefaultConfig_ImageSetting(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kImageSettingModule, Naming::kNone, OsdConfigRows, OsdConfigDefaults}});
}

int AddDefaultConfig_PrivacyMask(SystemConfig& config) {
  return AddMediaArea(config, __func__, {{media::kPrivacyMaskModule, Naming::kNone, nullptr, PrivacyMaskDefaults}},
                      false);
}

}  // namespace orvex::catalogue
