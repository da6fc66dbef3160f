// The data records of the media daemons' messages: packed little-endian
// records of 32-bit fields (unless noted), zero-filled before use. Stand-ins
// and tests decode the same records.
#pragma once
#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace orvex::devif {

// Values of fields whose options were not given.
inline constexpr int32_t kUnsetInt = 0x10000;
// Fields whose options were not given carry these values: integer fields take kUnsetInt and float
// fields take FLT_MAX, since zero is an ordinary setting for many fields.
inline constexpr float kUnsetFloat = FLT_MAX;

// ---- streamer, class 0 ("fec") ----
struct FecSizeRecord {  // dewarpSize, blockSize
  int32_t width;
  int32_t height;
  char path[128];
};
// Each static_assert pins the byte layout. A field that is added, removed, resized or reordered
// fails the build instead of silently shifting every later field in the message.
static_assert(sizeof(FecSizeRecord) == 136);
static_assert(offsetof(FecSizeRecord, path) == 8);

struct FecSetupRecord {  // setupFC
  // Nineteen 4-byte fields, mixing int32 and float, make 76 bytes. Each float takes kUnsetFloat
  // when unset and each int32 takes kUnsetInt, so the unset marker depends on the field's type.
  int32_t stream;
  int32_t mode;
  float pan;
  float tilt;
  float zoom;
  float focal;
  int32_t cellIndex;
  int32_t stepNumber;
  float panUnit;
  float tiltUnit;
  float zoomUnit;
  float curvature;
  float slope;
  float spin;
  int32_t appType;
  int32_t lensType;
  float dstX;
  float dstY;
  float xyRatio;
};
static_assert(sizeof(FecSetupRecord) == 76);
static_assert(offsetof(FecSetupRecord, pan) == 8);
static_assert(offsetof(FecSetupRecord, focal) == 20);
static_assert(offsetof(FecSetupRecord, cellIndex) == 24);
static_assert(offsetof(FecSetupRecord, stepNumber) == 28);
static_assert(offsetof(FecSetupRecord, panUnit) == 32);
static_assert(offsetof(FecSetupRecord, curvature) == 44);
static_assert(offsetof(FecSetupRecord, slope) == 48);
// The spin float sits between slope and appType at offset 52. A new field must go where the
// receiver reads it, not at the end.
static_assert(offsetof(FecSetupRecord, spin) == 52);
static_assert(offsetof(FecSetupRecord, appType) == 56);
static_assert(offsetof(FecSetupRecord, lensType) == 60);
static_assert(offsetof(FecSetupRecord, dstX) == 64);
static_assert(offsetof(FecSetupRecord, dstY) == 68);
static_assert(offsetof(FecSetupRecord, xyRatio) == 72);

// ---- streamer, class 1 ("encoder%d") ----
struct VideoChangeRecord {  // changeVideo
  // Eleven int32 fields make 44 bytes. The asserted offsets of frameRate (12), rateControl (28)
  // and minFrameRate (40) are spot checks along the run.
  int32_t codec;
  int32_t width;
  int32_t height;
  int32_t frameRate;
  int32_t qp;
  int32_t gop;
  int32_t bitrate;
  int32_t rateControl;
  int32_t minQp;
  int32_t maxQp;
  int32_t minFrameRate;
};
static_assert(sizeof(VideoChangeRecord) == 44);
static_assert(offsetof(VideoChangeRecord, frameRate) == 12);
static_assert(offsetof(VideoChangeRecord, rateControl) == 28);
static_assert(offsetof(VideoChangeRecord, minFrameRate) == 40);

struct CropRecord {  // cropVideo
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
};
static_assert(sizeof(CropRecord) == 16);
static_assert(offsetof(CropRecord, x) == 8);

struct ComplexQpRecord {  // setComplexQP
  int32_t tableType;
  // The seven signed one-byte deltas start at offset 4 and the zero byte at 11 pads the record to
  // 12 bytes. Without that byte the compiler would pad to 12 anyway, but the content of the last
  // byte would not be set by the field list.
  int8_t delta[7];
  uint8_t zero;
};
static_assert(sizeof(ComplexQpRecord) == 12);
static_assert(offsetof(ComplexQpRecord, delta) == 4);
static_assert(offsetof(ComplexQpRecord, zero) == 11);

// setSDF (16), setROI (32), vencADJ (16), and every other record that is a
// plain run of int32 fields, are packed as arrays of words.

// ---- streamer, class 2 ("source") ----
struct OsdTextRecord {  // setOSD
  int32_t stream;
  char text[64];
};
static_assert(sizeof(OsdTextRecord) == 68);
static_assert(offsetof(OsdTextRecord, text) == 4);

struct SnapshotRecord {  // setSnapshot
  char path[128];
  int32_t qp;
};
static_assert(sizeof(SnapshotRecord) == 132);
static_assert(offsetof(SnapshotRecord, qp) == 128);

// points holds x,y pairs back to back, so kMaskPointsMax pairs take 50 int32 (200 bytes). Starting
// at offset 24, that gives 224 in all.
inline constexpr int kMaskPointsMax = 25;
struct PrivacyMaskRecord {  // setIFPPM (rectangle), setISPPM (polygon)
  int32_t enable;
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t pointCount;
  // Room for 25 pairs only. A pointCount above kMaskPointsMax describes points the record cannot
  // carry.
  int32_t points[2 * kMaskPointsMax];
};
static_assert(sizeof(PrivacyMaskRecord) == 224);
static_assert(offsetof(PrivacyMaskRecord, x) == 4);
static_assert(offsetof(PrivacyMaskRecord, height) == 16);
static_assert(offsetof(PrivacyMaskRecord, pointCount) == 20);
static_assert(offsetof(PrivacyMaskRecord, points) == 24);

struct IspMotionRecord {  // setISPMotion
  int32_t mode;
  int32_t enable;
  int32_t threshold;
  int32_t objectSize;
  // Four scalars, a 12-word map, then the window index and two corners: 21 words make 84 bytes.
  int32_t mapPoints[12];
  int32_t windowIndex;
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
};
static_assert(sizeof(IspMotionRecord) == 84);
static_assert(offsetof(IspMotionRecord, mapPoints) == 16);
static_assert(offsetof(IspMotionRecord, windowIndex) == 64);
static_assert(offsetof(IspMotionRecord, x0) == 68);
static_assert(offsetof(IspMotionRecord, y1) == 80);

struct IspEeRecord {  // ispee
  // The 18 scalar fields fill 72 bytes. They are followed by four 9-entry arrays of 36 bytes each,
  // at offsets 72, 108, 144 and 180, for 216 in all.
  int32_t bEnable;
  int32_t bCplxAdptEn;
  int32_t bDistAdptEn;
  int32_t bOvershootClampEn;
  int32_t dwOvershootMax;
  int32_t dwOvershootMin;
  int32_t bLumaAdptEn;
  int32_t dwHPFShiftBit;
  int32_t dwHPFCoring;
  int32_t dwHPFGain;
  int32_t dwEEPostGain;
  int32_t dwCplxGain;
  int32_t dwCplxShiftBit;
  int32_t dwCplxCoring;
  int32_t dwDAHorzThdH;
  int32_t dwDAHorzThdL;
  int32_t dwDAVertThdH;
  int32_t dwDAVertThdL;
  int32_t aiCplxCoeff[9];
  int32_t aiHPFCoeff[9];
  int32_t adwLACurveX[9];
  int32_t adwLACurveY[9];
};
static_assert(sizeof(IspEeRecord) == 216);
static_assert(offsetof(IspEeRecord, bLumaAdptEn) == 24);
static_assert(offsetof(IspEeRecord, dwCplxCoring) == 52);
static_assert(offsetof(IspEeRecord, dwDAHorzThdH) == 56);
static_assert(offsetof(IspEeRecord, dwDAHorzThdL) == 60);
static_assert(offsetof(IspEeRecord, dwDAVertThdH) == 64);
static_assert(offsetof(IspEeRecord, dwDAVertThdL) == 68);
static_assert(offsetof(IspEeRecord, aiCplxCoeff) == 72);
static_assert(offsetof(IspEeRecord, aiHPFCoeff) == 108);
static_assert(offsetof(IspEeRecord, adwLACurveX) == 144);
static_assert(offsetof(IspEeRecord, adwLACurveY) == 180);

// ---- streamer, class 4 ("orvex") ----
struct OrvexModeRecord {  // AppearanceMode, Corridor
  // Carried as 45 opaque words (180 bytes). The layout of the words is left to whoever fills them.
  int32_t words[45];
};
static_assert(sizeof(OrvexModeRecord) == 180);

struct IspGammaRecord {  // ispgc
  // enable, ten values, last and two reserved words make 14 words (56 bytes). last follows the
  // array at offset 44.
  int32_t enable;
  int32_t values[10];
  int32_t last;
  int32_t reserved[2];
};
static_assert(sizeof(IspGammaRecord) == 56);
static_assert(offsetof(IspGammaRecord, values) == 4);
static_assert(offsetof(IspGammaRecord, last) == 44);

struct OrvexOsdRecord {  // SetOSD
  // Twelve int32 settings (48 bytes) come before the 128-byte Text, for 176 bytes.
  int32_t Enable;
  int32_t DisplayMode;
  int32_t PositionMode;
  int32_t PositionX;
  int32_t PositionY;
  int32_t FontSize;
  int32_t BackGround;
  int32_t DateFormat;
  int32_t TimeFormat;
  int32_t ShowDate;
  int32_t ShowTime;
  int32_t ShowText;
  char Text[128];
};
static_assert(sizeof(OrvexOsdRecord) == 176);
static_assert(offsetof(OrvexOsdRecord, FontSize) == 20);
static_assert(offsetof(OrvexOsdRecord, ShowText) == 44);
static_assert(offsetof(OrvexOsdRecord, Text) == 48);

struct TamperOsdRecord {  // SetTamperOSD
  // Eight int32 fields make 32 bytes, with the Y, U and V colour words from offset 20.
  int32_t Enable;
  int32_t PosX;
  int32_t PosY;
  int32_t Width;
  int32_t Height;
  int32_t Y;
  int32_t U;
  int32_t V;
};
static_assert(sizeof(TamperOsdRecord) == 32);
static_assert(offsetof(TamperOsdRecord, Y) == 20);

struct AlarmOsdRecord {  // SetAlarmOSD
  // The eleven reserved words put text at offset 48 with a total of 176 bytes, the same offset and
  // size as OrvexOsdRecord's Text.
  int32_t enable;
  int32_t reserved[11];
  char text[128];
};
static_assert(sizeof(AlarmOsdRecord) == 176);
static_assert(offsetof(AlarmOsdRecord, text) == 48);

// ---- asc_host ----
template <int N>
struct AscRecord {
  // The size is 8 + 4·N bytes: N = 7 gives 36, N = 51 gives 212, and N = 10 gives 48, matching the
  // asserts below.
  int32_t option;
  int32_t index;
  int32_t values[N];
};
using AutoSceneRecord = AscRecord<7>;
using AutoExposureRecord = AscRecord<51>;
using AutoWhiteBalanceRecord = AscRecord<10>;
static_assert(sizeof(AutoSceneRecord) == 36);
static_assert(sizeof(AutoExposureRecord) == 212);
static_assert(sizeof(AutoWhiteBalanceRecord) == 48);
static_assert(offsetof(AutoExposureRecord, index) == 4);
static_assert(offsetof(AutoExposureRecord, values) == 8);

}  // namespace orvex::devif
