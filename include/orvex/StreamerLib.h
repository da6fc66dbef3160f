/* The senders that turn a tokenised command line into binary messages for the
 * media daemons: the video streamer ("/tmp/venc/c0/command.fifo") and the
 * audio encoder ("/tmp/aenc/c0/command.fifo"). Each is called like the main
 * of a small program with (argc, argv); argv[0] is the implementation name.
 * They use the C library's global option parser state: callers serialise
 * them (OrvexIF_VadadoVa_SendCommand holds the send semaphore).
 *
 * A malformed command prints its message (or the usage text), sends nothing
 * and returns -1; the calling process always goes on. A number that its
 * message field cannot hold (beyond int32, a complexity QP delta outside
 * -128..127) or a floating value that is not finite or beyond a float is
 * malformed too: "Err: OPTION value [TEXT] is ..." names the option. */
#ifndef ORVEX_STREAMERLIB_H
#define ORVEX_STREAMERLIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* The audio encoder's parameters ("ConfigChange", 40 bytes); every field
 * starts out as 65536 (not given). */
typedef struct AencParam {
  int32_t Enable;
  int32_t SampleRate;
  int32_t CodecType;       /* 0 AAC4, 1 G711, 2 G726 */
  int32_t Bitrate;
  int32_t CompressionMode; /* 0 u-law, 1 A-law */
  int32_t ADTS;            /* 0 raw, 1 ADTS, 2 ADIF */
  int32_t AACStereoMode;   /* 0 stereo, 1 joint stereo, 3 mono */
  int32_t InputType;       /* 0 microphone, 1 line in */
  int32_t Volume;
  int32_t AoT;             /* 0 LC, 1 ELD */
} AencParam;

/* 0 after sending (also when nothing was sent), -1 for a malformed command. */
int Streamer_Msg_Sender(int argc, char** argv);
int Audio_Msg_Sender(int argc, char** argv);
/* 0 after sending, -1 on a parameter-count error or when mode or library is
 * missing. */
int asc_host(int argc, char** argv);

/* The ten fields, one line each, on standard error. */
void print_aenc_param(const AencParam* param);

#ifdef __cplusplus
}
static_assert(sizeof(AencParam) == 40);
static_assert(__builtin_offsetof(AencParam, SampleRate) == 4);
static_assert(__builtin_offsetof(AencParam, InputType) == 28);
static_assert(__builtin_offsetof(AencParam, AoT) == 36);
#endif
ORVEX_API_END
#endif
