// The media modules of the catalogue's media and event areas, described once: for each
// module its count, its naming operations and one row per item. A row gives
// the item's definition as the catalogue adds it and the record field it
// fills, with the field's accessor flags (kWrite: SetConfig writes it;
// kSecret: printed as "***"). Rows stand in catalogue order; the accessor
// takes the fields in record order (FieldsOf).
#include "media/MediaDescriptions.h"

#include <algorithm>
#include <array>

#include "orvex/AnalyticsLib.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/CamTamperLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/MetadataLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/SeqSnapshotEventLib.h"
#include "orvex/VideoEncoderLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/VideoSourceLib.h"

namespace orvex::media {
namespace {

using namespace orvex::config;  // the row fields' named access bits and flags

// The class word of the event and privacy mask items.
constexpr uint32_t kClass4 = 0x00040004;

// A number as the text of a default.
#define ORVEX_TEXT_OF_(x) #x
#define ORVEX_TEXT_OF(x) ORVEX_TEXT_OF_(x)

// The record field of a row; its name is the row's.
#define FIELD_TEXT(member, flags) ORVEX_TEXT_FIELD(R, member, nullptr, flags)
#define FIELD_INT(member, flags) ORVEX_INT_FIELD(R, member, nullptr, flags)

// A module's own token (fixed, not written back) and its display name.
#define ONVIF_TOKEN                                                                                          \
  MediaItem {                                                                                                \
    {.name = "token", .type = VT_STRING, .params = {0, 104, "OnvifTokenString"}, .access = kReadOnly,          \
     .flags = kItem | kFixed},                                                                                \
        FIELD_TEXT(token, 0)                                                                                  \
  }
#define ONVIF_NAME                                                                                           \
  MediaItem {                                                                                                \
    {.name = "name", .type = VT_STRING, .params = {0, 104, "OnvifTokenString"}, .access = kReadWrite,          \
     .flags = kItem},                                                                                         \
        FIELD_TEXT(name, kWrite)                                                                              \
  }

// The multicast streaming items of the audio encoder and the metadata (the
// video encoder's records name them otherwise), with the stream's port and
// session time-out.
#define MULTICAST_STREAM(PORT, TIMEOUT)                                                                      \
  MediaItem{{.name = "mlip", .type = VT_MULTICAST_IP, .value = "239.127.0.100", .access = kReadWrite,          \
             .flags = kItem},                                                                                 \
            FIELD_TEXT(mlip, kWrite)},                                                                        \
  MediaItem{{.name = "mlport", .type = VT_LOCAL_UDP_PORT, .value = PORT, .params = {1024, 65534},             \
             .access = kReadWrite, .flags = kItem},                                                           \
            FIELD_INT(mlport, kWrite)},                                                                       \
  MediaItem{{.name = "mlttl", .type = VT_INTEGER, .value = "128", .params = {1, 255}, .access = kReadWrite,    \
             .flags = kItem},                                                                                 \
            FIELD_INT(mlttl, kWrite)},                                                                        \
  MediaItem{{.name = "mlautostart", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},   \
            FIELD_INT(mlautostart, kWrite)},                                                                  \
  MediaItem{{.name = "sessiontimeout", .type = VT_INTEGER, .value = TIMEOUT, .params = {15, 90},              \
             .access = kReadWrite, .flags = kItem},                                                           \
            FIELD_INT(sessiontimeout, kWrite)},                                                               \
  MediaItem{{.name = "mlstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},       \
            FIELD_INT(mlstatus, 0)}

// Counts the rows that fill a record field. A row with only a catalogue definition leaves its
// field value-initialized, so its size is 0 and it is not counted. In image_setting, 17 rows give
// 14 fields, because the fgcolor, bgcolor and bgspan rows have no field. The result is used as the
// size M of FieldsOf's array.
template <size_t N>
constexpr size_t FieldCount(const MediaItem (&items)[N]) {
  // The count starts at zero, so a module whose rows have no fields gives a zero-sized field
  // table.
  size_t n = 0;
  // Size is the test because every field macro sets it: Text takes sizeof of the member and Int or
  // Derived take sizeof(int32_t). A real field therefore never has size 0.
  for (const MediaItem& item : items)
    if (item.field.size != 0) ++n;
  // This is the number of FieldRows FieldsOf will write, so it must be computed from the same item
  // array that FieldsOf receives.
  return n;
}

// The fields of a module's rows in record order, each named after its row
// unless it carries a label of its own.
template <size_t M, size_t N>
constexpr std::array<FieldRow, M> FieldsOf(const MediaItem (&items)[N]) {
  // Value-initialized so the array can be built in a constant expression. M is FieldCount of the
  // same items, so the loop below fills every slot exactly once.
  std::array<FieldRow, M> fields{};
  // Next free slot; it advances only for rows that have a field, so the fields stay dense even
  // where field-less rows stand between them.
  size_t k = 0;
  // Rows are visited in catalogue order. The record order is imposed afterwards by the sort.
  for (const MediaItem& item : items) {
    // Skips rows that define a catalogue item but fill no record member, such as image_setting's
    // bgspan.
    if (item.field.size == 0) continue;
    // The FieldRow is copied whole: kind, offset, size and the kWrite/kSecret flags come from the
    // field macro.
    fields[k] = item.field;
    // Only a null item name is replaced. FIELD_TEXT and FIELD_INT always pass null, so they take
    // the row's name. A derived field passes its label, so it keeps it. The video encoder's width
    // row has an empty catalogue row {}, so its label "width" is the only name it can have.
    if (fields[k].item == nullptr) fields[k].item = item.row.name;
    // Advanced after the copy so k always equals the number of filled slots.
    ++k;
  }
  // Sorting by byte offset puts the fields in record order, which is the order Print prints and
  // SetConfig writes. std::sort is not stable, but Distinct rejects equal offsets at compile time,
  // so the order is unique. For audio_source_cfg, the catalogue order token, sourcetoken, name
  // becomes whatever order AudioSourceCfgRecord declares those members in.
  std::sort(fields.begin(), fields.end(), [](const FieldRow& a, const FieldRow& b) { return a.offset < b.offset; });
  // Returned by value as a constexpr array; each module's kFields keeps it for the span in its
  // ModuleTable.
  return fields;
}

// Every field of a module fills a field of its record once.
template <size_t M>
constexpr bool Distinct(const std::array<FieldRow, M>& fields) {
  // Comparing neighbours is enough because FieldsOf sorted by offset, so two rows naming one
  // member would sit side by side. With zero or one field the loop body never runs and the result
  // is true.
  for (size_t i = 1; i < M; ++i)
    if (fields[i].offset == fields[i - 1].offset) return false;
  // No two rows fill the same record member, so reading a section cannot overwrite one item's
  // value with another's.
  return true;
}


namespace profiles {
using R = ProfileRecord;
// Unlike ONVIF_TOKEN, the profile's token row is read-write and its field carries kWrite, so
// SetConfig writes it back. Its name allows 80 characters where the shared name row allows 104.
// All 12 rows fill fields, and all but "fixed" are written.
constexpr MediaItem kItems[] = {
    {{.name = "token", .type = VT_STRING, .params = {0, 104, "OnvifTokenString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(token, kWrite)},
    {{.name = "name", .type = VT_STRING, .params = {0, 80, "OnvifTokenString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(name, kWrite)},
    {{.name = "fixed", .type = VT_BOOLEAN, .value = "1", .params = {0, 1}, .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(fixed, 0)},
    {{.name = "videosourceconfig", .type = VT_ASSIGN_STRING, .params = {"VideoSourceConfigToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(videosourceconfig, kWrite)},
    {{.name = "videoencoder", .type = VT_ASSIGN_STRING, .params = {"VideoEncoderToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(videoencoder, kWrite)},
    {{.name = "audiosourceconfig", .type = VT_ASSIGN_STRING, .params = {"AudioSourceConfigToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(audiosourceconfig, kWrite)},
    {{.name = "audioencoder", .type = VT_ASSIGN_STRING, .params = {"AudioEncoderToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(audioencoder, kWrite)},
    {{.name = "analytics", .type = VT_ASSIGN_STRING, .params = {"AnalyticsToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(analytics, kWrite)},
    {{.name = "metadata", .type = VT_ASSIGN_STRING, .params = {"MetadataToken"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(metadata, kWrite)},
    {{.name = "videoappflag", .type = VT_INTEGER, .value = "65", .params = {0, 65535}, .access = kReadWrite | kAccessPeer, .flags = kItem | kFixed},
     FIELD_INT(videoappflag, kWrite)},
    {{.name = "audioappflag", .type = VT_INTEGER, .value = "1", .params = {0, 65535}, .access = kReadWrite | kAccessPeer, .flags = kItem | kFixed},
     FIELD_INT(audioappflag, kWrite)},
    {{.name = "audiooutappflag", .type = VT_INTEGER, .value = "1", .params = {0, 65535}, .access = kReadWrite | kAccessPeer, .flags = kItem | kFixed},
     FIELD_INT(audiooutappflag, kWrite)},
};
// M = FieldCount(kItems) = 12, the same as the number of rows, because every profile row fills a
// field.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace profiles

namespace video_source {
using R = VideoSourceRecord;
// Nine rows, all with fields. Width and height take their defaults from the preprocessor values
// through ORVEX_TEXT_OF and their upper bounds from kVideoSourceMaxWidth/Height. Actualmodulation,
// videostatus and flag have flags 0, so SetConfig skips them while reads still fill them.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    {{.name = "standard", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"VideoInStandard", "VideoInStandardStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(standard, kWrite)},
    {{.name = "width", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_WIDTH), .params = {320, kVideoSourceMaxWidth}, .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(width, kWrite)},
    {{.name = "height", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_HEIGHT), .params = {240, kVideoSourceMaxHeight}, .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(height, kWrite)},
    {{.name = "framerate", .type = VT_INTEGER, .value = "30", .params = {1, 30}, .access = kReadOnly, .flags = kStatus | kFixed},
     FIELD_INT(framerate, kWrite)},
    {{.name = "modulation", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"VideoSourceModulation", "VideoSourceModulationStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(modulation, kWrite)},
    {{.name = "actualmodulation", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"VideoSourceActualModulation", "VideoSourceActualModulationStr"}, .access = kReadOnly, .flags = kStatus},
     FIELD_INT(actualmodulation, 0)},
    {{.name = "videostatus", .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kReadOnly, .flags = kStatus},
     FIELD_INT(videostatus, 0)},
    {{.name = "flag", .type = VT_NONE, .value = "1", .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(flag, 0)},
};
// Nine fields, sorted into VideoSourceRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace video_source

namespace video_source_cfg {
using R = VideoSourceCfgRecord;
// 24 rows, all with fields. The token row from ONVIF_TOKEN, flag and maxframe have flags 0; the
// other 21 are written by SetConfig. The width and height rows (bndw, bndh, refwidth, refheight)
// share the video source's default and maximum, so a bound can never exceed the source.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    ONVIF_NAME,
    {{.name = "sourcetoken", .type = VT_GROUP_STRING, .params = {"VideoSourceToken"}, .access = kReadWrite, .flags = kItem | kFixed},
     FIELD_TEXT(sourcetoken, kWrite)},
    {{.name = "bndx", .type = VT_INTEGER, .value = "0", .params = {0, 1103}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bndx, kWrite)},
    {{.name = "bndy", .type = VT_INTEGER, .value = "0", .params = {0, 687}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bndy, kWrite)},
    {{.name = "bndw", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_WIDTH), .params = {320, kVideoSourceMaxWidth}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bndw, kWrite)},
    {{.name = "bndh", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_HEIGHT), .params = {240, kVideoSourceMaxHeight}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bndh, kWrite)},
    {{.name = "imprinttimestamp", .type = VT_INTEGER, .value = "0", .params = {0, 2}, .access = kReadOnly | kAccessPeer, .flags = kItem},
     FIELD_INT(imprinttimestamp, kWrite)},
    {{.name = "text", .type = VT_UTF8, .params = {0, 50, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly | kAccessPeer, .flags = kItem},
     FIELD_TEXT(text, kWrite)},
    {{.name = "codepage", .type = VT_STRING, .value = "utf-8", .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly | kAccessPeer, .flags = kItem},
     FIELD_TEXT(codepage, kWrite)},
    {{.name = "osdx", .type = VT_INTEGER, .value = "0", .params = {0, 400}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(osdx, kWrite)},
    {{.name = "osdy", .type = VT_INTEGER, .value = "0", .params = {0, 300}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(osdy, kWrite)},
    {{.name = "date", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
     FIELD_INT(date, kWrite)},
    {{.name = "time", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
     FIELD_INT(time, kWrite)},
    {{.name = "refwidth", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_WIDTH), .params = {320, kVideoSourceMaxWidth}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(refwidth, kWrite)},
    {{.name = "refheight", .type = VT_INTEGER, .value = ORVEX_TEXT_OF(ORVEX_VIDEOSOURCE_MAX_HEIGHT), .params = {240, kVideoSourceMaxHeight}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(refheight, kWrite)},
    {{.name = "osdmaptext", .type = VT_STRING, .params = {0, 72}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(osdmaptext, kWrite)},
    {{.name = "enablebitmaposd", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(enablebitmaposd, kWrite)},
    {{.name = "flag", .type = VT_NONE, .value = "1", .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(flag, 0)},
    {{.name = "maxframe", .type = VT_NONE, .value = "60", .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(maxframe, 0)},
    {{.name = "corridor", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"VideoSourceCorridorMode", "VideoSourceCorridorModeStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(corridor, kWrite)},
    {{.name = "fovmode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"VideoSourceFOV", "VideoSourceFOVStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(fovmode, kWrite)},
    // The source's OSD configurations: the list of their tokens, and one item
    // per configuration naming its section.
    {{.name = "osdcfgtoken", .type = VT_ASSIGN_STRING, .params = {"OSDConfigToken01"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(osdcfgtoken, kWrite)},
    {{.name = "osdcfgtoken01", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(osdcfgtoken01, kWrite)},
};
// 24 fields. The osdcfgtoken list and the osdcfgtoken01 item are separate members, so each is read
// and written on its own.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace video_source_cfg

namespace video_encoder {
using R = VideoEncoderRecord;
// 21 catalogue rows plus 2 derived fields. Six rows (encinterval, ratecontrol, codecprofileh264,
// codecprofileh265, mlstatus, flag) have flags 0 and are read but not written. The multicast rows
// are spelled out rather than taken from MULTICAST_STREAM because their record members carry other
// names (multicastAddress for "mlip"); the item names still come from the rows. Its default port
// is 5556.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    ONVIF_NAME,
    {{.name = "encoding", .type = VT_ASSIGN_INTEGER, .params = {"VideoEncoderEncoding", "VideoEncoderEncodingStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(encoding, kWrite)},
    {{.name = "resolutionidx", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"VideoEncoderResolutionList"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(resolutionIdx, kWrite)},
    {{.name = "quality", .type = VT_ASSIGN_INTEGER, .value = "3", .params = {"VideoEncoderQuality", "VideoEncoderQualityStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(quality, kWrite)},
    {{.name = "frameratelimit", .type = VT_INTEGER, .value = "30", .params = {1, 30}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(frameRateLimit, kWrite)},
    {{.name = "encinterval", .type = VT_INTEGER, .value = "1", .params = {1, 60}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(encInterval, 0)},
    {{.name = "bitratelimit", .type = VT_INTEGER, .value = "4000", .params = {400, 20000}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bitrateLimit, kWrite)},
    {{.name = "gov", .type = VT_INTEGER, .value = "15", .params = {1, 90}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(gov, kWrite)},
    {{.name = "ratecontrol", .type = VT_INTEGER, .value = "2", .params = {1, 2}, .access = kReadWrite, .flags = kItem | kStatus},
     FIELD_INT(rateControl, 0)},
    {{.name = "codecprofileh264", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"VideoEncoderProfileH264", "VideoEncoderProfileH264Str"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(codecProfileH264, 0)},
    {{.name = "codecprofileh265", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"VideoEncoderProfileH265", "VideoEncoderProfileH265Str"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(codecProfileH265, 0)},
    {{.name = "mlip", .type = VT_MULTICAST_IP, .value = "239.127.0.100", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(multicastAddress, kWrite)},
    {{.name = "mlport", .type = VT_LOCAL_UDP_PORT, .value = "5556", .params = {1024, 65534}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(multicastPort, kWrite)},
    {{.name = "mlttl", .type = VT_INTEGER, .value = "128", .params = {1, 255}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(multicastTtl, kWrite)},
    {{.name = "mlautostart", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(multicastAutoStart, kWrite)},
    {{.name = "sessiontimeout", .type = VT_INTEGER, .value = "60", .params = {15, 90}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(sessionTimeout, kWrite)},
    {{.name = "mluserdata", .type = VT_BOOLEAN, .value = "1", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(multicastUserData, kWrite)},
    {{.name = "mlstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},
     FIELD_INT(multicastStatus, 0)},
    {{.name = "enablesignature", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(enableSignature, kWrite)},
    {{.name = "flag", .type = VT_NONE, .value = "1", .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(flag, 0)},
    // Computed from the resolution index and the source's modulation.
    {{}, ORVEX_DERIVED_FIELD(R, width, "width")},
    {{}, ORVEX_DERIVED_FIELD(R, height, "height")},
};
// 23 fields in all. The two derived ones have kind Derived, so they are printed under their labels
// but neither read nor written.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace video_encoder

namespace audio_source {
using R = AudioSourceRecord;
// Five rows. Channel has flags 0, so it is only read. Inputtype, inputlevel and mute carry kWrite.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    {{.name = "channel", .type = VT_INTEGER, .value = "1", .params = {1, 2}, .access = kReadOnly, .flags = kItem},
     FIELD_INT(channel, 0)},
    {{.name = "inputtype", .type = VT_ASSIGN_INTEGER, .params = {"AudioSourceInputType", "AudioSourceInputTypeStr"}, .access = kReadOnly | kAccessPeer, .flags = kItem | kFixed},
     FIELD_INT(inputtype, kWrite)},
    {{.name = "inputlevel", .type = VT_INTEGER, .value = "5", .params = {0, 10}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(inputlevel, kWrite)},
    {{.name = "mute", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(mute, kWrite)},
};
// Five fields in AudioSourceRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace audio_source

namespace audio_source_cfg {
using R = AudioSourceCfgRecord;
// Three rows. The token is fixed and not written, while sourcetoken and name carry kWrite.
// Sourcetoken may be empty (kMayBeEmpty).
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    {{.name = "sourcetoken", .type = VT_ASSIGN_STRING, .params = {"AudioSourceToken"}, .access = kReadOnly, .flags = kItem | kFixed, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(sourcetoken, kWrite)},
    ONVIF_NAME,
};
// Three fields. The sort places name by its record offset, even though it stands last in the
// catalogue.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace audio_source_cfg

namespace audio_encoder {
using R = AudioEncoderRecord;
// 13 rows: token, name, encoding, the ULaw bitrate and sample rate, six multicast rows with port
// 5572 and a 60-second session time-out, then the AAC bitrate and sample rate. Only token and
// mlstatus are not written.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    ONVIF_NAME,
    {{.name = "encoding", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"AudioEncoderEncoding", "AudioEncoderEncodingStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(encoding, kWrite)},
    {{.name = "bitrate", .type = VT_ASSIGN_INTEGER, .value = "64000", .params = {"AudioEncoderBitRateULaw"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bitrate, kWrite)},
    {{.name = "samplerate", .type = VT_ASSIGN_INTEGER, .value = "8000", .params = {"AudioEncoderSampleRateULaw"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(samplerate, kWrite)},
    MULTICAST_STREAM("5572", "60"),
    {{.name = "bitrateaac", .type = VT_ASSIGN_INTEGER, .value = "64000", .params = {"AudioEncoderBitRateAAC"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(bitrateaac, kWrite)},
    {{.name = "samplerateaac", .type = VT_ASSIGN_INTEGER, .value = "8000", .params = {"AudioEncoderSampleRateAAC"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(samplerateaac, kWrite)},
};
// 13 fields in AudioEncoderRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace audio_encoder

namespace metadata {
using R = MetadataRecord;
// 18 rows: token, name, filter file, three booleans, three event filters, three event policies and
// the six multicast rows. The session time-out default is 15, the lowest value its 15..90 range
// allows, and the port is 5588. As with the other multicast rows, mlstatus has no access and is
// not written.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    ONVIF_NAME,
    {{.name = "filterfile", .type = VT_FILE, .params = {0, 104, "OnvifTokenString"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(filterfile, kWrite)},
    {{.name = "analytics", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(analytics, kWrite)},
    {{.name = "ptzfilerstatus", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(ptzfilerstatus, kWrite)},
    {{.name = "ptzfilerposition", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(ptzfilerposition, kWrite)},
    {{.name = "evntfilter01", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntfilter01, kWrite)},
    {{.name = "evntfilter02", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntfilter02, kWrite)},
    {{.name = "evntfilter03", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntfilter03, kWrite)},
    {{.name = "evntpolicy01", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntpolicy01, kWrite)},
    {{.name = "evntpolicy02", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntpolicy02, kWrite)},
    {{.name = "evntpolicy03", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(evntpolicy03, kWrite)},
    MULTICAST_STREAM("5588", "15"),
};
// 18 fields in MetadataRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace metadata

namespace analytics {
using R = AnalyticsRecord;
// One analytics rule, numbered NN.
#define ANALYTICS_RULE(NN)                                                                                    \
  MediaItem{{.name = "ruletype" #NN, .type = VT_ASSIGN_STRING, .params = {"AnalyticsRulesType"},              \
             .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},                                \
            FIELD_TEXT(ruletype##NN, kWrite)},                                                                \
  MediaItem{{.name = "rulename" #NN, .type = VT_STRING, .params = {0, 60}, .access = kReadWrite, .flags = kItem}, \
            FIELD_TEXT(rulename##NN, kWrite)},                                                                \
  MediaItem{{.name = "motionregiontoken" #NN, .type = VT_ASSIGN_STRING, .params = {"MotionWindowToken_1"},    \
             .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},                                \
            FIELD_TEXT(motionregiontoken##NN, kWrite)}
// 3 + 3 × 3 = 12 rows. ANALYTICS_RULE(01) gives the item "ruletype01" by joining the literals
// "ruletype" and "01". It gives the member ruletype01 by token pasting, so item and member names
// stay in step. Sourcetoken is fixed and not written; the rule's type and region token may be
// empty.
constexpr MediaItem kItems[] = {
    ONVIF_TOKEN,
    {{.name = "sourcetoken", .type = VT_STRING, .params = {0, 104, "OnvifTokenString"}, .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_TEXT(sourcetoken, 0)},
    ONVIF_NAME,
    ANALYTICS_RULE(01),
    ANALYTICS_RULE(02),
    ANALYTICS_RULE(03),
};
// 12 fields in AnalyticsRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace analytics

namespace image_setting {
using R = OsdConfigRecord;
// 17 catalogue rows but 14 fields. Fgcolor, bgcolor and bgspan have no member in OsdConfigRecord,
// so FieldsOf drops them and the accessor never reads, prints or writes them. Sourcecfgtoken is
// fixed and not written. The record type is OsdConfigRecord, the record of one OSD configuration.
constexpr MediaItem kItems[] = {
    {{.name = "name", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraProfileNameSpace"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(name, kWrite)},
    {{.name = "token", .type = VT_ASSIGN_STRING, .params = {"OSDConfigToken01"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
     FIELD_TEXT(token, kWrite)},
    {{.name = "sourcecfgtoken", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_TEXT(sourcecfgtoken, 0)},
    {{.name = "type", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"OSDType", "OSDTypeStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(type, kWrite)},
    {{.name = "display", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"OSDDisplayMode", "OSDDisplayModeStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(display, kWrite)},
    {{.name = "position", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"OSDPosition", "OSDPositionStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(position, kWrite)},
    {{.name = "posx", .type = VT_INTEGER, .value = "0", .params = {0, 100}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(posx, kWrite)},
    {{.name = "posy", .type = VT_INTEGER, .value = "0", .params = {0, 100}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(posy, kWrite)},
    {{.name = "fgcolor", .type = VT_NONE, .value = "FFFFFF", .access = kReadOnly, .flags = kItem | kFixed}},
    {{.name = "bgcolor", .type = VT_NONE, .value = "FFFFFF", .access = kReadOnly, .flags = kItem | kFixed}},
    {{.name = "bgspan", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem}},
    {{.name = "dateformat", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"OSDDateFormat", "OSDDateFormatStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(dateformat, kWrite)},
    {{.name = "timeformat", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"OSDTimeFormat", "OSDTimeFormatStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(timeformat, kWrite)},
    {{.name = "showdate", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(showdate, kWrite)},
    {{.name = "showtime", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(showtime, kWrite)},
    {{.name = "showtext", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(showtext, kWrite)},
    {{.name = "text", .type = VT_UTF8, .params = {0, 50, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(text, kWrite)},
};
// 14 fields, fewer than the rows because of the three field-less rows.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace image_setting

namespace privacy_mask {
using R = PrivacyMaskRecord;
// Every privacy mask row, including the enable, sourcecfgtoken and count rows, carries this class
// word. It is the same value cam_tamper and motion_detect use through kClass4.
constexpr uint32_t kPrivacyMaskClass = kClass4;
// One privacy mask, numbered NN.
#define PRIVACY_MASK(NN)                                                                                       \
  MediaItem{{.name = "maskenable" #NN, .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem,    \
             .classWord = kPrivacyMaskClass},                                                                  \
            FIELD_INT(maskenable##NN, kWrite)},                                                                \
  MediaItem{{.name = "maskleft" #NN, .type = VT_INTEGER, .value = "112", .params = {0, kVideoSourceMaxWidth}, .access = kReadWrite, \
             .flags = kItem, .classWord = kPrivacyMaskClass},                                                  \
            FIELD_INT(maskleft##NN, kWrite)},                                                                  \
  MediaItem{{.name = "masktop" #NN, .type = VT_INTEGER, .value = "100", .params = {0, kVideoSourceMaxHeight}, .access = kReadWrite, \
             .flags = kItem, .classWord = kPrivacyMaskClass},                                                  \
            FIELD_INT(masktop##NN, kWrite)},                                                                   \
  MediaItem{{.name = "maskwidth" #NN, .type = VT_INTEGER, .value = "112", .params = {1, kVideoSourceMaxWidth}, .access = kReadWrite, \
             .flags = kItem, .classWord = kPrivacyMaskClass},                                                  \
            FIELD_INT(maskwidth##NN, kWrite)},                                                                 \
  MediaItem{{.name = "maskheight" #NN, .type = VT_INTEGER, .value = "100", .params = {1, kVideoSourceMaxHeight},                \
             .access = kReadWrite, .flags = kItem, .classWord = kPrivacyMaskClass},                            \
            FIELD_INT(maskheight##NN, kWrite)}
// 3 + 5 × 3 = 18 rows. Enable and every mask item are written; sourcecfgtoken and count have flags
// 0. A mask defaults to left 112, top 100 and size 112 × 100. Width and height must be at least 1,
// while left and top may be 0.
constexpr MediaItem kItems[] = {
    {{.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kPrivacyMaskClass},
     FIELD_INT(enable, kWrite)},
    {{.name = "sourcecfgtoken", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem, .classWord = kPrivacyMaskClass},
     FIELD_TEXT(sourcecfgtoken, 0)},
    {{.name = "count", .type = VT_INTEGER, .value = "3", .params = {1, 3}, .access = kReadOnly | kAccessPeer, .flags = kItem, .classWord = kPrivacyMaskClass},
     FIELD_INT(count, 0)},
    PRIVACY_MASK(01),
    PRIVACY_MASK(02),
    PRIVACY_MASK(03),
};
// 18 fields in PrivacyMaskRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace privacy_mask

namespace seq_snapshot_event {
using R = SeqSnapshotEventRecord;
// The server items of a file transfer (FTP or SFTP, item prefix P): whether
// it is on, the server, its port (default PORT) and the login and folder.
#define FILE_TRANSFER_SERVER(P, PORT)                                                                          \
  MediaItem{{.name = #P "enable", .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kReadWrite,       \
             .flags = kItem},                                                                                  \
            FIELD_INT(P##enable, kWrite)},                                                                     \
  MediaItem{{.name = #P "serverip", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem},  \
            FIELD_TEXT(P##serverip, kWrite)},                                                                  \
  MediaItem{{.name = #P "port", .type = VT_REMOTE_TCP_PORT, .value = PORT, .params = {1, 65535},                  \
             .access = kReadWrite, .flags = kItem},                                                            \
            FIELD_INT(P##port, kWrite)},                                                                       \
  MediaItem{{.name = #P "username", .type = VT_STRING, .params = {0, 16, "BasicString", "ExtraUsernameString"},   \
             .access = kReadWrite, .flags = kItem},                                                            \
            FIELD_TEXT(P##username, kWrite)},                                                                  \
  MediaItem{{.name = #P "password", .type = VT_STRING, .params = {0, 16, "BasicString", "ExtraPasswordString"},   \
             .access = kReadWrite, .flags = kItem},                                                            \
            FIELD_TEXT(P##password, kWrite | kSecret)},                                                        \
  MediaItem{{.name = #P "folder", .type = VT_STRING, .params = {0, 60, "BasicString", "ExtraFolderString"},       \
             .access = kReadWrite, .flags = kItem},                                                            \
            FIELD_TEXT(P##folder, kWrite)}
// 48 rows, all with fields: eleven schedule and mail rows, six per file-transfer server plus their
// extra ftp/sftp rows, the schedule mode, and seven enable, begin and end rows.
// FILE_TRANSFER_SERVER(ftp, "21") stringizes its prefix into items such as "ftpport" and pastes it
// into members such as ftpport. The mail and server passwords carry kSecret, so Print shows "***".
// The end times default one minute after the begin times. Only the name row (no access, range
// 0..1) is not written.
constexpr MediaItem kItems[] = {
    {{.name = "profiletoken", .type = VT_ASSIGN_STRING, .value = "profile01", .params = {"ProfilePublicToken"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(profiletoken, kWrite)},
    {{.name = "duration", .type = VT_INTEGER, .value = "1", .params = {1, 30}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(duration, kWrite)},
    {{.name = "enable", .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(enable, kWrite)},
    {{.name = "name", .type = VT_STRING, .params = {0, 1}, .access = kNoAccess, .flags = kItem | kFixed},
     FIELD_TEXT(name, 0)},
    {{.name = "mailenable", .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(mailenable, kWrite)},
    {{.name = "mailsecurity", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"SeqSnapshotSMTPSMode", "SeqSnapshotSMTPSModeStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(mailsecurity, kWrite)},
    {{.name = "mailserver", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(mailserver, kWrite)},
    {{.name = "mailto", .type = VT_EMAIL_STRING, .params = {0, 80}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(mailto, kWrite)},
    {{.name = "mailusername", .type = VT_STRING, .params = {0, 80, "BasicString", "ExtraUsernameString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(mailusername, kWrite)},
    {{.name = "mailpassword", .type = VT_STRING, .params = {0, 80, "BasicString", "ExtraPasswordString"}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(mailpassword, kWrite | kSecret)},
    {{.name = "mailreturn", .type = VT_EMAIL_STRING, .params = {0, 80}, .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(mailreturn, kWrite)},
    FILE_TRANSFER_SERVER(ftp, "21"),
    {{.name = "ftppasvmode", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(ftppasvmode, kWrite)},
    {{.name = "ftpconnectiontimeout", .type = VT_INTEGER, .value = "10", .params = {10, 300}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(ftpconnectiontimeout, kWrite)},
    FILE_TRANSFER_SERVER(sftp, "22"),
    {{.name = "sftpconnectiontimeout", .type = VT_INTEGER, .value = "10", .params = {10, 300}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(sftpconnectiontimeout, kWrite)},
    {{.name = "all", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"SeqSnapshotScheduleMode", "SeqSnapshotScheduleModeStr"}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(all, kWrite)},
    {{.name = "sunenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(sunenable, kWrite)},
    {{.name = "monenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(monenable, kWrite)},
    {{.name = "tueenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(tueenable, kWrite)},
    {{.name = "wedenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(wedenable, kWrite)},
    {{.name = "thuenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(thuenable, kWrite)},
    {{.name = "frienable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(frienable, kWrite)},
    {{.name = "satenable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(satenable, kWrite)},
    {{.name = "sunbegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(sunbegin, kWrite)},
    {{.name = "monbegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(monbegin, kWrite)},
    {{.name = "tuebegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(tuebegin, kWrite)},
    {{.name = "wedbegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(wedbegin, kWrite)},
    {{.name = "thubegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(thubegin, kWrite)},
    {{.name = "fribegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(fribegin, kWrite)},
    {{.name = "satbegin", .type = VT_TIME_HM_24, .value = "00:00", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(satbegin, kWrite)},
    {{.name = "sunend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(sunend, kWrite)},
    {{.name = "monend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(monend, kWrite)},
    {{.name = "tueend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(tueend, kWrite)},
    {{.name = "wedend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(wedend, kWrite)},
    {{.name = "thuend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(thuend, kWrite)},
    {{.name = "friend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(friend_, kWrite)},
    {{.name = "satend", .type = VT_TIME_HM_24, .value = "00:01", .access = kReadWrite, .flags = kItem},
     FIELD_TEXT(satend, kWrite)},
};
// 48 fields. The row "friend" fills the member friend_, since a member cannot be named by the
// keyword; the printed and written item name is still "friend".
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace seq_snapshot_event

namespace cam_tamper {
using R = CamTamperRecord;
// The source configuration's token is the video source configuration's of
// the same id (set when the catalogue is built).
constexpr MediaItem kItems[] = {
    {{.name = "sourcecfgtoken", .type = VT_STRING, .value = "NotDefine~~", .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_TEXT(sourcecfgtoken, 0)},
    {{.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(enable, kWrite)},
    {{.name = "sensitivitylevel", .type = VT_INTEGER, .value = "5", .params = {1, 10}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(sensitivitylevel, kWrite)},
    {{.name = "tamduration", .type = VT_INTEGER, .value = "5", .params = {5, 10}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(tamduration, kWrite)},
    {{.name = "displaymode", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(displaymode, kWrite)},
    {{.name = "runningmessage", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite | kAccessPeer, .flags = kItem, .classWord = kClass4},
     FIELD_INT(runningmessage, kWrite)},
    {{.name = "tamperstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},
     FIELD_INT(tamperstatus, 0)},
    {{.name = "tampertrigger", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},
     FIELD_INT(tampertrigger, 0)},
    {{.name = "cameratamper", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},
     FIELD_INT(cameratamper, 0)},
    {{.name = "learnstatus", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem},
     FIELD_INT(learnstatus, 0)},
};
// Ten fields. Only enable, sensitivitylevel, tamduration, displaymode and runningmessage are
// written. Sourcecfgtoken is read-write in the catalogue but has flags 0, so SetConfig leaves it
// alone. The four status rows have no access and no class word.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace cam_tamper

namespace pre_alarm {
using R = PreAlarmRecord;
// Five rows. Enable, port and encoderidx are written; stop (a status row) and multiviewflag are
// only read. The encoder index is 1..4, the same as the video encoder module's count of four.
constexpr MediaItem kItems[] = {
    {{.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
     FIELD_INT(enable, kWrite)},
    {{.name = "port", .type = VT_LOCAL_TCP_PORT, .value = "1128", .params = {1024, 65534}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(port, kWrite)},
    {{.name = "encoderidx", .type = VT_INTEGER, .value = "1", .params = {1, 4}, .access = kReadWrite, .flags = kItem},
     FIELD_INT(encoderidx, kWrite)},
    {{.name = "stop", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite | kAccessPeer, .flags = kStatus},
     FIELD_INT(stop, 0)},
    {{.name = "multiviewflag", .type = VT_NONE, .value = "1", .access = kReadOnly, .flags = kItem | kFixed},
     FIELD_INT(multiviewflag, 0)},
};
// Five fields in PreAlarmRecord order.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace pre_alarm

namespace motion_detect {
using R = MotionDetectRecord;
// One motion window, numbered NN; its token's default is the window's
// default token (set when the catalogue is built).
#define MOTION_WINDOW(NN)                                                                                      \
  MediaItem{{.name = "wintoken" #NN, .type = VT_STRING, .params = {0, 104, "OnvifTokenString"}, .access = kReadOnly, \
             .flags = kItem | kFixed},                                                                           \
            FIELD_TEXT(wintoken##NN, 0)},                                                                    \
  MediaItem{{.name = "winenable" #NN, .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem,     \
             .classWord = kClass4},                                                                            \
            FIELD_INT(winenable##NN, kWrite)},                                                               \
  MediaItem{{.name = "winname" #NN, .type = VT_STRING, .params = {0, 40, "BasicString", "ExtraBasicString"},      \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_TEXT(winname##NN, kWrite)},                                                                \
  MediaItem{{.name = "winleft" #NN, .type = VT_INTEGER, .value = "100", .params = {0, kVideoSourceMaxWidth},       \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_INT(winleft##NN, kWrite)},                                                                 \
  MediaItem{{.name = "wintop" #NN, .type = VT_INTEGER, .value = "100", .params = {0, kVideoSourceMaxHeight},       \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_INT(wintop##NN, kWrite)},                                                                  \
  MediaItem{{.name = "winwidth" #NN, .type = VT_INTEGER, .value = "100", .params = {32, kVideoSourceMaxWidth},     \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_INT(winwidth##NN, kWrite)},                                                                \
  MediaItem{{.name = "winheight" #NN, .type = VT_INTEGER, .value = "100", .params = {32, kVideoSourceMaxHeight},   \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_INT(winheight##NN, kWrite)},                                                               \
  MediaItem{{.name = "winobjsize" #NN, .type = VT_INTEGER, .value = "80", .params = {1, 100},                     \
             .access = kReadWrite, .flags = kItem, .classWord = kClass4},                                      \
            FIELD_INT(winobjsize##NN, kWrite)},                                                              \
  MediaItem{{.name = "winalarm" #NN, .type = VT_BOOLEAN, .value = "0", .params = {0, 1}, .access = kNoAccess,     \
             .flags = kItem | kStatus, .classWord = kClass4},                                                  \
            FIELD_INT(winalarm##NN, 0)}
// Each MOTION_WINDOW gives nine rows. Its token (fixed) and its alarm (no access) are only read,
// and the other seven are written. Window width and height must be at least 32, and the object
// size is 1..100. Every row here except the window tokens carries kClass4.
constexpr MediaItem kItems[] = {
    {{.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(enable, kWrite)},
    {{.name = "showalert", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(showalert, kWrite)},
    {{.name = "sourcecfgtoken", .type = VT_STRING, .value = "videoSrcCfg01", .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem, .classWord = kClass4},
     FIELD_TEXT(sourcecfgtoken, 0)},
    {{.name = "winsensitivity", .type = VT_INTEGER, .value = "1", .params = {1, 5}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(winsensitivity, kWrite)},
    {{.name = "winsensitivityo", .type = VT_INTEGER, .value = "0", .params = {0, 100}, .access = kReadWrite, .flags = kItem, .classWord = kClass4},
     FIELD_INT(winsensitivityo, kWrite)},
    MOTION_WINDOW(01),
    MOTION_WINDOW(02),
    MOTION_WINDOW(03),
};
// The configuration's five items, then nine per window.
static_assert(std::size(kItems) == 5 + 9 * kMotionWindows);
// 5 + 9 × 3 = 32 fields, one for each row, since each motion detection row fills a member.
constexpr auto kFields = FieldsOf<FieldCount(kItems)>(kItems);
}  // namespace motion_detect

#undef MOTION_WINDOW
#undef FILE_TRANSFER_SERVER
#undef ANALYTICS_RULE
#undef PRIVACY_MASK
#undef MULTICAST_STREAM
#undef ONVIF_TOKEN
#undef ONVIF_NAME
#undef FIELD_TEXT
#undef FIELD_INT
#undef ORVEX_TEXT_OF
#undef ORVEX_TEXT_OF_

// Compilation fails if any module maps two rows to the same record member. The check covers all
// fifteen field tables defined above, so a row added with a copied member name is caught before it
// can silently overwrite another item.
static_assert(Distinct(profiles::kFields) && Distinct(video_source::kFields) && Distinct(video_source_cfg::kFields) &&
              Distinct(video_encoder::kFields) && Distinct(audio_source::kFields) &&
              Distinct(audio_source_cfg::kFields) && Distinct(audio_encoder::kFields) && Distinct(metadata::kFields) &&
              Distinct(analytics::kFields) && Distinct(image_setting::kFields) && Distinct(privacy_mask::kFields) &&
              Distinct(seq_snapshot_event::kFields) && Distinct(cam_tamper::kFields) && Distinct(pre_alarm::kFields) &&
              Distinct(motion_detect::kFields));
// The video encoder's element table: the section, then every field but the
// two it computes.
static_assert(video_encoder::kFields.size() - 2 + 1 == VIDEOENCODERLIB_ELEMENT_COUNT);

}  // namespace

// clang-format off
constexpr MediaModule kProfilesModule{
    {NamingModule::Profiles, sizeof(ProfileRecord), profiles::kFields, PROFILELIB_CONFIG_ACCESS_FAILED, false, nullptr},
    profiles::kItems, kProfileSections,
    ProfileLib_GetDefaultSectionNameById, ProfileLib_GetDefaultTokenNameById, ProfileLib_GetDefaultNameById};
// Per module: the accessor's table (naming row, record size, fields, failure code, whether
// SetConfig logs the failed item, after-read hook), then the catalogue rows, the id count and the
// default section, token and name functions. The video source has one id and no default-name
// function.
constexpr MediaModule kVideoSourceModule{
    {NamingModule::VideoSource, sizeof(VideoSourceRecord), video_source::kFields, VIDEOSOURCELIB_INVALID, false, nullptr},
    video_source::kItems, 1,
    VideoSourceLib_GetDefaultSectionNameById, VideoSourceLib_GetDefaultTokenNameById, nullptr};
// Its count is taken from the video source module, so there is one source configuration per video
// source.
constexpr MediaModule kVideoSourceCfgModule{
    {NamingModule::VideoSourceCfg, sizeof(VideoSourceCfgRecord), video_source_cfg::kFields, VIDEOSOURCECFGLIB_INVALID, false, nullptr},
    video_source_cfg::kItems, kVideoSourceModule.count,
    VideoSourceCfgLib_GetDefaultSectionNameById, VideoSourceCfgLib_GetDefaultTokenNameById, VideoSourceCfgLib_GetDefaultNameById};
// The accessor's table of the video encoder adds the resolution translation (VideoEncoderLib.cpp).
constexpr MediaModule kVideoEncoderModule{
    {NamingModule::VideoEncoder, sizeof(VideoEncoderRecord), video_encoder::kFields, VIDEOENCODERLIB_SUCCESS + 2, true, nullptr},
    video_encoder::kItems, 4,
    VideoEncoderLib_GetDefaultSectionNameById, VideoEncoderLib_GetDefaultTokenNameById, VideoEncoderLib_GetDefaultNameById};
// One audio source; like the video source it gives no default-name function.
constexpr MediaModule kAudioSourceModule{
    {NamingModule::AudioSource, sizeof(AudioSourceRecord), audio_source::kFields, AUDIOSOURCELIB_INVALID, false, nullptr},
    audio_source::kItems, 1,
    AudioSourceLib_GetDefaultSectionNameById, AudioSourceLib_GetDefaultTokenNameById, nullptr};
// Its count follows the audio source module, giving one configuration per source.
constexpr MediaModule kAudioSourceCfgModule{
    {NamingModule::AudioSourceCfg, sizeof(AudioSourceCfgRecord), audio_source_cfg::kFields, AUDIOSOURCECFGLIB_INVALID, false, nullptr},
    audio_source_cfg::kItems, kAudioSourceModule.count,
    AudioSourceCfgLib_GetDefaultSectionNameById, AudioSourceCfgLib_GetDefaultTokenNameById, AudioSourceCfgLib_GetDefaultNameById};
// One audio encoder, failing with AUDIOENCODERLIB_INVALID. Failed items are not logged, because
// only the video encoder sets logFailedItem.
constexpr MediaModule kAudioEncoderModule{
    {NamingModule::AudioEncoder, sizeof(AudioEncoderRecord), audio_encoder::kFields, AUDIOENCODERLIB_INVALID, false, nullptr},
    audio_encoder::kItems, 1,
    AudioEncoderLib_GetDefaultSectionNameById, AudioEncoderLib_GetDefaultTokenNameById, AudioEncoderLib_GetDefaultNameById};
// One metadata configuration, with all three default naming functions.
constexpr MediaModule kMetadataModule{
    {NamingModule::Metadata, sizeof(MetadataRecord), metadata::kFields, METADATALIB_INVALID, false, nullptr},
    metadata::kItems, 1,
    MetadataLib_GetDefaultSectionNameById, MetadataLib_GetDefaultTokenNameById, MetadataLib_GetDefaultNameById};
// One analytics configuration, with all three default naming functions.
constexpr MediaModule kAnalyticsModule{
    {NamingModule::Analytics, sizeof(AnalyticsRecord), analytics::kFields, ANALYTICSLIB_INVALID, false, nullptr},
    analytics::kItems, 1,
    AnalyticsLib_GetDefaultSectionNameById, AnalyticsLib_GetDefaultTokenNameById, AnalyticsLib_GetDefaultNameById};
// One id per OSD configuration, so the count is the video source count times kOsdConfigsPerSource.
// Its section names come from the configuration's own default-section function. Its failure code
// is the access-failed code rather than an invalid code.
constexpr MediaModule kImageSettingModule{
    {NamingModule::ImageSetting, sizeof(OsdConfigRecord), image_setting::kFields, IMAGESETTINGLIB_CONFIG_ACCESS_FAILED, false, nullptr},
    image_setting::kItems, kVideoSourceModule.count * kOsdConfigsPerSource,
    ImageSettingLib_GetConfigDefaultSectionNameById, ImageSettingLib_GetDefaultTokenNameById, nullptr};
// One privacy mask section. Only a default section name is given, with no token or name function.
constexpr MediaModule kPrivacyMaskModule{
    {NamingModule::PrivacyMask, sizeof(PrivacyMaskRecord), privacy_mask::kFields, PRIVACYMASKLIB_INVALID, false, nullptr},
    privacy_mask::kItems, 1,
    PrivacyMaskLib_GetDefaultSectionNameById, nullptr, nullptr};
// One sequential-snapshot section, with default section and name functions but no token function.
constexpr MediaModule kSeqSnapshotEventModule{
    {NamingModule::SeqSnapshotEvent, sizeof(SeqSnapshotEventRecord), seq_snapshot_event::kFields, SEQSNAPSHOTLIB_INVALID, false, nullptr},
    seq_snapshot_event::kItems, 1,
    SeqSnapshotLib_GetDefaultSectionNameById, nullptr, SeqSnapshotLib_GetDefaultNameById};
// kCamTamperSections ids, naming only their sections.
constexpr MediaModule kCamTamperModule{
    {NamingModule::CamTamper, sizeof(CamTamperRecord), cam_tamper::kFields, CAMERATAMPERLIB_INVALID, false, nullptr},
    cam_tamper::kItems, kCamTamperSections,
    CameraTamperLib_GetDefaultSectionNameById, nullptr, nullptr};
// One pre-alarm section with only a default section-name function.
constexpr MediaModule kPreAlarmModule{
    {NamingModule::PreAlarm, sizeof(PreAlarmRecord), pre_alarm::kFields, PREALARMLIB_INVALID, false, nullptr},
    pre_alarm::kItems, 1,
    PreAlarmLib_GetDefaultSectionNameById, nullptr, nullptr};
// One motion detection section; like pre_alarm it gives only a section-name function, and no
// module here sets an after-read hook.
constexpr MediaModule kMotionDetectModule{
    {NamingModule::MotionDetect, sizeof(MotionDetectRecord), motion_detect::kFields, MOTIONDETECTIONLIB_INVALID, false, nullptr},
    motion_detect::kItems, 1,
    MotionDetectionLib_GetDefaultSectionNameById, nullptr, nullptr};
// clang-format on

}  // namespace orvex::media

