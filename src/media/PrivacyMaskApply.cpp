// PrivacyMaskLib_ApplyConfig: the stored privacy masks to the video source.
#define ORVEX_MODULE "PrivacyMaskLib"
#include <cstdint>

#include "common/Log.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/VideoSourceIF.h"

namespace {

// Saturates instead of wrapping: -5 gives 0, and 70000 gives 65535.
uint16_t Coordinate(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// Turns a stored rectangle (left, top, width, height) into its corners. The right and bottom edges
// are summed in 64 bits so two large int32 values cannot overflow before the clamp. Only an enable
// of exactly 1 switches the entry on.
void FillEntry(VideoSourceIF_MaskEntry& e, int32_t enable, int32_t left, int32_t top, int32_t width,
               int32_t height) {
  e.enable = enable == 1 ? 1 : 0;
  e.x = Coordinate(left);
  e.y = Coordinate(top);
  e.x2 = Coordinate(static_cast<int64_t>(left) + width);
  e.y2 = Coordinate(static_cast<int64_t>(top) + height);
}

}  // namespace

// Reads the stored record for `id`, fills the three mask entries and hands them to the video
// source. A failed read and a refused set both return PRIVACYMASKLIB_INVALID. The id also becomes
// the channel, cut to 8 bits.
extern "C" int PrivacyMaskLib_ApplyConfig(int id) {
  PrivacyMaskRecord r{};
  if (PrivacyMaskLib_GetConfigByIndex(id, &r) != PRIVACYMASKLIB_SUCCESS) return PRIVACYMASKLIB_INVALID;
  VideoSourceIF_PrivacyMask mask{};
  mask.channel = static_cast<uint8_t>(id);
  mask.enable = r.enable == 1 ? 1 : 0;
  FillEntry(mask.entries[0], r.maskenable01, r.maskleft01, r.masktop01, r.maskwidth01, r.maskheight01);
  FillEntry(mask.entries[1], r.maskenable02, r.maskleft02, r.masktop02, r.maskwidth02, r.maskheight02);
  FillEntry(mask.entries[2], r.maskenable03, r.maskleft03, r.masktop03, r.maskwidth03, r.maskheight03);
  if (VideoSourceIF_SetPrivacyMask(&mask) != 0) {
    ORVEX_LOG_ERR("VideoSourceIF_SetPrivacyMask failed (id=%d)\n", id);
    return PRIVACYMASKLIB_INVALID;
  }
  return PRIVACYMASKLIB_SUCCESS;
}
