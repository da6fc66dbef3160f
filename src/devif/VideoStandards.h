// The video standards of the video source: resolution and frame rate for
// NTSC and PAL. Shared by the video source interface (frame rate of a
// standard) and VideoSourceLib (resolution translation).
#pragma once

namespace orvex::devif {

struct VideoStandard {
  const char* name;
  int width, height;
  int ntsc, pal;  // frame rates; 0: none
};

// clang-format off
inline constexpr VideoStandard kVideoStandards[] = {
  {"ORVEX_VIDEOSOURCEIF_STANDARD_NONE", 0, 0, 0, 0},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_1080P_50_60", 1920, 1080, 60, 50},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_1080P_25_30", 1920, 1080, 30, 25},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_D1_25_30", 720, 480, 30, 25},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_3M_50_60", 2048, 1536, 0, 0},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_3M_25_30", 2048, 1536, 30, 25},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_QUAD_D1_25_30", 1440, 960, 30, 25},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_4K_25_30", 3840, 2160, 30, 25},
  {"ORVEX_VIDEOSOURCEIF_STANDARD_3M_20", 2048, 1536, 20, 20},
};
// clang-format on
inline constexpr int kVideoStandardCount = sizeof kVideoStandards / sizeof kVideoStandards[0];

}  // namespace orvex::devif
