// Boot environment on the camera's flash partitions through the orvexenv
// tool and the flash erase command, the simulated board through simhw, and
// the I2C control semaphore through the registry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/sem.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orvex/I2CLib.h"
#include "orvex/IOCtrlLib.h"
#include "orvex/SemaphoreTool.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;
using ::testing::HasSubstr;

namespace {

constexpr size_t kImage = 131072;

uint32_t Crc32(const std::string& s, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < s.size(); ++i) {
    crc ^= static_cast<uint8_t>(s[i]);
    for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

bool ValidCopy(const std::string& img) {
  if (img.size() != kImage) return false;
  const uint32_t stored = static_cast<uint8_t>(img[0]) | static_cast<uint8_t>(img[1]) << 8 |
                          static_cast<uint8_t>(img[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(img[3])) << 24;
  return stored == Crc32(img, 5);
}

int Flags(const std::string& img) { return static_cast<uint8_t>(img.at(4)); }

}  // namespace

TEST(FlashErase, SetsThePartitionToErasedBytesInPlace) {
  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd2", std::string(kImage, 'A')));
  const auto r = RunProgram({"sh", "-c", "flash_eraseall /dev/mtd2 > /dev/null 2>&1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("/dev/mtd2"), std::string(kImage, '\xFF'));
}

TEST(OrvexEnv, PrintNeverWritesAndTheFirstSetWritesDefaultsThenSaves) {
  // Erased flash: nothing to show, and a reading command leaves both copies.
  auto r = RunProgram({"orvexenv", "print"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("orvexenv: no valid environment on flash"));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("*** Using default environment")));
  EXPECT_EQ(ReadFile("/dev/mtd2"), std::string(kImage, '\xFF'));
  EXPECT_EQ(ReadFile("/dev/mtd3"), std::string(kImage, '\xFF'));

  // A change starts from the defaults, written to the second copy first.
  r = RunProgram({"orvexenv", "set", "hw_ver", "2.5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("*** Using default environment\n"));
  const std::string mtd3 = ReadFile("/dev/mtd3");
  EXPECT_TRUE(ValidCopy(mtd3));
  EXPECT_EQ(Flags(mtd3), 1);
  const std::string mtd2 = ReadFile("/dev/mtd2");
  EXPECT_TRUE(ValidCopy(mtd2));
  EXPECT_EQ(Flags(mtd2), 2);

  r = RunProgram({"orvexenv", "print", "hw_ver", "dut_model"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "hw_ver=2.5\ndut_model=Orvex\n");

  r = RunProgram({"orvexenv", "set", "dut_desc", "two", "words"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunProgram({"orvexenv", "set", "hw_ver"});  // no value: delete
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunProgram({"orvexenv", "print", "dut_desc", "hw_ver"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "dut_desc=two words\n");
  EXPECT_THAT(r.err, HasSubstr("\"hw_ver\" not defined"));
}

TEST(OrvexEnv, RepeatedSavesAlwaysLeaveTheNewestCopyIntact) {
  // The erase runs to completion before each write; a stray erase after the
  // write would leave the newest copy blank.
  for (int i = 0; i < 12; ++i) {
    const auto r = RunProgram({"orvexenv", "set", "boot_ctr", std::to_string(i)});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string a = ReadFile("/dev/mtd2");
  const std::string b = ReadFile("/dev/mtd3");
  EXPECT_TRUE(ValidCopy(a));
  EXPECT_TRUE(ValidCopy(b));
  const auto r = RunProgram({"orvexenv", "print", "boot_ctr"});
  EXPECT_EQ(r.out, "boot_ctr=11\n");
}

TEST(OrvexEnv, PrintWithBothCopiesUnreadableFailsAndWritesNothing) {
  // A good copy whose CRC no longer matches (a read fault) and a short one.
  std::string corrupt(kImage, '\0');
  corrupt.replace(5, 11, "ser_num=SN7");
  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd2", corrupt));
  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd3", std::string(100, 'x')));
  for (const auto& args : std::vector<std::vector<std::string>>{{"orvexenv", "print"}, {"orvexenv", "print", "ser_num"}}) {
    const auto r = RunProgram(args);
    EXPECT_EQ(r.status, 1) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr("No Valid Environment Area Found.(/dev/mtd2)"));
  }
  EXPECT_EQ(ReadFile("/dev/mtd2"), corrupt);
  EXPECT_EQ(ReadFile("/dev/mtd3"), std::string(100, 'x'));
}

// With one valid copy the environment is whole and the next save rewrites
// the damaged copy: no run warns about it. With no valid copy each warning
// shows once.
TEST(OrvexEnv, InvalidCopyWarningOnlyWhenItMatters) {
  ASSERT_EQ(RunProgram({"orvexenv", "set", "ser_num", "SN1"}).status, 0);  // both copies valid
  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd3", std::string(kImage, 'x')));  // the older copy damaged
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"orvexenv", "print", "ser_num"}, {"orvexenv", "set", "fw_idx", "1"}, {"orvexenv", "print", "fw_idx"}}) {
    SCOPED_TRACE(args[1] + " " + args[2]);
    const auto r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(ValidCopy(ReadFile("/dev/mtd3")));  // the save rewrote the damaged copy

  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd2", std::string(kImage, 'x')));
  ASSERT_TRUE(orvex::test::WriteFile("/dev/mtd3", std::string(kImage, 'x')));
  const auto r = RunProgram({"orvexenv", "set", "ser_num", "SN2"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* warning : {"No Valid Environment Area Found.(/dev/mtd2)\n", "No Valid Environment Area Found.(/dev/mtd3)\n"}) {
    const size_t at = r.err.find(warning);
    EXPECT_NE(at, std::string::npos) << r.err;
    if (at != std::string::npos) {
      EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos) << r.err;
    }
  }
  EXPECT_THAT(r.err, HasSubstr("*** Using default environment\n"));
}

TEST(OrvexEnv, FailedEraseFailsTheSetAndKeepsTheCurrentCopy) {
  ASSERT_EQ(RunProgram({"orvexenv", "set", "ser_num", "SN1"}).status, 0);  // defaults to mtd3, then mtd2
  const std::string current = ReadFile("/dev/mtd2");
  const std::string older = ReadFile("/dev/mtd3");
  ASSERT_EQ(RunProgram({"simhw", "flash", "/dev/mtd3", "erase", "fail"}).status, 0);
  auto r = RunProgram({"orvexenv", "set", "ser_num", "SN2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("Fail to erase /dev/mtd3\n"));
  EXPECT_EQ(ReadFile("/dev/mtd2"), current);
  EXPECT_EQ(ReadFile("/dev/mtd3"), older);
  EXPECT_EQ(RunProgram({"orvexenv", "print", "ser_num"}).out, "ser_num=SN1\n");

  ASSERT_EQ(RunProgram({"simhw", "flash", "mtd3", "erase", "ok"}).status, 0);
  ASSERT_EQ(RunProgram({"simhw", "flash", "mtd3", "writes", "bad"}).status, 0);
  r = RunProgram({"orvexenv", "set", "ser_num", "SN3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("Fail to verify /dev/mtd3\n"));
  EXPECT_EQ(ReadFile("/dev/mtd2"), current);
  EXPECT_EQ(RunProgram({"orvexenv", "print", "ser_num"}).out, "ser_num=SN1\n");

  ASSERT_EQ(RunProgram({"simhw", "flash", "mtd3", "writes", "ok"}).status, 0);
  EXPECT_EQ(RunProgram({"orvexenv", "set", "ser_num", "SN4"}).status, 0);
  EXPECT_EQ(RunProgram({"orvexenv", "print", "ser_num"}).out, "ser_num=SN4\n");
}

// set -s: every change of a script in one save, or none of them.
TEST(OrvexEnv, ScriptAppliesEveryChangeInOneSaveOrNothing) {
  ASSERT_EQ(RunProgram({"orvexenv", "set", "fw_idx", "0"}).status, 0);  // both copies valid now
  ASSERT_EQ(RunProgram({"orvexenv", "set", "hw_ver", "1.0"}).status, 0);
  const std::string before2 = ReadFile("/dev/mtd2"), before3 = ReadFile("/dev/mtd3");

  ASSERT_TRUE(orvex::test::WriteFile("/tmp/good", "# comment\n\nfw_idx 1\r\nhw_ver \t 2.5  rev b\ndut_desc\n"
                                                    "  ser_num SN9\n"));
  auto r = RunProgram({"orvexenv", "set", "-s", "/tmp/good"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string after2 = ReadFile("/dev/mtd2"), after3 = ReadFile("/dev/mtd3");
  // One save rewrites one copy (the older one); a save per line would have
  // rewritten both.
  EXPECT_EQ((after2 != before2) + (after3 != before3), 1);
  r = RunProgram({"orvexenv", "print", "fw_idx", "hw_ver", "ser_num"});
  EXPECT_EQ(r.out, "fw_idx=1\nhw_ver=2.5  rev b\nser_num=SN9\n");
  EXPECT_EQ(RunProgram({"orvexenv", "print", "-n", "dut_desc"}).status, 1);  // deleted
  EXPECT_EQ(RunProgram({"orvexenv", "print", "-n", "hw_ver"}).out, "2.5  rev b\n");

  // A script that fails part way saves nothing: a bad name is found before
  // any change, a value that does not fit when it is made.
  const struct {
    const char* what;
    std::string script;
    const char* said;
  } failing[] = {
      {"bad name on line 2", "fw_idx 7\nbad=name x\n", "/tmp/bad:2: bad variable name 'bad=name'"},
      {"value too large", "fw_idx 7\nhuge " + std::string(200000, 'x') + "\n", "cannot set 'huge': nothing saved"},
  };
  for (const auto& c : failing) {
    SCOPED_TRACE(c.what);
    const std::string flash2 = ReadFile("/dev/mtd2"), flash3 = ReadFile("/dev/mtd3");
    ASSERT_TRUE(orvex::test::WriteFile("/tmp/bad", c.script));
    r = RunProgram({"orvexenv", "set", "-s", "/tmp/bad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(c.said));
    EXPECT_EQ(ReadFile("/dev/mtd2"), flash2);
    EXPECT_EQ(ReadFile("/dev/mtd3"), flash3);
    EXPECT_EQ(RunProgram({"orvexenv", "print", "-n", "fw_idx"}).out, "1\n");
  }

  // A script of comments only changes nothing and writes nothing.
  {
    const std::string flash2 = ReadFile("/dev/mtd2"), flash3 = ReadFile("/dev/mtd3");
    ASSERT_TRUE(orvex::test::WriteFile("/tmp/empty", "# nothing yet\n\n"));
    EXPECT_EQ(RunProgram({"orvexenv", "set", "-s", "/tmp/empty"}).status, 0);
    EXPECT_EQ(ReadFile("/dev/mtd2"), flash2);
    EXPECT_EQ(ReadFile("/dev/mtd3"), flash3);
  }

  // Standard input.
  r = RunProgram({"sh", "-c", "printf 'fw_idx 3\\n' | orvexenv set -s -"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(RunProgram({"orvexenv", "print", "-n", "fw_idx"}).out, "3\n");
}

TEST(OrvexEnv, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"orvexenv"}, {"orvexenv", "set"}, {"orvexenv", "frobnicate"}, {"orvexenv", "set", "a=b", "c"},
           {"orvexenv", "print", "-n"}, {"orvexenv", "print", "-n", "a", "b"}, {"orvexenv", "print", "-x"},
           {"orvexenv", "set", "-s"}, {"orvexenv", "set", "-s", "a", "b"}, {"orvexenv", "set", "-q", "x"}}) {
    EXPECT_EQ(RunProgram(args).status, 2) << args.back();
  }
}

TEST(SimulatedBoard, StateSetByToolIsSeenByTheItems) {
  ASSERT_EQ(RunProgram({"simhw", "gpio", "set", "0", "29", "0"}).status, 0);
  int v = -1;
  ASSERT_EQ(IOCtrlLib_GetValue(IOCTRL_ITEM_BUTTON, 0, &v), 0);
  EXPECT_EQ(v, 1);

  ASSERT_EQ(RunProgram({"simhw", "i2c", "0", "0x6F", "set", "7", "02"}).status, 0);
  ASSERT_EQ(IOCtrlLib_GetValue(IOCTRL_ITEM_BOOT_MODE, 0, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(RunProgram({"simhw", "i2c", "0", "0x6F", "get", "7"}).out, "00\n");

  int vol = 11;
  ASSERT_EQ(IOCtrlLib_SetValue(IOCTRL_ITEM_AUDIO_VOLUME, 0, &vol), 0);
  const auto log = RunProgram({"simhw", "log"});
  EXPECT_THAT(log.out, HasSubstr("i2c 0 0x6F write 0x07 00\n"
                                 "i2c 0 0x2E write 0x22 00 00 00 0E\n"
                                 "i2c 0 0x2E write 0x21 00 10 01 01\n"
                                 "i2c 0 0x2E write 0x22 00 00 00 1E\n"
                                 "i2c 0 0x2E write 0x21 00 10 01 01\n"));
}

TEST(SimulatedBoard, I2cReadLengthIsBoundedLikeOneI2cMessage) {
  struct Case {
    const char* len;
    int status;
  };
  for (const Case c : {Case{"1000000", 2}, Case{"65536", 2}, Case{"-1", 2}, Case{"65535", 0}, Case{"3", 0}}) {
    const auto r = RunProgram({"simhw", "i2c", "0", "0x2e", "get", "0x22", c.len});
    EXPECT_EQ(r.status, c.status) << c.len;
    if (c.status == 0) {
      EXPECT_EQ(r.out.size(), 3 * std::stoul(c.len)) << c.len;  // "xx " per byte, the last with "\n"
    }
  }
}

TEST(I2cControlSemaphore, CreatedFreeAndSharedBetweenProcesses) {
  const int id = I2CLib_GetControlSem();
  ASSERT_GE(id, 0);
  EXPECT_EQ(semctl(id, 0, GETVAL), 1);
  ASSERT_EQ(I2CLib_TakeControl(), 0);
  EXPECT_EQ(semctl(id, 0, GETVAL), 0);
  // Another process gets the same semaphore (already created) and finds it taken.
  const auto child = RunChild([id] {
    const int other = I2CLib_GetControlSem();
    if (other != id) return 10;
    return P_Sem_nw(other, 0) == -1 ? 0 : 11;
  });
  EXPECT_EQ(child.status, 0) << child.err;
  ASSERT_EQ(I2CLib_ReleaseControl(), 0);
  EXPECT_EQ(semctl(id, 0, GETVAL), 1);
}
