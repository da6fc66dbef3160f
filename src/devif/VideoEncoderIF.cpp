// VideoEncoderIF: the interface table with its entry points, and the VadadoVa
// implementation composing encoder commands (streamer class 1, target 1).
#define ORVEX_MODULE "VideoEncoderIF"
#include "orvex/VideoEncoderIF.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "devif/Composer.h"
#include "orvex/OrvexInterfaceLib.h"

using namespace orvex::devif;  // the composer helpers and the streamer's option letters
using Opt = StreamerOpt;

namespace {

// Filled once by VideoEncoderIF_Initial, which each entry point runs through Call. g_registered
// records whether that fill succeeded.
VideoEncoderIF g_table{};
bool g_registered = false;

// Returns -1 if registration fails. An empty slot returns 0 without any action: Reserved5 and
// Reserved11 are never set by VideoEncoderIF_Comp_Initial, so those entry points always return 0.
int Call(VideoEncoderIF_Op VideoEncoderIF::*slot, VideoEncoderIF_Param* param) {
  if (VideoEncoderIF_Initial() != 0) return -1;
  return g_table.*slot != nullptr ? (g_table.*slot)(param) : 0;
}

struct Codec {
  int type;
  int streamerCodec;  // the streamer's codec value; -1: the streamer does not take it
  const char* name;
  // The QP is chosen by quality level 1..5. For example, H264 at Quality 3 takes qp[2] = 29, and
  // MJPEG at Quality 1 takes 50.
  int qp[5];  // by quality level 1..5
};
// clang-format off
constexpr Codec kCodecs[] = {
  {VIDEOENCODERIF_CODEC_MPEG4, -1, "MPEG4", {5, 10, 15, 20, 25}},
  {VIDEOENCODERIF_CODEC_MJPEG, 2, "MJPEG", {50, 45, 40, 36, 32}},
  {VIDEOENCODERIF_CODEC_H264, 0, "H264", {25, 27, 29, 31, 33}},
  {VIDEOENCODERIF_CODEC_H265, 1, "H265", {25, 27, 29, 31, 33}},
};
// clang-format on

const Codec* CodecOf(int type) {
  // This is a linear search over the four entries and returns the first matching type. An unknown
  // type gives null.
  for (const auto& c : kCodecs)
    if (c.type == type) return &c;
  return nullptr;
}

// Each fragment begins with its own space, e.g. " -x 25". Lines built from Prefix therefore carry
// two spaces after the stream option.
std::string Option(Opt option, int value) { return Format(" -%c %d", Letter(option), value); }
// The encoder class and the parameters' stream; Prefix adds a space.
std::string Target(const VideoEncoderIF_Param* p) { return StreamerLine(1) + Option(Opt::Stream, p->StreamIdx - 1); }
// Target alone is used by SetEnable and ForceI. Every other setter starts from Prefix.
std::string Prefix(const VideoEncoderIF_Param* p) { return Target(p) + " "; }

// The codec option, or false (logged) for a codec the streamer does not take.
bool CodecFragment(const char* func, const VideoEncoderIF_Param* p, std::string& line) {
  // MPEG4 is in the table but has streamerCodec -1, so it is rejected here even though QpOf
  // accepts it. On failure the line is left unchanged and the caller sends nothing.
  const Codec* c = CodecOf(p->CodecType);
  if (c == nullptr || c->streamerCodec < 0) {
    ORVEX_LOG_ERR_AT(func, "Invalid EncodeType=%d\n", p->CodecType);
    return false;
  }
  ORVEX_LOG_INFO_AT(func, "*******************pParam.idx=%d Codec=CODECTYPE_VIDEO_%s\n", p->StreamIdx, c->name);
  line += Option(Opt::Codec, c->streamerCodec);
  return true;
}

// Logs and returns -1 for a type missing from kCodecs or a Quality outside 1..5.
int QpOf(const char* func, const VideoEncoderIF_Param* p) {
  const Codec* c = CodecOf(p->CodecType);
  if (c == nullptr) {
    ORVEX_LOG_ERR_AT(func, "Invalid CodecType=%d\n\n", p->CodecType);
    return -1;
  }
  if (p->Quality < 1 || p->Quality > 5) {
    ORVEX_LOG_ERR_AT(func, "Invalid QualityIdx=%d, CodecType=%d\n\n", p->Quality, p->CodecType);
    return -1;
  }
  return c->qp[p->Quality - 1];
}

// The width follows the option letter, and the height is appended as a second number.
std::string Resolution(const VideoEncoderIF_Param* p) { return Option(Opt::Resolution, p->Width) + Format(" %d", p->Height); }
std::string Gop(const VideoEncoderIF_Param* p) { return Option(Opt::Gop, p->GOP); }
std::string FrameRate(const VideoEncoderIF_Param* p) { return Option(Opt::FrameRate, p->FrameRate); }
// The parameter is multiplied by 1000 before sending, so Bitrate 512 is sent as 512000.
std::string Bitrate(const VideoEncoderIF_Param* p) { return Option(Opt::Bitrate, p->Bitrate * 1000); }
std::string Quality(const char* func, const VideoEncoderIF_Param* p) { return Option(Opt::Qp, QpOf(func, p)); }

// Every composed line goes to the streamer target, tagged with this module and the calling
// function's name.
int Send(const char* func, const std::string& line) {
  return orvex::devif::SendComposed(ORVEX_MODULE, func, line, ORVEXIF_TARGET_STREAMER);
}

}  // namespace

extern "C" {

// A null table returns -1. The name and ten slots are filled; the two reserved slots keep whatever
// the caller left there, which is zero when VideoEncoderIF_Initial calls this after its memset.
int VideoEncoderIF_Comp_Initial(VideoEncoderIF* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  snprintf(table->name, sizeof table->name, "%s", kImplementation);
  table->SetEnable = VideoEncoderIF_VadadoVa_SetEnable;
  table->SetCodecType = VideoEncoderIF_VadadoVa_SetCodecType;
  table->ForceI = VideoEncoderIF_VadadoVa_ForceI;
  table->SetResolution = VideoEncoderIF_VadadoVa_SetResolution;
  table->SetGOP = VideoEncoderIF_VadadoVa_SetGOP;
  table->SetStreamFPS = VideoEncoderIF_VadadoVa_SetStreamFPS;
  table->SetBitrate = VideoEncoderIF_VadadoVa_SetBitrate;
  table->SetQuality = VideoEncoderIF_VadadoVa_SetQuality;
  table->SetStreamParm = VideoEncoderIF_VadadoVa_SetStreamParm;
  table->SetVideoSource = VideoEncoderIF_VadadoVa_SetVideoSource;
  return 0;
}

int VideoEncoderIF_Initial(void) {
  // After one success, later calls return at once. A failure leaves g_registered false, so the
  // next entry point retries the whole fill.
  if (g_registered) return 0;
  memset(&g_table, 0, sizeof g_table);
  if (VideoEncoderIF_Comp_Initial(&g_table) != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return -1;
  }
  g_registered = true;
  return 0;
}

int VideoEncoderIF_SetEnable(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetEnable, p); }
int VideoEncoderIF_SetCodecType(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetCodecType, p); }
int VideoEncoderIF_ForceI(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::ForceI, p); }
int VideoEncoderIF_SetResolution(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetResolution, p); }
int VideoEncoderIF_SetGOP(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetGOP, p); }
int VideoEncoderIF_Reserved5(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::Reserved5, p); }
int VideoEncoderIF_SetStreamFPS(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetStreamFPS, p); }
int VideoEncoderIF_SetBitrate(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetBitrate, p); }
int VideoEncoderIF_SetQuality(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetQuality, p); }
int VideoEncoderIF_SetStreamParm(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetStreamParm, p); }
int VideoEncoderIF_SetVideoSource(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::SetVideoSource, p); }
int VideoEncoderIF_Reserved11(VideoEncoderIF_Param* p) { return Call(&VideoEncoderIF::Reserved11, p); }

int VideoEncoderIF_VadadoVa_SetEnable(VideoEncoderIF_Param* p) {
  // Every composer below returns -1 without sending when p is null or CheckReady returns nonzero.
  // The 1-based StreamIdx becomes the 0-based stream option, so StreamIdx 2 is sent as 1.
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d Enable=%d\n", p->StreamIdx, p->Enable);
  return Send(__func__, Target(p) + Option(Opt::Start, p->Enable));
}

int VideoEncoderIF_VadadoVa_SetCodecType(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  std::string line = Prefix(p);
  if (!CodecFragment(__func__, p, line)) return -1;
  return Send(__func__, line);
}

int VideoEncoderIF_VadadoVa_ForceI(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d ForceI\n", p->StreamIdx);
  // Unlike the other commands, this one uses the long option form "--name 1".
  return Send(__func__, Target(p) + Format(" --%s 1", LongName(Opt::ForceIntra)));
}

int VideoEncoderIF_VadadoVa_SetResolution(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d Width=%d Height=%d\n", p->StreamIdx, p->Width, p->Height);
  return Send(__func__, Prefix(p) + Resolution(p));
}

int VideoEncoderIF_VadadoVa_SetGOP(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d GOP=%d\n", p->StreamIdx, p->GOP);
  return Send(__func__, Prefix(p) + Gop(p));
}

int VideoEncoderIF_VadadoVa_SetStreamFPS(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d FrameRate=%d\n", p->StreamIdx, p->FrameRate);
  return Send(__func__, Prefix(p) + FrameRate(p));
}

int VideoEncoderIF_VadadoVa_SetBitrate(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d Bitrate=%d\n", p->StreamIdx, p->Bitrate);
  return Send(__func__, Prefix(p) + Bitrate(p));
}

int VideoEncoderIF_VadadoVa_SetQuality(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("*******************pParam.idx=%d Quality=%d\n", p->StreamIdx, p->Quality);
  return Send(__func__, Prefix(p) + Quality(__func__, p));
}

int VideoEncoderIF_VadadoVa_SetStreamParm(VideoEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  // The codec is checked first, so an unsupported codec sends nothing. The remaining fragments
  // follow in a fixed order: resolution, frame rate, GOP, bitrate and QP.
  std::string line = Prefix(p);
  if (!CodecFragment(__func__, p, line)) return -1;
  line += Resolution(p) + FrameRate(p) + Gop(p) + Bitrate(p) + Quality(__func__, p);
  return Send(__func__, line);
}

// Logs and returns 0 without composing or sending a line.
int VideoEncoderIF_VadadoVa_SetVideoSource(VideoEncoderIF_Param*) {
  ORVEX_LOG_INFO("*************************NOT IMPLEMENT*************************\n");
  return 0;
}

// This function is not placed in the interface table by VideoEncoderIF_Comp_Initial.
int VideoEncoderIF_VadadoVa_GetSnapshot(VideoEncoderIF_Param*) {
  ORVEX_LOG_INFO("*************************NOT IMPLEMENT*************************\n");
  return 0;
}

}  // extern "C"
