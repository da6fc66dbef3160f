// simcam: --with ControlCenter,Syslog
// VideoSourceLib's integer items, the stored privacy masks applied to the
// video source, and the translation of the stored video
// standard to resolution and frame rate, against the booted catalogue (with
// a standard list given by the variable file).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/VideoSourceIF.h"
#include "orvex/VideoSourceLib.h"
#include "support/BoundInterface.h"
#include "support/Process.h"

using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// Variable file for the boot: VideoInStandard allows the integers 0 to 8 and VideoInStandardStr
// names them, so the value 99 used below lies outside the list.
constexpr const char* kVariables =
    "[VideoInStandard]\nType=VT_ASSIGN_INTEGER\nContent=0,1,2,3,4,5,6,7,8\n"
    "[VideoInStandardStr]\nType=VT_ASSIGN_STRING\nCount=9\nMaxLength=8\nContent1=None\nContent2=1080p60\n"
    "Content3=1080p30\nContent4=D1\nContent5=3M60\nContent6=3M30\nContent7=QuadD1\nContent8=4K\nContent9=3M20\n";

// Each test starts from a catalogue booted with kVariables and bound to this process.
class VideoSource : public orvex::test::BootedAndBound {
 protected:
  void SetUp() override {
    BootAndBind(kVariables);
  }
  // Sets integer items of source 1 in one committed batch.
  static void Set(std::initializer_list<std::pair<const char*, int>> items) {
    // Every SET runs between taking the configuration lock (3000 ms time-out) and
    // ShmFunc_startProcess, which commits the batch. A single item that fails is reported by
    // EXPECT, but the rest of the batch is still committed.
    ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
    for (auto [item, v] : items) {
      // Copied into a local because the call takes a non-const pointer.
      int value = v;
      EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_SET, 1, item, &value, nullptr, nullptr), 0)
          << item;
    }
    ASSERT_EQ(ShmFuncLib::ShmFunc_startProcess(), 0);
  }
};

TEST_F(VideoSource, IntegerItems) {
  int value = -1, lo = -1, hi = -1;
  // On a fresh database the frame rate reads 30 within the limits 1 to 30.
  ASSERT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_GET, 1, "framerate", &value, &lo, &hi), 0);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 30);
  Set({{"standard", 2}});
  ASSERT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_GET, 1, "standard", &value, nullptr, nullptr), 0);
  EXPECT_EQ(value, 2);

  // Each of these returns 1: source 2, an unknown item, a SET with no value pointer, and the
  // action code 3.
  EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_GET, 2, "standard", &value, nullptr, nullptr), 1);
  EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_GET, 1, "nosuchitem", &value, nullptr, nullptr), 1);
  EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_SET, 1, "standard", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(3, 1, "standard", &value, nullptr, nullptr), 1);
  // The lock is held so that the refused SET is checked as part of a batch. Unlocking without
  // startProcess commits nothing.
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  value = 99;  // not in the standard list
  EXPECT_EQ(VideoSourceLib_ProcessIntegerItem(VIDEOSOURCELIB_ITEM_SET, 1, "standard", &value, nullptr, nullptr), 1);
  ShmFuncLib::ShmFunc_unlockConfigSetting();
}

TEST_F(VideoSource, TranslateInfoFollowsStandardAndModulation) {
  // ret is the expected return. With the standards tried here, modulation 1 gives 30 fps and
  // modulation 2 gives 25 fps. Standards 4 and 0 return 1 and leave all three outputs at 0.
  struct Case {
    int standard, modulation;
    int ret, width, height, rate;
  } cases[] = {
      {2, 1, 0, 1920, 1080, 30}, {2, 2, 0, 1920, 1080, 25}, {1, 1, 0, 1920, 1080, 60},
      {7, 2, 0, 3840, 2160, 25}, {8, 2, 0, 2048, 1536, 20}, {4, 1, 1, 0, 0, 0},
      {0, 1, 1, 0, 0, 0},
      // automatic modulation: the detected one ("actualmodulation", 1 on a fresh database)
      {3, 0, 0, 720, 480, 30},
  };
  for (const auto& c : cases) {
    // Standard and modulation are committed together, so the lookup never sees a mixed pair.
    Set({{"standard", c.standard}, {"modulation", c.modulation}});
    int w = 0, h = 0, r = 0;
    EXPECT_EQ(VideoSourceLib_GetSourceTranslateInfo(1, &w, &h, &r), c.ret) << c.standard << "/" << c.modulation;
    EXPECT_EQ(w, c.width) << c.standard << "/" << c.modulation;
    EXPECT_EQ(h, c.height) << c.standard << "/" << c.modulation;
    EXPECT_EQ(r, c.rate) << c.standard << "/" << c.modulation;
  }
  int w = 0;
  // With source 2 the call returns 1 even when the height and rate pointers are null.
  EXPECT_EQ(VideoSourceLib_GetSourceTranslateInfo(2, &w, nullptr, nullptr), 1);
}

// Every command line the observer sees is recorded here, in order.
std::vector<std::string> g_lines;
void Observe(void*, const char* line, int) { g_lines.push_back(line); }
// Swallows device messages so that only command lines are recorded.
void Drop(void*, const char*, const char*, const char*, const void*, uint32_t) {}

TEST_F(VideoSource, PrivacyMasksFromTheStoredConfiguration) {
  // The VadadoVa interface is initialised before any mask is applied.
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  for (auto [item, value] : {std::pair{"enable", "1"}, {"maskenable02", "1"}, {"maskleft02", "10"},
                             {"masktop02", "20"}, {"maskwidth02", "100"}, {"maskheight02", "50"}})
    ASSERT_EQ(ShmFuncLib::ShmFunc_setConfigValue("privacymask01", item, value, 0), 0) << item;
  ASSERT_EQ(ShmFuncLib::ShmFunc_startProcess(), 0);

  orvex::devif::SetCommandObserver(Observe, nullptr);
  orvex::devif::SetMessageSink(Drop, nullptr);
  g_lines.clear();
  // Mask 02 has left 10, top 20, width 100 and height 50. Its last column is 10+100-1=109 and its
  // last row is 20+50-1=69. Source 2 gets return 1.
  EXPECT_EQ(PrivacyMaskLib_ApplyConfig(1), 0);
  EXPECT_EQ(PrivacyMaskLib_ApplyConfig(2), 1);
  // Hooks are removed so that later tests record nothing.
  orvex::devif::SetCommandObserver(nullptr, nullptr);
  orvex::devif::SetMessageSink(nullptr, nullptr);
  // the clearing line, then the one enabled mask with its exclusive corner made inclusive
  EXPECT_EQ(g_lines, (std::vector<std::string>{"VadadoVa -C 2 --ifpmask 0 0 0 0 0",
                                               "VadadoVa -C 2 --ifpmask 1 10 20 109 69"}));
}

TEST(VideoSourceStandards, TableAndOutOfRange) {
  int w = 0, h = 0, r = 0;
  // Resolution lookup straight from the table, without the booted configuration.
  EXPECT_EQ(VideoSourceLib_GetStandardResolution(ORVEX_VIDEOSOURCEIF_STANDARD_QUAD_D1_25_30,
                                                 ORVEX_VIDEOSOURCEIF_MODULATION_NTSC, &w, &h, &r),
            0);
  // Width and height are packed into one number so that a single check compares both: 1440×960.
  EXPECT_EQ(w * 10000 + h, 1440 * 10000 + 960);
  EXPECT_EQ(r, 30);
  // -1, 9 (one past the last standard, 8) and 1000 all return 1.
  for (int bad : {-1, 9, 1000}) EXPECT_EQ(VideoSourceLib_GetStandardResolution(bad, 1, &w, &h, &r), 1) << bad;
  // Null output pointers are accepted and the call still returns 0.
  EXPECT_EQ(VideoSourceLib_GetStandardResolution(5, 2, nullptr, nullptr, nullptr), 0);
}

}  // namespace
