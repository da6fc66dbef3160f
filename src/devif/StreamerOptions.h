// The video streamer command tool's options, named by what they set. The
// letters and long names live in the tool's option table only; the composers
// write their command lines with these, so a letter changed there changes
// every composed line with it.
#pragma once
#include <cstdint>

namespace orvex::devif {

enum class StreamerOpt : uint8_t {
  CommandClass,  // 0 lens correction, 1 encoder, 2 source, 3 EIS, 4 Orvex, 5 video input
  Stream,        // stream number
  // lens correction
  AppType,
  LensMode,
  LensType,
  Focal,
  Curvature,
  Slope,
  DstX,
  DstY,
  XyRatio,
  Pan,
  Tilt,
  Zoom,
  PtzCell,  // cell index, step number, pan/tilt/zoom units
  Calibration,
  Qp,
  TValue,
  GenerateSensorConfig,
  // encoder
  Codec,
  FrameRate,
  Gop,
  Bitrate,
  RateControl,
  Start,
  Resolution,  // width height
  VendorData,
  Sdf,
  Pds,
  Crop,
  Piq,
  AltUsage,
  OsdText,  // stream, text
  ISliceQp,
  DewarpPath,
  Eis,
  Help,
  // long options
  SnapshotQp,
  SnapshotPath,
  SnapshotSize,
  Roi,
  Cache,
  IfpMask,
  IspMask,
  DynamicI,
  ComplexQp,
  Adj,
  MaxLevel,
  Overflow,
  Underflow,
  H264AllMode,
  Hdr,
  SensorCalibration,
  DualMode,
  DualZoom,
  SkipFrame,
  IspMotion,
  EnableFocusOsd,
  SetFocusOsd,
  ShowFps,
  IspEe,
  Resume,
  ResumeDebug,
  AesMode,
  SetBlack,
  Spin,
  Capability,
  Appearance,
  Corridor,
  Gamma,
  GetYuv,
  ShowInfo,
  HdrMode,
  FovMode,
  Osd,  // the Orvex on-screen display record
  ForceIntra,
  TamperOsd,
  AlarmOsd,
  GetVsrcOption,
  SetResolution,
};

// The option's letter; 0 for an option that has a long name only.
char Letter(StreamerOpt option);
// The option's long name (without the dashes); null for a short option.
const char* LongName(StreamerOpt option);

}  // namespace orvex::devif
