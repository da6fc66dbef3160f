// VideoEncoderLib: the video encoder streams. The record and its items are a
// table for the accessor engine; this file adds what only the encoders have:
// integer items with their limits, the supported encodings, the resolution
// translation and the enabled-encoder views of the cache.
#define ORVEX_MODULE "VideoEncoderLib"
#include "orvex/VideoEncoderLib.h"

#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "media/MediaDescriptions.h"
#include "media/MediaModules.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/VariableListLib.h"
#include "orvex/VideoSourceLib.h"

namespace orvex::media {
namespace {

// The error codes are offsets from the success code: +1 for bad arguments, +2 for access failures,
// +4 for variable-list and write failures.
constexpr int kBase = VIDEOENCODERLIB_SUCCESS;
constexpr int kInvalid = kBase + 1;
constexpr int kAccessFailed = kBase + 2;
constexpr int kWriteFailed = kBase + 4;
// Bit of the record's flag field that marks an encoder as enabled.
constexpr int kEnabledBit = 0x1;
// A source modulation of 0 means automatic; the detected actualmodulation is used in its place.
constexpr int kModulationAuto = 0;
constexpr int kModulationNtsc = 1;

using R = VideoEncoderRecord;

// Declared ahead because kTable names it as the hook that runs after each read.
void TranslateResolution(int id, void* record);

// The module's description, with the resolution translation after each read.
const ModuleTable kTable{kVideoEncoderModule.table.naming, kVideoEncoderModule.table.recordSize,
                         kVideoEncoderModule.table.fields, kAccessFailed, true, TranslateResolution};

// One entry of an integer variable, or false (with the not-found line).
bool VariableEntry(const char* name, int index, int32_t& out) {
  // Fails when the variable is missing, is not integer-typed or has no data. Each of these logs
  // the not-found line, but an index outside 0..elementCount-1 fails silently. `v` is read only
  // after the lookup has succeeded.
  VariableInfo v;
  const int32_t* data = nullptr;
  if (VariableListLib_GetVariableByName(name, &v) == 0 && v.type == VT_ASSIGN_INTEGER)
    data = static_cast<const int32_t*>(VariableListLib_GetData(&v));
  if (data == nullptr) {
    ORVEX_LOG_ERR("VarName[%s] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", name);
    return false;
  }
  if (index < 0 || static_cast<uint32_t>(index) >= v.elementCount) return false;
  // memcpy reads the element without assuming that `data` is aligned for int32_t.
  memcpy(&out, data + index, sizeof out);
  return true;
}

// The modulation of the video source behind the encoder's profile (always
// profile 1): NTSC when there is no such profile; "actualmodulation" when
// "modulation" is automatic. The caller holds the configuration lock.
int SourceModulation() {
  // Without a "profile01" section the answer is NTSC, and the source accessor is not touched.
  if (ShmFuncLib::ShmFunc_getIniElement("profile01", nullptr) == nullptr) return kModulationNtsc;
  Accessor& sources = VideoSourceAccessor();
  // A failed refresh also falls back to NTSC; source 1 is read from the cache only after a
  // successful Update.
  if (!sources.Update(__func__, true)) return kModulationNtsc;
  const auto* source = static_cast<const VideoSourceRecord*>(sources.Cached(1));
  return source->modulation != kModulationAuto ? source->modulation : source->actualmodulation;
}

// Width and height of the encoder's resolution index: the index is the
// position in the width and height lists of the source's modulation
// (counted from 0); 0 x 0 when the lists lack it.
void TranslateResolution(int, void* record) {
  auto* r = static_cast<R*>(record);
  // Any modulation other than NTSC, including PAL, selects the "_2" lists. For example,
  // resolutionIdx 2 under NTSC reads element 2 of VideoEncoderResWidth_1 and of
  // VideoEncoderResHeight_1.
  const bool ntsc = SourceModulation() == kModulationNtsc;
  const char* widths = ntsc ? "VideoEncoderResWidth_1" : "VideoEncoderResWidth_2";
  const char* heights = ntsc ? "VideoEncoderResHeight_1" : "VideoEncoderResHeight_2";
  int32_t w = 0;
  int32_t h = 0;
  // If either lookup fails, both values become 0, so a width is never kept without its height. The
  // height is not looked up when the width lookup fails.
  if (!VariableEntry(widths, r->resolutionIdx, w) || !VariableEntry(heights, r->resolutionIdx, h)) w = h = 0;
  r->width = w;
  r->height = h;
}

Accessor& Encoders() { return VideoEncoderAccessor(); }

// Writes the default section name of encoder `id` into the 32-byte buffer; true only when
// DefaultName returns the success code.
bool SectionOf(const char* function, int id, char (&section)[32]) {
  return DefaultName(NamingModule::VideoEncoder, function, NameKind::Section, id, section,
                     static_cast<int>(sizeof section)) == kBase;
}

// Returns the record itself when the enabled bit is set, otherwise null, so lookups can be wrapped
// directly. Null input stays null.
R* Enabled(R* record) { return record != nullptr && (record->flag & kEnabledBit) != 0 ? record : nullptr; }

}  // namespace

// One accessor per process, built from kTable on the first call.
Accessor& VideoEncoderAccessor() {
  static Accessor accessor(kTable);
  return accessor;
}

}  // namespace orvex::media

using namespace orvex::media;

extern "C" {

// On success returns the count and sets `*list` to a malloc'd array that the caller frees. Id 0
// reads the global "VideoEncoderEncoding" variable. Ids 1..VIDEOENCODERLIB_COUNT read the variable
// whose id is the first default parameter of the section's "encoding" item.
int VideoEncoderLib_GetSupportedEncodingList(int id, int* count, int** list) {
  if (count == nullptr || list == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return kInvalid;
  }
  *count = 0;
  *list = nullptr;
  VariableInfo v;
  const char* label = "VideoEncoderEncoding";
  char section[32] = "";
  if (id == 0) {
    if (VariableListLib_GetVariableByName(label, &v) != 0) {
      ORVEX_LOG_ERR("VariableListLib_GetVariableByName(%s) failed\n", label);
      return kWriteFailed;
    }
  } else {
    // Negative ids reach this branch and are rejected here.
    if (id < 1 || id > VIDEOENCODERLIB_COUNT) {
      ORVEX_LOG_ERR(" Invalid index=%d\n\n", id);
      return kInvalid;
    }
    if (!InterfaceBound(ORVEX_MODULE, __func__)) return kAccessFailed;
    SectionOf(__func__, id, section);
    const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(section, "encoding");
    if (def == nullptr) {
      ORVEX_LOG_ERR(" ShmFunc_getDefaultConfig(%s, %s) failed\n\n", section, "encoding");
      return kAccessFailed;
    }
    // The first default parameter of the "encoding" item holds the variable-list id.
    const auto variableId = static_cast<uint32_t>(def->params[0]);
    if (VariableListLib_GetVariableByID(variableId, &v) != 0) {
      ORVEX_LOG_ERR(" [%s] VariableListLib_GetVariableByID(%u) failed\n", section, variableId);
      return kWriteFailed;
    }
    // From here on, error messages name the encoder's section instead of the global variable.
    label = section;
  }
  if (v.type != VT_ASSIGN_INTEGER) {
    ORVEX_LOG_ERR(" [%s] Invalid VariableType\n", label);
    return kWriteFailed;
  }
  // An empty list returns 0 with `*list` null and nothing allocated.
  if (v.elementCount == 0) return 0;
  const auto* data = static_cast<const int32_t*>(VariableListLib_GetData(&v));
  if (data == nullptr) return kWriteFailed;
  auto* values = static_cast<int*>(malloc(sizeof(int) * v.elementCount));
  if (values == nullptr) return kWriteFailed;
  // Each element is copied through memcpy into a plain int array, so the caller's array does not
  // point into the variable list's storage.
  for (uint32_t i = 0; i < v.elementCount; ++i) {
    int32_t x;
    memcpy(&x, data + i, sizeof x);
    values[i] = x;
  }
  *list = values;
  *count = static_cast<int>(v.elementCount);
  // Success returns the element count, not kBase.
  return *count;
}

// GET reads the value from the item's configuration text and the limits from the first two
// parameters of its default definition. SET writes `*value` as decimal text. The checks run in
// this order: id, item, operation, interface binding.
int VideoEncoderLib_ProcessIntegerItem(int operation, int id, const char* item, int* value, int* minimum,
                                       int* maximum) {
  if (id < 1 || id > VIDEOENCODERLIB_COUNT) {
    ORVEX_LOG_ERR(" Invalid index=%d\n\n", id);
    return kInvalid;
  }
  if (item == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return kInvalid;
  }
  if (operation != VIDEOENCODERLIB_ITEM_GET && operation != VIDEOENCODERLIB_ITEM_SET) return kInvalid;
  if (!InterfaceBound(ORVEX_MODULE, __func__)) return kAccessFailed;
  char section[32];
  SectionOf(__func__, id, section);
  if (operation == VIDEOENCODERLIB_ITEM_GET) {
    // On GET, `value`, `minimum` and `maximum` are each optional; with all three null the call
    // only checks the item and returns kBase.
    if (value != nullptr) {
      const char* text = ShmFuncLib::ShmFunc_getConfigValue(section, item, 0, nullptr);
      if (text == nullptr) {
        ORVEX_LOG_ERR(" ShmFunc_getDefaultConfig(%s, %s) failed\n\n", section, item);
        return kAccessFailed;
      }
      *value = atoi(text);
    }
    if (minimum != nullptr || maximum != nullptr) {
      const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(section, item);
      if (def == nullptr) {
        ORVEX_LOG_ERR(" ShmFunc_getDefaultConfig(%s, %s) failed\n\n", section, item);
        return kAccessFailed;
      }
      if (minimum != nullptr) *minimum = def->params[0];
      if (maximum != nullptr) *maximum = def->params[1];
    }
    return kBase;
  }
  if (value == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return kInvalid;
  }
  // 16 bytes hold any int in decimal; "-2147483648" is 11 characters plus the NUL.
  char text[16];
  snprintf(text, sizeof text, "%d", *value);
  const int ret = ShmFuncLib::ShmFunc_setConfigValue(section, item, text, 0);
  if (ret < 0) {
    ORVEX_LOG_ERR(" ShmFunc_setConfigValue(%s, %s, %s) failed\n\n", section, item, text);
    // A missing item maps to kAccessFailed; any other setter failure maps to kWriteFailed.
    return ret == SHMFUNC_ITEM_NOT_EXIST ? kAccessFailed : kWriteFailed;
  }
  return kBase;
}

// Applies the integer-item protocol to the fixed item "resolutionidx"; Framerate below does the
// same with "frameratelimit".
int VideoEncoderLib_ResolutionId(int operation, int id, int* value, int* minimum, int* maximum) {
  return VideoEncoderLib_ProcessIntegerItem(operation, id, "resolutionidx", value, minimum, maximum);
}

int VideoEncoderLib_Framerate(int operation, int id, int* value, int* minimum, int* maximum) {
  return VideoEncoderLib_ProcessIntegerItem(operation, id, "frameratelimit", value, minimum, maximum);
}

// Returns only the limits of "gov"; the configured value itself is not read.
int VideoEncoderLib_GOV(int id, int* minimum, int* maximum) {
  if (id < 1 || id > VIDEOENCODERLIB_COUNT) {
    ORVEX_LOG_ERR(" Invalid index=%d\n\n", id);
    return kInvalid;
  }
  if (!InterfaceBound(ORVEX_MODULE, __func__)) return kAccessFailed;
  char section[32];
  SectionOf(__func__, id, section);
  const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(section, "gov");
  if (def == nullptr) {
    ORVEX_LOG_ERR(" ShmFunc_getDefaultConfig(%s, %s) failed\n\n", section, "gov");
    return kAccessFailed;
  }
  if (minimum != nullptr) *minimum = def->params[0];
  if (maximum != nullptr) *maximum = def->params[1];
  return kBase;
}

// The record is copied into `buffer` when one is given. The pointer FreshRecord gave (null on
// failure) is returned either way.
VideoEncoderRecord* VideoEncoderLib_GetConfigById(int id, VideoEncoderRecord* buffer) {
  auto* record = static_cast<R*>(FreshRecord(Encoders(), __func__, id));
  if (record != nullptr && buffer != nullptr) *buffer = *record;
  return record;
}

// A non-positive id from IdByToken means no match. A match is taken from the cache without a
// refresh.
VideoEncoderRecord* VideoEncoderLib_GetConfigByToken(const char* token) {
  const int id = Encoders().IdByToken(__func__, token);
  return id > 0 ? static_cast<R*>(Encoders().Cached(id)) : nullptr;
}

ConfigRecord** VideoEncoderLib_GetElementTable(int id) {
  // The id range is checked before the refresh, so a bad id never triggers an Update.
  if (id < 1 || id > VIDEOENCODERLIB_COUNT) return nullptr;
  return Encoders().Update(__func__, false) ? Encoders().Elements(id) : nullptr;
}

ConfigRecord** VideoEncoderLib_GetElementTableAll(void) {
  return Encoders().Update(__func__, false) ? Encoders().AllElements() : nullptr;
}

// Returns -1 when the refresh fails. Otherwise counts ids 1..VIDEOENCODERLIB_COUNT whose cached
// record has the enabled bit set.
int VideoEncoderLib_GetEnabledCount(void) {
  if (!Encoders().Update(__func__, false)) return -1;
  int n = 0;
  for (int id = 1; id <= VIDEOENCODERLIB_COUNT; ++id)
    if (Enabled(static_cast<R*>(Encoders().Cached(id))) != nullptr) ++n;
  return n;
}

// A disabled encoder gives null, and `buffer` is then left untouched.
VideoEncoderRecord* VideoEncoderLib_GetEnabledConfigById(int id, VideoEncoderRecord* buffer) {
  R* record = Enabled(static_cast<R*>(FreshRecord(Encoders(), __func__, id)));
  if (record != nullptr && buffer != nullptr) *buffer = *record;
  return record;
}

VideoEncoderRecord* VideoEncoderLib_GetEnabledConfigByToken(const char* token) {
  return Enabled(VideoEncoderLib_GetConfigByToken(token));
}

// Passes true to Update, where the readers above pass false.
int VideoEncoderLib_Update(void) { return Encoders().Update(__func__, true) ? kBase : kAccessFailed; }

int VideoEncoderLib_SetConfig(const VideoEncoderRecord* config, char* itemName, ShmFuncRequestBlock* request,
                              int lockHeld) {
  return Encoders().SetConfig(__func__, config, itemName, request, lockHeld);
}

void VideoEncoderLib_Print(const VideoEncoderRecord* config) { PrintRecord(Encoders(), config); }

}  // extern "C"
