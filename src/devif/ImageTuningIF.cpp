// ImageTuningIF: the interface table with its entry points, and the VadadoVa
// implementation of SetParam, which applies an image tuning record as a
// sequence of asc_host (target 2) and streamer (target 1) commands, sending
// only the steps whose fields changed since the last full apply.
#define ORVEX_MODULE "ImageTuningIF"
#include "orvex/ImageTuningIF.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "devif/Composer.h"
#include "devif/CorridorMode.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/ShmFunc.h"

using namespace orvex::devif;  // the composer helpers, and the option letters of asc_host and the streamer

namespace {

// The dispatch table, filled once by `ImageTuningIF_Initial`; `Call` goes through its slots.
ImageTuningIF g_table{};
bool g_registered = false;
// The record of the last `SetParam` that ran every step to the end; `changed` compares the new
// record against it.
ImageTuningIF_Param g_applied{};
// This stays 0 until the first full apply, so every step of the first call is sent whatever the
// fields hold.
int g_ConfigIsInitial = 0;
// A number as a line's values; a line of the streamer's Orvex class giving an option a value.
std::string Number(int v) { return Format("%d", v); }
// Streamer settings of image tuning use command class 4.
std::string OrvexSet(StreamerOpt o, int v) { return StreamerSet(4, o, Number(v)); }

// Initialises the table on demand and logs the implementation name. A slot left empty logs "Not
// Implement" and returns 0, so an unimplemented entry point reports success.
int Call(const char* func, ImageTuningIF_Op ImageTuningIF::*slot, int channel, void* param) {
  if (ImageTuningIF_Initial() != 0) return -1;
  ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Use %s\n", ORVEX_MODULE, func, __LINE__, g_table.name);
  if (g_table.*slot == nullptr) {
    ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Not Implement*********************************************\n",
                      ORVEX_MODULE, func, __LINE__);
    return 0;
  }
  return (g_table.*slot)(channel, param);
}

constexpr const char* kFunc = "ImageTuningIF_VadadoVa_SetParam";

// Lines from this file are logged without the CmdBuff prefix unless a step asks otherwise.
int Send(const std::string& line, int target, LineLog log = LineLog::Plain) {
  return orvex::devif::SendComposed(ORVEX_MODULE, kFunc, line, target, log);
}

// Levels outside a table's range use its nearest entry.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Example: Saturation 2 gives Clamp(2,-4,4)+4 = 6, which picks 140; Saturation 9 clamps to 4 and
// picks 180.
constexpr int kColourLevels[] = {20, 40, 60, 80, 100, 120, 140, 160, 180};       // levels -4..4
constexpr int kBrightnessLevels[] = {0, 30, 60, 90, 120, 140, 160, 180, 200};    // levels -4..4
// The 60 Hz and 50 Hz tables differ only at entries 8 to 10 (30/60/120 against 25/50/100).
// `FlickerlessMode` chooses between them, and the count is shared because both have 18 entries.
constexpr int kShutter60[] = {1, 2, 4, 5, 6, 10, 12, 15, 30, 60, 120, 250, 500, 1000, 2000, 4000, 10000, 25000};
constexpr int kShutter50[] = {1, 2, 4, 5, 6, 10, 12, 15, 25, 50, 100, 250, 500, 1000, 2000, 4000, 10000, 25000};
constexpr int kShutterCount = sizeof kShutter60 / sizeof kShutter60[0];
// AutoExposureLevel -5..5 maps to index 0..10, so level 0 gives 40.
constexpr int kAeTarget[] = {5, 15, 25, 30, 35, 40, 45, 55, 75, 100, 120};  // levels -5..5

// One colour step: the record field, the asc_host scene option number it sets and the table that
// turns its level into the value sent.
struct ColourStep {
  int32_t ImageTuningIF_Param::*field;
  int option;
  const int* table;
};
const ColourStep kColourSteps[] = {
    {&ImageTuningIF_Param::Saturation, 16, kColourLevels},
    {&ImageTuningIF_Param::Contrast, 15, kColourLevels},
    {&ImageTuningIF_Param::Sharpness, 20, kColourLevels},
    {&ImageTuningIF_Param::Brightness, 14, kBrightnessLevels},
};

struct WbPreference {
  int values[5];
};
// Rows are indexed by AWBMode 0..5, and each row's five numbers are sent as they stand to white
// balance option 7.
constexpr WbPreference kWbPreferences[] = {
    {{2, 0, 0, 0, 0}},    {{4, 3100, 0, 0, 0}}, {{4, 4100, 0, 0, 0}},
    {{4, 5300, 0, 0, 0}}, {{4, 6500, 0, 0, 0}}, {{4, 7500, 0, 0, 0}},
};

// AGC 1..4 doubles the maximum gain from 2000 to 16000. Any other value, 0 and negatives included,
// gives 1000.
int MaxGainOf(int agc) {
  switch (agc) {
    case 1:
      return 2000;
    case 2:
      return 4000;
    case 3:
      return 8000;
    case 4:
      return 16000;
    default:
      return 1000;
  }
}

// Corridor mode of the channel's video source configuration, through the
// reader the media accessors install (it takes no configuration lock: the
// caller may hold it); 0 when it cannot be read.
int CorridorModeOf(int channel) {
  // A channel below 1 is read as channel 1.
  return orvex::devif::CorridorMode("ImageTuningIF_VadadoVa_SetParam", channel < 1 ? 1 : channel);
}

constexpr const char* kFieldNames[] = {
    "Saturation",       "Contrast",          "Sharpness",         "Brightness",       "Appearance",
    "AGC",              "Flickerless",       "FlickerlessMode",   "DNRType",          "DNRLevel",
    "WDR",              "AutoExposure",      "AutoExposureMode",  "AutoExposureLevel", "AutoExposureLevelRange",
    "AEMinShutterSpeed", "AEMaxShutterSpeed", "AutoExposureSensitivity", "AutoExposureSpeed", "ShutterSpeed",
    "AWBMode",          "LDCMode",           "LDCZoomLevel",      "LDCFocalLevel"};
// Keeps the name list at the 24 fields that `PrintRecord` walks.
static_assert(sizeof kFieldNames / sizeof kFieldNames[0] == 24);

void PrintRecord(const ImageTuningIF_Param& p) {
  // This treats the 24 int32 fields from Saturation on as consecutive, in the order of
  // `kFieldNames`.
  const int32_t* f = &p.Saturation;
  for (int i = 0; i < 24; ++i) ORVEX_LOG_INFO_AT(kFunc, "%s=%d\n", kFieldNames[i], f[i]);
}

}  // namespace

namespace orvex::devif {
namespace {
// This stays null until the media accessors install a reader, and `CorridorMode` reads 0
// meanwhile.
CorridorModeReader g_corridorModeReader = nullptr;
}  // namespace

void SetCorridorModeReader(CorridorModeReader reader) { g_corridorModeReader = reader; }

int CorridorMode(const char* function, int channel) {
  return g_corridorModeReader != nullptr ? g_corridorModeReader(function, channel) : 0;
}
}  // namespace orvex::devif

extern "C" {

// Only the SetParam slot is filled. `ImageTuningIF_Initial` zeroes the table first, so every other
// slot reaches `Call` as not implemented.
int ImageTuningIF_Comp_Initial(ImageTuningIF* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  snprintf(table->name, sizeof table->name, "%s_COMP", kImplementation);
  table->SetParam = ImageTuningIF_VadadoVa_SetParam;
  return 0;
}

int ImageTuningIF_Initial(void) {
  // Repeat calls return at once without zeroing the table again.
  if (g_registered) return 0;
  memset(&g_table, 0, sizeof g_table);
  if (ImageTuningIF_Comp_Initial(&g_table) != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return -1;
  }
  g_registered = true;
  ORVEX_LOG_DBG("[%s] Initial Success\n", g_table.name);
  return 0;
}

// Defines one C entry point per slot listed by `ORVEX_IMAGETUNINGIF_SLOTS`, and `__func__` gives
// `Call` the generated function's name for its log lines.
#define ORVEX_IMAGETUNINGIF_DEFINE(slot) \
  int ImageTuningIF_##slot(int channel, void* param) { return Call(__func__, &ImageTuningIF::slot, channel, param); }
ORVEX_IMAGETUNINGIF_SLOTS(ORVEX_IMAGETUNINGIF_DEFINE)

int ImageTuningIF_SetParam(int channel, ImageTuningIF_Param* param) {
  ORVEX_LOG_INFO("\n");
  return Call(__func__, &ImageTuningIF::SetParam, channel, param);
}

int ImageTuningIF_VadadoVa_SetParam(int channel, void* param) {
  auto* cur = static_cast<ImageTuningIF_Param*>(param);
  // A null record or an interface that is not ready returns -1 before anything is printed,
  // compared or sent.
  if (cur == nullptr || CheckReady() != 0) return -1;
  // `old` refers to `g_applied` itself; that record changes only at the end, so the comparisons
  // below see the previous full apply throughout.
  const ImageTuningIF_Param& old = g_applied;
  ORVEX_LOG_INFO("Current Setting------------------------------%d\n", channel);
  PrintRecord(*cur);
  ORVEX_LOG_INFO("Previous Setting------------------------------\n");
  PrintRecord(old);
  ORVEX_LOG_INFO("g_ConfigIsInitial=%d\n", g_ConfigIsInitial);

  // This is a local copy: clearing it after the WDR step makes `changed` true for every later step
  // of this call only.
  bool initial = g_ConfigIsInitial != 0;
  // A step runs unless the last full apply already sent the same fields.
  const auto changed = [&](auto... fields) { return !initial || ((cur->*fields != old.*fields) || ...); };
  const auto fail = [] {
    ORVEX_LOG_ERR_AT(kFunc, "Set Error....\n");
    return -1;
  };

  // 1. WDR; once it is sent every following step is sent too.
  if (changed(&ImageTuningIF_Param::WDR)) {
    // Any failed send returns before the record is saved. The next call therefore compares against
    // the previous full apply again and resends every step whose fields still differ from it.
    if (Send(OrvexSet(StreamerOpt::HdrMode, cur->WDR), ORVEXIF_TARGET_STREAMER) != 0) return fail();
    initial = false;
  }
  // 2. Colour.
  for (const auto& s : kColourSteps) {
    if (!changed(s.field)) continue;
    // Out-of-range levels are clamped before indexing, so the table is never read past its nine
    // entries.
    const int value = s.table[Clamp(cur->*s.field, -4, 4) + 4];
    if (Send(AscSetLine(AscOpt::SceneOption, s.option, Number(value)), ORVEXIF_TARGET_ASC) != 0) return fail();
  }
  // 3. Appearance.
  if (changed(&ImageTuningIF_Param::Appearance) &&
      Send(OrvexSet(StreamerOpt::Appearance, cur->Appearance), ORVEXIF_TARGET_STREAMER) != 0)
    return fail();
  // 4. Noise reduction.
  if (changed(&ImageTuningIF_Param::DNRType) &&
      Send(AscSetLine(AscOpt::SceneOption, 17, Number(cur->DNRType)), ORVEXIF_TARGET_ASC) != 0)
    return fail();
  // DNRLevel is sent unchanged to both scene options 18 and 19.
  if (changed(&ImageTuningIF_Param::DNRLevel)) {
    if (Send(AscSetLine(AscOpt::SceneOption, 18, Number(cur->DNRLevel)), ORVEXIF_TARGET_ASC) != 0) return fail();
    if (Send(AscSetLine(AscOpt::SceneOption, 19, Number(cur->DNRLevel)), ORVEXIF_TARGET_ASC) != 0) return fail();
  }
  // 5. Exposure.
  using P = ImageTuningIF_Param;
  // A change in any of these nine fields resends all seven exposure lines.
  if (changed(&P::ShutterSpeed, &P::AutoExposure, &P::AutoExposureMode, &P::AutoExposureLevel,
              &P::AutoExposureLevelRange, &P::AEMinShutterSpeed, &P::AEMaxShutterSpeed, &P::FlickerlessMode, &P::AGC)) {
    const int* shutter = cur->FlickerlessMode != 0 ? kShutter50 : kShutter60;
    const auto entry = [&](int index) { return shutter[Clamp(index, 0, kShutterCount - 1)]; };
    const int maxGain = MaxGainOf(cur->AGC);
    int minGain, minShutter, maxShutter;
    // With auto exposure, the shutter range comes from the min and max indices and the gain may go
    // down to 1000. In manual mode both shutter bounds use `ShutterSpeed`, and the gain is pinned
    // at the maximum. Example: manual with FlickerlessMode 1, ShutterSpeed 9 and AGC 2 gives both
    // shutter bounds 50 and both gains 4000.
    if (cur->AutoExposure != 0) {
      minShutter = entry(cur->AEMinShutterSpeed);
      maxShutter = entry(cur->AEMaxShutterSpeed);
      minGain = 1000;
    } else {
      minShutter = maxShutter = entry(cur->ShutterSpeed);
      minGain = maxGain;
    }
    // The exposure option line's first value is 1 when flickerless and 2 otherwise. Its trailing
    // constants are sent exactly as written.
    const std::string lines[] = {
        AscSetLine(AscOpt::SceneOption, 0, Number(cur->FlickerlessMode != 0 ? 50 : 60)),
        AscSetLine(AscOpt::SceneOption, 1, Number(cur->AutoExposureMode)),
        AscSetLine(AscOpt::SceneOption, 3, Number(minShutter)),
        AscSetLine(AscOpt::SceneOption, 4, Number(maxShutter)),
        AscSetLine(AscOpt::SceneOption, 5, Number(minGain)),
        AscSetLine(AscOpt::SceneOption, 6, Number(maxGain)),
        AscSetLine(AscOpt::ExposureOption, 2,
                   Format("%d %d %d %d %d %d %d %d 0 1 0 1 10 2000 64000 26 5 500", cur->FlickerlessMode != 0 ? 1 : 2,
                          cur->AutoExposureMode, kAeTarget[Clamp(cur->AutoExposureLevel, -5, 5) + 5],
                          cur->AutoExposureLevelRange, maxGain, minGain, maxShutter, minShutter)),
    };
    // The lines are sent in array order, and the first failure stops the rest.
    for (const auto& line : lines)
      if (Send(line, ORVEXIF_TARGET_ASC) != 0) return fail();
  }
  // 6. White balance.
  if (changed(&P::AWBMode, &P::WDR)) {
    ORVEX_LOG_INFO_AT(kFunc, "Wait Confirm...!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    // The hold value is 1 only for AWBMode 6.
    const int hold = cur->AWBMode == 6 ? 1 : 0;
    if (Send(AscSetLine(AscOpt::WhiteBalanceOption, 3, Format("%d %d %d %d", cur->WDR != 0 ? 9 : 10, hold, 1024, 1024)),
             ORVEXIF_TARGET_ASC, LineLog::CmdBuffEquals) != 0)
      return fail();
    // Modes 0..5 also send their preference row; mode 6 and any other value send the first line
    // only.
    if (cur->AWBMode >= 0 && cur->AWBMode <= 5) {
      const int* v = kWbPreferences[cur->AWBMode].values;
      if (Send(AscSetLine(AscOpt::WhiteBalanceOption, 7, Format("%d %d %d %d %d", v[0], v[1], v[2], v[3], v[4])),
               ORVEXIF_TARGET_ASC, LineLog::CmdBuffEquals) != 0)
        return fail();
    }
  }
  // 7. Lens distortion correction, unless the channel is in a corridor mode.
  if (CorridorModeOf(channel) == 0 && changed(&P::LDCMode, &P::LDCZoomLevel, &P::LDCFocalLevel)) {
    // Stream 0 of command class 0 is used, and the lens mode is 10 when LDC is on and 0 when it is
    // off.
    std::string line = StreamerLine(0) + Format(" -%c 0 -%c %d", Letter(StreamerOpt::Stream),
                                                Letter(StreamerOpt::LensMode), cur->LDCMode != 0 ? 10 : 0);
    // Example: LDCFocalLevel 25 gives "2.50" and LDCZoomLevel 150 gives "1.50".
    if (cur->LDCMode != 0)
      line += Format(" -%c %0.2f -%c %0.2f", Letter(StreamerOpt::Focal), cur->LDCFocalLevel / 10.0,
                     Letter(StreamerOpt::Zoom), cur->LDCZoomLevel / 100.0);
    if (Send(line, ORVEXIF_TARGET_STREAMER) != 0) return fail();
  }
  // 8. Everything is applied.
  g_applied = *cur;
  // From here on, only changed steps are sent.
  g_ConfigIsInitial = 1;
  return 0;
}

}  // extern "C"
