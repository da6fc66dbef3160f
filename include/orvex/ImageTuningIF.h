/* Image tuning device interface: the image pipeline's tuning (colour,
 * exposure, white balance, noise reduction, WDR, lens correction) applied
 * from one record. */
#ifndef ORVEX_IMAGETUNINGIF_H
#define ORVEX_IMAGETUNINGIF_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* The tuning record is a 32-byte section name followed by 24 int32 values, whose order
   ImageTuningLib's 24 scene items follow. */
typedef struct ImageTuningIF_Param {
  char Section[32];
  int32_t Saturation, Contrast, Sharpness, Brightness, Appearance, AGC, Flickerless, FlickerlessMode, DNRType,
      DNRLevel, WDR, AutoExposure, AutoExposureMode, AutoExposureLevel, AutoExposureLevelRange, AEMinShutterSpeed,
      AEMaxShutterSpeed, AutoExposureSensitivity, AutoExposureSpeed, ShutterSpeed, AWBMode, LDCMode, LDCZoomLevel,
      LDCFocalLevel;
} ImageTuningIF_Param;

/* Every slot of the table shares this shape: a channel and an untyped parameter pointer, with an
   int result. */
typedef int (*ImageTuningIF_Op)(int channel, void* param);

/* The table is a 128-byte name followed by 28 operation pointers, with no padding between them
   because 128 is a multiple of any pointer size. */
typedef struct ImageTuningIF {
  char name[128];
  ImageTuningIF_Op Private_Init, SetMirror, SetNoiseFilter, SetNoiseFilterLevel, SetSharpness, SetContrast,
      SetSaturation, SetBrightness, SetHue, SetHDelay, SetVDelay, Set2AVendor, SetSensorShutterSpeed,
      SetSensorShutterMAX, SetAGC, SetTargetBrightnessAdv, SetAE_TargetBrightnessRange, SetAE_NumSteps,
      SetWhiteBalance, Set2AType, SetFlickerFrequency, SetWDR, SetSensorReg, SetAwbGain, SetAwbGainLevel, GetAwbGain,
      SetStabilizer, SetParam;
} ImageTuningIF;

int ImageTuningIF_Comp_Initial(ImageTuningIF* table);
int ImageTuningIF_Initial(void);
/* The X-macro lists 27 slots, which is every table member except SetParam, because SetParam's free
   function takes a typed ImageTuningIF_Param. */
#define ORVEX_IMAGETUNINGIF_SLOTS(X)                                                                              \
  X(Private_Init) X(SetMirror) X(SetNoiseFilter) X(SetNoiseFilterLevel) X(SetSharpness) X(SetContrast)            \
  X(SetSaturation) X(SetBrightness) X(SetHue) X(SetHDelay) X(SetVDelay) X(Set2AVendor) X(SetSensorShutterSpeed)  \
  X(SetSensorShutterMAX) X(SetAGC) X(SetTargetBrightnessAdv) X(SetAE_TargetBrightnessRange) X(SetAE_NumSteps)    \
  X(SetWhiteBalance) X(Set2AType) X(SetFlickerFrequency) X(SetWDR) X(SetSensorReg) X(SetAwbGain)                 \
  X(SetAwbGainLevel) X(GetAwbGain) X(SetStabilizer)
/* Each slot expands to one prototype; for example, X(SetWDR) yields int ImageTuningIF_SetWDR(int
   channel, void* param). */
#define ORVEX_IMAGETUNINGIF_DECLARE(slot) int ImageTuningIF_##slot(int channel, void* param);
ORVEX_IMAGETUNINGIF_SLOTS(ORVEX_IMAGETUNINGIF_DECLARE)
int ImageTuningIF_SetParam(int channel, ImageTuningIF_Param* param);
/* Unlike ImageTuningIF_SetParam, this has the ImageTuningIF_Op signature, so it can be stored in a
   slot directly. */
int ImageTuningIF_VadadoVa_SetParam(int channel, void* param);

#ifdef __cplusplus
}
/* 32 + 24 * 4 = 128 bytes, which holds only if the compiler inserts no padding. */
static_assert(sizeof(ImageTuningIF_Param) == 32 + 24 * 4);
static_assert(__builtin_offsetof(ImageTuningIF_Param, Saturation) == 32);
/* 124 = 32 + 23 * 4 pins LDCFocalLevel as the 24th and last value. */
static_assert(__builtin_offsetof(ImageTuningIF_Param, LDCFocalLevel) == 124);
/* This is 240 bytes with 4-byte pointers or 352 with 8-byte pointers. */
static_assert(sizeof(ImageTuningIF) == 128 + 28 * sizeof(void*));
#endif
ORVEX_API_END
#endif
