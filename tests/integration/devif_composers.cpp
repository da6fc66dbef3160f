// The device interface composers: the exact command lines they dispatch,
// what the senders made of each line (the message and the record field each
// value landed in, so a composer and its sender cannot disagree on an
// option's letter or its values' order), and the analog video decoder's
// register writes, in a simulated camera with the registry (the send
// semaphore) and the messages captured in process.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"
#include "devif/StreamerRecords.h"
#include "orvex/AudioIF.h"
#include "orvex/ImageTuningIF.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/StreamerLib.h"
#include "orvex/VideoDecoder.h"
#include "orvex/VideoEncoderIF.h"
#include "orvex/VideoSourceIF.h"
#include "port/host/SimHw.h"

namespace {

// One command line a composer dispatched, with the target it went to; the tests compare these
// whole, text and target together, and the lines here go to targets 1, 2 and 3.
struct Line {
  std::string text;
  int target;
  bool operator==(const Line&) const = default;
};
// Brackets the text so that gtest failure output shows leading, trailing and doubled spaces, such
// as the two spaces in "-s 1  -d 1".
std::ostream& operator<<(std::ostream& os, const Line& l) { return os << l.target << ":[" << l.text << "]"; }

std::vector<Line> g_lines;
// SetUp installs this as the command observer, with a null context that is ignored; it appends
// each dispatched line in dispatch order.
void Observe(void*, const char* line, int target) { g_lines.push_back({line, target}); }

// A message a sender made of a line.
struct Msg {
  std::string host, command;
  // The record bytes as the sender passed them, so that expectations built with Bytes compare byte
  // for byte.
  std::vector<uint8_t> data;
  bool operator==(const Msg&) const = default;
};
// Prints each byte as an int, because a uint8_t would otherwise print as a character.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
  os << m.host << "/" << m.command << " [";
  for (uint8_t b : m.data) os << static_cast<int>(b) << ",";
  return os << "]";
}
std::vector<Msg> g_sent;
// SetUp installs this as the message sink, and the first string argument is ignored; it copies
// `size` bytes at once, so the sender's buffer need not outlive the call, and a size of 0 gives
// the empty data that messages like "start" expect.
void Capture(void*, const char*, const char* host, const char* command, const void* data, uint32_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  g_sent.push_back({host, command, std::vector<uint8_t>(b, b + size)});
}

// Copies the object representation of a record, so an expected message is built by filling in the
// same record type the sender fills.
template <class R>
std::vector<uint8_t> Bytes(const R& r) {
  std::vector<uint8_t> b(sizeof r);
  memcpy(b.data(), &r, sizeof r);
  return b;
}
// A single int32 payload, four bytes in host byte order, as for setVicFps, SetFoV and InputType.
std::vector<uint8_t> Word(int32_t v) { return Bytes(v); }

namespace dv = orvex::devif;
// The sender's marker for an integer field whose option was not given.
constexpr int32_t U = dv::kUnsetInt;

// The encoder's changeVideo record: every field unset but those `set` gives.
template <class Set>
Msg ChangeVideo(const char* host, Set set) {
  // All eleven fields start unset, so only the fields a composer actually changed differ from U in
  // the bytes.
  dv::VideoChangeRecord r{U, U, U, U, U, U, U, U, U, U, U};
  set(r);
  return {host, "changeVideo", Bytes(r)};
}

// The lens correction record as the sender starts it, with what `set` gives.
template <class Set>
Msg SetupFc(Set set) {
  // Starts from a value-initialised record, so every field not assigned below (stream, mode,
  // cellIndex) is zero until `set` changes it.
  dv::FecSetupRecord r{};
  // FLT_MAX marks a float field whose option was not given, and stepNumber starts at 1; these must
  // match the sender's own defaults, or every setupFC comparison fails.
  r.pan = r.tilt = r.zoom = r.focal = FLT_MAX;
  r.stepNumber = 1;
  r.panUnit = r.tiltUnit = r.zoomUnit = r.curvature = r.slope = r.spin = FLT_MAX;
  r.appType = r.lensType = U;
  r.dstX = r.dstY = r.xyRatio = FLT_MAX;
  set(r);
  return {"fec", "setupFC", Bytes(r)};
}

// An asc_host record of one library: the option and its values.
template <class R>
Msg Asc(const char* command, int option, std::initializer_list<int32_t> values) {
  // Value-initialised, so any value slot past the given list is zero, as is any other field of the
  // record.
  R r{};
  r.option = option;
  int i = 0;
  // Values fill the array from index 0 in the order given, which is the order of the numbers after
  // "-s" on the line.
  for (int32_t v : values) r.values[i++] = v;
  return {"asc_host", command, Bytes(r)};
}
// Each library pairs its record type with its command name: scene with asc_set, exposure with
// ae_set, white balance with awb_set.
Msg Scene(int option, std::initializer_list<int32_t> v) { return Asc<dv::AutoSceneRecord>("asc_set", option, v); }
Msg Exposure(int option, std::initializer_list<int32_t> v) { return Asc<dv::AutoExposureRecord>("ae_set", option, v); }
Msg WhiteBalance(int option, std::initializer_list<int32_t> v) {
  return Asc<dv::AutoWhiteBalanceRecord>("awb_set", option, v);
}

class Composers : public ::testing::Test {
 protected:
  // Installs the observer and the sink before clearing, so each test starts from empty captures.
  void SetUp() override {
    orvex::devif::SetCommandObserver(Observe, nullptr);
    orvex::devif::SetMessageSink(Capture, nullptr);
    g_lines.clear();
    g_sent.clear();
  }
  // Uninstalls both hooks so that nothing captured in one test can land in globals read by
  // another.
  void TearDown() override {
    orvex::devif::SetCommandObserver(nullptr, nullptr);
    orvex::devif::SetMessageSink(nullptr, nullptr);
  }
  // Returns what was captured and clears it, so each expectation sees only the lines dispatched
  // since the previous Take.
  static std::vector<Line> Take() {
    auto l = g_lines;
    g_lines.clear();
    return l;
  }
  static std::vector<Msg> TakeSent() {
    auto m = g_sent;
    g_sent.clear();
    return m;
  }
};

// Until OrvexIF_VadadoVa_Initial succeeds, the check, the composers and direct sends all return -1
// and dispatch nothing.
TEST_F(Composers, NothingIsSentBeforeTheInterfaceIsReady) {
  VideoEncoderIF_Param p{};
  p.StreamIdx = 1;
  p.Enable = 1;
  EXPECT_EQ(OrvexIF_CheckInitial(), -1);
  EXPECT_EQ(VideoEncoderIF_SetEnable(&p), -1);
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", 1), -1);
  EXPECT_TRUE(Take().empty());
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  EXPECT_EQ(OrvexIF_CheckInitial(), 0);
  // Once initialised, an empty line, a null line and target 4 are each refused with -1.
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("", 1), -1);
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand(nullptr, 1), -1);
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1", 4), -1);
  // the semaphore was released: the next send goes through
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", 1), 0);
}

// StreamIdx 2 becomes "-s 1" and host "encoder1", and Bitrate 4096 becomes "-B 4096000" and
// bitrate 4096000. With H265, Quality 5 is sent as "-q 33".
TEST_F(Composers, VideoEncoderLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  VideoEncoderIF_Param p{};
  p.StreamIdx = 2;
  p.Enable = 1;
  // H265 is sent as "-d 1" and lands in the codec field as 1.
  p.CodecType = VIDEOENCODERIF_CODEC_H265;
  p.Width = 1920;
  p.Height = 1080;
  p.FrameRate = 30;
  p.GOP = 60;
  p.Bitrate = 4096;
  p.Quality = 5;
  EXPECT_EQ(VideoEncoderIF_SetEnable(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetCodecType(&p), 0);
  EXPECT_EQ(VideoEncoderIF_ForceI(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetResolution(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetGOP(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetStreamFPS(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetBitrate(&p), 0);
  EXPECT_EQ(VideoEncoderIF_SetQuality(&p), 0);
  // Composes one line with every option and one changeVideo record carrying all of them; the
  // line's option order differs from the record's field order.
  EXPECT_EQ(VideoEncoderIF_SetStreamParm(&p), 0);
  // SetVideoSource and Reserved5 return 0 but dispatch nothing: eleven calls yield nine lines.
  EXPECT_EQ(VideoEncoderIF_SetVideoSource(&p), 0);
  EXPECT_EQ(VideoEncoderIF_Reserved5(&p), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{
                        {"VadadoVa -C 1 -s 1 -S 1", 1},
                        {"VadadoVa -C 1 -s 1  -d 1", 1},
                        {"VadadoVa -C 1 -s 1 --forceintra 1", 1},
                        {"VadadoVa -C 1 -s 1  -W 1920 1080", 1},
                        {"VadadoVa -C 1 -s 1  -G 60", 1},
                        {"VadadoVa -C 1 -s 1  -F 30", 1},
                        {"VadadoVa -C 1 -s 1  -B 4096000", 1},
                        {"VadadoVa -C 1 -s 1  -q 33", 1},
                        {"VadadoVa -C 1 -s 1  -d 1 -W 1920 1080 -F 30 -G 60 -B 4096000 -q 33", 1},
                    }));
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{
                            {"encoder1", "start", {}},
                            ChangeVideo("encoder1", [](auto& r) { r.codec = 1; }),
                            {"encoder1", "forceIntra", {}},
                            ChangeVideo("encoder1", [](auto& r) { r.width = 1920, r.height = 1080; }),
                            ChangeVideo("encoder1", [](auto& r) { r.gop = 60; }),
                            ChangeVideo("encoder1", [](auto& r) { r.frameRate = 30; }),
                            ChangeVideo("encoder1", [](auto& r) { r.bitrate = 4096000; }),
                            ChangeVideo("encoder1", [](auto& r) { r.qp = 33; }),
                            ChangeVideo("encoder1",
                                        [](auto& r) {
                                          r.codec = 1, r.width = 1920, r.height = 1080, r.frameRate = 30;
                                          r.qp = 33, r.gop = 60, r.bitrate = 4096000;
                                        }),
                        }));
  // The same Quality 5 gives qp 32 under MJPEG, where H265 gave 33, and Quality 0 gives -1.
  p.CodecType = VIDEOENCODERIF_CODEC_MJPEG;
  EXPECT_EQ(VideoEncoderIF_SetQuality(&p), 0);
  p.Quality = 0;
  EXPECT_EQ(VideoEncoderIF_SetQuality(&p), 0);
  // MPEG4 is refused by both SetCodecType and SetStreamParm with -1 and no line, so only the two
  // quality lines follow.
  p.CodecType = VIDEOENCODERIF_CODEC_MPEG4;
  EXPECT_EQ(VideoEncoderIF_SetCodecType(&p), -1);
  EXPECT_EQ(VideoEncoderIF_SetStreamParm(&p), -1);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -C 1 -s 1  -q 32", 1}, {"VadadoVa -C 1 -s 1  -q -1", 1}}));
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{ChangeVideo("encoder1", [](auto& r) { r.qp = 32; }),
                                          ChangeVideo("encoder1", [](auto& r) { r.qp = -1; })}));
}

TEST_F(Composers, VideoSourceLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  VideoSourceIF_OSDParam osd{};
  osd.Enable = 1;
  osd.DisplayMode = 1;
  // Enable 1 with DisplayMode 1 yields "--setosd 0" and an all-zero OSD record.
  EXPECT_EQ(VideoSourceIF_SetOSD(&osd), 0);
  osd.DisplayMode = 2;
  osd.PositionMode = 0;
  osd.PositionX = 10;
  osd.PositionY = 20;
  osd.TextSize = 30;
  osd.BackGround = 1;
  osd.ShowDate = osd.ShowTime = osd.ShowText = 1;
  // The text carries an apostrophe, double quotes and a backslash. On the line the composer wraps
  // it in double quotes and puts a backslash before each double quote, while the lone backslash
  // stays single.
  snprintf(osd.Text, sizeof osd.Text, "it's \"A\\B\"");
  EXPECT_EQ(VideoSourceIF_SetOSD(&osd), 0);

  VideoSourceIF_PrivacyMask mask{};
  mask.enable = 1;
  // One SetPrivacyMask call yields two lines: a cleared mask first, then the enabled entry. In
  // that entry 108 and 116 are sent as 107 and 115.
  mask.entries[1] = {1, 0, 8, 16, 108, 116};
  EXPECT_EQ(VideoSourceIF_SetPrivacyMask(&mask), 0);

  VideoSourceIF_FoV fov{0, {}, 1};
  VideoSourceIF_Corridor corridor{0, 1, {}, 2};
  EXPECT_EQ(VideoSourceIF_SetFoVMode(&fov), 0);
  EXPECT_EQ(VideoSourceIF_SetCorridorMode(&corridor), 0);
  // 1080P_50_60 with PAL gives "-F 50"; 3M_50_60 gives "-F 0".
  VideoSourceIF_Param src{0, 1, {}, ORVEX_VIDEOSOURCEIF_STANDARD_1080P_50_60, ORVEX_VIDEOSOURCEIF_MODULATION_PAL};
  EXPECT_EQ(VideoSourceIF_SetParam(&src), 0);
  src.standard = ORVEX_VIDEOSOURCEIF_STANDARD_3M_50_60;
  EXPECT_EQ(VideoSourceIF_SetParam(&src), 0);
  // Status 2 gives the line ending "219 5 153"; status 3 is refused with -1 and no line.
  VideoSourceIF_TamperOSD tamper{0, 1, {}, 2};
  EXPECT_EQ(VideoSourceIF_SetTamperOSD(&tamper), 0);
  tamper.status = 3;
  EXPECT_EQ(VideoSourceIF_SetTamperOSD(&tamper), -1);
  EXPECT_EQ(VideoSourceIF_SetRotationMode(nullptr), 0);  // empty slot

  EXPECT_EQ(Take(), (std::vector<Line>{
                        {"VadadoVa -C 4 --setosd 0", 1},
                        {"VadadoVa -C 4 --setosd 1  2  0  10 20  30  1  0 0  1 1 1 \"it's \\\"A\\B\\\"\"", 1},
                        {"VadadoVa -C 2 --ifpmask 0 0 0 0 0", 1},
                        {"VadadoVa -C 2 --ifpmask 1 8 16 107 115", 1},
                        {"VadadoVa -C 4 --fovmode 1", 1},
                        {"VadadoVa -C 4 --corridor 2", 1},
                        {"VadadoVa -C 5 -F 50", 1},
                        {"VadadoVa -C 5 -F 0", 1},
                        {"VadadoVa -C 4 --tamperOSD 1 0 0 0 0 219 5 153", 1},
                    }));
  // The record's own field names are used here (TextSize lands in FontSize), and PositionMode 0
  // has no field set, so every other field stays zero.
  dv::OrvexOsdRecord shown{};
  shown.Enable = 1;
  shown.DisplayMode = 2;
  shown.PositionX = 10;
  shown.PositionY = 20;
  shown.FontSize = 30;
  shown.BackGround = 1;
  shown.ShowDate = shown.ShowTime = shown.ShowText = 1;
  snprintf(shown.Text, sizeof shown.Text, "it's \"A\\B\"");
  dv::PrivacyMaskRecord cleared{}, masked{};
  masked.enable = 1;
  masked.x = 8;
  masked.y = 16;
  masked.width = 107;  // the mask's far corner, as the streamer takes it
  masked.height = 115;
  dv::OrvexModeRecord corridorMode{};
  // A single "--corridor 2" reaches the orvex host as three words, 1, 4 and 2.
  corridorMode.words[0] = 1, corridorMode.words[1] = 4, corridorMode.words[2] = 2;
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{
                            {"orvex", "SetOSD", Bytes(dv::OrvexOsdRecord{})},
                            {"orvex", "SetOSD", Bytes(shown)},
                            {"source", "setIFPPM", Bytes(cleared)},
                            {"source", "setIFPPM", Bytes(masked)},
                            {"orvex", "SetFoV", Word(1)},
                            {"orvex", "Corridor", Bytes(corridorMode)},
                            {"vic", "setVicFps", Word(50)},
                            {"vic", "setVicFps", Word(0)},
                            {"orvex", "SetTamperOSD", Bytes(dv::TamperOsdRecord{1, 0, 0, 0, 0, 219, 5, 153})},
                        }));
  // The OSD text reaches the tokenizer intact.
  argv_tokenize("VadadoVa -C 4 --setosd 1  2  0  10 20  30  1  0 0  1 1 1 \"it's \\\"A\\B\\\"\"");
  // The quoted text comes back as one token, the seventeenth, with the quoting removed.
  ASSERT_EQ(orvex::devif::TokenCount(), 17);
  EXPECT_STREQ(orvex::devif::Tokens()[16], "it's \"A\\B\"");
}

TEST_F(Composers, AudioLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  // Rates and bitrates are given in thousands: 8 and 64 become "-r 8000 -b 64000". Each audio line
  // ends with a space and goes to target 3.
  AudioEncoderIF_Param p{1, 1, 10, 8, 64, AUDIOIF_INPUT_MICROPHONE, 0};
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);  // registration sends the defaults; the same values send nothing
  p = {1, 1, 10, 16, 32, AUDIOIF_INPUT_LINE_IN, 1};
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);
  p.InputType = AUDIOIF_INPUT_MICROPHONE;
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);  // input type alone is not applied
  // Enabling sends "-S 1", which becomes a data-less "start" to the encoder host.
  EXPECT_EQ(AudioEncoderIF_SetEnable(&p), 0);
  AudioSourceIF_Param src{};
  src.InputType = AUDIOIF_INPUT_LINE_IN;
  AudioSourceIF_SetParam(&src);  // the volume step needs the board's GPIO device; only the line is checked
  EXPECT_EQ(Take(), (std::vector<Line>{
                        {"VadadoVa -c -C 1 -r 8000 -b 64000 -i 0 ", 3},
                        {"VadadoVa -c -C 0 -x 1 -s 3 -r 16000 -b 32000 -i 1 ", 3},
                        {"VadadoVa -S 1", 3},
                        {"VadadoVa --inputtype 1 ", 3},
                    }));
  // Fields a line does not set stay U in AencParam, while the rate, codec, bitrate and input
  // fields carry the line's values.
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{
                            {"encoder", "ConfigChange", Bytes(AencParam{U, 8000, 1, 64000, U, U, U, 0, U, U})},
                            {"encoder", "ConfigChange", Bytes(AencParam{U, 16000, 0, 32000, U, 1, 3, 1, U, U})},
                            {"encoder", "start", {}},
                            {"encoder", "InputType", Word(1)},
                        }));
}

// The first SetParam has no earlier state to compare with, so it sends every step: eighteen lines
// to targets 1 and 2, in a fixed order.
TEST_F(Composers, ImageTuningSendsChangedStepsOnly) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  ImageTuningIF_Param p{};
  p.Saturation = -4;
  p.Brightness = 0;
  p.AWBMode = 6;
  p.AutoExposure = 1;
  p.AEMinShutterSpeed = 8;
  p.AEMaxShutterSpeed = 13;
  p.AGC = 2;
  p.FlickerlessMode = 1;
  p.AutoExposureLevel = 0;
  p.LDCMode = 1;
  p.LDCFocalLevel = 25;
  // LDCFocalLevel 25 becomes "-f 2.50" and LDCZoomLevel 150 becomes "-z 1.50", that is, 25/10 and
  // 150/100; LDCMode 1 becomes "-m 10".
  p.LDCZoomLevel = 150;
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{
                        {"VadadoVa -C 4 --hdrmode 0", 1},
                        {"VadadoVa -a 16 -s 20", 2},
                        {"VadadoVa -a 15 -s 100", 2},
                        {"VadadoVa -a 20 -s 100", 2},
                        {"VadadoVa -a 14 -s 120", 2},
                        {"VadadoVa -C 4 --appearance 0", 1},
                        {"VadadoVa -a 17 -s 0", 2},
                        {"VadadoVa -a 18 -s 0", 2},
                        {"VadadoVa -a 19 -s 0", 2},
                        {"VadadoVa -a 0 -s 50", 2},
                        {"VadadoVa -a 1 -s 0", 2},
                        {"VadadoVa -a 3 -s 25", 2},
                        {"VadadoVa -a 4 -s 1000", 2},
                        {"VadadoVa -a 5 -s 1000", 2},
                        {"VadadoVa -a 6 -s 4000", 2},
                        {"VadadoVa -e 2 -s 1 0 40 0 4000 1000 1000 25 0 1 0 1 10 2000 64000 26 5 500", 2},
                        {"VadadoVa -w 3 -s 10 1 1024 1024", 2},
                        {"VadadoVa -C 0 -s 0 -m 10 -f 2.50 -z 1.50", 1},
                    }));
  dv::OrvexModeRecord appearance{};  // the appearance word, 0 here
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{
                            {"orvex", "SetHDRMode", Word(0)},
                            Scene(16, {20}),
                            Scene(15, {100}),
                            Scene(20, {100}),
                            Scene(14, {120}),
                            {"orvex", "AppearanceMode", Bytes(appearance)},
                            Scene(17, {0}),
                            Scene(18, {0}),
                            Scene(19, {0}),
                            Scene(0, {50}),
                            Scene(1, {0}),
                            Scene(3, {25}),
                            Scene(4, {1000}),
                            Scene(5, {1000}),
                            Scene(6, {4000}),
                            // exposure control takes its first 17 values
                            Exposure(2, {1, 0, 40, 0, 4000, 1000, 1000, 25, 0, 1, 0, 1, 10, 2000, 64000, 26, 5}),
                            WhiteBalance(3, {10, 1, 1024, 1024}),
                            SetupFc([](auto& r) { r.stream = 0, r.mode = 10, r.focal = 2.5f, r.zoom = 1.5f; }),
                        }));
  // Identical parameters send nothing.
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_TRUE(Take().empty());
  // Contrast 1 changes only option 15 (100 to 120). AWBMode 2 turns the "-w 3" value from 1 to 0
  // and adds a "-w 7" step.
  p.Contrast = 1;
  p.AWBMode = 2;
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -a 15 -s 120", 2},
                                       {"VadadoVa -w 3 -s 10 0 1024 1024", 2},
                                       {"VadadoVa -w 7 -s 4 4100 0 0 0", 2}}));
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{Scene(15, {120}), WhiteBalance(3, {10, 0, 1024, 1024}),
                                          WhiteBalance(7, {4, 4100, 0, 0, 0})}));
  p.WDR = 1;
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_EQ(Take().size(), 19u);  // a WDR change re-sends every step (white balance now with -w 7)
  EXPECT_EQ(TakeSent().size(), 19u);  // one message for each line
}

TEST_F(Composers, VmdLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  // The general settings give a line with only the enable field set. The window gives its index,
  // enable and corners, then sensitivity 3 as 500 and size 5 as 50.
  OrvexIF_VMDGeneral g{0, 1, 3};
  OrvexIF_VMDWindow w{0, 2, 1, 5, 3, 0, 10, 20, 30, 40};
  EXPECT_EQ(OrvexIF_SetVMDGeneral(&g), 0);
  EXPECT_EQ(OrvexIF_SetVMDWindow(&w), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -C 2 --ispmotion 0 0 1 0 0 0 0 0 0", 1},
                                       {"VadadoVa -C 2 --ispmotion 0 2 1  10 20  30 40  500 50", 1}}));
  dv::IspMotionRecord general{}, window{};
  general.enable = 1;
  window.enable = 1;
  window.windowIndex = 2;
  window.x0 = 10, window.y0 = 20, window.x1 = 30, window.y1 = 40;
  window.threshold = 500;  // sensitivity level 3
  window.objectSize = 50;  // 5 percent
  EXPECT_EQ(TakeSent(), (std::vector<Msg>{{"source", "setISPMotion", Bytes(general)},
                                          {"source", "setISPMotion", Bytes(window)}}));
}

// A plain test with no fixture: the decoder writes go over simulated I2C, bus 3 at address 0x28,
// and no command hooks are involved.
TEST(VideoDecoder, RegisterWrites) {
  namespace hw = orvex::simhw;
  struct Case {
    int (*set)(int, int);
    int channel;
    int value;
    uint8_t reg;
    uint8_t written;
  };
  // Each channel's registers sit 0x10 apart (hue 0x06 for channel 0, 0x16 for channel 1). Hue 100
  // lands as 0x5A, which is 90, and -100 as 0xA6, the byte of -90. Saturation 250 lands as 200,
  // and 0x1F0 lands as 0xF0.
  const std::vector<Case> cases = {
      {VideoDecoder_Comp_SetHue, 0, 100, 0x06, 0x5A},      {VideoDecoder_Comp_SetHue, 1, -100, 0x16, 0xA6},
      {VideoDecoder_Comp_SetBrightness, 2, -128, 0x21, 0x81}, {VideoDecoder_Comp_SetBrightness, 3, 0x17F, 0x31, 0x7F},
      {VideoDecoder_Comp_SetSharpness, 0, 40, 0x03, 15},   {VideoDecoder_Comp_SetContrast, 1, 0x1F0, 0x12, 0xF0},
      {VideoDecoder_Comp_SetSaturation_U, 2, 250, 0x24, 200}, {VideoDecoder_Comp_SetSaturation_V, 3, 100, 0x35, 100},
      {VideoDecoder_Comp_SetHDelay, 0, 0x123, 0x0A, 0x23}, {VideoDecoder_Comp_SetVDelay, 3, 7, 0x38, 7},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.set(c.channel, c.value), 0);
    // Checks the byte the simulated device received, then reads it back through the driver's own
    // register read.
    EXPECT_EQ(hw::I2cRegGet(3, 0x28, c.reg), std::vector<uint8_t>{c.written}) << "reg " << int(c.reg);
    uint8_t back = 0;
    ASSERT_EQ(VideoDecoder_Comp_ReadRegister(c.reg, &back), 0);
    EXPECT_EQ(back, c.written);
  }
  // The combined setter writes both channel 1 saturation registers, 0x14 and 0x15, with 250
  // becoming 200 in each.
  EXPECT_EQ(VideoDecoder_Comp_SetSaturation(1, 250), 0);
  EXPECT_EQ(hw::I2cRegGet(3, 0x28, 0x14), std::vector<uint8_t>{200});
  EXPECT_EQ(hw::I2cRegGet(3, 0x28, 0x15), std::vector<uint8_t>{200});
  // Channels outside 0 to 3 are refused with -1.
  EXPECT_EQ(VideoDecoder_Comp_SetHue(4, 0), -1);
  EXPECT_EQ(VideoDecoder_Comp_SetHue(-1, 0), -1);
  // With the device set to NAK, the write fails and the setter returns -1.
  hw::I2cSetNak(3, 0x28, true);
  EXPECT_EQ(VideoDecoder_Comp_SetContrast(0, 1), -1);
}

}  // namespace
