// Board I/O items, GPIO, MII and I2C against the simulated board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orvex/GPIOLib.h"
#include "orvex/I2CLib.h"
#include "orvex/IOCtrlLib.h"
#include "orvex/MiiToolLib.h"
#include "platform/BoardIoHooks.h"
#include "port/host/SimHw.h"

namespace fs = std::filesystem;
namespace sh = orvex::simhw;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each test gets a fresh temporary directory named through ORVEX_SIMHW_DIR. GPIO and IOCtrl state
// are reset both before and after the test, so an initialised device from one test does not carry
// into the next.
class BoardIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory.
    char tmpl[] = "/tmp/simhw_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("ORVEX_SIMHW_DIR", dir_.c_str(), 1);
    // The resets run after the environment variable points at the new directory.
    orvex::boardio::ResetGpio();
    orvex::boardio::ResetIOCtrl();
  }
  void TearDown() override {
    orvex::boardio::ResetIOCtrl();
    orvex::boardio::ResetGpio();
    unsetenv("ORVEX_SIMHW_DIR");
    // Removes the whole simulated board tree, including logs and register files.
    fs::remove_all(dir_);
  }
  // Splits the board log at newlines. A log that ends in a newline yields no empty final entry.
  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::string text = sh::ReadLog();
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t nl = text.find('\n', pos);
      lines.push_back(text.substr(pos, nl - pos));
      pos = nl + 1;
    }
    return lines;
  }
  fs::path dir_;
};

// Set passes the address of its own copy of `value`.
int Get(int item, int arg, int* value) { return IOCtrlLib_GetValue(item, arg, value); }
int Set(int item, int arg, int value) { return IOCtrlLib_SetValue(item, arg, &value); }

}  // namespace

TEST_F(BoardIoTest, GpioItemsReadTheirPins) {
  struct Case {
    int item, group, pin, level, want;
  };
  // Items 6 and 8 invert the pin (level 0 reads 1). Item 3 reads 1 only for level 1, so level 2
  // reads 0. Item 31 returns the level unchanged, so 3 reads 3.
  const Case cases[] = {
      {6, 0, 29, 0, 1},  {6, 0, 29, 1, 0},   // button, inverted
      {8, 1, 8, 0, 1},   {8, 1, 8, 1, 0},    // digital input, inverted
      {3, 1, 7, 1, 1},   {3, 1, 7, 0, 0},   {3, 1, 7, 2, 0},
      {31, 1, 5, 1, 1},  {31, 1, 5, 0, 0},  {31, 1, 5, 3, 3},  // model select as read
  };
  for (const auto& c : cases) {
    sh::GpioSet(c.group, c.pin, c.level);
    // -7 is a sentinel: a call that leaves `v` unwritten fails the comparison.
    int v = -7;
    EXPECT_EQ(Get(c.item, 0, &v), 0) << c.item;
    EXPECT_EQ(v, c.want) << "item " << c.item << " level " << c.level;
  }
  // Idle board: button and digital input are not active.
  fs::remove_all(dir_ / "gpio");
  // With the gpio directory gone, both inverted items still succeed and read 0.
  int v = -1;
  ASSERT_EQ(Get(6, 0, &v), 0);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(Get(8, 0, &v), 0);
  EXPECT_EQ(v, 0);
}

// Item 4 drives group 1 pin 6, and item 23 sets and reads back the system LED. The log holds only
// the two writes, so the reads of items 23 and 32 add nothing to it.
TEST_F(BoardIoTest, GpioItemsWriteTheirOutputs) {
  EXPECT_EQ(Set(4, 0, 1), 0);
  EXPECT_EQ(sh::GpioGet(1, 6), 1);
  EXPECT_EQ(Set(23, 0, 2), 0);
  EXPECT_EQ(sh::SysLedGet(), 2);
  int v = 0;
  EXPECT_EQ(Get(23, 0, &v), 0);
  EXPECT_EQ(v, 2);
  sh::DefaultStatusSet(5);
  EXPECT_EQ(Get(32, 0, &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"gpio set 1 6 1", "sysled set 2"}));
}

// An unknown item fails both ways: Get reports "Not Found", while Set prints nothing. An item used
// in the direction it lacks names that direction. Items 6 and 8 accept only index 0.
TEST_F(BoardIoTest, UnknownAndUnsupportedItems) {
  int v = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Get(41, 0, &v), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ::testing::MatchesRegex("\\[IOCtrlLib\\|IOCtrlLib_GetValue\\|[0-9]+\\|Error\\] Command 41 Not "
                                           "Found, pid=[0-9]+\n"));

  testing::internal::CaptureStderr();
  EXPECT_EQ(Set(41, 0, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a set of an unknown item fails silently

  testing::internal::CaptureStderr();
  EXPECT_EQ(Set(6, 0, 1), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("|Error] 6 Not Support 'Set' pid="));

  testing::internal::CaptureStderr();
  EXPECT_EQ(Get(38, 0, &v), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("|Error] 38 Not Support 'Get' pid="));

  for (int item : {6, 8}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get(item, 1, &v), -1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("|Error] index 1 exceed range (0 to 0)\n"));
  }
}

// After the device reappears the next Get succeeds, so a failed initialisation is tried again
// rather than remembered.
TEST_F(BoardIoTest, MissingGpioDeviceFailsUntilItAppears) {
  sh::SetGpioDeviceAbsent(true);
  int v = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Get(6, 0, &v), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[GPIOLib|GPIOLib_Initial|"));
  EXPECT_THAT(err, HasSubstr("|Error]Open [/dev/gpioctrl] Error..\n\n"));
  EXPECT_THAT(err, HasSubstr("[IOCtrlLib|IOCtrlLib_GetValue|"));
  EXPECT_THAT(err, HasSubstr("|Error] Initial Error...pid="));

  sh::SetGpioDeviceAbsent(false);
  EXPECT_EQ(Get(6, 0, &v), 0);
}

// Calls made before GPIOLib_Initial fail, and so does Initial with a path that does not exist.
// Once Initial succeeds with the real device, a written pin reads back.
TEST_F(BoardIoTest, GpioLibNeedsItsDevice) {
  int v = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GPIOLib_GetValue(0, 29, &v), -1);
  EXPECT_EQ(GPIOLib_SetSysLed(1), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[GPIOLib|GPIOLib_GetValue|"));
  EXPECT_THAT(err, HasSubstr("|Error]Please Call GPIOLib_Initial First...\n"));
  EXPECT_EQ(GPIOLib_Initial("/nonexistent/gpioctrl"), -1);
  ASSERT_EQ(GPIOLib_Initial(GPIOCTRL_DEVICE), 0);
  EXPECT_EQ(GPIOLib_SetValue(2, 3, 1), 0);
  EXPECT_EQ(GPIOLib_GetValue(2, 3, &v), 0);
  EXPECT_EQ(v, 1);
}

// Each LED change sets page register 31 to 0x0007, writes register 17, then restores 0x0003. Item
// 12 on ORs bit 4 (0x00A5 to 0x00B5), and off clears bits 4–7 (0x1234 to 0x1204). Item 13 on ORs
// bit 3 (0x00A0 to 0x00A8), and off clears bits 0–3 (0x00AF to 0x00A0).
TEST_F(BoardIoTest, EthernetLedsEditRegister17AndRestoreThePage) {
  struct Case {
    int item, on;
    uint16_t before, after;
  };
  const Case cases[] = {
      {12, 1, 0x00A5, 0x00B5}, {12, 0, 0x00FF, 0x000F}, {12, 0, 0x1234, 0x1204},
      {13, 1, 0x00A0, 0x00A8}, {13, 0, 0x00AF, 0x00A0},
  };
  for (const auto& c : cases) {
    sh::ClearLog();
    sh::PhySet(1, 31, 0x0003);
    sh::PhySet(1, 17, c.before);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Set(c.item, 0, c.on), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    char shown[16];
    // The register 17 value from before the edit appears on stderr as four upper-case hex digits.
    snprintf(shown, sizeof shown, "]%04X\n", c.before);
    EXPECT_THAT(err, HasSubstr(shown));
    EXPECT_EQ(sh::PhyGet(1, 17), c.after) << c.item << "/" << c.on;
    EXPECT_EQ(sh::PhyGet(1, 31), 0x0003);
    char want17[32];
    snprintf(want17, sizeof want17, "phy write 1 17 0x%04X", c.after);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"phy write 1 31 0x0007", want17, "phy write 1 31 0x0003"}));
  }
}

TEST_F(BoardIoTest, MiiRoundTrip) {
  ASSERT_EQ(MiiToolLib_WriteReg(1, 4, 0xBEEF), 0);
  uint16_t v = 0;
  ASSERT_EQ(MiiToolLib_ReadReg(1, 4, &v), 0);
  EXPECT_EQ(v, 0xBEEF);
  // A register never written at a different PHY address reads 0.
  ASSERT_EQ(MiiToolLib_ReadReg(2, 4, &v), 0);  // another PHY address, other registers
  EXPECT_EQ(v, 0);
}

TEST_F(BoardIoTest, MissingPhyFailsEveryRequestAndTheLedItems) {
  // The empty board log at the end shows that a failed LED item does not even switch the page
  // register.
  sh::SetPhyAbsent(true);
  uint16_t v = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(MiiToolLib_ReadReg(1, 31, &v), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::MatchesRegex("\\[MiiToolLib\\|MiiToolLib_ReadReg\\|[0-9]+\\|Error\\]Couldn't get MII registers\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(MiiToolLib_WriteReg(1, 31, 7), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::MatchesRegex("\\[MiiToolLib\\|MiiToolLib_WriteReg\\|[0-9]+\\|Error\\]Couldn't set MII registers\n"));
  // The LED items report the failure instead of success, and write nothing.
  for (int item : {12, 13}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Set(item, 0, 1), -1) << item;
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(sh::ReadLog(), "");
}

TEST_F(BoardIoTest, MissingI2cAdapterFailsBootModeAndVolume) {
  // Boot mode (item 42) and volume (item 38) both need I2C bus 0. With it absent, both fail,
  // `mode` keeps its sentinel and nothing is written.
  sh::SetI2cBusAbsent(0, true);
  int mode = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Get(42, 0, &mode), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("open /dev/i2c-0 fail"));
  EXPECT_THAT(err, ::testing::ContainsRegex("\\[IOCtrlLib\\|IOCtrlPriv_BootMode_Get\\|[0-9]+\\|Error\\]failed to start "
                                             "i2c device\n"));
  EXPECT_EQ(mode, -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Set(38, 0, 5), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("open /dev/i2c-0 fail"));
  EXPECT_EQ(sh::ReadLog(), "");
}

TEST_F(BoardIoTest, AudioVolumeWritesTheGainSequence) {
  struct Case {
    int volume;
    const char* gain;
    const char* latched;
  };
  // Each volume writes a gain to register 0x22, then the same apply write to 0x21, then the
  // latched gain, which is the gain plus 0x10 in the last byte (0E to 1E), then the apply write
  // again.
  const Case cases[] = {
      {1, "00 00 00 00", "00 00 00 10"},
      {11, "00 00 00 0E", "00 00 00 1E"},
      {0, "00 00 00 0F", "00 00 00 1F"},
      {4, "00 00 00 07", "00 00 00 17"},
  };
  for (const auto& c : cases) {
    sh::ClearLog();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Set(38, 0, c.volume), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr("|IOCtrlPriv_AudioVol_Set|"));
    EXPECT_THAT(err, HasSubstr("]Value=" + std::to_string(c.volume) + "\n"));
    const std::string apply = "i2c 0 0x2E write 0x21 00 10 01 01";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{std::string("i2c 0 0x2E write 0x22 ") + c.gain, apply,
                                                    std::string("i2c 0 0x2E write 0x22 ") + c.latched, apply}))
        << "volume " << c.volume;
  }
  sh::ClearLog();
  testing::internal::CaptureStderr();
  // 12 and -1 are out of range: both are rejected before any I2C write.
  EXPECT_EQ(Set(38, 0, 12), -1);
  EXPECT_EQ(Set(38, 0, -1), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(sh::ReadLog(), "");
}

TEST_F(BoardIoTest, AudioWriteFailuresAreReportedAndTheSequenceGoesOn) {
  // While the codec NAKs, all four writes still run, each reporting a failure. For volume 5, the
  // gain and latched values appear as 08000000 and 18000000.
  sh::I2cSetNak(0, 0x2E, true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Set(38, 0, 5), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  size_t count = 0;
  for (size_t pos = 0; (pos = err.find("Failed : Audio : I2C write\n\n", pos)) != std::string::npos; ++pos) ++count;
  EXPECT_EQ(count, 4u);
  EXPECT_THAT(err, HasSubstr("]WriteVlue=08000000\n"));
  EXPECT_THAT(err, HasSubstr("]WriteVlue=18000000\n"));
}

TEST_F(BoardIoTest, BootModeConsumesTheRtcFlag) {
  struct Case {
    std::vector<uint8_t> reg7;
    int mode;
    const char* write;  // nullptr: nothing written
    uint8_t after;
  };
  // If register 7 of the RTC has bit 1 set, the mode is 0 and the register is written back without
  // that bit (0x83 becomes 0x81). Otherwise the mode is 1 and nothing is written.
  const Case cases[] = {
      {{0x02}, 0, "i2c 0 0x6F write 0x07 00", 0x00},
      {{0x00}, 1, nullptr, 0x00},
      {{0x83}, 0, "i2c 0 0x6F write 0x07 81", 0x81},
      {{0x81}, 1, nullptr, 0x81},
  };
  for (const auto& c : cases) {
    sh::ClearLog();
    sh::I2cRegSet(0, 0x6F, 7, c.reg7);
    int mode = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get(42, 0, &mode), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(sh::I2cRegGet(0, 0x6F, 7), std::vector<uint8_t>{c.after});
    if (c.write) {
      EXPECT_EQ(LogLines(), std::vector<std::string>{c.write});
    } else {
      EXPECT_EQ(sh::ReadLog(), "");
    }
  }
  // An RTC that does not answer gives no boot mode.
  sh::I2cSetNak(0, 0x6F, true);
  // A NAK from the RTC fails the read and leaves `mode` at its sentinel.
  int mode = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Get(42, 0, &mode), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("|Error]ioctl error2 ret=-1 "));
  EXPECT_EQ(mode, -1);
}

TEST_F(BoardIoTest, I2cTransfersShowWhatIsSent) {
  // With a 2-byte register width, address 0x0102 is sent as 01 02 ahead of the data. So the dump
  // reports start=258, the decimal form of 0x0102, and length 6, which is 4 data bytes plus 2
  // address bytes. Non-printable bytes show as dots.
  sh::I2cSetRegWidth(1, 0x50, 2);
  I2CHandle h{};
  ASSERT_EQ(I2CLib_Open(1, &h), 0);
  EXPECT_STREQ(h.path, "/dev/i2c-1");
  const unsigned char data[] = {'A', 'B', 0x00, 0x7F};
  testing::internal::CaptureStderr();
  ASSERT_EQ(I2CLib_Write(&h, 0x50, 0x0102, 2, data, 4), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ::testing::MatchesRegex("\\[I2CLib\\|I2CLib_Write\\|[0-9]+\\]================start=258 length=6\n"
                                           "01 02 41 42 00 7F         \\.\\.AB\\.\\.\n"));
  unsigned char back[6] = {};
  testing::internal::CaptureStderr();
  // The read dumps only the 2 address bytes it sends. Bytes beyond the 4 written ones read back as
  // 0, and the board log records only the write.
  ASSERT_EQ(I2CLib_Read(&h, 0x50, 0x0102, 2, back, 6), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("]================start=258 length=2\n01 02         ..\n"));
  EXPECT_EQ(std::vector<uint8_t>(back, back + 6), (std::vector<uint8_t>{'A', 'B', 0x00, 0x7F, 0, 0}));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"i2c 1 0x50 write 0x102 41 42 00 7F"});

  // Seventeen bytes sent take two dump lines.
  std::vector<unsigned char> many(15, 'x');
  // 2 address bytes plus 15 data bytes make 17. The first dump line holds 16 bytes, and the last
  // byte goes on a second line.
  testing::internal::CaptureStderr();
  ASSERT_EQ(I2CLib_Write(&h, 0x50, 0x0000, 2, many.data(), 15), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("00 00 78 78 78 78 78 78 78 78 78 78 78 78 78 78         ..xxxxxxxxxxxxxx\n"
                             "78         x\n"));

  // No device at the address.
  testing::internal::CaptureStderr();
  // No simulated device answers at 0x51, so the read fails.
  EXPECT_EQ(I2CLib_Read(&h, 0x51, 0, 1, back, 1), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("[I2CLib|I2CLib_Read|"));
  EXPECT_EQ(I2CLib_Close(&h), 0);
  // Closing marks the handle with fd -1, and a later read through it fails.
  EXPECT_EQ(h.fd, -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(I2CLib_Read(&h, 0x50, 0, 1, back, 1), -1);  // closed handle
  testing::internal::GetCapturedStderr();
}
