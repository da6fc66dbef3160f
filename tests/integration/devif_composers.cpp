// The device interface composers: the exact command lines they dispatch and
// the analog video decoder's register writes, in a simulated camera with the
// registry (the send semaphore) and the messages captured in process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"
#include "orvex/AudioIF.h"
#include "orvex/ImageTuningIF.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/VideoDecoder.h"
#include "orvex/VideoEncoderIF.h"
#include "orvex/VideoSourceIF.h"
#include "port/host/SimHw.h"

namespace {

struct Line {
  std::string text;
  int target;
  bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Line& l) { return os << l.target << ":[" << l.text << "]"; }

std::vector<Line> g_lines;
void Observe(void*, const char* line, int target) { g_lines.push_back({line, target}); }
void Drop(void*, const char*, const char*, const char*, const void*, uint32_t) {}

class Composers : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::devif::SetCommandObserver(Observe, nullptr);
    orvex::devif::SetMessageSink(Drop, nullptr);
    g_lines.clear();
  }
  void TearDown() override {
    orvex::devif::SetCommandObserver(nullptr, nullptr);
    orvex::devif::SetMessageSink(nullptr, nullptr);
  }
  static std::vector<Line> Take() {
    auto l = g_lines;
    g_lines.clear();
    return l;
  }
};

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
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("", 1), -1);
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand(nullptr, 1), -1);
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1", 4), -1);
  // the semaphore was released: the next send goes through
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", 1), 0);
}

TEST_F(Composers, VideoEncoderLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  VideoEncoderIF_Param p{};
  p.StreamIdx = 2;
  p.Enable = 1;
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
  EXPECT_EQ(VideoEncoderIF_SetStreamParm(&p), 0);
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
  p.CodecType = VIDEOENCODERIF_CODEC_MJPEG;
  EXPECT_EQ(VideoEncoderIF_SetQuality(&p), 0);
  p.Quality = 0;
  EXPECT_EQ(VideoEncoderIF_SetQuality(&p), 0);
  p.CodecType = VIDEOENCODERIF_CODEC_MPEG4;
  EXPECT_EQ(VideoEncoderIF_SetCodecType(&p), -1);
  EXPECT_EQ(VideoEncoderIF_SetStreamParm(&p), -1);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -C 1 -s 1  -q 32", 1}, {"VadadoVa -C 1 -s 1  -q -1", 1}}));
}

TEST_F(Composers, VideoSourceLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  VideoSourceIF_OSDParam osd{};
  osd.Enable = 1;
  osd.DisplayMode = 1;
  EXPECT_EQ(VideoSourceIF_SetOSD(&osd), 0);
  osd.DisplayMode = 2;
  osd.PositionMode = 0;
  osd.PositionX = 10;
  osd.PositionY = 20;
  osd.TextSize = 30;
  osd.BackGround = 1;
  osd.ShowDate = osd.ShowTime = osd.ShowText = 1;
  snprintf(osd.Text, sizeof osd.Text, "it's \"A\\B\"");
  EXPECT_EQ(VideoSourceIF_SetOSD(&osd), 0);

  VideoSourceIF_PrivacyMask mask{};
  mask.enable = 1;
  mask.entries[1] = {1, 0, 8, 16, 108, 116};
  EXPECT_EQ(VideoSourceIF_SetPrivacyMask(&mask), 0);

  VideoSourceIF_FoV fov{0, {}, 1};
  VideoSourceIF_Corridor corridor{0, 1, {}, 2};
  EXPECT_EQ(VideoSourceIF_SetFoVMode(&fov), 0);
  EXPECT_EQ(VideoSourceIF_SetCorridorMode(&corridor), 0);
  VideoSourceIF_Param src{0, 1, {}, ORVEX_VIDEOSOURCEIF_STANDARD_1080P_50_60, ORVEX_VIDEOSOURCEIF_MODULATION_PAL};
  EXPECT_EQ(VideoSourceIF_SetParam(&src), 0);
  src.standard = ORVEX_VIDEOSOURCEIF_STANDARD_3M_50_60;
  EXPECT_EQ(VideoSourceIF_SetParam(&src), 0);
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
  // The OSD text reaches the tokenizer intact.
  argv_tokenize("VadadoVa -C 4 --setosd 1  2  0  10 20  30  1  0 0  1 1 1 \"it's \\\"A\\B\\\"\"");
  ASSERT_EQ(orvex::devif::TokenCount(), 17);
  EXPECT_STREQ(orvex::devif::Tokens()[16], "it's \"A\\B\"");
}

TEST_F(Composers, AudioLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  AudioEncoderIF_Param p{1, 1, 10, 8, 64, AUDIOIF_INPUT_MICROPHONE, 0};
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);  // registration sends the defaults; the same values send nothing
  p = {1, 1, 10, 16, 32, AUDIOIF_INPUT_LINE_IN, 1};
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);
  p.InputType = AUDIOIF_INPUT_MICROPHONE;
  EXPECT_EQ(AudioEncoderIF_SetParam(&p), 0);  // input type alone is not applied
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
}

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
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_TRUE(Take().empty());
  p.Contrast = 1;
  p.AWBMode = 2;
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -a 15 -s 120", 2},
                                       {"VadadoVa -w 3 -s 10 0 1024 1024", 2},
                                       {"VadadoVa -w 7 -s 4 4100 0 0 0", 2}}));
  p.WDR = 1;
  EXPECT_EQ(ImageTuningIF_SetParam(1, &p), 0);
  EXPECT_EQ(Take().size(), 19u);  // a WDR change re-sends every step (white balance now with -w 7)
}

TEST_F(Composers, VmdLines) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  OrvexIF_VMDGeneral g{0, 1, 3};
  OrvexIF_VMDWindow w{0, 2, 1, 5, 3, 0, 10, 20, 30, 40};
  EXPECT_EQ(OrvexIF_SetVMDGeneral(&g), 0);
  EXPECT_EQ(OrvexIF_SetVMDWindow(&w), 0);
  EXPECT_EQ(Take(), (std::vector<Line>{{"VadadoVa -C 2 --ispmotion 0 0 1 0 0 0 0 0 0", 1},
                                       {"VadadoVa -C 2 --ispmotion 0 2 1  10 20  30 40  500 50", 1}}));
}

TEST(VideoDecoder, RegisterWrites) {
  namespace hw = orvex::simhw;
  struct Case {
    int (*set)(int, int);
    int channel;
    int value;
    uint8_t reg;
    uint8_t written;
  };
  const std::vector<Case> cases = {
      {VideoDecoder_Comp_SetHue, 0, 100, 0x06, 0x5A},      {VideoDecoder_Comp_SetHue, 1, -100, 0x16, 0xA6},
      {VideoDecoder_Comp_SetBrightness, 2, -128, 0x21, 0x81}, {VideoDecoder_Comp_SetBrightness, 3, 0x17F, 0x31, 0x7F},
      {VideoDecoder_Comp_SetSharpness, 0, 40, 0x03, 15},   {VideoDecoder_Comp_SetContrast, 1, 0x1F0, 0x12, 0xF0},
      {VideoDecoder_Comp_SetSaturation_U, 2, 250, 0x24, 200}, {VideoDecoder_Comp_SetSaturation_V, 3, 100, 0x35, 100},
      {VideoDecoder_Comp_SetHDelay, 0, 0x123, 0x0A, 0x23}, {VideoDecoder_Comp_SetVDelay, 3, 7, 0x38, 7},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.set(c.channel, c.value), 0);
    EXPECT_EQ(hw::I2cRegGet(3, 0x28, c.reg), std::vector<uint8_t>{c.written}) << "reg " << int(c.reg);
    uint8_t back = 0;
    ASSERT_EQ(VideoDecoder_Comp_ReadRegister(c.reg, &back), 0);
    EXPECT_EQ(back, c.written);
  }
  EXPECT_EQ(VideoDecoder_Comp_SetSaturation(1, 250), 0);
  EXPECT_EQ(hw::I2cRegGet(3, 0x28, 0x14), std::vector<uint8_t>{200});
  EXPECT_EQ(hw::I2cRegGet(3, 0x28, 0x15), std::vector<uint8_t>{200});
  EXPECT_EQ(VideoDecoder_Comp_SetHue(4, 0), -1);
  EXPECT_EQ(VideoDecoder_Comp_SetHue(-1, 0), -1);
  hw::I2cSetNak(3, 0x28, true);
  EXPECT_EQ(VideoDecoder_Comp_SetContrast(0, 1), -1);
}

}  // namespace
