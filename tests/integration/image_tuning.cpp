// simcam: --with ControlCenter,Syslog,Streamer
// ImageTuningLib against the camera's own catalogue booted by the loader:
// defaults and current values, the write batch with and without the lock,
// and the way a stored or previewed tuning reaches the pipeline (the command
// lines the streamer stand-in receives).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "orvex/ImageTuningLib.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/ShmFuncLib.h"
#include "support/BoundInterface.h"
#include "support/Process.h"

using orvex::test::RunProgram;

namespace {

constexpr const char* kStreamerMessages = "/tmp/simcam/Streamer.messages";

std::vector<std::string> ReadLines(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

// The command names the streamer stand-in recorded for what `action` sent,
// up to a marker message sent after it.
template <typename F>
std::vector<std::string> SentBy(F action) {
  const size_t before = ReadLines(kStreamerMessages).size();
  action();
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 5 -F 424242", ORVEXIF_TARGET_STREAMER), 0);
  const std::string marker = "host=vic command=setVicFps size=4 values=424242";
  std::vector<std::string> lines;
  for (int i = 0; i < 500; ++i) {
    lines = ReadLines(kStreamerMessages);
    if (lines.size() > before && lines.back() == marker) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (lines.size() <= before || lines.back() != marker) return {"(no marker)"};
  std::vector<std::string> commands;
  for (size_t i = before; i + 1 < lines.size(); ++i) {
    const size_t c = lines[i].find(" command=");
    commands.push_back(lines[i].substr(c + 9, lines[i].find(' ', c + 9) - c - 9));
  }
  return commands;
}

std::string Current(const char* section, const char* item) {
  const char* v = ShmFunc_getConfigValue(section, item, 0, nullptr);
  return v != nullptr ? v : "<missing>";
}

class ImageTuning : public orvex::test::BootedAndBound {
 protected:
  void SetUp() override {
    BootAndBind();
    if (HasFatalFailure()) return;
    ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
    ASSERT_EQ(ImageTuningLib_Initial(), 0);
  }
};

TEST_F(ImageTuning, DefaultsAndCurrentValuesFollowTheCatalogue) {
  ImageTuningLib_Config def{}, cur{};
  ASSERT_EQ(ImageTuningLib_GetDefaultConfigAll(1, &def), 0);
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &cur), 0);
  EXPECT_STREQ(def.sectionName, "scenewand");
  EXPECT_STREQ(def.scene.Section, "imagetuning");
  EXPECT_EQ(def.channel, 1);
  // defaults of the catalogue: agc 4, nflevel 1, autoexposure 1, ldc zoom 10 and focal 3
  EXPECT_EQ(def.scene.AGC, 4);
  EXPECT_EQ(def.scene.DNRLevel, 1);
  EXPECT_EQ(def.scene.AutoExposure, 1);
  EXPECT_EQ(def.scene.AEMinShutterSpeed, 17);
  EXPECT_EQ(def.scene.LDCZoomLevel, 10);
  EXPECT_EQ(def.scene.LDCFocalLevel, 3);
  // a fresh database holds the defaults
  EXPECT_EQ(memcmp(&def, &cur, sizeof def), 0);

  ImageTuningLib_ConfigPtr* ptr = nullptr;
  ASSERT_EQ(ImageTuningLib_GetConfigPtr(1, &ptr), 0);
  ASSERT_NE(ptr, nullptr);
  EXPECT_EQ(ptr, ImageTuningLib_GetConfigPtrAll());
  ASSERT_NE(ptr->mode, nullptr);
  EXPECT_STREQ(ptr->items[21]->name, "ldc");
  // the catalogue holds 22 of the 24 items
  EXPECT_EQ(ptr->items[17], nullptr);
  EXPECT_EQ(ptr->items[18], nullptr);
  EXPECT_EQ(ImageTuningLib_GetConfigPtr(1, nullptr), 2);
}

TEST_F(ImageTuning, BadChannelAndNullArguments) {
  ImageTuningLib_Config c{};
  ImageTuningLib_ConfigPtr* ptr = nullptr;
  char buf[32];
  EXPECT_EQ(ImageTuningLib_GetDefaultSectionNameById(1, 1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "imagetuning");
  EXPECT_EQ(ImageTuningLib_GetDefaultSectionNameById(2, 1, buf, sizeof buf), 1);
  for (int channel : {0, 2}) {
    EXPECT_EQ(ImageTuningLib_GetConfig(channel, &c), 1);
    EXPECT_EQ(ImageTuningLib_GetDefaultConfigAll(channel, &c), 1);
    EXPECT_EQ(ImageTuningLib_GetConfigPtr(channel, &ptr), 1);
    EXPECT_EQ(ImageTuningLib_SetConfig(channel, &c, nullptr, 1), 1);
    EXPECT_EQ(ImageTuningLib_SetConfigToDefault(channel, nullptr, 1), 1);
    EXPECT_EQ(ImageTuningLib_Preview(channel, &c), 1);
    EXPECT_EQ(ImageTuningLib_ApplyVideoSetting(channel), 1);
  }
  EXPECT_EQ(SentBy([] { EXPECT_EQ(ImageTuningLib_Preview(1, nullptr), 4); }), std::vector<std::string>{});
}

TEST_F(ImageTuning, SetConfigWithLockCommitsEveryItem) {
  ImageTuningLib_Config c{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &c), 0);
  c.scene.Saturation = -2;
  c.scene.Brightness = 3;
  c.scene.LDCFocalLevel = 7;  // after the two items the catalogue does not hold
  char item[32] = {};
  ASSERT_EQ(ImageTuningLib_SetConfig(1, &c, item, 1), 0);
  EXPECT_EQ(Current("imagetuning", "saturation"), "-2");
  EXPECT_EQ(Current("imagetuning", "brightness"), "3");
  EXPECT_EQ(Current("imagetuning", "ldcfocallevel"), "7");
  ImageTuningLib_Config back{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &back), 0);
  EXPECT_EQ(memcmp(&c, &back, sizeof c), 0);

  ASSERT_EQ(ImageTuningLib_SetConfigToDefault(1, item, 1), 0);
  EXPECT_EQ(Current("imagetuning", "brightness"), "0");
  EXPECT_EQ(Current("imagetuning", "ldcfocallevel"), "3");
}

TEST_F(ImageTuning, SetConfigWithoutLockWritesPendingAndStopsAtTheFirstRefusal) {
  ImageTuningLib_Config c{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &c), 0);
  c.scene.Saturation = 1;
  c.scene.Brightness = 99;  // out of -4..4
  c.scene.Appearance = 1;
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  char item[32] = {};
  EXPECT_EQ(ImageTuningLib_SetConfig(1, &c, item, 0), 4);
  EXPECT_STREQ(item, "brightness");
  const ConfigRecord* saturation = ShmFunc_getIniElement("imagetuning", "saturation");
  const ConfigRecord* appearance = ShmFunc_getIniElement("imagetuning", "appearance");
  ASSERT_NE(saturation, nullptr);
  ASSERT_NE(appearance, nullptr);
  EXPECT_STREQ(saturation->pendingValue, "1");  // written, not committed
  EXPECT_STREQ(saturation->value, "0");
  EXPECT_STRNE(appearance->pendingValue, "1");  // never reached
  ShmFuncLib::ShmFunc_unlockConfigSetting();
  EXPECT_EQ(Current("imagetuning", "saturation"), "0");
}

TEST_F(ImageTuning, PreviewAndApplyReachThePipeline) {
  ImageTuningLib_Config stored{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &stored), 0);
  // the first apply after start sends every group (WDR, colour, appearance,
  // noise, exposure, white balance, lens correction)
  const auto first = SentBy([] { EXPECT_EQ(ImageTuningLib_ApplyVideoSetting(1), 0); });
  EXPECT_GE(first.size(), 10u);
  EXPECT_EQ(first.front(), "SetHDRMode");
  EXPECT_EQ(first.back(), "setupFC");
  // the same stored configuration again: nothing changed, nothing sent
  EXPECT_EQ(SentBy([] { EXPECT_EQ(ImageTuningLib_ApplyVideoSetting(1), 0); }), std::vector<std::string>{});

  // a preview sends only the difference and leaves the database alone
  ImageTuningLib_Config preview = stored;
  preview.scene.Brightness = 2;
  EXPECT_EQ(SentBy([&] { EXPECT_EQ(ImageTuningLib_Preview(1, &preview), 0); }),
            std::vector<std::string>{"asc_set"});
  EXPECT_EQ(Current("imagetuning", "brightness"), "0");
  ImageTuningLib_Config after{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &after), 0);
  EXPECT_EQ(after.scene.Brightness, 0);
  // applying the stored configuration sends the brightness back
  EXPECT_EQ(SentBy([] { EXPECT_EQ(ImageTuningLib_ApplyVideoSetting(1), 0); }),
            std::vector<std::string>{"asc_set"});
}

// Lens correction is left alone while the video source configuration is in
// a corridor mode; the mode is read even while the caller holds the lock.
TEST_F(ImageTuning, CorridorModeHoldsBackLensCorrection) {
  ImageTuningLib_Config c{};
  ASSERT_EQ(ImageTuningLib_GetConfig(1, &c), 0);
  SentBy([] { ImageTuningLib_ApplyVideoSetting(1); });  // everything once
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFuncLib::ShmFunc_setConfigValue("videosourcecfg01", "corridor", "1", 0), 0);
  ASSERT_EQ(ShmFuncLib::ShmFunc_startProcess(), 0);
  ASSERT_EQ(Current("videosourcecfg01", "corridor"), "1");
  c.scene.LDCMode = 1;
  EXPECT_EQ(SentBy([&] { ImageTuningLib_Preview(1, &c); }), std::vector<std::string>{});

  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFuncLib::ShmFunc_setConfigValue("videosourcecfg01", "corridor", "0", 0), 0);
  ASSERT_EQ(ShmFuncLib::ShmFunc_startProcess(), 0);
  // the record skipped under the corridor mode counts as applied: change the zoom
  c.scene.LDCZoomLevel = 20;
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);  // held while applying
  EXPECT_EQ(SentBy([&] { ImageTuningLib_Preview(1, &c); }), std::vector<std::string>{"setupFC"});
  ShmFuncLib::ShmFunc_unlockConfigSetting();
}

TEST(ImageTuningUnbound, ReportsTheMissingBindingInsteadOfCrashing) {
  const auto r = orvex::test::RunChild([] {
    ImageTuningLib_Config c{};
    if (ImageTuningLib_Initial() != 1) return 1;
    if (ImageTuningLib_GetConfig(1, &c) != 1) return 2;
    if (ImageTuningLib_ApplyVideoSetting(1) != 1) return 3;
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ShmFuncLib_Open"), std::string::npos);
}

}  // namespace
