/* Video encoder device interface: stream start/stop, codec, resolution, GOP,
 * frame rate, bit rate, quality and intra-frame requests. */
#ifndef ORVEX_VIDEOENCODERIF_H
#define ORVEX_VIDEOENCODERIF_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* The four codec codes are distinct single bits (1, 2, 4, 8), so each CodecType value of this set
   has exactly one bit set. */
#define VIDEOENCODERIF_CODEC_MPEG4 1
#define VIDEOENCODERIF_CODEC_MJPEG 2
#define VIDEOENCODERIF_CODEC_H264 4
#define VIDEOENCODERIF_CODEC_H265 8

/* The static_asserts at the end of the file fix this layout at 56 bytes, so no field may be moved,
   resized or removed without changing them. */
typedef struct VideoEncoderIF_Param {
  int32_t StreamIdx; /* 1-based */
  int32_t Enable;
  /* These two words place FrameRate at byte 16, after the four int32 words StreamIdx, Enable and
     reserved2. */
  int32_t reserved2[2];
  int32_t FrameRate;
  int32_t GOP;
  int32_t Width;
  int32_t Height;
  int32_t CodecType;
  /* These three words move Quality from offset 36 to 48, with Bitrate after it at 52. */
  int32_t reserved9[3];
  int32_t Quality; /* 1..5 */
  int32_t Bitrate; /* kbit/s */
} VideoEncoderIF_Param;

/* Every encoder operation takes the same parameter block, so one pointer type serves all twelve
   slots. */
typedef int (*VideoEncoderIF_Op)(VideoEncoderIF_Param* param);

/* The table is a 128-byte name followed by twelve operation slots, in the same order as the
   VideoEncoderIF_* functions declared below. */
typedef struct VideoEncoderIF {
  char name[128];
  VideoEncoderIF_Op SetEnable, SetCodecType, ForceI, SetResolution, SetGOP, Reserved5, SetStreamFPS, SetBitrate,
      SetQuality, SetStreamParm, SetVideoSource, Reserved11;
} VideoEncoderIF;

int VideoEncoderIF_Comp_Initial(VideoEncoderIF* table);
int VideoEncoderIF_Initial(void);
int VideoEncoderIF_SetEnable(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetCodecType(VideoEncoderIF_Param* param);
int VideoEncoderIF_ForceI(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetResolution(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetGOP(VideoEncoderIF_Param* param);
int VideoEncoderIF_Reserved5(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetStreamFPS(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetBitrate(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetQuality(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetStreamParm(VideoEncoderIF_Param* param);
int VideoEncoderIF_SetVideoSource(VideoEncoderIF_Param* param);
int VideoEncoderIF_Reserved11(VideoEncoderIF_Param* param);

/* The VadadoVa functions cover ten of the slot names, with none for Reserved5 or Reserved11.
   GetSnapshot has no slot in the table. */
int VideoEncoderIF_VadadoVa_SetEnable(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetCodecType(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_ForceI(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetResolution(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetGOP(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetStreamFPS(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetBitrate(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetQuality(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetStreamParm(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_SetVideoSource(VideoEncoderIF_Param* param);
int VideoEncoderIF_VadadoVa_GetSnapshot(VideoEncoderIF_Param* param);

#ifdef __cplusplus
}
/* These layout checks are compiled only under C++. */
static_assert(sizeof(VideoEncoderIF_Param) == 56);
static_assert(__builtin_offsetof(VideoEncoderIF_Param, FrameRate) == 16);
static_assert(__builtin_offsetof(VideoEncoderIF_Param, CodecType) == 32);
static_assert(__builtin_offsetof(VideoEncoderIF_Param, Quality) == 48);
static_assert(__builtin_offsetof(VideoEncoderIF_Param, Bitrate) == 52);
#endif
ORVEX_API_END
#endif
