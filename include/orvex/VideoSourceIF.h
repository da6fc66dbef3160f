/* Video source device interface: OSD, privacy masks, field of view, corridor
 * mode, the video standard's frame rate and the tamper OSD. */
#ifndef ORVEX_VIDEOSOURCEIF_H
#define ORVEX_VIDEOSOURCEIF_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* VideoSourceLib_GetStandardResolution turns one of these codes plus a modulation into width,
   height and frame rate. STANDARD_NONE (0) counts there as no standard and is rejected. */
enum {
  ORVEX_VIDEOSOURCEIF_STANDARD_NONE = 0,
  ORVEX_VIDEOSOURCEIF_STANDARD_1080P_50_60 = 1,
  ORVEX_VIDEOSOURCEIF_STANDARD_1080P_25_30 = 2,
  ORVEX_VIDEOSOURCEIF_STANDARD_D1_25_30 = 3,
  ORVEX_VIDEOSOURCEIF_STANDARD_3M_50_60 = 4,
  ORVEX_VIDEOSOURCEIF_STANDARD_3M_25_30 = 5,
  ORVEX_VIDEOSOURCEIF_STANDARD_QUAD_D1_25_30 = 6,
  ORVEX_VIDEOSOURCEIF_STANDARD_4K_25_30 = 7,
  ORVEX_VIDEOSOURCEIF_STANDARD_3M_20 = 8
};
/* These are the values of the modulation field below. VideoSourceLib treats 2 as PAL and any other
   value as NTSC, and a stored "modulation" of 0 means automatic. */
#define ORVEX_VIDEOSOURCEIF_MODULATION_NTSC 1
#define ORVEX_VIDEOSOURCEIF_MODULATION_PAL 2

/* Thirteen int32 fields fill bytes 0..51, so Text starts at 52 and TextSize at 52 + 128 = 180.
   With BackGround the size is 188, as asserted below. */
typedef struct VideoSourceIF_OSDParam {
  int32_t ChannelIdx, OSDCfgIdx, Enable, OSDType, DisplayMode, PositionMode, PositionX, PositionY, DateFormat,
      TimeFormat, ShowDate, ShowTime, ShowText;
  char Text[128];
  int32_t TextSize;
  int32_t BackGround;
} VideoSourceIF_OSDParam;

/* Two bytes followed by four uint16 values give 2 + 8 = 10 bytes with no padding, because uint16
   needs only 2-byte alignment. */
typedef struct VideoSourceIF_MaskEntry {
  uint8_t enable;
  uint8_t pad;
  uint16_t x, y, x2, y2; /* x2, y2: the third and fourth coordinate, exclusive */
} VideoSourceIF_MaskEntry;

/* The two leading bytes put entries at offset 2, and three 10-byte entries bring the size to 32. */
typedef struct VideoSourceIF_PrivacyMask {
  uint8_t channel;
  uint8_t enable;
  VideoSourceIF_MaskEntry entries[3];
} VideoSourceIF_PrivacyMask;

/* pad moves standard to offset 4, giving 12 bytes in all. */
typedef struct VideoSourceIF_Param {
  uint8_t channel;
  uint8_t enable;
  uint8_t pad[2];
  int32_t standard;
  int32_t modulation; /* 1 NTSC, 2 PAL */
} VideoSourceIF_Param;

/* One channel byte and three pad bytes put mode at offset 4, for 8 bytes. */
typedef struct VideoSourceIF_FoV {
  uint8_t channel;
  uint8_t pad[3];
  int32_t mode;
} VideoSourceIF_FoV;

/* channel and enable plus two pad bytes put mode at offset 4, for 8 bytes. */
typedef struct VideoSourceIF_Corridor {
  uint8_t channel;
  uint8_t enable;
  uint8_t pad[2];
  int32_t mode;
} VideoSourceIF_Corridor;

typedef struct VideoSourceIF_TamperOSD {
  uint8_t reserved;
  uint8_t enable;
  uint8_t pad[2];
  int32_t status; /* 1 or 2: the colour shown */
} VideoSourceIF_TamperOSD;

/* Operations receive an untyped pointer, and the callee reads it as the parameter struct that
   belongs to that slot. */
typedef int (*VideoSourceIF_Op)(void* param);

/* The table is a 128-byte name followed by thirteen slots, in the same order as the
   VideoSourceIF_* functions declared below. */
typedef struct VideoSourceIF {
  char name[128];
  VideoSourceIF_Op SetResolution, SetFramerate, SetEnable, SetModulation, SetFoVMode, SetCorridorMode,
      SetRotationMode, SetParam, SetBoundary, SetOSD, SetTamperOSD, SetIvsOSD, SetPrivacyMask;
} VideoSourceIF;

int VideoSourceIF_Comp_Initial(VideoSourceIF* table);
int VideoSourceIF_Initial(void);
int VideoSourceIF_SetResolution(void* param);
int VideoSourceIF_SetFramerate(void* param);
int VideoSourceIF_SetEnable(void* param);
int VideoSourceIF_SetModulation(void* param);
int VideoSourceIF_SetFoVMode(VideoSourceIF_FoV* param);
int VideoSourceIF_SetCorridorMode(VideoSourceIF_Corridor* param);
int VideoSourceIF_SetRotationMode(void* param);
int VideoSourceIF_SetParam(VideoSourceIF_Param* param);
int VideoSourceIF_SetBoundary(void* param);
int VideoSourceIF_SetOSD(VideoSourceIF_OSDParam* param);
int VideoSourceIF_SetTamperOSD(VideoSourceIF_TamperOSD* param);
int VideoSourceIF_SetIvsOSD(void* param);
int VideoSourceIF_SetPrivacyMask(VideoSourceIF_PrivacyMask* param);

/* VadadoVa variants exist only for FoV, corridor, param, OSD, tamper OSD and privacy mask, and
   each takes void* like the slot type. */
int VideoSourceIF_VadadoVa_SetFoVMode(void* param);
int VideoSourceIF_VadadoVa_SetCorridorMode(void* param);
int VideoSourceIF_VadadoVa_SetParam(void* param);
int VideoSourceIF_VadadoVa_SetOSD(void* param);
int VideoSourceIF_VadadoVa_SetTamperOSD(void* param);
int VideoSourceIF_VadadoVa_SetPrivacyMask(void* param);

#ifdef __cplusplus
}
/* These layout checks are compiled only under C++. */
static_assert(sizeof(VideoSourceIF_OSDParam) == 188);
static_assert(__builtin_offsetof(VideoSourceIF_OSDParam, Text) == 52);
static_assert(__builtin_offsetof(VideoSourceIF_OSDParam, TextSize) == 180);
static_assert(sizeof(VideoSourceIF_MaskEntry) == 10);
static_assert(__builtin_offsetof(VideoSourceIF_PrivacyMask, entries) == 2);
static_assert(sizeof(VideoSourceIF_Param) == 12);
static_assert(sizeof(VideoSourceIF_FoV) == 8);
static_assert(sizeof(VideoSourceIF_Corridor) == 8);
static_assert(sizeof(VideoSourceIF_TamperOSD) == 8);
#endif
ORVEX_API_END
#endif
