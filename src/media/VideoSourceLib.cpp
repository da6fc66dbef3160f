// VideoSourceLib's own operations: integer items of the source's section and
// the translation of its video standard to resolution and frame rate.
#define ORVEX_MODULE "VideoSourceLib"
#include "orvex/VideoSourceLib.h"

#include <cstdio>
#include <cstdlib>

#include "common/Log.h"
#include "devif/VideoStandards.h"
#include "media/MediaModules.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/VideoSourceIF.h"

namespace {

using orvex::media::InterfaceBound;

}  // namespace

extern "C" {

// Follows the same GET/SET protocol as the encoder integer items. Here every failure, including a
// missing item or a failed write, returns VIDEOSOURCELIB_INVALID, and the id is checked through
// VideoSourceLib_CheckId.
int VideoSourceLib_ProcessIntegerItem(int operation, int id, const char* item, int* value, int* minimum,
                                      int* maximum) {
  if (VideoSourceLib_CheckId(id) != VIDEOSOURCELIB_SUCCESS) return VIDEOSOURCELIB_INVALID;
  if (item == nullptr || (operation != VIDEOSOURCELIB_ITEM_GET && operation != VIDEOSOURCELIB_ITEM_SET)) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return VIDEOSOURCELIB_INVALID;
  }
  if (!InterfaceBound(ORVEX_MODULE, __func__)) return VIDEOSOURCELIB_INVALID;
  char section[32];
  // Writes the default section name for `id` into the 32-byte buffer used for both reads and
  // writes below.
  VideoSourceLib_GetDefaultSectionNameById(id, section, sizeof section);
  if (operation == VIDEOSOURCELIB_ITEM_GET) {
    if (value != nullptr) {
      const char* text = ShmFuncLib::ShmFunc_getConfigValue(section, item, 0, nullptr);
      if (text == nullptr) {
        ORVEX_LOG_ERR(" ShmFunc_getConfigValue(%s, %s) failed\n\n", section, item);
        return VIDEOSOURCELIB_INVALID;
      }
      *value = atoi(text);
    }
    if (minimum != nullptr || maximum != nullptr) {
      const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(section, item);
      if (def == nullptr) {
        ORVEX_LOG_ERR(" ShmFunc_getDefaultConfig(%s, %s) failed\n\n", section, item);
        return VIDEOSOURCELIB_INVALID;
      }
      if (minimum != nullptr) *minimum = def->params[0];
      if (maximum != nullptr) *maximum = def->params[1];
    }
    return VIDEOSOURCELIB_SUCCESS;
  }
  if (value == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return VIDEOSOURCELIB_INVALID;
  }
  // 16 bytes hold any int written in decimal.
  char text[16];
  snprintf(text, sizeof text, "%d", *value);
  if (ShmFuncLib::ShmFunc_setConfigValue(section, item, text, 0) < 0) {
    ORVEX_LOG_ERR(" ShmFunc_setConfigValue(%s, %s, %s) failed\n\n", section, item, text);
    return VIDEOSOURCELIB_INVALID;
  }
  return VIDEOSOURCELIB_SUCCESS;
}

// Any modulation other than PAL counts as NTSC. A standard outside the table, or STANDARD_NONE, is
// rejected after the log lines. A table entry whose rate for the chosen modulation is 0 marks an
// unsupported pairing: an entry with pal 25 and ntsc 0 asked for NTSC returns
// VIDEOSOURCELIB_INVALID.
int VideoSourceLib_GetStandardResolution(int standard, int modulation, int* width, int* height, int* framerate) {
  using orvex::devif::kVideoStandardCount;
  using orvex::devif::kVideoStandards;
  const bool known = standard >= 0 && standard < kVideoStandardCount;
  // The name is looked up only for a known standard; any other prints an empty name, so the table
  // is never indexed out of range.
  ORVEX_LOG_INFO("Standard: %s\n", known ? kVideoStandards[standard].name : "");
  const bool pal = modulation == ORVEX_VIDEOSOURCEIF_MODULATION_PAL;
  ORVEX_LOG_INFO("CurrModulation: %s\n",
                 pal ? "ORVEX_VIDEOSOURCEIF_MODULATION_PAL" : "ORVEX_VIDEOSOURCEIF_MODULATION_NTSC");
  if (!known || standard == ORVEX_VIDEOSOURCEIF_STANDARD_NONE) return VIDEOSOURCELIB_INVALID;
  const auto& s = kVideoStandards[standard];
  const int rate = pal ? s.pal : s.ntsc;
  if (rate == 0) {
    ORVEX_LOG_ERR("Parameters not match...\n");
    return VIDEOSOURCELIB_INVALID;
  }
  ORVEX_LOG_INFO("Width: %d Height: %d Framerate=%d\n", s.width, s.height, rate);
  // The outputs are optional, and each is written only on success.
  if (width != nullptr) *width = s.width;
  if (height != nullptr) *height = s.height;
  if (framerate != nullptr) *framerate = rate;
  return VIDEOSOURCELIB_SUCCESS;
}

int VideoSourceLib_GetSourceTranslateInfo(int id, int* width, int* height, int* framerate) {
  VideoSourceRecord r{};
  if (VideoSourceLib_GetConfigByIndex(id, &r) != VIDEOSOURCELIB_SUCCESS) return VIDEOSOURCELIB_INVALID;
  // A stored modulation of 0 means automatic, so the detected actualmodulation is used, as
  // SourceModulation does for the encoders.
  const int modulation = r.modulation != 0 ? r.modulation : r.actualmodulation;
  return VideoSourceLib_GetStandardResolution(r.standard, modulation, width, height, framerate);
}

}  // extern "C"
