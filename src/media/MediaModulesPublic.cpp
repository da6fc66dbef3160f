// The media accessor modules by area name, for programs that handle any of
// them alike (orvexcfg media): the C entry points over each module's
// accessor and its table of fields.
#include "orvex/MediaModules.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/MediaModules.h"

namespace {

using orvex::media::Accessor;
using orvex::media::FieldKind;
using orvex::media::FieldRow;

// Pairs the name that MediaModules_Find matches with a function that returns that module's
// accessor. The accessor is fetched through the function on each call, not stored in the table.
struct Area {
  const char* name;
  Accessor& (*accessor)();
};

// The order is part of the interface (module numbers).
const Area kAreas[] = {
    {"seqsnapshot", orvex::media::SeqSnapshotEventAccessor},
    {"videosource", orvex::media::VideoSourceAccessor},
    {"videosourcecfg", orvex::media::VideoSourceCfgAccessor},
    {"camtamper", orvex::media::CamTamperAccessor},
    {"profile", orvex::media::ProfilesAccessor},
    {"videoencoder", orvex::media::VideoEncoderAccessor},
    {"audiosource", orvex::media::AudioSourceAccessor},
    {"audiosourcecfg", orvex::media::AudioSourceCfgAccessor},
    {"audioencoder", orvex::media::AudioEncoderAccessor},
    {"metadata", orvex::media::MetadataAccessor},
    {"analytics", orvex::media::AnalyticsAccessor},
    {"prealarm", orvex::media::PreAlarmAccessor},
    {"motiondetect", orvex::media::MotionDetectAccessor},
    {"osd", orvex::media::ImageSettingAccessor},
    {"privacymask", orvex::media::PrivacyMaskAccessor},
};
// Number of rows in kAreas (15). Every entry point below accepts module numbers from 0 to
// kAreaCount - 1.
constexpr int kAreaCount = static_cast<int>(sizeof kAreas / sizeof kAreas[0]);

// Every entry point goes through this lookup, so a number outside the table becomes that
// function's failure value instead of an index past kAreas. For example, 14 gives the privacy mask
// accessor and 15 gives null.
Accessor* AccessorOf(int module) {
  if (module < 0 || module >= kAreaCount) return nullptr;
  return &kAreas[module].accessor();
}

// Linear strcmp search over the accessor's field rows; rows with a null item are skipped. The
// first match wins, so a duplicate name resolves to the earlier row. `item` must not be null,
// which MediaModules_SetField checks before calling.
const FieldRow* FindField(const Accessor& a, const char* item) {
  for (const FieldRow& f : a.table().fields)
    if (f.item != nullptr && strcmp(item, f.item) == 0) return &f;
  return nullptr;
}

}  // namespace

extern "C" int MediaModules_Count(void) { return kAreaCount; }

// An unknown number gives null, not an empty string.
extern "C" const char* MediaModules_Name(int module) {
  return module >= 0 && module < kAreaCount ? kAreas[module].name : nullptr;
}

// Exact, case-sensitive match against the table names; the result is the row's position. For
// example, "osd" gives 13, and an unknown name gives -1.
extern "C" int MediaModules_Find(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kAreaCount; ++i)
    if (strcmp(name, kAreas[i].name) == 0) return i;
  return -1;
}

// 0 is also the result for an unknown module, so a caller sizing a buffer from this must treat 0
// as "no such module".
extern "C" size_t MediaModules_RecordSize(int module) {
  const Accessor* a = AccessorOf(module);
  return a != nullptr ? a->table().recordSize : 0;
}

extern "C" int MediaModules_SuccessCode(int module) {
  const Accessor* a = AccessorOf(module);
  return a != nullptr ? a->identity().success : -1;
}

extern "C" int MediaModules_CheckId(int module, const char* function, int id) {
  const Accessor* a = AccessorOf(module);
  return a != nullptr ? a->CheckId(function, id) : -1;
}

extern "C" int MediaModules_GetConfig(int module, const char* function, int id, void* record) {
  Accessor* a = AccessorOf(module);
  return a != nullptr ? a->GetConfig(function, id, record) : -1;
}

extern "C" int MediaModules_SetField(int module, void* record, const char* item, const char* value) {
  const Accessor* a = AccessorOf(module);
  // A null record, item or value is reported with the same code as an unknown module.
  if (a == nullptr || record == nullptr || item == nullptr || value == nullptr) return MEDIAMODULES_NO_MODULE;
  const FieldRow* f = FindField(*a, item);
  if (f == nullptr) return MEDIAMODULES_NO_ITEM;
  // A field without the kWrite flag is refused before the record is touched.
  if ((f->flags & orvex::media::kWrite) == 0) return MEDIAMODULES_NOT_WRITTEN;
  if (f->kind == FieldKind::Text) {
    // The size counts the terminating NUL. A 16-byte field therefore takes at most 15 characters;
    // 16 characters give MEDIAMODULES_TOO_LONG and the field is left unchanged.
    if (strlen(value) >= f->size) return MEDIAMODULES_TOO_LONG;
    orvex::media::CopyText(orvex::media::TextAt(record, *f), f->size, value);
    return 0;
  }
  // Every kind other than Text is parsed as a 32-bit decimal integer.
  char* end = nullptr;
  // strtol only sets errno on a range error, so errno is cleared first; otherwise a leftover value
  // would make valid text look like an overflow.
  errno = 0;
  const long v = strtol(value, &end, 10);
  // Rejects empty text, trailing characters ("12a" or "12 "), overflow of long, and values outside
  // int32. For example, "3000000000" fits a 64-bit long but fails the INT32_MAX test. Leading
  // blanks and a sign are accepted, as strtol allows them.
  if (*value == '\0' || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return MEDIAMODULES_NOT_NUMBER;
  *orvex::media::IntAt(record, *f) = static_cast<int32_t>(v);
  return 0;
}

extern "C" int MediaModules_SetConfig(int module, const char* function, const void* record, char* itemName,
                                      ShmFuncRequestBlock* request, int lockHeld) {
  Accessor* a = AccessorOf(module);
  return a != nullptr ? a->SetConfig(function, record, itemName, request, lockHeld) : -1;
}

// Does nothing when the module is unknown or any pointer is null.
extern "C" void MediaModules_Print(int module, const void* record, FILE* out) {
  const Accessor* a = AccessorOf(module);
  if (a != nullptr && record != nullptr && out != nullptr) a->Print(record, out);
}
