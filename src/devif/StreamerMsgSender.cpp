// Streamer_Msg_Sender: the video streamer's command tool. The options are one
// table (OptionRow, one row per option) that drives parsing; the messages
// are a second table (MessageRow, one row per message, in sending order)
// that drives packing. Every field starts unset; a message is sent when the
// fields it needs were given.
#define ORVEX_MODULE "StreamerLib"
#include <getopt.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "devif/MessageOut.h"
#include "devif/OptionReader.h"
#include "devif/OptionTable.h"
#include "devif/StreamerOptions.h"
#include "devif/StreamerRecords.h"
#include "orvex/StreamerLib.h"

namespace {

using namespace orvex::devif;

// Builds an array with every element at kUnsetInt, so AllGiven on an array the command line never
// touched is false.
template <size_t N>
constexpr std::array<int32_t, N> Unset() {
  std::array<int32_t, N> a{};
  a.fill(kUnsetInt);
  return a;
}

// Exact comparison with the unset markers, so a value given on the command line that equals a
// marker counts as not given.
bool Given(int32_t v) { return v != kUnsetInt; }
bool Given(float v) { return v != kUnsetFloat; }
// True only when every element was set, e.g. a resolution needs both width and height before
// "dewarpSize" is sent.
template <size_t N>
bool AllGiven(const std::array<int32_t, N>& a) {
  for (int32_t v : a)
    if (!Given(v)) return false;
  return true;
}

// What the command line gave; every field starts at its unset marker.
struct Args {
  int32_t commandClass = kUnsetInt;
  int32_t stream = kUnsetInt;
  // lens correction (class 0)
  int32_t appType = kUnsetInt;
  int32_t lensMode = kUnsetInt;
  int32_t lensType = kUnsetInt;
  float focal = kUnsetFloat;
  float curvature = kUnsetFloat;
  float slope = kUnsetFloat;
  float dstX = kUnsetFloat;
  float dstY = kUnsetFloat;
  float xyRatio = kUnsetFloat;
  float pan = kUnsetFloat;
  float tilt = kUnsetFloat;
  float zoom = kUnsetFloat;
  // Unlike most fields, these start at real defaults (cell 0, step 1) and PackSetupFc sends them
  // as they are.
  int32_t cellIndex = 0;
  int32_t stepNumber = 1;
  std::array<float, 3> ptzUnit = {kUnsetFloat, kUnsetFloat, kUnsetFloat};
  float spin = kUnsetFloat;
  int32_t calibration = kUnsetInt;
  int32_t tValue = kUnsetInt;
  int32_t genSensor = 0;
  const char* dewarpPath = nullptr;
  std::array<int32_t, 2> cache = Unset<2>();
  int32_t dualMode = kUnsetInt;
  float dualZoom = kUnsetFloat;
  // encoder (class 1)
  int32_t qp = kUnsetInt;
  int32_t codec = kUnsetInt;
  int32_t frameRate = kUnsetInt;
  int32_t gop = kUnsetInt;
  int32_t bitrate = kUnsetInt;
  std::array<int32_t, 4> rateControl = Unset<4>();  // mode, min QP, max QP, min frame rate
  int32_t start = kUnsetInt;
  std::array<int32_t, 2> resolution = Unset<2>();
  int32_t vendorData = kUnsetInt;
  std::array<int32_t, 4> sdf = Unset<4>();
  int32_t pds = kUnsetInt;
  std::array<int32_t, 4> crop = Unset<4>();  // x, y, W, H as given
  int32_t piq = kUnsetInt;
  int32_t iSliceQp = kUnsetInt;
  std::array<int32_t, 8> roi = Unset<8>();
  std::array<int32_t, 8> complexQp = Unset<8>();
  int32_t adj = kUnsetInt;
  int32_t maxLevel = kUnsetInt;
  int32_t overflow = kUnsetInt;
  int32_t underflow = kUnsetInt;
  int32_t h264AllMode = kUnsetInt;
  int32_t skipFrame = kUnsetInt;
  int32_t showFps = kUnsetInt;
  int32_t forceIntra = 0;
  // source (class 2)
  int32_t osdStream = kUnsetInt;
  const char* osdText = nullptr;
  int32_t snapshotQp = kUnsetInt;
  const char* snapshotPath = nullptr;
  std::array<int32_t, 2> snapshotSize = Unset<2>();
  std::array<int32_t, 5> ifpMask = Unset<5>();
  int32_t ispMaskEnable = kUnsetInt;
  // The number of x,y pairs IspMaskExtra accepted. The point array below starts at zero rather
  // than unset because this count says how many pairs are meaningful.
  int32_t ispMaskCount = 0;
  std::array<int32_t, 2 * kMaskPointsMax> ispMaskPoints{};
  std::array<int32_t, 5> dynamicI = Unset<5>();
  int32_t hdr = kUnsetInt;
  int32_t setBlack = kUnsetInt;
  std::array<int32_t, 2> cal = Unset<2>();
  std::array<int32_t, 4> motion = Unset<4>();  // mode, enable, threshold, object size
  // Filled only in map mode, while motionWindow and motionRect are filled only in window mode.
  // Whatever the chosen mode skips stays zero for PackIspMotion.
  std::array<int32_t, 12> motionMap{};
  int32_t motionWindow = kUnsetInt;
  std::array<int32_t, 4> motionRect{};
  std::array<int32_t, 2> focusOsd = Unset<2>();
  int32_t enableFocusOsd = kUnsetInt;
  std::array<int32_t, 54> ispee = Unset<54>();
  std::array<int32_t, 2> resume = Unset<2>();
  int32_t resumeDebug = kUnsetInt;
  int32_t aesMode = kUnsetInt;
  int32_t capability = kUnsetInt;
  // eis (class 3)
  int32_t eis = kUnsetInt;
  // orvex (class 4)
  int32_t appearance = kUnsetInt;
  int32_t corridor = kUnsetInt;
  std::array<int32_t, 12> gamma = Unset<12>();  // enable, ten values, one more
  int32_t getYuv = kUnsetInt;
  int32_t showInfo = kUnsetInt;
  int32_t hdrMode = kUnsetInt;
  int32_t fovMode = kUnsetInt;
  std::array<int32_t, 12> osd = Unset<12>();  // Enable, ten values, ShowText
  const char* osdParamText = nullptr;
  std::array<int32_t, 8> tamper = Unset<8>();
  const char* alarmText = nullptr;
  int32_t getVsrcOption = 0;
};

// ---- parsing --------------------------------------------------------------

enum class Kind : uint8_t { None, Int, Ints, Float, Floats, Truncated, Text, Flag };

// One run of consecutive elements stored at a byte offset into Args. An option row has up to three
// of these, filled in order from the same argument stream.
struct Slot {
  Kind kind = Kind::None;
  size_t offset = 0;
  int count = 1;  // elements taken (Ints, Floats)
  // What the record's field holds (Int, Ints): a value outside is refused.
  int64_t lo = INT32_MIN;
  // InBytes narrows these bounds to the int8 range because PackComplexQp casts those values to
  // int8_t.
  int64_t hi = INT32_MAX;
};

// Shorthand builders for the slot kinds. Only In, InBytes and Fn take more than one element. T
// must stay at a count of 1 because Store writes every Truncated element to the slot's first word.
constexpr Slot I(size_t off) { return {Kind::Int, off, 1}; }
constexpr Slot In(size_t off, int n) { return {Kind::Ints, off, n}; }
constexpr Slot InBytes(size_t off, int n) { return {Kind::Ints, off, n, INT8_MIN, INT8_MAX}; }
constexpr Slot F(size_t off) { return {Kind::Float, off, 1}; }
constexpr Slot Fn(size_t off, int n) { return {Kind::Floats, off, n}; }
constexpr Slot T(size_t off) { return {Kind::Truncated, off, 1}; }
constexpr Slot S(size_t off) { return {Kind::Text, off, 1}; }
constexpr Slot G(size_t off) { return {Kind::Flag, off, 1}; }

using Extra = int (*)(Args&, OptionReader&);

// One command-line option. getopt's returned code finds the row, then its slots and its extra step
// turn the arguments into Args fields.
struct OptionRow {
  StreamerOpt meaning;
  int code;              // short option character, or a long option's code
  const char* longName;  // null for short options
  bool hasArgument;
  std::array<Slot, 3> slots;
  // When set, Parse checks that at least SlotElements arguments remain before storing anything.
  // Rows without a message accept fewer, and elements that are not supplied keep their defaults.
  const char* message;  // when set, every element is required
  Extra extra;          // further reading and checks after the slots
  const char* form;     // for the usage text
};

// Slot offsets are byte offsets into Args. Store adds one to the address of the Args object.
#define AT(field) offsetof(Args, field)

int RateControlExtra(Args& a, OptionReader& in);
int CropExtra(Args& a, OptionReader& in);
int IspMaskExtra(Args& a, OptionReader& in);
int IspMotionExtra(Args& a, OptionReader& in);
int SetOsdExtra(Args& a, OptionReader& in);
int TamperOsdExtra(Args& a, OptionReader& in);
// Never actually called. Parse compares row->extra with this pointer to treat -A and -h as a
// request for the usage text.
int UsageExtra(Args&, OptionReader&) { return -1; }

// clang-format off
using O = StreamerOpt;
// Row order must follow StreamerOpt, as RowsFollowEnum asserts below, because LongName indexes
// this table by enum value. In the cplxqp row, the first element is read as a full int32 and the
// next seven, one word further on, are range-checked as bytes. The -R row stores only the mode,
// and RateControlExtra reads the rest.
constexpr OptionRow kOptions[] = {
  {O::CommandClass, 'C', nullptr, true, {I(AT(commandClass))}, nullptr, nullptr, "-C class"},
  {O::Stream, 's', nullptr, true, {I(AT(stream))}, nullptr, nullptr, "-s stream_num"},
  {O::AppType, 'a', nullptr, true, {I(AT(appType))}, nullptr, nullptr, "-a app_type"},
  {O::LensMode, 'm', nullptr, true, {I(AT(lensMode))}, nullptr, nullptr, "-m mode"},
  {O::LensType, 'l', nullptr, true, {I(AT(lensType))}, nullptr, nullptr, "-l lens_type"},
  {O::Focal, 'f', nullptr, true, {F(AT(focal))}, nullptr, nullptr, "-f focal_length"},
  {O::Curvature, 'u', nullptr, true, {F(AT(curvature))}, nullptr, nullptr, "-u curvature"},
  {O::Slope, 'o', nullptr, true, {F(AT(slope))}, nullptr, nullptr, "-o slope"},
  {O::DstX, 'x', nullptr, true, {F(AT(dstX))}, nullptr, nullptr, "-x dst_offset_x"},
  {O::DstY, 'y', nullptr, true, {F(AT(dstY))}, nullptr, nullptr, "-y dst_offset_y"},
  {O::XyRatio, 'r', nullptr, true, {F(AT(xyRatio))}, nullptr, nullptr, "-r xy_ratio"},
  {O::Pan, 'p', nullptr, true, {F(AT(pan))}, nullptr, nullptr, "-p pan"},
  {O::Tilt, 't', nullptr, true, {F(AT(tilt))}, nullptr, nullptr, "-t tilt"},
  {O::Zoom, 'z', nullptr, true, {F(AT(zoom))}, nullptr, nullptr, "-z zoom"},
  {O::PtzCell, 'e', nullptr, true, {I(AT(cellIndex)), T(AT(stepNumber)), Fn(AT(ptzUnit), 3)},
   "Err: -e cell_idx step_number pan_unit tilt_unit zoom_unit", nullptr, "-e cell_idx step_number pan_unit tilt_unit zoom_unit"},
  {O::Calibration, 'b', nullptr, true, {I(AT(calibration))}, nullptr, nullptr, "-b calibration"},
  {O::Qp, 'q', nullptr, true, {I(AT(qp))}, nullptr, nullptr, "-q qp"},
  {O::TValue, 'T', nullptr, true, {I(AT(tValue))}, nullptr, nullptr, "-T value"},
  {O::GenerateSensorConfig, 'g', nullptr, false, {}, nullptr, nullptr, "-g"},
  {O::Codec, 'd', nullptr, true, {I(AT(codec))}, nullptr, nullptr, "-d codec"},
  {O::FrameRate, 'F', nullptr, true, {I(AT(frameRate))}, nullptr, nullptr, "-F frame_rate"},
  {O::Gop, 'G', nullptr, true, {I(AT(gop))}, nullptr, nullptr, "-G gop"},
  {O::Bitrate, 'B', nullptr, true, {I(AT(bitrate))}, nullptr, nullptr, "-B bit_rate"},
  {O::RateControl, 'R', nullptr, true, {I(AT(rateControl))}, nullptr, RateControlExtra, "-R mode [min_qp max_qp min_fps]"},
  {O::Start, 'S', nullptr, true, {I(AT(start))}, nullptr, nullptr, "-S 1(start)|0(stop)"},
  {O::Resolution, 'W', nullptr, true, {In(AT(resolution), 2)}, "Err: -W width height", nullptr, "-W width height"},
  {O::VendorData, 'v', nullptr, true, {I(AT(vendorData))}, nullptr, nullptr, "-v vendor_data_enable"},
  {O::Sdf, 'D', nullptr, true, {In(AT(sdf), 4)}, "Err: -D skip_mode in_cond_frames in_cond_bitrate out_cond", nullptr,
   "-D skip_mode in_cond_frames in_cond_bitrate out_cond"},
  {O::Pds, 'P', nullptr, true, {I(AT(pds))}, nullptr, nullptr, "-P pds"},
  {O::Crop, 'V', nullptr, true, {In(AT(crop), 4)}, "Err: -V crop_video_x crop_video_y crop_request_W crop_request_H", CropExtra,
   "-V crop_video_x crop_video_y crop_request_W crop_request_H"},
  {O::Piq, 'Q', nullptr, true, {I(AT(piq))}, nullptr, nullptr, "-Q piq"},
  {O::AltUsage, 'A', nullptr, true, {}, nullptr, UsageExtra, nullptr},
  {O::OsdText, 'O', nullptr, true, {I(AT(osdStream)), S(AT(osdText))}, "Err: -O stream_num osd_str", nullptr, "-O stream_num osd_str"},
  {O::ISliceQp, 'I', nullptr, true, {I(AT(iSliceQp))}, nullptr, nullptr, "-I islice_qp"},
  {O::DewarpPath, 'H', nullptr, true, {S(AT(dewarpPath))}, nullptr, nullptr, "-H dewarp_path"},
  {O::Eis, 'E', nullptr, true, {I(AT(eis))}, nullptr, nullptr, "-E eis_enable"},
  {O::Help, 'h', nullptr, false, {}, nullptr, UsageExtra, nullptr},
  {O::SnapshotQp, kLongOptionCode + 0, "snapshotQP", true, {I(AT(snapshotQp))}, nullptr, nullptr, "--snapshotQP qp"},
  {O::SnapshotPath, kLongOptionCode + 1, "snapshotPath", true, {S(AT(snapshotPath))}, nullptr, nullptr, "--snapshotPath path"},
  {O::SnapshotSize, kLongOptionCode + 2, "snapshot_rs", true, {In(AT(snapshotSize), 2)}, "Err: --snapshot_rs rs_width rs_height", nullptr, "--snapshot_rs rs_width rs_height"},
  {O::Roi, kLongOptionCode + 3, "roi", true, {In(AT(roi), 8)}, "Err: --roi enable win_idx start_x start_y end_x end_y qp enc_interval",
   nullptr, "--roi enable win_idx start_x start_y end_x end_y qp enc_interval"},
  {O::Cache, kLongOptionCode + 4, "cache", true, {In(AT(cache), 2)}, "Err: --cache width height", nullptr, "--cache width height"},
  {O::IfpMask, kLongOptionCode + 5, "ifpmask", true, {In(AT(ifpMask), 5)},
   "Err: --ifpmask enable mask_start_x mask_start_y mask_request_W mask_request_H", nullptr,
   "--ifpmask enable mask_start_x mask_start_y mask_request_W mask_request_H"},
  {O::IspMask, kLongOptionCode + 6, "ispmask", true, {I(AT(ispMaskEnable))}, nullptr, IspMaskExtra, "--ispmask enable x0 y0 x1 y1 ..."},
  {O::DynamicI, kLongOptionCode + 7, "dynamicI", true, {In(AT(dynamicI), 5)}, "Err: --dynamicI enable interval short_gop long_gop threshold",
   nullptr, "--dynamicI enable interval short_gop long_gop threshold"},
  {O::ComplexQp, kLongOptionCode + 8, "cplxqp", true, {I(AT(complexQp)), InBytes(AT(complexQp) + sizeof(int32_t), 7)},
   "Err: --cplxqp qp_table_type delta_qp1 delta_qp2 delta_qp3 delta_qp4 delta_qp5 delta_qp6 delta_qp7", nullptr,
   "--cplxqp qp_table_type delta_qp1 delta_qp2 delta_qp3 delta_qp4 delta_qp5 delta_qp6 delta_qp7"},
  {O::Adj, kLongOptionCode + 9, "adj", true, {I(AT(adj))}, nullptr, nullptr, "--adj enable"},
  {O::MaxLevel, kLongOptionCode + 10, "maxlevel", true, {I(AT(maxLevel))}, nullptr, nullptr, "--maxlevel level"},
  {O::Overflow, kLongOptionCode + 11, "overflow_percentage", true, {I(AT(overflow))}, nullptr, nullptr, "--overflow_percentage upperbound"},
  {O::Underflow, kLongOptionCode + 12, "underflow_percentage", true, {I(AT(underflow))}, nullptr, nullptr, "--underflow_percentage lowerbound"},
  {O::H264AllMode, kLongOptionCode + 13, "h264allmode", true, {I(AT(h264AllMode))}, nullptr, nullptr, "--h264allmode enable"},
  {O::Hdr, kLongOptionCode + 14, "hdr", true, {I(AT(hdr))}, nullptr, nullptr, "--hdr value"},
  {O::SensorCalibration, kLongOptionCode + 15, "cal", true, {In(AT(cal), 2)}, "Err: --cal write_file apply", nullptr, "--cal write_file apply"},
  {O::DualMode, kLongOptionCode + 16, "dualmode", true, {I(AT(dualMode))}, nullptr, nullptr, "--dualmode mode"},
  {O::DualZoom, kLongOptionCode + 17, "dualzoom", true, {F(AT(dualZoom))}, nullptr, nullptr, "--dualzoom zoom"},
  {O::SkipFrame, kLongOptionCode + 18, "skipframe", true, {T(AT(skipFrame))}, nullptr, nullptr, "--skipframe frames"},
  {O::IspMotion, kLongOptionCode + 19, "ispmotion", true, {I(AT(motion))}, nullptr, IspMotionExtra, "--ispmotion mode ..."},
  {O::EnableFocusOsd, kLongOptionCode + 20, "enablefocusOSD", true, {I(AT(enableFocusOsd))}, nullptr, nullptr, "--enablefocusOSD enable"},
  {O::SetFocusOsd, kLongOptionCode + 21, "setfocusOSD", true, {In(AT(focusOsd), 2)}, "Err: --setfocusOSD index enable", nullptr,
   "--setfocusOSD index enable"},
  {O::ShowFps, kLongOptionCode + 22, "showfps", true, {I(AT(showFps))}, nullptr, nullptr, "--showfps enable"},
  {O::IspEe, kLongOptionCode + 23, "ispee", true, {In(AT(ispee), 54)},
   "Err: --ispee bEnable bCplxAdptEn bDistAdptEn bDistAdptEn bOvershootClampEn\n"
   "\t dwOvershootMax dwOvershootMin bLumaAdptEn dwHPFShiftBit dwHPFCoring dwHPFGain\n"
   "\t dwEEPostGain dwCplxGain dwCplxShiftBit dwCplxCoring dwDAHorzThdL dwDAVertThdL\n"
   "\t aiCplxCoeff[9] aiHPFCoeff[9] adwLACurveX[9] adwLACurveY[9] dwDAHorzThdH dwDAVertThdH",
   nullptr, "--ispee (54 values)"},
  {O::Resume, kLongOptionCode + 24, "resume", true, {In(AT(resume), 2)}, nullptr, nullptr, "--resume ae_stable_control [skipped_frames]"},
  {O::ResumeDebug, kLongOptionCode + 25, "resume_d", true, {I(AT(resumeDebug))}, nullptr, nullptr, "--resume_d value"},
  {O::AesMode, kLongOptionCode + 26, "aesmode", true, {I(AT(aesMode))}, nullptr, nullptr, "--aesmode 0(free-run)|1(sequential)"},
  {O::SetBlack, kLongOptionCode + 27, "set_black", true, {I(AT(setBlack))}, nullptr, nullptr, "--set_black enable"},
  {O::Spin, kLongOptionCode + 28, "spin", true, {F(AT(spin))}, nullptr, nullptr, "--spin spin"},
  {O::Capability, kLongOptionCode + 29, "cap", true, {I(AT(capability))}, nullptr, nullptr, "--cap value"},
  {O::Appearance, kLongOptionCode + 30, "appearance", true, {I(AT(appearance))}, nullptr, nullptr, "--appearance value"},
  {O::Corridor, kLongOptionCode + 31, "corridor", true, {I(AT(corridor))}, nullptr, nullptr, "--corridor value"},
  {O::Gamma, kLongOptionCode + 32, "gc", true, {In(AT(gamma), 12)}, nullptr, nullptr, "--gc enable [x0 y0 ... x4 y4] [value]"},
  {O::GetYuv, kLongOptionCode + 33, "getyuv", true, {I(AT(getYuv))}, nullptr, nullptr, "--getyuv value"},
  {O::ShowInfo, kLongOptionCode + 34, "showinfo", true, {I(AT(showInfo))}, nullptr, nullptr, "--showinfo value"},
  {O::HdrMode, kLongOptionCode + 35, "hdrmode", true, {I(AT(hdrMode))}, nullptr, nullptr, "--hdrmode value"},
  {O::FovMode, kLongOptionCode + 36, "fovmode", true, {I(AT(fovMode))}, nullptr, nullptr, "--fovmode value"},
  {O::Osd, kLongOptionCode + 37, "setosd", true, {I(AT(osd))}, nullptr, SetOsdExtra, "--setosd enable [ten values show_text text]"},
  {O::ForceIntra, kLongOptionCode + 38, "forceintra", true, {G(AT(forceIntra))}, nullptr, nullptr, "--forceintra 1"},
  {O::TamperOsd, kLongOptionCode + 39, "tamperOSD", true, {I(AT(tamper))}, nullptr, TamperOsdExtra, "--tamperOSD enable [PosX PosY Width Height Y U V]"},
  {O::AlarmOsd, kLongOptionCode + 40, "alarmOSD", true, {S(AT(alarmText))}, nullptr, nullptr, "--alarmOSD text"},
  {O::GetVsrcOption, kLongOptionCode + 41, "getvsrcoption", true, {G(AT(getVsrcOption))}, nullptr, nullptr, "--getvsrcoption 1"},
  {O::SetResolution, kLongOptionCode + 42, "setRes", true, {In(AT(resolution), 2)}, "Err: --setRes width height", nullptr, "--setRes width height"},
};
// clang-format on
static_assert(std::size(kOptions) == 37 + 43 && RowsFollowEnum(kOptions) && OptionsDistinct(kOptions));

// Computed at compile time from the rows. The predicate tells ShortOptionString which options take
// an argument.
constexpr auto kShortOptions = ShortOptionString(kOptions, [](const OptionRow& row) { return row.hasArgument; });

// Built once on first use. Every long option is declared with a required argument, and the
// all-zero last entry ends the list as getopt_long requires.
const std::vector<option>& LongOptions() {
  static const std::vector<option> opts = [] {
    std::vector<option> v;
    for (const auto& row : kOptions)
      if (row.longName != nullptr) v.push_back({row.longName, required_argument, nullptr, row.code});
    v.push_back({nullptr, 0, nullptr, 0});
    return v;
  }();
  return opts;
}

// Linear scan by code. Codes that getopt_long returns for unknown options, such as '?', match no
// row, so Parse prints the usage text.
const OptionRow* FindOption(int code) {
  for (const auto& row : kOptions)
    if (row.code == code) return &row;
  return nullptr;
}

// Total elements the row's slots expect, e.g. -e gives 1 + 1 + 3 = 5, so "-e" with four values
// prints its message.
int SlotElements(const OptionRow& row) {
  int n = 0;
  for (const auto& s : row.slots)
    if (s.kind != Kind::None) n += s.count;
  return n;
}

// Stores the slot's elements while they remain; false when one is refused.
bool Store(Args& a, const Slot& slot, OptionReader& in) {
  // Address of the slot's first element inside the Args object.
  auto* base = reinterpret_cast<unsigned char*>(&a) + slot.offset;
  // The loop stops quietly when the arguments run out, leaving later elements at their defaults.
  // Only the message check in Parse makes a short list an error.
  for (int i = 0; i < slot.count && in.Remaining() > 0; ++i) {
    switch (slot.kind) {
      case Kind::Int:
      case Kind::Ints:
        in.Int(reinterpret_cast<int32_t*>(base) + i, slot.lo, slot.hi);
        break;
      case Kind::Float:
      case Kind::Floats:
        in.Float(reinterpret_cast<float*>(base) + i);
        break;
      case Kind::Truncated:
        in.Truncated(reinterpret_cast<int32_t*>(base));
        break;
      case Kind::Text:
        *reinterpret_cast<const char**>(base) = in.Next();
        break;
      // Consumes one argument whatever its value and records 1, so "--forceintra 0" still sets the
      // flag.
      case Kind::Flag:
        in.Next();
        *reinterpret_cast<int32_t*>(base) = 1;
        break;
      case Kind::None:
        break;
    }
    // Checked after each element so the first refused value stops the option and Parse fails.
    if (in.Failed()) return false;
  }
  return true;
}

// Rows with a null form, which are -A and -h, are left out of the listing.
void PrintUsage(const char* program) {
  printf("Usage:\n    %s -C %d(FEC) | -C %d(Encode) | -C %d(Source) [options]\n", program, 0, 1, 2);
  for (const auto& row : kOptions)
    if (row.form != nullptr) printf("\t%s\n", row.form);
}

// Only mode 2 reads the optional min QP, max QP and min frame rate. In any other mode those three
// stay unset, and changeVideo sends the unset markers.
int RateControlExtra(Args& a, OptionReader& in) {
  printf("Rate control mode: %d\n", a.rateControl[0]);
  if (a.rateControl[0] == 2)
    for (int i = 1; i < 4 && in.Remaining() > 0; ++i) in.Int(&a.rateControl[i]);
  return in.Failed() ? -1 : 0;
}

int CropExtra(Args& a, OptionReader&) {
  const auto inRange = [](int32_t v) { return v >= 128 && v <= 8192; };
  if (!inRange(a.crop[2]) || !inRange(a.crop[3])) {
    puts("Err: crop_request_W and crop_request_H must be larger than 128 and smaller than 8192.");
    return -1;
  }
  return 0;
}

// Reads x,y pairs up to kMaskPointsMax. An x with no y after it is taken and dropped with a
// warning. The x is parsed with ParseInt because Next has already consumed it, while y goes
// through in.Int. For example, the values "0 0 10 0 10 10" give 3 pairs and are accepted, while "0
// 0 10 0 10" gives 2 pairs (the last 10 dropped) and is refused.
int IspMaskExtra(Args& a, OptionReader& in) {
  int pairs = 0;
  while (pairs < kMaskPointsMax && in.Remaining() > 0) {
    const char* x = in.Next();
    if (in.Remaining() == 0) {
      printf("The number of edge points is not paired, select the edge as %d\n", pairs);
      break;
    }
    if (!ParseInt(x, INT32_MIN, INT32_MAX, &a.ispMaskPoints[2 * pairs])) {
      printf("Err: --ispmask value [%s] is out of range (%d..%d)\n", x, INT32_MIN, INT32_MAX);
      return -1;
    }
    if (!in.Int(&a.ispMaskPoints[2 * pairs + 1])) return -1;
    ++pairs;
  }
  // Arguments left over once kMaskPointsMax pairs are read make the whole option an error, not
  // just a truncated one.
  if (pairs == kMaskPointsMax && in.Remaining() > 0) {
    printf("Err: The number of edges must be less than %d \n", kMaskPointsMax);
    return -1;
  }
  if (pairs < 3) {
    puts("Err: The number of edges must be large than 2");
    return -1;
  }
  printf("Isp mask edge is %d\n", pairs);
  a.ispMaskCount = pairs;
  return 0;
}

// The mode is already in motion[0]. Map mode needs 15 more values (enable, threshold, size and
// twelve map coordinates). Window mode needs 8 (window, enable, four rectangle values, threshold,
// size). Both modes fill motion[1..3], which "setISPMotion" needs through ALL(motion).
int IspMotionExtra(Args& a, OptionReader& in) {
  if (a.motion[0] == 1) {  // map mode: enable, threshold, object size, six points
    if (in.Remaining() < 15) {
      puts("Err: --ispmotion map_mode mode_enable mode_threshold mode_objectsize x0 y0 x1 y1 x2 y2 x3 y3 x4 y4 x5 y5");
      return -1;
    }
    for (int i = 1; i < 4; ++i)
      if (!in.Int(&a.motion[i])) return -1;
    for (auto& v : a.motionMap)
      if (!in.Int(&v)) return -1;
    // Keeps the window index at its unset marker when map mode is chosen.
    a.motionWindow = kUnsetInt;
    return 0;
  }
  // window mode: index, enable, rectangle, threshold, object size
  if (in.Remaining() < 8) {
    puts("Err: --ispmotion window_mode enable threshold objectsize");
    return -1;
  }
  if (!in.Int(&a.motionWindow) || !in.Int(&a.motion[1])) return -1;
  for (auto& v : a.motionRect)
    if (!in.Int(&v)) return -1;
  if (!in.Int(&a.motion[2]) || !in.Int(&a.motion[3])) return -1;
  return 0;
}

// Reads the eleven values and the trailing text only when enable is exactly 1. For any other
// enable value, osd[1..11] keep their unset markers.
int SetOsdExtra(Args& a, OptionReader& in) {
  if (a.osd[0] != 1) return 0;
  for (size_t i = 1; i < a.osd.size() && in.Remaining() > 0; ++i)
    if (!in.Int(&a.osd[i])) return -1;
  if (in.Remaining() > 0) a.osdParamText = in.Next();
  return 0;
}

// Like SetOsdExtra: only enable 1 reads the seven position and colour values, and a shorter list
// leaves the rest unset.
int TamperOsdExtra(Args& a, OptionReader& in) {
  if (a.tamper[0] != 1) return 0;
  for (size_t i = 1; i < a.tamper.size() && in.Remaining() > 0; ++i)
    if (!in.Int(&a.tamper[i])) return -1;
  return 0;
}

// 0, or -1 when the command is malformed (its message printed).
int Parse(int argc, char** argv, Args& a) {
  // Setting optind to 0 makes glibc's getopt fully reinitialise, so Parse works again when
  // Streamer_Msg_Sender is called more than once in one process.
  optind = 0;
  int c;
  while ((c = getopt_long(argc, argv, kShortOptions.data(), LongOptions().data(), nullptr)) != -1) {
    printf("opt=%c [%d] optind=%d\n", c, c, optind);
    const OptionRow* row = FindOption(c);
    // Unknown codes and the two usage rows both print the usage text and end parsing with an
    // error.
    if (row == nullptr || row->extra == UsageExtra) {
      PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "streamer_msg_sender");
      return -1;
    }
    // Of the rows without an argument, only -g changes Args. -h was already handled above.
    if (!row->hasArgument) {
      if (row->meaning == StreamerOpt::GenerateSensorConfig) a.genSensor = 1;
      continue;
    }
    // The option's printable name is passed to OptionReader, which reads this option's values
    // starting at optarg.
    const OptionName name(c, row->longName);
    OptionReader in(argc, argv, optarg, name.text);
    if (row->message != nullptr && in.Remaining() < SlotElements(*row)) {
      puts(row->message);
      return -1;
    }
    for (const auto& s : row->slots)
      if (s.kind != Kind::None && !Store(a, s, in)) return -1;
    // The extra step runs after the slots so it can use the first value stored, such as the
    // rate-control or ISP-motion mode.
    if (row->extra != nullptr && row->extra(a, in) != 0) return -1;
  }
  return 0;
}

// ---- sending ----------------------------------------------------------------

constexpr uint8_t kLogged = 1;  // "[streamer_msg_sender] Sent %s cmd." after sending
// SendClass leaves the class after this row even when later rows would match. With crop given, for
// instance, setROI and the later encoder rows are not sent.
constexpr uint8_t kLast = 2;    // nothing of this class is sent after this message
// Distinct from 0, which is a valid size for messages that carry no data.
constexpr int kNothing = -1;    // a packer's result: send nothing

using Packer = int (*)(const Args&, uint8_t* buf);  // data size, or kNothing

// One outgoing message. In SendClass, rows of the chosen class are tried in table order, when
// decides whether the row applies, and pack fills the zeroed buffer and returns the byte count. A
// row with a null command matches but sends nothing.
struct MessageRow {
  int commandClass;
  const char* command;
  bool (*when)(const Args&);
  Packer pack;
  uint8_t flags;
  void (*after)(const Args&, const char* command);
};

// Copies the record's bytes as they are. Every record packed here must fit the 256-byte buffer in
// SendClass.
template <class R>
int Put(uint8_t* buf, const R& r) {
  memcpy(buf, &r, sizeof r);
  return static_cast<int>(sizeof r);
}
template <size_t N>
int PutWords(uint8_t* buf, const std::array<int32_t, N>& w) {
  // Four bytes per int32_t word, so N words fill 4 * N bytes, e.g. eisEnable's four words take 16.
  memcpy(buf, w.data(), N * 4);
  return static_cast<int>(N * 4);
}
int PutWord(uint8_t* buf, int32_t v) { return PutWords<1>(buf, {v}); }
int NoData(const Args&, uint8_t*) { return 0; }

// A null source becomes an empty string. snprintf truncates to size - 1 characters and always
// terminates.
void CopyText(char* dst, size_t size, const char* src) { snprintf(dst, size, "%s", src ? src : ""); }

// Shared by "dewarpSize" and "blockSize". Only the width and height source differs, and both take
// -H's path.
int PackFecSize(uint8_t* buf, const std::array<int32_t, 2>& size, const char* path) {
  FecSizeRecord r{};
  r.width = size[0];
  r.height = size[1];
  CopyText(r.path, sizeof r.path, path);
  return Put(buf, r);
}

// "setupFC" is the last class-0 row and always matches, so it is sent when no earlier class-0 case
// applies. It still needs -s. Float fields the command line never gave go out as kUnsetFloat.
int PackSetupFc(const Args& a, uint8_t* buf) {
  if (!Given(a.stream)) {
    puts("[streamer_msg_sender] Didn't set stream number.");
    return kNothing;
  }
  printf(
      "[fec] stream=%d, mode=%d, focal=%.2f, cell_idx=%d step=%d ptz_unit=(%2.2f, %2.2f, %2.2f), app_type=%d, "
      "lens_type=%d, dst_xy=(x:%2.2f, y:%2.2f, xr_ratio:%2.2f), spin:%2.2f \n",
      a.stream, a.lensMode, a.focal, a.cellIndex, a.stepNumber, a.ptzUnit[0], a.ptzUnit[1], a.ptzUnit[2], a.appType,
      a.lensType, a.dstX, a.dstY, a.xyRatio, a.spin);
  FecSetupRecord r{};
  r.stream = a.stream;
  r.mode = a.lensMode;
  r.pan = a.pan;
  r.tilt = a.tilt;
  r.zoom = a.zoom;
  r.focal = a.focal;
  r.cellIndex = a.cellIndex;
  r.stepNumber = a.stepNumber;
  r.panUnit = a.ptzUnit[0];
  r.tiltUnit = a.ptzUnit[1];
  r.zoomUnit = a.ptzUnit[2];
  r.curvature = a.curvature;
  r.slope = a.slope;
  r.spin = a.spin;
  r.appType = a.appType;
  r.lensType = a.lensType;
  r.dstX = a.dstX;
  r.dstY = a.dstY;
  r.xyRatio = a.xyRatio;
  return Put(buf, r);
}

// Every field goes out whether given or not, and the ones not given carry kUnsetInt.
int PackChangeVideo(const Args& a, uint8_t* buf) {
  VideoChangeRecord r{a.codec,       a.resolution[0], a.resolution[1], a.frameRate, a.qp,          a.gop,
                      a.bitrate,     a.rateControl[0], a.rateControl[1], a.rateControl[2], a.rateControl[3]};
  return Put(buf, r);
}

// Any one of these fields makes the whole video record go out.
bool ChangeVideoWanted(const Args& a) {
  return Given(a.codec) || Given(a.frameRate) || Given(a.gop) || Given(a.bitrate) || Given(a.qp) ||
         Given(a.rateControl[0]) || Given(a.resolution[0]) || Given(a.resolution[1]);
}

// Carries no data. The "start" and "stop" rows share it, and "stop" applies to any given value
// other than 1, e.g. "-S 0".
int PackStartStop(const Args& a, uint8_t*) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "%s\n", a.start == 1 ? "MSG_VENC_START" : "MSG_VENC_STOP");
  return 0;
}

// The record takes width and height before x and y, the reverse of -V's order x, y, W, H.
int PackCrop(const Args& a, uint8_t* buf) { return Put(buf, CropRecord{a.crop[2], a.crop[3], a.crop[0], a.crop[1]}); }

int PackComplexQp(const Args& a, uint8_t* buf) {
  ComplexQpRecord r{};
  r.tableType = a.complexQp[0];
  // Narrows each delta to int8_t. The option row already refused values outside -128..127.
  for (int i = 0; i < 7; ++i) r.delta[i] = static_cast<int8_t>(a.complexQp[i + 1]);
  return Put(buf, r);
}

// The log shows all four values only when enable is non-zero and the other three were given. The
// payload is always four words, with unset markers in place of missing ones.
int PackAdj(const Args& a, uint8_t* buf) {
  if (a.adj != 0 && Given(a.maxLevel) && Given(a.overflow) && Given(a.underflow))
    printf(
        "[streamer_msg_sender] Sent vencADJ cmd. enable = %d, level = %d, upperbound = %d, lowerbound = %d\n",
        a.adj, a.maxLevel, a.overflow, a.underflow);
  else
    printf("[streamer_msg_sender] Sent vencADJ cmd. enable = %d\n", a.adj);
  return PutWords<4>(buf, {a.adj, a.maxLevel, a.overflow, a.underflow});
}

// Used only by the setH264AllMode row, so it prints that field whatever command name it receives.
void AfterEnable(const Args& a, const char* command) {
  printf("[streamer_msg_sender] Sent %s cmd. enable = %d\n", command, a.h264AllMode);
}
void AfterSkipFrame(const Args& a, const char* command) {
  printf("[streamer_msg_sender] Sent %s cmd. dwFrame = %d\n", command, a.skipFrame);
}
void AfterFocusEnable(const Args& a, const char* command) {
  printf("[streamer_msg_sender] Sent %s cmd, Enable = %d.\n", command, a.enableFocusOsd);
}

int PackOsdText(const Args& a, uint8_t* buf) {
  OsdTextRecord r{};
  r.stream = a.osdStream;
  CopyText(r.text, sizeof r.text, a.osdText);
  return Put(buf, r);
}

// Sent when either the QP or the path is given. A missing path becomes an empty string, and a
// missing QP stays kUnsetInt.
int PackSnapshot(const Args& a, uint8_t* buf) {
  SnapshotRecord r{};
  CopyText(r.path, sizeof r.path, a.snapshotPath);
  r.qp = a.snapshotQp;
  return Put(buf, r);
}

int PackIfpMask(const Args& a, uint8_t* buf) {
  PrivacyMaskRecord r{};
  r.enable = a.ifpMask[0];
  r.x = a.ifpMask[1];
  r.y = a.ifpMask[2];
  r.width = a.ifpMask[3];
  r.height = a.ifpMask[4];
  return Put(buf, r);
}

// Reuses the record that PackIfpMask fills, this time with the point count and point list instead
// of a rectangle.
int PackIspMask(const Args& a, uint8_t* buf) {
  PrivacyMaskRecord r{};
  r.enable = a.ispMaskEnable;
  r.pointCount = a.ispMaskCount;
  memcpy(r.points, a.ispMaskPoints.data(), sizeof r.points);
  return Put(buf, r);
}

// Both modes pack one record. In map mode, the window index is unset and the rectangle is zero. In
// window mode, the map points are zero.
int PackIspMotion(const Args& a, uint8_t* buf) {
  IspMotionRecord r{};
  r.mode = a.motion[0];
  r.enable = a.motion[1];
  r.threshold = a.motion[2];
  r.objectSize = a.motion[3];
  memcpy(r.mapPoints, a.motionMap.data(), sizeof r.mapPoints);
  r.windowIndex = a.motionWindow;
  r.x0 = a.motionRect[0];
  r.y0 = a.motionRect[1];
  r.x1 = a.motionRect[2];
  r.y1 = a.motionRect[3];
  return Put(buf, r);
}

// Read in the order of the command line, laid out in the record's order.
int PackIspee(const Args& a, uint8_t* buf) {
  const auto& v = a.ispee;
  IspEeRecord r{};
  int32_t* head = &r.bEnable;
  // Writes fourteen consecutive int32 fields starting at bEnable, which relies on those fields
  // lying next to each other in IspEeRecord.
  for (int i = 0; i < 14; ++i) head[i] = v[i];  // bEnable .. dwCplxCoring
  r.dwDAHorzThdL = v[14];
  r.dwDAVertThdL = v[15];
  memcpy(r.aiCplxCoeff, &v[16], sizeof r.aiCplxCoeff);
  memcpy(r.aiHPFCoeff, &v[25], sizeof r.aiHPFCoeff);
  memcpy(r.adwLACurveX, &v[34], sizeof r.adwLACurveX);
  memcpy(r.adwLACurveY, &v[43], sizeof r.adwLACurveY);
  r.dwDAHorzThdH = v[52];
  r.dwDAVertThdH = v[53];
  return Put(buf, r);
}

// Appearance and corridor share one record type. Appearance writes 0 in the first word and the
// value in the second. Corridor writes 1 and 4 first and the value in the third.
int PackAppearance(const Args& a, uint8_t* buf) {
  OrvexModeRecord r{};
  r.words[0] = 0;
  r.words[1] = a.appearance;
  return Put(buf, r);
}

int PackCorridor(const Args& a, uint8_t* buf) {
  OrvexModeRecord r{};
  r.words[0] = 1;
  r.words[1] = 4;
  r.words[2] = a.corridor;
  return Put(buf, r);
}

// Used as the row's when, so the log line appears on every class-4 send, even when -corridor was
// not given.
bool LogCorridor(const Args& a) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "CorridorMode=%d\n", a.corridor);
  return Given(a.corridor);
}

// Logs on every class-4 send like LogCorridor. PackGamma then logs the same line again when the
// row applies.
bool LogGamma(const Args& a) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "tIspGc.bEnable=%d\n", a.gamma[0]);
  return Given(a.gamma[0]);
}

int PackGamma(const Args& a, uint8_t* buf) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "tIspGc.bEnable=%d\n", a.gamma[0]);
  IspGammaRecord r{};
  r.enable = a.gamma[0];
  memcpy(r.values, &a.gamma[1], sizeof r.values);
  r.last = a.gamma[11];
  return Put(buf, r);
}

// Takes a pointer to the Args member, so one function serves GetYUV, ShowInfo, SetHDRMode and
// SetFoV.
template <int32_t Args::*Field>
int PackLoggedValue(const Args& a, uint8_t* buf, const char* label) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "%s=%d\n", label, a.*Field);
  return PutWord(buf, a.*Field);
}

// With enable non-zero, the eleven values go into consecutive int32 fields from DisplayMode
// onward, and the text is copied. With enable 0, everything after Enable stays zero. All twelve
// fields are logged through the same layout, starting at Enable.
int PackOrvexOsd(const Args& a, uint8_t* buf) {
  OrvexOsdRecord r{};
  r.Enable = a.osd[0];
  if (r.Enable != 0) {
    int32_t* f = &r.DisplayMode;
    for (int i = 0; i < 11; ++i) f[i] = a.osd[i + 1];
    CopyText(r.Text, sizeof r.Text, a.osdParamText);
  }
  static constexpr const char* kNames[] = {"Enable",   "DisplayMode", "PositionMode", "PositionX",
                                           "PositionY", "FontSize",   "BackGround",   "DateFormat",
                                           "TimeFormat", "ShowDate",  "ShowTime",     "ShowText"};
  const int32_t* f = &r.Enable;
  for (int i = 0; i < 12; ++i) ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "OSDParam.%s=%d\n", kNames[i], f[i]);
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "OSDParam.Text=[%s]\n", r.Text);
  return Put(buf, r);
}

// With enable non-zero, the eight parsed words are copied over the record in command-line order.
// With enable 0, the record stays all zero.
int PackTamperOsd(const Args& a, uint8_t* buf) {
  TamperOsdRecord r{};
  if (a.tamper[0] != 0) memcpy(&r, a.tamper.data(), sizeof r);
  static constexpr const char* kNames[] = {"Enable", "PosX", "PosY", "Width", "Height", "Y", "U", "V"};
  const int32_t* f = &r.Enable;
  for (int i = 0; i < 8; ++i) ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "TamperOSDParam.%s=%d\n", kNames[i], f[i]);
  return Put(buf, r);
}

// An empty --alarmOSD argument sends enable 0, and any other text sends enable 1 along with that
// text.
int PackAlarmOsd(const Args& a, uint8_t* buf) {
  AlarmOsdRecord r{};
  r.enable = a.alarmText[0] != '\0' ? 1 : 0;
  CopyText(r.text, sizeof r.text, a.alarmText);
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "pAlarmOSD=[%d][%s]\n", r.enable, r.text);
  return Put(buf, r);
}

// Only logs, then sends an empty message.
int PackVsrcOption(const Args& a, uint8_t*) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "GetVsrcOption=[%d]\n", a.getVsrcOption);
  return 0;
}

// Class 5 reuses -F's frame rate as its single word.
int PackVicFps(const Args& a, uint8_t* buf) {
  ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "vicFPS=%d\n", a.frameRate);
  return PutWord(buf, a.frameRate);
}

// Row shorthands: WORD and WORDS pack one field, and GIVEN and ALL test it. Each expands to a
// captureless lambda, which converts to the row's function pointer.
#define WORD(field) [](const Args& a, uint8_t* b) { return PutWord(b, a.field); }
#define WORDS(field) [](const Args& a, uint8_t* b) { return PutWords(b, a.field); }
#define GIVEN(field) [](const Args& a) { return Given(a.field); }
#define ALL(field) [](const Args& a) { return AllGiven(a.field); }
#define ALWAYS [](const Args&) { return true; }

// clang-format off
const MessageRow kMessages[] = {
  // class 0, "fec": only the first matching row is used
  {0, "genSensorCFG", [](const Args& a) { return Given(a.calibration) && a.genSensor != 0; }, WORD(calibration), 0, nullptr},
  {0, "calibrate", GIVEN(calibration), WORD(calibration), 0, nullptr},
  {0, nullptr, GIVEN(tValue), NoData, 0, nullptr},
  {0, "dewarpSize", ALL(resolution), [](const Args& a, uint8_t* b) { return PackFecSize(b, a.resolution, a.dewarpPath); }, 0, nullptr},
  {0, "blockSize", ALL(cache), [](const Args& a, uint8_t* b) { return PackFecSize(b, a.cache, a.dewarpPath); }, 0, nullptr},
  {0, "setupDualFC", GIVEN(dualMode), WORD(dualMode), 0, nullptr},
  {0, "setupDualZoom", GIVEN(dualZoom), [](const Args& a, uint8_t* b) { return Put(b, a.dualZoom); }, 0, nullptr},
  {0, "setupFC", ALWAYS, PackSetupFc, 0, nullptr},
  // class 1, "encoder%d"
  {1, "changeVideo", ChangeVideoWanted, PackChangeVideo, kLogged, nullptr},
  {1, "setSDF", GIVEN(sdf[0]), WORDS(sdf), 0, nullptr},
  {1, "setPDS", GIVEN(pds), WORD(pds), 0, nullptr},
  {1, "setPIQ", GIVEN(piq), WORD(piq), 0, nullptr},
  {1, "setISliceQP", GIVEN(iSliceQp), WORD(iSliceQp), 0, nullptr},
  {1, "start", [](const Args& a) { return a.start == 1; }, PackStartStop, 0, nullptr},
  {1, "stop", [](const Args& a) { return Given(a.start) && a.start != 1; }, PackStartStop, 0, nullptr},
  {1, "cropVideo", ALL(crop), PackCrop, kLogged | kLast, nullptr},
  {1, "setROI", ALL(roi), WORDS(roi), kLogged, nullptr},
  {1, "setVendorData", GIVEN(vendorData), WORD(vendorData), 0, nullptr},
  {1, "setComplexQP", GIVEN(complexQp[0]), PackComplexQp, 0, nullptr},
  {1, "vencADJ", GIVEN(adj), PackAdj, 0, nullptr},
  {1, "setH264AllMode", GIVEN(h264AllMode), WORD(h264AllMode), 0, AfterEnable},
  {1, "setSkipFrame", GIVEN(skipFrame), WORD(skipFrame), 0, AfterSkipFrame},
  {1, "showfps", GIVEN(showFps), WORD(showFps), 0, nullptr},
  {1, "forceIntra", [](const Args& a) { return a.forceIntra != 0; }, NoData, 0, nullptr},
  // class 2, "source"
  {2, "setOSD", GIVEN(osdStream), PackOsdText, kLogged, nullptr},
  {2, "setSnapshot", [](const Args& a) { return Given(a.snapshotQp) || a.snapshotPath != nullptr; }, PackSnapshot, 0, nullptr},
  {2, "getSnapshot", ALL(snapshotSize), WORDS(snapshotSize), 0, nullptr},
  {2, "setIFPPM", ALL(ifpMask), PackIfpMask, kLogged, nullptr},
  {2, "setISPPM", GIVEN(ispMaskEnable), PackIspMask, kLogged, nullptr},
  {2, "setDynamicI", GIVEN(dynamicI[0]), WORDS(dynamicI), kLogged, nullptr},
  {2, "setHdr", GIVEN(hdr), WORD(hdr), 0, nullptr},
  {2, "set_black", GIVEN(setBlack), WORD(setBlack), 0, nullptr},
  {2, "calibration", GIVEN(cal[0]), WORDS(cal), 0, nullptr},
  {2, "setISPMotion", ALL(motion), PackIspMotion, 0, nullptr},
  {2, "setFocusOSD", GIVEN(focusOsd[0]), WORDS(focusOsd), kLogged, nullptr},
  {2, "enableFocusOSD", GIVEN(enableFocusOsd), WORD(enableFocusOsd), 0, AfterFocusEnable},
  {2, "ispee", GIVEN(ispee[0]), PackIspee, 0, nullptr},
  {2, "resume", ALL(resume), WORDS(resume), 0, nullptr},
  {2, "resume_d", GIVEN(resumeDebug), WORD(resumeDebug), 0, nullptr},
  {2, "aesmode", GIVEN(aesMode), WORD(aesMode), 0, nullptr},
  {2, "capability", GIVEN(capability), WORD(capability), 0, nullptr},
  // class 3, "eis"
  {3, "eisEnable", GIVEN(eis), [](const Args& a, uint8_t* b) { return PutWords<4>(b, {a.eis, 0, 0, 0}); }, 0, nullptr},
  // class 4, "orvex"
  {4, "AppearanceMode", GIVEN(appearance), PackAppearance, 0, nullptr},
  {4, "Corridor", LogCorridor, PackCorridor, 0, nullptr},
  {4, "ispgc", LogGamma, PackGamma, 0, nullptr},
  {4, "GetYUV", GIVEN(getYuv), [](const Args& a, uint8_t* b) { return PackLoggedValue<&Args::getYuv>(a, b, "GetYUV"); }, 0, nullptr},
  {4, "ShowInfo", GIVEN(showInfo), [](const Args& a, uint8_t* b) { return PackLoggedValue<&Args::showInfo>(a, b, "ShowInfo"); }, 0, nullptr},
  {4, "SetHDRMode", GIVEN(hdrMode), [](const Args& a, uint8_t* b) { return PackLoggedValue<&Args::hdrMode>(a, b, "HDRMode"); }, 0, nullptr},
  {4, "SetFoV", GIVEN(fovMode), [](const Args& a, uint8_t* b) { return PackLoggedValue<&Args::fovMode>(a, b, "FoVMode"); }, 0, nullptr},
  {4, "SetOSD", GIVEN(osd[0]), PackOrvexOsd, 0, nullptr},
  {4, "SetTamperOSD", GIVEN(tamper[0]), PackTamperOsd, 0, nullptr},
  {4, "SetAlarmOSD", [](const Args& a) { return a.alarmText != nullptr; }, PackAlarmOsd, 0, nullptr},
  {4, "GetVsrcOption", [](const Args& a) { return a.getVsrcOption != 0; }, PackVsrcOption, 0, nullptr},
  // class 5, "vic"
  {5, "setVicFps", GIVEN(frameRate), PackVicFps, 0, nullptr},
};
// clang-format on

constexpr const char* kHostNames[] = {"fec", "encoder%d", "source", "eis", "orvex", "vic"};

// Class 1 names its host with the stream number, e.g. stream 2 gives "encoder2", and it sends
// nothing without -s. The caller limits cls to 0..5, which keeps the kHostNames lookup in range.
void SendClass(const Args& a) {
  const int cls = a.commandClass;
  char host[20];
  if (cls == 1) {
    if (!Given(a.stream)) {
      puts("[streamer_msg_sender] Didn't set stream number.");
      return;
    }
    snprintf(host, sizeof host, kHostNames[1], a.stream);
    ORVEX_LOG_INFO_AT("Streamer_Msg_Sender", "%08X\n", static_cast<unsigned>(a.stream));
  } else {
    snprintf(host, sizeof host, "%s", kHostNames[cls]);
  }
  // Cleared before each pack, so bytes a packer does not write go out as zero.
  alignas(4) uint8_t buf[256];
  for (const auto& m : kMessages) {
    if (m.commandClass != cls || !m.when(a)) continue;
    memset(buf, 0, sizeof buf);
    // A row with a null command, which is the -T case, matches without packing or sending.
    const int size = m.command == nullptr ? kNothing : m.pack(a, buf);
    if (size != kNothing) {
      SendMessage(kVideoFifo, host, m.command, buf, static_cast<uint32_t>(size));
      if (m.flags & kLogged) printf("[streamer_msg_sender] Sent %s cmd.\n", m.command);
      if (m.after != nullptr) m.after(a, m.command);
    }
    // Class 0 stops at its first matching row even when that row sent nothing. Giving -T, for
    // example, suppresses every later class-0 message, and setupFC without -s sends nothing and
    // still stops.
    if (cls == 0 || (m.flags & kLast)) break;  // class 0 uses its first matching case only
  }
}

}  // namespace

// Returns -1 for a null argv or a failed parse, and 0 otherwise. The result is 0 even when -C is
// missing or out of range and so nothing is sent.
extern "C" int Streamer_Msg_Sender(int argc, char** argv) {
  if (argc < 0 || argv == nullptr) return -1;
  for (int i = 0; i < argc; ++i) printf("i=%d [%s]\n", i, argv[i] ? argv[i] : "");
  // Fresh on each call, so values from an earlier call never carry over.
  Args a;
  if (Parse(argc, argv, a) != 0) {
    fflush(stdout);
    return -1;
  }
  if (a.commandClass >= 0 && a.commandClass <= 5) SendClass(a);
  fflush(stdout);
  return 0;
}

namespace orvex::devif {

// Finds the row for the option and returns its letter through RowLetter.
char Letter(StreamerOpt option) { return RowLetter(kOptions, option); }

// Indexes the table directly by enum value, which is valid because of the row-order assertion.
// Returns null for short options.
const char* LongName(StreamerOpt option) { return kOptions[static_cast<size_t>(option)].longName; }

}  // namespace orvex::devif
