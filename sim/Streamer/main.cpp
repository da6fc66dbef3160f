// Stand-in for the camera's video streamer: the reading side of the video
// command FIFO "/tmp/venc/c0/command.fifo". It receives the frames of
// Streamer_Msg_Sender and asc_host and records one line per message in
// /tmp/simcam/Streamer.messages (format in sim/common/FifoStandIn.h).
//
//   Streamer [--ready-file PATH] [--fifo PATH] [--messages PATH] [--frames PATH]
//
// Each frame is also kept as received in /tmp/simcam/Streamer.frames.
#include <cstddef>

#include "../common/FifoStandIn.h"
#include "devif/StreamerRecords.h"

namespace {

using orvex::sim::FieldDesc;
using orvex::sim::MessageDesc;
using K = orvex::sim::FieldKind;
using namespace orvex::devif;

// Builds a single 32-bit integer field of record R. `#f` turns the member name into the label
// shown in the record line, for example "width=640". The offset is where the member starts in R,
// and the count keeps its default of 1.
#define I(R, f) FieldDesc{#f, K::Int, offsetof(R, f)}
// Builds an array of n 32-bit words. FormatField steps 4 bytes per element and prints it as
// "name=[a b c]". For example, IN(IspMotionRecord, mapPoints, 12) prints twelve values, whatever
// the other fields of the record hold.
#define IN(R, f, n) FieldDesc{#f, K::Int, offsetof(R, f), n}
// Builds a float field. The little-endian word is copied into a float and printed with %g, or as
// "FLT_MAX" when it equals exactly that value.
#define F(R, f) FieldDesc{#f, K::Float, offsetof(R, f)}
// Builds a text field whose count is the member's byte size. FormatField stops at the first NUL or
// at that size, whichever comes first, so a field filled without a terminator still stays inside
// the record.
#define TX(R, f) FieldDesc{#f, K::Text, offsetof(R, f), sizeof(R::f)}

// Plain runs of words, decoded as "values=...".
MessageDesc Words(const char* command) { return {command, 0, {}}; }

// Builds the table that DescribeMessage scans by command name, and the first entry with a matching
// name decides the result. A fixed-size entry is decoded field by field only when the data size
// equals the record size exactly. Otherwise the line falls back to "data=HEX". Names are compared
// case-sensitively, so "setOSD" and "SetOSD" are separate entries.
std::vector<MessageDesc> KnownMessages() {
  // dewarpSize and blockSize carry the same record, so they share one field list.
  const std::vector<FieldDesc> fecSize = {I(FecSizeRecord, width), I(FecSizeRecord, height), TX(FecSizeRecord, path)};
  // setIFPPM and setISPPM share this list. All 2 * kMaskPointsMax words of points are printed,
  // however many pointCount names.
  const std::vector<FieldDesc> mask = {I(PrivacyMaskRecord, enable),     I(PrivacyMaskRecord, x),
                                       I(PrivacyMaskRecord, y),          I(PrivacyMaskRecord, width),
                                       I(PrivacyMaskRecord, height),     I(PrivacyMaskRecord, pointCount),
                                       IN(PrivacyMaskRecord, points, 2 * kMaskPointsMax)};
  // Builds the layout of an asc_host message: an option word at offset 0, an index word at offset
  // 4, then n words from offset 8, for a size of 8 + 4n. For example, ae_get with n = 51 must be
  // exactly 8 + 204 = 212 bytes, and any other size is recorded as hex.
  const auto asc = [](const char* command, uint32_t n) {
    return MessageDesc{command,
                       static_cast<uint32_t>(8 + 4 * n),
                       {FieldDesc{"option", K::Int, 0}, FieldDesc{"index", K::Int, 4}, FieldDesc{"values", K::Int, 8, n}}};
  };
  std::vector<MessageDesc> known = {
      // fec
      {"dewarpSize", sizeof(FecSizeRecord), fecSize},
      {"blockSize", sizeof(FecSizeRecord), fecSize},
      {"setupDualZoom", 4, {FieldDesc{"zoom", K::Float, 0}}},
      {"setupFC",
       sizeof(FecSetupRecord),
       {I(FecSetupRecord, stream), I(FecSetupRecord, mode), F(FecSetupRecord, pan), F(FecSetupRecord, tilt),
        F(FecSetupRecord, zoom), F(FecSetupRecord, focal), I(FecSetupRecord, cellIndex),
        I(FecSetupRecord, stepNumber), F(FecSetupRecord, panUnit), F(FecSetupRecord, tiltUnit),
        F(FecSetupRecord, zoomUnit), F(FecSetupRecord, curvature), F(FecSetupRecord, slope), F(FecSetupRecord, spin),
        I(FecSetupRecord, appType), I(FecSetupRecord, lensType), F(FecSetupRecord, dstX), F(FecSetupRecord, dstY),
        F(FecSetupRecord, xyRatio)}},
      // encoder%d
      {"changeVideo",
       sizeof(VideoChangeRecord),
       {I(VideoChangeRecord, codec), I(VideoChangeRecord, width), I(VideoChangeRecord, height),
        I(VideoChangeRecord, frameRate), I(VideoChangeRecord, qp), I(VideoChangeRecord, gop),
        I(VideoChangeRecord, bitrate), I(VideoChangeRecord, rateControl), I(VideoChangeRecord, minQp),
        I(VideoChangeRecord, maxQp), I(VideoChangeRecord, minFrameRate)}},
      {"cropVideo",
       sizeof(CropRecord),
       {I(CropRecord, width), I(CropRecord, height), I(CropRecord, x), I(CropRecord, y)}},
      {"setComplexQP",
       sizeof(ComplexQpRecord),
       {I(ComplexQpRecord, tableType), FieldDesc{"delta", K::Int8, offsetof(ComplexQpRecord, delta), 7}}},
      // source
      {"setOSD", sizeof(OsdTextRecord), {I(OsdTextRecord, stream), TX(OsdTextRecord, text)}},
      {"setSnapshot", sizeof(SnapshotRecord), {TX(SnapshotRecord, path), I(SnapshotRecord, qp)}},
      {"setIFPPM", sizeof(PrivacyMaskRecord), mask},
      {"setISPPM", sizeof(PrivacyMaskRecord), mask},
      {"setISPMotion",
       sizeof(IspMotionRecord),
       {I(IspMotionRecord, mode), I(IspMotionRecord, enable), I(IspMotionRecord, threshold),
        I(IspMotionRecord, objectSize), IN(IspMotionRecord, mapPoints, 12), I(IspMotionRecord, windowIndex),
        I(IspMotionRecord, x0), I(IspMotionRecord, y0), I(IspMotionRecord, x1), I(IspMotionRecord, y1)}},
      {"ispee",
       sizeof(IspEeRecord),
       {I(IspEeRecord, bEnable), I(IspEeRecord, bCplxAdptEn), I(IspEeRecord, bDistAdptEn),
        I(IspEeRecord, bOvershootClampEn), I(IspEeRecord, dwOvershootMax), I(IspEeRecord, dwOvershootMin),
        I(IspEeRecord, bLumaAdptEn), I(IspEeRecord, dwHPFShiftBit), I(IspEeRecord, dwHPFCoring),
        I(IspEeRecord, dwHPFGain), I(IspEeRecord, dwEEPostGain), I(IspEeRecord, dwCplxGain),
        I(IspEeRecord, dwCplxShiftBit), I(IspEeRecord, dwCplxCoring), I(IspEeRecord, dwDAHorzThdH),
        I(IspEeRecord, dwDAHorzThdL), I(IspEeRecord, dwDAVertThdH), I(IspEeRecord, dwDAVertThdL),
        IN(IspEeRecord, aiCplxCoeff, 9), IN(IspEeRecord, aiHPFCoeff, 9), IN(IspEeRecord, adwLACurveX, 9),
        IN(IspEeRecord, adwLACurveY, 9)}},
      // orvex
      {"AppearanceMode", sizeof(OrvexModeRecord), {IN(OrvexModeRecord, words, 45)}},
      {"Corridor", sizeof(OrvexModeRecord), {IN(OrvexModeRecord, words, 45)}},
      {"ispgc",
       sizeof(IspGammaRecord),
       {I(IspGammaRecord, enable), IN(IspGammaRecord, values, 10), I(IspGammaRecord, last),
        IN(IspGammaRecord, reserved, 2)}},
      {"SetOSD",
       sizeof(OrvexOsdRecord),
       {I(OrvexOsdRecord, Enable), I(OrvexOsdRecord, DisplayMode), I(OrvexOsdRecord, PositionMode),
        I(OrvexOsdRecord, PositionX), I(OrvexOsdRecord, PositionY), I(OrvexOsdRecord, FontSize),
        I(OrvexOsdRecord, BackGround), I(OrvexOsdRecord, DateFormat), I(OrvexOsdRecord, TimeFormat),
        I(OrvexOsdRecord, ShowDate), I(OrvexOsdRecord, ShowTime), I(OrvexOsdRecord, ShowText),
        TX(OrvexOsdRecord, Text)}},
      {"SetTamperOSD",
       sizeof(TamperOsdRecord),
       {I(TamperOsdRecord, Enable), I(TamperOsdRecord, PosX), I(TamperOsdRecord, PosY), I(TamperOsdRecord, Width),
        I(TamperOsdRecord, Height), I(TamperOsdRecord, Y), I(TamperOsdRecord, U), I(TamperOsdRecord, V)}},
      {"SetAlarmOSD", sizeof(AlarmOsdRecord), {I(AlarmOsdRecord, enable), TX(AlarmOsdRecord, text)}},
      // asc_host
      asc("asc_get", 7), asc("asc_set", 7), asc("ae_get", 51), asc("ae_set", 51), asc("awb_get", 10),
      asc("awb_set", 10),
  };
  // Words entries have size 0. Data whose size is a multiple of four is printed as "values=[...]",
  // one signed word per element, and any other non-empty size is printed as hex. An empty message
  // gets only the host, command and size in every case.
  for (const char* w : {"genSensorCFG", "calibrate", "setupDualFC", "setSDF", "setPDS", "setPIQ", "setISliceQP",
                        "setROI", "setVendorData", "vencADJ", "setH264AllMode", "setSkipFrame", "showfps",
                        "getSnapshot", "setDynamicI", "setHdr", "set_black", "calibration", "setFocusOSD",
                        "enableFocusOSD", "resume", "resume_d", "aesmode", "capability", "eisEnable", "GetYUV",
                        "ShowInfo", "SetHDRMode", "SetFoV", "setVicFps"})
    known.push_back(Words(w));
  return known;
}

}  // namespace

int main(int argc, char** argv) {
  // Parses the options, creates the FIFO and serves frames until SIGTERM or SIGINT. It returns 2
  // for bad options, 1 when the FIFO cannot be opened or a read fails, and 0 after a stop. The
  // temporary vector from KnownMessages() lives until this call returns, so the table stays valid
  // for the whole loop.
  return orvex::sim::RunFifoStandIn(argc, argv, "Streamer", "/tmp/venc/c0/command.fifo",
                                    "/tmp/simcam/Streamer.messages",
                                    "/tmp/simcam/Streamer.frames", KnownMessages());
}
