// Operations of single media modules beyond the shared ones: lookups across
// modules by token, the profile lookups, and the status items that event
// handlers read and write outside the configuration lock (tamper, motion
// event, pre-alarm stop).
#include <sys/shm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "devif/CorridorMode.h"
#include "media/MediaDescriptions.h"
#include "media/MediaModules.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/CamTamperLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/VariableListLib.h"
#include "orvex/VideoEncoderLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/VideoSourceLib.h"
#include "runtime/RegistryRecords.h"

using namespace orvex::media;

namespace {

// Number of one-second polls PreAlarmLib_StopProcess makes while waiting for the pre-alarm stop
// flag to drop back from 1, so it blocks for at most about five seconds before destroying the
// frame buffer anyway.
constexpr int kPreAlarmStopWaits = 5;

// The first id of `accessor` whose text field `item` equals `value`, or -1.
int IdByText(Accessor& accessor, const char* function, const char* item, const char* value, bool lockHeld) {
  // A null or empty value, or an Update that fails, both give -1, so a caller cannot tell "not
  // found" from "unreadable". Update runs first so that the cached records compared below are
  // current; lockHeld is passed through unchanged.
  if (value == nullptr || value[0] == '\0' || !accessor.Update(function, lockHeld)) return -1;
  // Every field of the table is scanned, and only text fields whose item name equals `item` are
  // compared. If several such fields exist, they are tried in table order and the first hit wins.
  for (const FieldRow& f : accessor.table().fields) {
    if (f.kind != FieldKind::Text || strcmp(f.item, item) != 0) continue;
    // Ids run 1..maxId and the first equal text is returned, so duplicate tokens resolve to the
    // lowest id. For example, with tokens "A", "B", "A" on ids 1..3, a lookup of "A" gives 1.
    for (int id = 1; id <= accessor.identity().maxId; ++id)
      if (strcmp(TextAt(accessor.Cached(id), f), value) == 0) return id;
  }
  // Reached when no text field carries `item` or no id holds `value`.
  return -1;
}

// Reads each profile section's item straight from the shared configuration with
// ShmFunc_getConfigValue rather than from the profiles accessor's cache. It returns the first
// profile 1..kProfileSections whose item text equals the token.
int ProfileByItem(const char* module, const char* function, const char* item, const char* token, int* id) {
  // A null token or null id gives PROFILELIB_INVALID and leaves *id untouched.
  if (token == nullptr || id == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid parameter\n", module, function, __LINE__);
    return PROFILELIB_INVALID;
  }
  // When the interface is not bound, the function returns the access-failed code without writing
  // *id.
  if (!InterfaceBound(module, function)) return PROFILELIB_CONFIG_ACCESS_FAILED;
  for (int p = 1; p <= kProfileSections; ++p) {
    char section[32];
    // The return value of the name operation is not checked; `section` is used as written.
    ProfileLib_GetDefaultSectionNameById(p, section, sizeof section);
    const char* value = ShmFuncLib::ShmFunc_getConfigValue(section, item, 0, nullptr);
    // A missing item in any profile ends the whole search with an error, even if a later profile
    // would have matched. *id stays untouched in that case.
    if (value == nullptr) {
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] ShmFunc_getConfigValue(%s, %s) failed\n", module, function,
                      __LINE__, section, item);
      return PROFILELIB_CONFIG_ACCESS_FAILED;
    }
    if (strcmp(value, token) == 0) {
      *id = p;
      return PROFILELIB_SUCCESS;
    }
  }
  *id = -1;
  // No profile matched: *id becomes -1, but the code is the same one used for access errors.
  return PROFILELIB_CONFIG_ACCESS_FAILED;
}

// Copies an integer list variable into a new array.
int CopyIntList(const VariableInfo& v, int* count, int** list) {
  *count = 0;
  *list = nullptr;
  // Only integer-list variables are copied. Any other type returns -1, with *count 0 and *list
  // null as set above.
  if (v.type != VT_ASSIGN_INTEGER) return -1;
  // An empty list is success with nothing allocated: the result is 0 and *list stays null.
  if (v.elementCount == 0) return 0;
  const auto* data = static_cast<const int32_t*>(VariableListLib_GetData(&v));
  // malloc is skipped when there is no data, so a null data pointer and a failed allocation both
  // return -1. On success the caller owns the array and releases it with free.
  auto* values = data != nullptr ? static_cast<int*>(malloc(sizeof(int) * v.elementCount)) : nullptr;
  if (values == nullptr) return -1;
  // Each element is copied with memcpy, so no alignment of `data` is assumed.
  for (uint32_t i = 0; i < v.elementCount; ++i) memcpy(&values[i], data + i, sizeof(int32_t));
  *list = values;
  *count = static_cast<int>(v.elementCount);
  // The element count is also the return value, for example 3 for a three-entry list.
  return *count;
}

// ---- camera tamper status ---------------------------------------------------

#define CAMTAMPER_MODULE "CamTamperLib"
// One set of pointers per tamper channel, indexed by channel-1. FetchTamperPointers fills it
// lazily and it persists across calls. The pointers refer to the shared configuration values
// themselves, so readers always see the current text.
CamTamperConfigPtr gTamperConfigPtr[kCamTamperSections];

// Pairs an item name of the tamper section with the CamTamperConfigPtr member it fills. This lets
// one loop fetch every pointer.
struct TamperItem {
  const char* item;
  char* CamTamperConfigPtr::*slot;
};
// Drives FetchTamperPointers. A new entry needs a matching char* member in CamTamperConfigPtr.
constexpr TamperItem kTamperItems[] = {
    {"sourcecfgtoken", &CamTamperConfigPtr::pSourceCfgToken},
    {"enable", &CamTamperConfigPtr::pEnable},
    {"sensitivitylevel", &CamTamperConfigPtr::pSensitivity},
    {"tamduration", &CamTamperConfigPtr::pDuration},
    {"displaymode", &CamTamperConfigPtr::pDisplayMode},
    {"cameratamper", &CamTamperConfigPtr::pAlarmOccur},
    {"tamperstatus", &CamTamperConfigPtr::pAlarmStatus},
    {"tampertrigger", &CamTamperConfigPtr::pAlarmStatusChange},
    {"learnstatus", &CamTamperConfigPtr::pLearnStatus},
};

// The pointers of every channel; fetched until all are found.
void FetchTamperPointers() {
  // If the shared-configuration function is not bound yet, nothing is fetched and the slots stay
  // null. Callers then take their "== NULL" error path.
  if (ShmFuncLib::ShmFunc_getConfigValue == nullptr) return;
  // Channel index c is 0-based, but the section name is taken for id c+1.
  for (int c = 0; c < kCamTamperSections; ++c) {
    char section[32];
    CameraTamperLib_GetDefaultSectionNameById(c + 1, section, sizeof section);
    for (const TamperItem& t : kTamperItems) {
      char*& slot = gTamperConfigPtr[c].*t.slot;
      // Only null slots are looked up. A slot found once is never fetched again, while a missing
      // item is retried on every call until it appears.
      if (slot == nullptr) slot = const_cast<char*>(ShmFuncLib::ShmFunc_getConfigValue(section, t.item, 0, nullptr));
    }
  }
}

// Channels are 1-based: 1..kCamTamperSections.
bool TamperChannelOk(const char* function, int channel) {
  if (channel >= 1 && channel <= kCamTamperSections) return true;
  orvex::LogWrite(stderr, "[%s|%s|%d|Error]Error: channelId>CHANNEL_COUNT\n", CAMTAMPER_MODULE, function, __LINE__);
  return false;
}

// Shared reader for the single-byte tamper items. It returns 1 for a bad channel, 2 when the item
// pointer or `value` is null, and 0 on success.
int TamperByte(const char* function, int channel, char* CamTamperConfigPtr::*slot, const char* slotName,
               uint8_t* value) {
  if (!TamperChannelOk(function, channel)) return 1;
  FetchTamperPointers();
  // The member pointer picks which item's text to read from this channel's slot set.
  const char* text = gTamperConfigPtr[channel - 1].*slot;
  if (text == nullptr || value == nullptr) {
    orvex::LogWrite(stderr, "%s(%d)Error: gTamperConfigPtr[channelId-1].%s == NULL\n", function, __LINE__,
                    slotName);
    return 2;
  }
  *value = static_cast<uint8_t>(atoi(text));
  return 0;
}

// ---- motion events ---------------------------------------------------------------

ConfigRecord* MotionEventItem(const char* function, int config, int window) {
  // The configuration id must pass the module's own check, the window must lie in
  // 1..kMotionWindows, and the interface must be bound. Any failure gives null.
  if (MotionDetectionLib_CheckId(config) != MOTIONDETECTIONLIB_SUCCESS || window < 1 || window > kMotionWindows ||
      !InterfaceBound("MotionDetectLib", function))
    return nullptr;
  char section[32];
  char item[32];
  MotionDetectionLib_GetDefaultSectionNameById(config, section, sizeof section);
  // Window 2 becomes item "winalarm02"; the two-digit form matches the section's item names.
  snprintf(item, sizeof item, "winalarm%02d", window);
  // The element itself is returned, so Get/SetEventStatus read and write its value in place.
  return ShmFuncLib::ShmFunc_getIniElement(section, item);
}

}  // namespace

extern "C" {

// ---- profiles -------------------------------------------------------------------

int ProfileLib_GetProfileIdbyVideoEncoderToken(const char* token, int* id) {
  // Finds the profile whose "videoencoder" item equals the encoder token.
  return ProfileByItem("ProfilesLib", __func__, "videoencoder", token, id);
}

int ProfileLib_GetProfileIdbyAudioEncoderToken(const char* token, int* id) {
  // Finds the profile whose "audioencoder" item equals the encoder token.
  return ProfileByItem("ProfilesLib", __func__, "audioencoder", token, id);
}

VideoSourceCfgRecord* ProfileLib_GetVideoSourceCfgbyVideoEncoderID(int encoderId, VideoSourceCfgRecord* out,
                                                                   int lockHeld) {
  // `out` is zeroed before any check, so it is defined on every return path, including failures.
  if (out != nullptr) memset(out, 0, sizeof *out);
  Accessor& encoders = VideoEncoderAccessor();
  Accessor& profiles = ProfilesAccessor();
  Accessor& configs = VideoSourceCfgAccessor();
  // An invalid encoder id returns null before any cache is refreshed.
  if (encoders.CheckId(__func__, encoderId) != VIDEOENCODERLIB_SUCCESS) return nullptr;
  // Both caches are refreshed here; the video source configuration cache is refreshed later,
  // inside IdByText.
  if (!encoders.Update(__func__, lockHeld) || !profiles.Update(__func__, lockHeld)) return nullptr;
  const auto* encoder = static_cast<const VideoEncoderRecord*>(encoders.Cached(encoderId));
  VideoSourceCfgRecord* found = nullptr;
  for (int p = 1; p <= kProfileSections; ++p) {
    const auto* profile = static_cast<const ProfileRecord*>(profiles.Cached(p));
    // An encoder with an empty token matches no profile, not even one whose videoencoder item is
    // also empty.
    if (encoder->token[0] == '\0' || strcmp(profile->videoencoder, encoder->token) != 0) continue;
    orvex::LogWrite(stderr, "[%s|%s|%d]ProfileConfig %d VideoSourceConfig=%s\n", "ProfilesLib", __func__, __LINE__,
                    p, profile->videosourceconfig);
    // The profile's videosourceconfig token is resolved to a configuration id among the video
    // source configurations.
    const int cfg = IdByText(configs, __func__, "token", profile->videosourceconfig, lockHeld);
    if (cfg > 0) {
      found = static_cast<VideoSourceCfgRecord*>(configs.Cached(cfg));
      // `out` receives a copy of the record; the returned pointer still points into the accessor's
      // cache.
      if (out != nullptr) *out = *found;
    }
    // The first profile using this encoder decides. If its configuration token resolves to
    // nothing, later profiles are not tried and the result is null.
    break;
  }
  // Logs 0 as the index when nothing was found.
  orvex::LogWrite(stderr, "[%s|%s|%d]pVSrcCfg->Index=%d\n", "ProfilesLib", __func__, __LINE__,
                  found != nullptr ? found->id : 0);
  return found;
}

// Follows the chain audio encoder → profile → audio source configuration token → audio source, and
// gives -1 on any failed step. Updates always run without the lock held.
int ProfileLib_GetAudioSourceIdbyAudioEncoderId(int encoderId) {
  Accessor& encoders = AudioEncoderAccessor();
  Accessor& profiles = ProfilesAccessor();
  if (encoders.CheckId(__func__, encoderId) != AUDIOENCODERLIB_SUCCESS) return -1;
  if (!encoders.Update(__func__, false) || !profiles.Update(__func__, false)) return -1;
  const auto* encoder = static_cast<const AudioEncoderRecord*>(encoders.Cached(encoderId));
  for (int p = 1; p <= kProfileSections; ++p) {
    const auto* profile = static_cast<const ProfileRecord*>(profiles.Cached(p));
    // The first profile that uses the encoder token decides, and its configuration lookup result
    // is returned as is, even when that result is -1.
    if (encoder->token[0] != '\0' && strcmp(profile->audioencoder, encoder->token) == 0)
      return AudioSourceCfgLib_GetAudioSourceIdByTokenName(profile->audiosourceconfig);
  }
  // No profile uses this encoder's token, or the encoder has none.
  return -1;
}

// ---- token lookups ------------------------------------------------------------------

int VideoSourceLib_GetIdByTokenName(const char* token) {
  // The video source id whose "token" field equals `token`, or -1.
  return IdByText(VideoSourceAccessor(), __func__, "token", token, false);
}

int VideoSourceCfgLib_GetIdByTokenName(const char* token) {
  // The video source configuration id whose "token" field equals `token`, or -1.
  return IdByText(VideoSourceCfgAccessor(), __func__, "token", token, false);
}

// Two steps: the configuration token gives a configuration record, and that record's sourcetoken
// gives the video source id.
int VideoSourceCfgLib_GetVideoSourceIdByTokenName(const char* token) {
  const int cfg = VideoSourceCfgLib_GetIdByTokenName(token);
  if (cfg < 1) return -1;
  // The lookup above has just refreshed this cache, so the cached record matches the id found.
  const auto* r = static_cast<const VideoSourceCfgRecord*>(VideoSourceCfgAccessor().Cached(cfg));
  return VideoSourceLib_GetIdByTokenName(r->sourcetoken);
}

// Returns 1 when the OSD configuration named by osdToken is the one the source configuration
// refers to, otherwise -1. The match compares osdcfgtoken01 with the OSD record's section name,
// not with its token.
int VideoSourceCfgLib_GetOsdIdForChannelByTokenNameAndOsdTokenName(const char* token, const char* osdToken) {
  const int cfg = VideoSourceCfgLib_GetIdByTokenName(token);
  const int osd = IdByText(ImageSettingAccessor(), __func__, "token", osdToken, false);
  // Both lookups run before this check, so both caches are refreshed even when the first lookup
  // fails.
  if (cfg < 1 || osd < 1) return -1;
  const auto* r = static_cast<const VideoSourceCfgRecord*>(VideoSourceCfgAccessor().Cached(cfg));
  const auto* o = static_cast<const RecordHeader*>(ImageSettingAccessor().Cached(osd));
  // One OSD configuration per source configuration: "osdcfgtoken01".
  return strcmp(r->osdcfgtoken01, o->sectionName) == 0 ? 1 : -1;
}

int AudioSourceLib_GetIdByTokenName(const char* token) {
  // The audio source id whose "token" field equals `token`, or -1.
  return IdByText(AudioSourceAccessor(), __func__, "token", token, false);
}

// The audio counterpart of the video chain: configuration token → configuration record →
// sourcetoken → audio source id.
int AudioSourceCfgLib_GetAudioSourceIdByTokenName(const char* token) {
  const int cfg = IdByText(AudioSourceCfgAccessor(), __func__, "token", token, false);
  if (cfg < 1) return -1;
  const auto* r = static_cast<const AudioSourceCfgRecord*>(AudioSourceCfgAccessor().Cached(cfg));
  return AudioSourceLib_GetIdByTokenName(r->sourcetoken);
}

// Id 0 asks for the general list; any other id must pass the id check. The result is the entry
// count or AUDIOENCODERLIB_INVALID, and the caller frees *list.
int AudioEncoderLib_GetSupportedEncodingList(int id, int* count, int** list) {
  if (count == nullptr || list == nullptr || (id != 0 && AudioEncoderLib_CheckId(id) != AUDIOENCODERLIB_SUCCESS))
    return AUDIOENCODERLIB_INVALID;
  VariableInfo v;
  const char* name = "AudioEncoderEncoding";
  // For a nonzero id, this call only probes whether "AudioCodecsSupported" exists. If it does,
  // that list is used; otherwise the general "AudioEncoderEncoding" list is used. `v` is filled
  // again below either way.
  if (id != 0 && VariableListLib_GetVariableByName("AudioCodecsSupported", &v) == 0) name = "AudioCodecsSupported";
  if (VariableListLib_GetVariableByName(name, &v) != 0) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error]VariableListLib_GetVariableByName(%s) failed\n", "AudioEncoderLib",
                    __func__, __LINE__, name);
    return AUDIOENCODERLIB_INVALID;
  }
  const int n = CopyIntList(v, count, list);
  // A list of zero entries returns 0 with *list null; only a copy failure becomes INVALID.
  return n < 0 ? AUDIOENCODERLIB_INVALID : n;
}

// ---- camera tamper --------------------------------------------------------------------

CamTamperConfigPtr* CameraTamperLib_GetTamperConfigPtr(int channel) {
  // After a valid channel check, the slot set may still hold null pointers for items that are not
  // present yet.
  if (!TamperChannelOk(__func__, channel)) return nullptr;
  FetchTamperPointers();
  return &gTamperConfigPtr[channel - 1];
}

// Returns the whole array of kCamTamperSections entries with no channel check, after one fetch
// pass.
CamTamperConfigPtr* CameraTamperLib_GetTamperConfigPtrAll(void) {
  FetchTamperPointers();
  return gTamperConfigPtr;
}

int CameraTamperLib_GetTamperAlarmOccur(int channel, uint8_t* value) {
  // Reads the "cameratamper" item.
  return TamperByte(__func__, channel, &CamTamperConfigPtr::pAlarmOccur, "pAlarmOccur", value);
}
int CameraTamperLib_GetTamperAlarmStatus(int channel, uint8_t* value) {
  // Reads the "tamperstatus" item.
  return TamperByte(__func__, channel, &CamTamperConfigPtr::pAlarmStatus, "pAlarmStatus", value);
}
int CameraTamperLib_GetTamperAlarmStatusChange(int channel, uint8_t* value) {
  // Reads the "tampertrigger" item.
  return TamperByte(__func__, channel, &CamTamperConfigPtr::pAlarmStatusChange, "pAlarmStatusChange", value);
}
int CameraTamperLib_GetTamperLearnStatus(int channel, uint8_t* value) {
  // Reads the "learnstatus" item.
  return TamperByte(__func__, channel, &CamTamperConfigPtr::pLearnStatus, "pLearnStatus", value);
}
int CameraTamperLib_GetTamperEnableStatus(int channel, uint8_t* value) {
  // Reads the "enable" item.
  return TamperByte(__func__, channel, &CamTamperConfigPtr::pEnable, "pEnable", value);
}

// Uses the same codes as TamperByte (1 for a bad channel, 2 for a null pointer, 0 on success), but
// keeps the full int from atoi.
int CameraTamperLib_GetTamperConfiguration(int channel, int* sensitivity, int* duration) {
  if (!TamperChannelOk(__func__, channel)) return 1;
  FetchTamperPointers();
  const CamTamperConfigPtr& p = gTamperConfigPtr[channel - 1];
  if (p.pSensitivity == nullptr || p.pDuration == nullptr || sensitivity == nullptr || duration == nullptr) {
    // The log names pSensitivity when that pointer is null and pDuration otherwise, including when
    // the null is one of the output pointers.
    orvex::LogWrite(stderr, "%s(%d)Error: %s == NULL\n", __func__, __LINE__,
                    p.pSensitivity == nullptr ? "gTamperConfigPtr[channelId-1].pSensitivity"
                                              : "gTamperConfigPtr[channelId-1].pDuration");
    return 2;
  }
  *sensitivity = atoi(p.pSensitivity);
  *duration = atoi(p.pDuration);
  return 0;
}

// Fills out[0..kCamTamperSections-1], one channel at a time, through the accessor's GetConfig. It
// stops at the first failing channel, so later entries keep whatever they held.
int CameraTamperLib_GetConfigAll(CamTamperRecord* out) {
  if (out == nullptr) return CAMERATAMPERLIB_INVALID;
  for (int c = 1; c <= kCamTamperSections; ++c) {
    const int ret = CameraTamperLib_GetConfigByIndex(c, &out[c - 1]);
    if (ret != CAMERATAMPERLIB_SUCCESS) return ret;
  }
  return CAMERATAMPERLIB_SUCCESS;
}

// ---- motion events ----------------------------------------------------------------------

int MotionDetectionLib_GetEventStatus(int config, int window, uint8_t* value) {
  // The window's "winalarmNN" text is read as atoi cut down to uint8_t.
  const ConfigRecord* item = MotionEventItem(__func__, config, window);
  if (item == nullptr || value == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error]Missing VMD event item???\n", "MotionDetectLib", __func__, __LINE__);
    return -1;
  }
  *value = static_cast<uint8_t>(atoi(item->value));
  return 0;
}

// Writes the value as decimal text into the element's value, for example 1 becomes "1". snprintf
// is bounded by the value buffer's size.
int MotionDetectionLib_SetEventStatus(int config, int window, uint8_t value) {
  ConfigRecord* item = MotionEventItem(__func__, config, window);
  if (item == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error]Missing VMD event item???\n", "MotionDetectLib", __func__, __LINE__);
    return -1;
  }
  snprintf(item->value, sizeof item->value, "%d", value);
  return 0;
}

// ---- pre-alarm ------------------------------------------------------------------------------

void PreAlarmLib_StopProcess(int id) {
  // An invalid id returns silently, with nothing logged.
  if (PrealarmLib_CheckId(id) != PREALARMLIB_SUCCESS) return;
  char name[64];
  // Id 2 gives the resource name "PreAlarmFrameBuffer2".
  snprintf(name, sizeof name, "%s%d", "PreAlarmFrameBuffer", id);
  ResourceRecord buffer = orvex::MakeResourceRecord(RESOURCE_SHM, name);
  // Any negative result ends the stop. Only -6 is logged, as "Not Found"; other failures are
  // silent.
  const int found = ResourceManagerLib_Get(nullptr, &buffer);
  if (found < 0) {
    if (found == -6) orvex::LogWrite(stderr, "[%s|%s|%d|Error]%s Not Found\n", "PreAlarmLib", __func__, __LINE__, name);
    return;
  }
  // This process's own mapping of the buffer is detached before the buffer is destroyed.
  void* local = ResourceManagerLib_LocalAddress(&buffer);
  if (local != nullptr) shmdt(local);
  // The stop flag is reached only when the interface is bound. Otherwise there is no signal and no
  // wait before the destroy.
  ConfigRecord* stop = InterfaceBound("PreAlarmLib", __func__) ? ShmFuncLib::ShmFunc_getIniElement("prealarm", "stop")
                                                                : nullptr;
  if (stop != nullptr) {
    snprintf(stop->value, sizeof stop->value, "1");
    // The pre-alarm process clears it once it has stopped.
    for (int i = 0; i < kPreAlarmStopWaits && atoi(stop->value) == 1; ++i) sleep(1);
  }
  // Runs once the flag has cleared or after kPreAlarmStopWaits polls, whichever comes first.
  ResourceManagerLib_Destroy(nullptr, &buffer);
}

}  // extern "C"

namespace orvex::media {
// atoi of the "corridor" element's text, so non-numeric text also reads as 0.
int VideoSourceCfgCorridorMode(const char* function, int id) {
  const ConfigRecord* e = VideoSourceCfgAccessor().Element(function, id, "corridor");
  return e != nullptr ? atoi(e->value) : 0;
}
}  // namespace orvex::media

// The image-tuning composer (src/devif) reads the corridor mode through the
// hook this installs when the module loads. Referenced by name from the link
// of every program of the static library (CMakeLists.txt).
extern "C" const bool orvex_hook_corridor_mode =
    (orvex::devif::SetCorridorModeReader(orvex::media::VideoSourceCfgCorridorMode), true);
