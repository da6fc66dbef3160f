#include "orvex/BootEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/BootEnvStore.h"
#include "runtime/LockFile.h"
#include "port/host/SimHw.h"

namespace fs = std::filesystem;
namespace be = orvex::bootenv;
using ::testing::HasSubstr;

namespace {

using Image = std::vector<uint8_t>;

// Reference CRC-32 (IEEE 802.3, reflected), bit by bit.
uint32_t RefCrc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// An image as the boot loader writes it: entries, flags, CRC.
Image MakeImage(const std::vector<std::string>& entries, uint8_t flags) {
  Image img(be::kImageSize, 0);
  size_t pos = be::kDataOffset;
  for (const auto& e : entries) {
    memcpy(img.data() + pos, e.data(), e.size());
    pos += e.size() + 1;
  }
  img[be::kFlagsOffset] = flags;
  const uint32_t crc = RefCrc32(img.data() + be::kDataOffset, be::kDataSize);
  for (int i = 0; i < 4; ++i) img[i] = static_cast<uint8_t>(crc >> (8 * i));
  return img;
}

uint32_t Le32(const Image& img) { return img[0] | img[1] << 8 | img[2] << 16 | static_cast<uint32_t>(img[3]) << 24; }

bool CrcOk(const Image& img) {
  return Le32(img) == RefCrc32(img.data() + be::kDataOffset, be::kDataSize);
}

// Entries of an image, in order.
std::vector<std::string> Entries(const Image& img) {
  std::vector<std::string> out;
  size_t pos = be::kDataOffset;
  while (pos < img.size() && img[pos] != 0) {
    std::string e(reinterpret_cast<const char*>(img.data() + pos));
    pos += e.size() + 1;
    out.push_back(e);
  }
  return out;
}

class BootEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/bootenv_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Injected flash faults live in this test's own simulated board state.
    setenv("ORVEX_SIMHW_DIR", (dir_ / "simhw").c_str(), 1);
    // The writers' lock file lives in this test's own lock folder.
    locks_ = dir_ / "locks";
    ASSERT_EQ(mkdir(locks_.c_str(), 0700), 0);
    orvex::UseLockFolder(locks_.c_str());
    mtd2_ = dir_ / "mtd2";
    mtd3_ = dir_ / "mtd3";
    WriteFile(mtd2_, Image(be::kImageSize, 0xFF));
    WriteFile(mtd3_, Image(be::kImageSize, 0xFF));
    Restart();
  }
  void TearDown() override {
    be::UsePartitions(nullptr, nullptr);
    orvex::UseLockFolder(nullptr);
    unsetenv("ORVEX_SIMHW_DIR");
    fs::remove_all(dir_);
  }
  // Forget the in-memory store, as a new process would.
  void Restart() { be::UsePartitions(mtd2_.c_str(), mtd3_.c_str()); }

  static void WriteFile(const fs::path& p, const Image& img) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(img.data()), img.size());
  }
  static Image ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Image(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Get(const char* name) {
    char* v = nullptr;
    EXPECT_EQ(BootEnv_Get(name, &v), 0);
    return v ? v : "<absent>";
  }

  fs::path dir_, locks_, mtd2_, mtd3_;
};

const std::vector<std::string> kBase = {"hw_ver=1.2", "ser_num=SN42", "fw_idx=1", "fwboot_ctr=3", "dut_model=K41"};

}  // namespace

TEST(BootEnvCrc, StandardCrc32OfTheDataArea) {
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(RefCrc32(check, sizeof check), 0xCBF43926u);  // the reference's own check value
  Image img = MakeImage({"a=1", "b=2"}, 9);
  EXPECT_EQ(be::DataCrc(img.data()), Le32(img));
  img[be::kFlagsOffset] = 10;  // the flags byte is outside the CRC
  EXPECT_EQ(be::DataCrc(img.data()), Le32(img));
  img.back() = 1;
  EXPECT_NE(be::DataCrc(img.data()), Le32(img));
}

// The CRC skips the zero tail of the data area and carries the register over
// it arithmetically: wherever the last non-zero byte lies (none, the first,
// either side of a 4 KiB step of the tail scan, the very last), and for an
// erased or a dense area, it must equal the byte-by-byte CRC.
TEST(BootEnvCrc, ZeroTailCarriedOverEqualsTheFullCrc) {
  const size_t last = be::kDataSize - 1;
  const size_t ends[] = {0, 1, 2, 300, 4095, 4096, 4097, last - 4096, last - 4095, last - 1, last};
  for (size_t end : ends) {
    Image img(be::kImageSize, 0);
    for (size_t i = 0; i <= end; i += 97) img[be::kDataOffset + i] = static_cast<uint8_t>(i * 7 + 1);
    img[be::kDataOffset + end] = 0x5A;
    EXPECT_EQ(be::DataCrc(img.data()), RefCrc32(img.data() + be::kDataOffset, be::kDataSize)) << "end " << end;
  }
  Image zero(be::kImageSize, 0);
  EXPECT_EQ(be::DataCrc(zero.data()), RefCrc32(zero.data() + be::kDataOffset, be::kDataSize));
  Image erased(be::kImageSize, 0xFF);
  EXPECT_EQ(be::DataCrc(erased.data()), RefCrc32(erased.data() + be::kDataOffset, be::kDataSize));
  Image dense(be::kImageSize);
  for (size_t i = 0; i < dense.size(); ++i) dense[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
  EXPECT_EQ(be::DataCrc(dense.data()), RefCrc32(dense.data() + be::kDataOffset, be::kDataSize));
}

TEST(BootEnvChoice, NewerValidCopyWinsAndCounterWraps) {
  struct Case {
    bool v1;
    uint8_t f1;
    bool v2;
    uint8_t f2;
    int want;
  };
  const Case cases[] = {
      {true, 255, true, 0, 2}, {true, 0, true, 255, 1}, {true, 7, true, 7, 1},   {true, 3, true, 9, 2},
      {true, 9, true, 3, 1},   {true, 255, true, 254, 1}, {true, 1, true, 255, 2}, {false, 9, true, 3, 2},
      {true, 0, false, 200, 1}, {false, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(be::ChooseCopy(c.v1, c.f1, c.v2, c.f2), c.want) << int(c.f1) << "/" << int(c.f2);
  }
}

TEST(BootEnvParse, NumbersMacAndIp) {
  struct Num {
    const char* text;
    int base;
    int want;
  };
  const Num nums[] = {{"0x1f", 16, 31}, {"1F", 16, 31},  {"0x", 16, 0},     {"0xg1", 16, 0}, {"-12", 10, -12},
                      {"12ab", 10, 12}, {"", 10, 0},     {"0x00280000", 16, 2621440},       {"ff", 10, 0},
                      {"-0x10", 16, -16}};
  for (const auto& n : nums) EXPECT_EQ(be::ReadNumber(n.text, n.base), n.want) << n.text;

  struct Mac {
    const char* text;
    std::array<uint8_t, 6> want;
  };
  const Mac macs[] = {
      {"02:1a:7c:00:00:01", {0x02, 0x1a, 0x7c, 0x00, 0x00, 0x01}},
      {"AA-BB-CC-DD-EE-FF", {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}},
      {"02:1a:7c", {0x02, 0x1a, 0x7c, 0, 0, 0}},  // missing parts are 0
      {"1:2::4", {1, 2, 0, 4, 0, 0}},
      {"zz:11", {0, 0, 0, 0x11, 0, 0}},  // no digits read as 0, one separator skipped each
      {"123:4", {0x23, 4, 0, 0, 0, 0}},  // a part keeps its low byte
      {nullptr, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& m : macs) {
    uint8_t got[6] = {9, 9, 9, 9, 9, 9};
    be::ParseMac(m.text, got);
    EXPECT_TRUE(std::equal(m.want.begin(), m.want.end(), got)) << (m.text ? m.text : "null");
  }

  EXPECT_EQ(be::ParseIp("192.168.1.10"), 0xC0A8010Au);
  EXPECT_EQ(be::ParseIp("10.1"), 0x0A010000u);
  EXPECT_EQ(be::ParseIp(nullptr), 0u);
  EXPECT_EQ(be::ParseIp("300.1.1.1"), 0x2C010101u);
}

TEST_F(BootEnvTest, LoadsTheNewerCopy) {
  struct Case {
    uint8_t f2, f3;
    int current;
  };
  for (const Case c : {Case{255, 0, 2}, Case{7, 7, 1}, Case{0, 255, 1}, Case{4, 5, 2}}) {
    WriteFile(mtd2_, MakeImage({"who=mtd2"}, c.f2));
    WriteFile(mtd3_, MakeImage({"who=mtd3"}, c.f3));
    Restart();
    EXPECT_EQ(Get("who"), c.current == 1 ? "mtd2" : "mtd3") << int(c.f2) << "/" << int(c.f3);
    EXPECT_EQ(be::CurrentCopy(), c.current);
  }
}

TEST_F(BootEnvTest, CopyWithBadCrcIsIgnored) {
  Image bad = MakeImage({"who=mtd2"}, 200);
  bad[be::kDataOffset + 2] ^= 0x01;
  WriteFile(mtd2_, bad);
  WriteFile(mtd3_, MakeImage({"who=mtd3"}, 1));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Get("who"), "mtd3");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("No Valid Environment Area Found.(" + mtd2_.string() + ")\n"));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("(" + mtd3_.string() + ")")));
  EXPECT_EQ(be::CurrentCopy(), 2);
}

TEST_F(BootEnvTest, ShortOrMissingPartitionIsInvalid) {
  WriteFile(mtd2_, Image(1000, 0));
  fs::remove(mtd3_);
  testing::internal::CaptureStderr();
  char* v = nullptr;
  EXPECT_EQ(BootEnv_Get("hw_ver", &v), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("Read data fail"));
  EXPECT_THAT(err, HasSubstr("Fail to open " + mtd3_.string() + "\n"));
  EXPECT_THAT(err, HasSubstr("*** Using default environment"));
}

TEST_F(BootEnvTest, NeitherValidWritesDefaultsToSecondPartition) {
  const Image before2 = ReadFile(mtd2_);
  testing::internal::CaptureStderr();
  char* v = nullptr;
  EXPECT_EQ(BootEnv_Get("hw_ver", &v), -1);  // the call that fell back
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("*** Using default environment"));

  const Image saved = ReadFile(mtd3_);
  ASSERT_EQ(saved.size(), be::kImageSize);
  EXPECT_TRUE(CrcOk(saved));
  EXPECT_EQ(saved[be::kFlagsOffset], 1);
  EXPECT_EQ(0, memcmp(saved.data() + be::kDataOffset, default_environment, BOOTENV_DEFAULT_SIZE));
  EXPECT_EQ(ReadFile(mtd2_), before2);
  EXPECT_EQ(be::CurrentCopy(), 2);

  EXPECT_EQ(BootEnv_Get("hw_ver", &v), 0);  // the next call proceeds with the defaults
  EXPECT_STREQ(v, "0.0");
  EXPECT_EQ(Get("dut_host"), "ZARN Orvex Industrial IP Camera");
  unsigned char* mac = nullptr;
  ASSERT_EQ(BootEnv_GetMacAddress(&mac), 0);
  EXPECT_EQ(0, memcmp(mac, "\x02\x1a\x7c\x00\x00\x00", 6));

  // A fresh process finds the written defaults valid.
  Restart();
  EXPECT_EQ(BootEnv_Get("ser_num", &v), 0);
  EXPECT_STREQ(v, "000000000000");
}

TEST(BootEnvDefault, HoldsTheEntriesThenNuls) {
  std::vector<std::string> entries;
  size_t pos = 0;
  while (default_environment[pos] != '\0') {
    entries.emplace_back(default_environment + pos);
    pos += entries.back().size() + 1;
  }
  EXPECT_EQ(entries.size(), 18u);
  EXPECT_EQ(entries.front(), "ethaddr=02:1a:7c:00:00:00");
  EXPECT_EQ(entries.back(), "ser_num=000000000000");
  for (; pos < BOOTENV_DEFAULT_SIZE; ++pos) EXPECT_EQ(default_environment[pos], '\0');
  EXPECT_EQ(sizeof default_environment, 313u);
}

TEST_F(BootEnvTest, SetReplacesDeletesAndKeepsTheListIntact) {
  WriteFile(mtd2_, MakeImage(kBase, 1));
  char* v = nullptr;
  ASSERT_EQ(BootEnv_Get("hw_ver", &v), 0);

  // Replacing moves the entry to the end.
  EXPECT_EQ(BootEnv_Set("ser_num", "SN43"), 0);
  // Names match whole: "hw" is not "hw_ver".
  EXPECT_EQ(BootEnv_Set("hw", "x"), 0);
  // A line feed or carriage return ends the value.
  EXPECT_EQ(BootEnv_Set("note", "first\nsecond"), 0);
  EXPECT_EQ(BootEnv_Set("note2", "a\rb"), 0);
  EXPECT_EQ(BootEnv_Set("dut_model", nullptr), 0);

  testing::internal::CaptureStdout();
  BootEnv_Print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "hw_ver=1.2\nfw_idx=1\nfwboot_ctr=3\nser_num=SN43\nhw=x\nnote=first\nnote2=a\n");
  EXPECT_EQ(Get("hw_ver"), "1.2");
  EXPECT_EQ(Get("dut_model"), "<absent>");

  // Deleting an absent variable changes nothing but the (same) CRC.
  uint32_t crc1 = 0, crc2 = 0;
  ASSERT_EQ(BootEnv_GetCrc(&crc1), 0);
  EXPECT_EQ(BootEnv_Set("nothing", nullptr), 0);
  ASSERT_EQ(BootEnv_GetCrc(&crc2), 0);
  EXPECT_EQ(crc1, crc2);

  // Names that cannot round-trip through the list are refused.
  EXPECT_EQ(BootEnv_Set("a=b", "c"), -1);
  EXPECT_EQ(BootEnv_Set("", "c"), -1);
  EXPECT_EQ(Get("a"), "<absent>");
}

TEST_F(BootEnvTest, OverflowReportsAndLeavesTheOldEntryRemoved) {
  WriteFile(mtd2_, MakeImage({"keep=1", "victim=old"}, 1));
  char* v = nullptr;
  ASSERT_EQ(BootEnv_Get("keep", &v), 0);
  // The list holds "keep=1\0victim=old\0" (18 bytes); "big=" + value needs
  // 3 + len + 3 more bytes, the final empty entry included.
  const std::string fits(be::kDataSize - 18 - 6, 'x');
  EXPECT_EQ(BootEnv_Set("big", fits.c_str()), 0);
  EXPECT_EQ(Get("big").size(), fits.size());
  EXPECT_EQ(BootEnv_Set("big", nullptr), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_Set("big", (fits + "x").c_str()), 1);
  testing::internal::GetCapturedStderr();

  // Replacing victim frees its 11 bytes first, then still does not fit.
  const std::string too_big(be::kDataSize - 7 - 9 + 1, 'x');
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_Set("victim", too_big.c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "## Error: environment overflow, \"victim\" deleted\n");
  EXPECT_EQ(Get("victim"), "<absent>");
  EXPECT_EQ(Get("keep"), "1");

  // The image stays consistent: a save and a fresh load see the same list.
  ASSERT_EQ(BootEnv_Save(), 0);
  Restart();
  EXPECT_EQ(Get("keep"), "1");
  EXPECT_EQ(Get("victim"), "<absent>");
}

TEST_F(BootEnvTest, SaveWritesTheOtherCopyAndFlips) {
  WriteFile(mtd2_, MakeImage(kBase, 7));
  WriteFile(mtd3_, MakeImage({"who=old"}, 7));
  ASSERT_EQ(Get("hw_ver"), "1.2");
  ASSERT_EQ(be::CurrentCopy(), 1);
  const Image before2 = ReadFile(mtd2_);

  ASSERT_EQ(BootEnv_Set("hw_ver", "2.0"), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(be::CurrentCopy(), 2);
  Image img3 = ReadFile(mtd3_);
  ASSERT_EQ(img3.size(), be::kImageSize);
  EXPECT_EQ(img3[be::kFlagsOffset], 8);
  EXPECT_TRUE(CrcOk(img3));
  EXPECT_EQ(Entries(img3), (std::vector<std::string>{"ser_num=SN42", "fw_idx=1", "fwboot_ctr=3", "dut_model=K41",
                                                     "hw_ver=2.0"}));
  EXPECT_EQ(ReadFile(mtd2_), before2);  // the previous copy is untouched
  uint32_t crc = 0;
  ASSERT_EQ(BootEnv_GetCrc(&crc), 0);
  EXPECT_EQ(crc, Le32(img3));

  Restart();  // a fresh process loads the saved values
  EXPECT_EQ(Get("hw_ver"), "2.0");
  EXPECT_EQ(be::CurrentCopy(), 2);

  // The next save goes back to the first partition.
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd2_)[be::kFlagsOffset], 9);
  EXPECT_EQ(be::CurrentCopy(), 1);
}

TEST_F(BootEnvTest, SaveWrapsTheCounterAndTheWrappedCopyWins) {
  WriteFile(mtd2_, MakeImage({"gen=a"}, 255));
  WriteFile(mtd3_, MakeImage({"gen=b"}, 254));
  ASSERT_EQ(Get("gen"), "a");
  ASSERT_EQ(BootEnv_Set("gen", "c"), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd3_)[be::kFlagsOffset], 0);
  Restart();
  EXPECT_EQ(Get("gen"), "c");
  EXPECT_EQ(be::CurrentCopy(), 2);
}

TEST_F(BootEnvTest, FailedSaveKeepsTheCurrentCopy) {
  WriteFile(mtd2_, MakeImage(kBase, 3));
  ASSERT_EQ(Get("hw_ver"), "1.2");
  fs::remove(mtd3_);
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_Save(), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Fail to open " + mtd3_.string() + "\n"));
  EXPECT_EQ(be::CurrentCopy(), 1);
  // The flags byte is not advanced by a failed save.
  WriteFile(mtd3_, Image(be::kImageSize, 0xFF));
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd3_)[be::kFlagsOffset], 4);
}

TEST_F(BootEnvTest, TypedAccessorsWriteTheirFormats) {
  WriteFile(mtd2_, MakeImage(kBase, 1));
  struct Case {
    const char* name;
    std::function<int(int)> set;
    std::function<int(int*)> get;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {"mp_flag", BootEnv_SetMpFlag, BootEnv_GetMpFlag, 5, "0x005"},
      {"iva_flag", BootEnv_SetIvaFlag, BootEnv_GetIvaFlag, 0x1b, "0x1b"},
      {"kernelflash", BootEnv_SetKernelFlash, BootEnv_GetKernelFlash, 2621440, "0x00280000"},
      {"burntime", BootEnv_SetBurnTime, BootEnv_GetBurnTime, 40, "40"},
      {"boot_ctr", BootEnv_SetBootCounter, BootEnv_GetBootCounter, -2, "-2"},
      {"mtd_idx", BootEnv_SetMtdIndex, BootEnv_GetMtdIndex, 4, "4"},
      {"fw_rcvr", BootEnv_SetFwRecovery, BootEnv_GetFwRecovery, 1, "1"},
  };
  for (const auto& c : cases) {
    int v = 77;
    ASSERT_EQ(BootEnv_Set(c.name, nullptr), 0);
    EXPECT_EQ(c.get(&v), 0);
    EXPECT_EQ(v, 0) << c.name << " absent reads 0";
    EXPECT_EQ(c.set(c.value), 0);
    EXPECT_EQ(Get(c.name), c.text);
    EXPECT_EQ(c.get(&v), 0);
    EXPECT_EQ(v, c.value) << c.name;
  }

  struct Text {
    const char* name;
    int (*set)(const char*);
    int (*get)(char**);
  };
  const Text texts[] = {
      {"ser_num", BootEnv_SetSerialNumber, BootEnv_GetSerialNumber},
      {"hw_ver", BootEnv_SetHwVersion, BootEnv_GetHwVersion},
      {"mp_ver", BootEnv_SetMpVersion, BootEnv_GetMpVersion},
      {"mp_buildtime", BootEnv_SetMpBuildTime, BootEnv_GetMpBuildTime},
      {"ubl_ver", BootEnv_SetUblVersion, BootEnv_GetUblVersion},
      {"uboot_ver", BootEnv_SetUbootVersion, BootEnv_GetUbootVersion},
      {"uboot_buildtime", BootEnv_SetUbootBuildTime, BootEnv_GetUbootBuildTime},
      {"dut_model", BootEnv_SetDutModel, BootEnv_GetDutModel},
      {"dut_host", BootEnv_SetDutHost, BootEnv_GetDutHost},
      {"dut_desc", BootEnv_SetDutDesc, BootEnv_GetDutDesc},
  };
  for (const auto& t : texts) {
    const std::string value = std::string("v-") + t.name;
    EXPECT_EQ(t.set(value.c_str()), 0);
    EXPECT_EQ(Get(t.name), value);
    char* got = nullptr;
    EXPECT_EQ(t.get(&got), 0);
    EXPECT_STREQ(got, value.c_str());
  }
}

TEST_F(BootEnvTest, FirmwareSlotsAndColdStart) {
  WriteFile(mtd2_, MakeImage({"fw_ver=1.0", "fw2_ver=2.0", "fw_buildtime=T0", "fw3_buildtime=T3"}, 1));
  char* v = nullptr;
  EXPECT_EQ(BootEnv_GetFwVersion(0, &v), 0);
  EXPECT_STREQ(v, "1.0");
  EXPECT_EQ(BootEnv_GetFwVersion(2, &v), 0);
  EXPECT_STREQ(v, "2.0");
  EXPECT_EQ(BootEnv_GetFwVersion(1, &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(BootEnv_GetFwVersion(-1, &v), -1);
  EXPECT_EQ(BootEnv_SetFwVersion(-1, "x"), -1);
  EXPECT_EQ(BootEnv_GetFwBuildTime(3, &v), 0);
  EXPECT_STREQ(v, "T3");
  EXPECT_EQ(BootEnv_GetFwBuildTime(-1, &v), -1);
  EXPECT_EQ(BootEnv_SetFwVersion(4, "4.0"), 0);
  EXPECT_EQ(Get("fw4_ver"), "4.0");
  EXPECT_EQ(BootEnv_SetFwBuildTime(0, "T00"), 0);
  EXPECT_EQ(Get("fw_buildtime"), "T00");

  int cold = 0;
  EXPECT_EQ(BootEnv_GetIsColdStart(&cold), -1);
  EXPECT_EQ(cold, -1);
  ASSERT_EQ(BootEnv_Set("iscoldstart", "1"), 0);
  EXPECT_EQ(BootEnv_GetIsColdStart(&cold), 0);
  EXPECT_EQ(cold, 1);
}

TEST_F(BootEnvTest, FirmwareIndexAndBootCounterAlwaysReadFlash) {
  WriteFile(mtd2_, MakeImage(kBase, 1));
  ASSERT_EQ(Get("ser_num"), "SN42");
  ASSERT_EQ(BootEnv_SetSerialNumber("unsaved"), 0);
  int v = 0;
  EXPECT_EQ(BootEnv_GetFwIndex(&v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(Get("ser_num"), "SN42");  // the reload discarded the unsaved change

  // Another process saves a new counter; the next access sees it.
  WriteFile(mtd3_, MakeImage({"fwboot_ctr=9", "fw_idx=2"}, 2));
  EXPECT_EQ(BootEnv_GetFwBootCounter(&v), 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(be::CurrentCopy(), 2);

  EXPECT_EQ(BootEnv_SetFwBootCounter(10), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  Restart();
  EXPECT_EQ(BootEnv_GetFwBootCounter(&v), 0);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(BootEnv_GetFwIndex(&v), 0);
  EXPECT_EQ(v, 2);
}

TEST_F(BootEnvTest, MacAndIpFollowTheirVariables) {
  WriteFile(mtd2_, MakeImage({"ethaddr=00:11:22:33:44:55", "ipaddr=192.168.0.9", "baudrate=115200"}, 1));
  unsigned char* mac = nullptr;
  ASSERT_EQ(BootEnv_GetMacAddress(&mac), 0);
  EXPECT_EQ(0, memcmp(mac, "\x00\x11\x22\x33\x44\x55", 6));
  EXPECT_EQ(be::IpAddress(), 0xC0A80009u);
  EXPECT_EQ(be::BaudRate(), 115200u);

  ASSERT_EQ(BootEnv_SetMacAddress("de:ad:be:ef:00:01"), 0);
  EXPECT_EQ(0, memcmp(mac, "\xde\xad\xbe\xef\x00\x01", 6));
  EXPECT_EQ(Get("ethaddr"), "de:ad:be:ef:00:01");
  ASSERT_EQ(BootEnv_Set("ipaddr", "10.0.0.2"), 0);
  EXPECT_EQ(be::IpAddress(), 0x0A000002u);
  // Only a stored value re-parses them: a deletion leaves the bytes as they were.
  ASSERT_EQ(BootEnv_Set("ethaddr", nullptr), 0);
  EXPECT_EQ(0, memcmp(mac, "\xde\xad\xbe\xef\x00\x01", 6));
  ASSERT_EQ(BootEnv_Set("ipaddr", nullptr), 0);
  EXPECT_EQ(be::IpAddress(), 0x0A000002u);
}

TEST_F(BootEnvTest, SetTakesItsValueFromTheImageItself) {
  // A getter's pointer handed back to a setter: the removal of the old entry
  // moves the bytes it points at.
  WriteFile(mtd2_, MakeImage({"b=old", "a=hello", "c=x"}, 1));
  char* p = nullptr;
  ASSERT_EQ(BootEnv_Get("a", &p), 0);
  ASSERT_EQ(BootEnv_Set("b", p), 0);
  EXPECT_EQ(Get("b"), "hello");
  ASSERT_EQ(BootEnv_Get("a", &p), 0);
  ASSERT_EQ(BootEnv_Set("a", p), 0);  // the same variable
  EXPECT_EQ(Get("a"), "hello");
  ASSERT_EQ(BootEnv_GetFwVersion(0, &p), 0);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(BootEnv_Get("c", &p), 0);
  ASSERT_EQ(BootEnv_SetFwVersion(0, p), 0);
  EXPECT_EQ(Get("fw_ver"), "x");
}

TEST_F(BootEnvTest, CopyWhoseListRunsToTheEndIsCutInsideTheArea) {
  // CRC-valid images that no writer of this environment makes: one entry
  // without its NUL filling the whole area, and one whose NUL is the last byte
  // (no room for the empty entry that ends the list).
  const std::string unterminated = "big=" + std::string(be::kDataSize - 4, 'v');
  const std::string no_end_mark = "big=" + std::string(be::kDataSize - 5, 'v');
  for (const std::string& entry : {unterminated, no_end_mark}) {
    WriteFile(mtd2_, MakeImage({entry}, 1));
    Restart();
    char* v = nullptr;
    ASSERT_EQ(BootEnv_Get("big", &v), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(strnlen(v, be::kDataSize), be::kDataSize - 6);
    uint32_t crc = 0;
    ASSERT_EQ(BootEnv_GetCrc(&crc), 0);
    ASSERT_EQ(BootEnv_Save(), 0);  // the held image is consistent: its copy loads
    EXPECT_TRUE(CrcOk(ReadFile(mtd3_)));
    EXPECT_EQ(Le32(ReadFile(mtd3_)), crc);

    testing::internal::CaptureStderr();
    EXPECT_EQ(BootEnv_Set("x", "1"), 1);  // the area is full
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BootEnv_Set("big", "new"), 0);
    EXPECT_EQ(BootEnv_Set("x", "1"), 0);
    testing::internal::CaptureStdout();
    BootEnv_Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "big=new\nx=1\n");
  }
}

TEST_F(BootEnvTest, HexDumpFormat) {
  WriteFile(mtd2_, MakeImage({"a=b"}, 0x41));
  char* v = nullptr;
  ASSERT_EQ(BootEnv_Get("a", &v), 0);
  uint32_t crc = 0;
  ASSERT_EQ(BootEnv_GetCrc(&crc), 0);
  char crcbytes[64];
  snprintf(crcbytes, sizeof crcbytes, " %02x %02x %02x %02x", crc & 0xFF, (crc >> 8) & 0xFF, (crc >> 16) & 0xFF,
           crc >> 24);
  auto printable = [](uint8_t c) { return (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.'; };
  std::string chars;
  for (int i = 0; i < 4; ++i) chars += printable(static_cast<uint8_t>(crc >> (8 * i)));
  testing::internal::CaptureStdout();
  BootEnv_HexDump(20);
  const std::string want = std::string("00000000:") + crcbytes + " 41 61 3d 62 00 00 00 00 00 00 00 00    " + chars +
                           "Aa=b........\n00000010: 00 00 00 00    ....\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}

// Runs `body` in a child process (a fresh store on the same partitions) and
// returns its exit status.
template <typename Body>
pid_t Spawn(const fs::path& mtd2, const fs::path& mtd3, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    be::UsePartitions(mtd2.c_str(), mtd3.c_str());
    _exit(body());
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(BootEnvTest, ConcurrentSaversKeepEveryChangeAndReadersNeverFallBack) {
  WriteFile(mtd2_, MakeImage(kBase, 1));
  constexpr int kRounds = 60;
  // Two long-lived writers, each changing its own variable and saving; a
  // third process loads the environment over and over as a boot would.
  auto writer = [](const char* name) {
    return [name] {
      for (int i = 0; i < kRounds; ++i) {
        if (BootEnv_Set(name, std::to_string(i).c_str()) != 0) return 10;
        if (BootEnv_Save() != 0) return 11;
      }
      return 0;
    };
  };
  const pid_t a = Spawn(mtd2_, mtd3_, writer("a"));
  const pid_t b = Spawn(mtd2_, mtd3_, writer("b"));
  const pid_t reader = Spawn(mtd2_, mtd3_, [&] {
    int bad = 0;
    for (int i = 0; i < 4 * kRounds; ++i) {
      be::UsePartitions(mtd2_.c_str(), mtd3_.c_str());
      char* v = nullptr;
      if (BootEnv_GetSerialNumber(&v) != 0 || v == nullptr || strcmp(v, "SN42") != 0) ++bad;
    }
    return bad > 100 ? 100 : bad;
  });
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);
  EXPECT_EQ(Wait(reader), 0) << "loads that did not find the saved serial number";

  const Image img2 = ReadFile(mtd2_), img3 = ReadFile(mtd3_);
  EXPECT_TRUE(CrcOk(img2) || CrcOk(img3));
  Restart();
  const std::string last = std::to_string(kRounds - 1);
  EXPECT_EQ(Get("a"), last);
  EXPECT_EQ(Get("b"), last);
  EXPECT_EQ(Get("ser_num"), "SN42");
  // 1 + 2 * kRounds saves, one generation each.
  EXPECT_EQ((be::CurrentCopy() == 1 ? img2 : img3)[be::kFlagsOffset], static_cast<uint8_t>(1 + 2 * kRounds));
}

TEST_F(BootEnvTest, StaleWriterSavesOntoTheOlderCopyWithItsChangesOnTop) {
  WriteFile(mtd2_, MakeImage(kBase, 7));
  WriteFile(mtd3_, MakeImage({"who=old"}, 6));
  ASSERT_EQ(Get("hw_ver"), "1.2");
  ASSERT_EQ(be::CurrentCopy(), 1);
  // Another process saves a newer copy after this one loaded.
  const Image newer = MakeImage({"hw_ver=1.2", "ser_num=SN77", "other=1"}, 8);
  WriteFile(mtd3_, newer);

  ASSERT_EQ(BootEnv_Set("hw_ver", "9.9"), 0);
  ASSERT_EQ(BootEnv_Set("dut_model", nullptr), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd3_), newer);  // the newest copy is not touched
  const Image written = ReadFile(mtd2_);
  EXPECT_TRUE(CrcOk(written));
  EXPECT_EQ(written[be::kFlagsOffset], 9);
  EXPECT_EQ(Entries(written), (std::vector<std::string>{"ser_num=SN77", "other=1", "hw_ver=9.9"}));
  EXPECT_EQ(be::CurrentCopy(), 1);
  EXPECT_EQ(Get("other"), "1");  // the in-memory image is what was written

  // With flash unchanged since, the next save writes the image as it is.
  ASSERT_EQ(BootEnv_Set("x", "1"), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd3_)[be::kFlagsOffset], 10);
  Restart();
  EXPECT_EQ(Get("x"), "1");
  EXPECT_EQ(Get("hw_ver"), "9.9");
  EXPECT_EQ(Get("ser_num"), "SN77");
}

// A change that fitted this process's copy but not the newer one another
// process saved meanwhile fails the save, again and again; neither copy on
// flash is touched.
TEST_F(BootEnvTest, StaleWriterWhoseChangeNoLongerFitsFailsAndLeavesBothCopies) {
  WriteFile(mtd2_, MakeImage(kBase, 7));
  WriteFile(mtd3_, MakeImage({"who=old"}, 6));
  ASSERT_EQ(Get("hw_ver"), "1.2");
  // The other process's copy leaves about 100 bytes free.
  const std::string pad = "pad=" + std::string(be::kDataSize - 200, 'p');
  const Image newer = MakeImage({"hw_ver=1.2", "ser_num=SN77", pad}, 8);
  WriteFile(mtd3_, newer);
  const Image older = ReadFile(mtd2_);

  const std::string note(1000, 'n');
  ASSERT_EQ(BootEnv_Set("note", note.c_str()), 0);  // fits this process's copy
  uint32_t crc_before = 0;
  ASSERT_EQ(BootEnv_GetCrc(&crc_before), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_Save(), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("\"note\" no longer fits"));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("deleted")));  // it is not: the change stays pending
  EXPECT_EQ(ReadFile(mtd3_), newer);
  EXPECT_EQ(ReadFile(mtd2_), older);

  // The failed save leaves this process's image as it was (its change still
  // pending, not the newer copy without it), so saving again cannot write the
  // other process's copy minus the variable: it fails the same way.
  EXPECT_EQ(Get("note"), note);
  EXPECT_EQ(Get("ser_num"), "SN42");
  uint32_t crc_after = 0;
  ASSERT_EQ(BootEnv_GetCrc(&crc_after), 0);
  EXPECT_EQ(crc_after, crc_before);
  EXPECT_EQ(be::CurrentCopy(), 1);
  EXPECT_EQ(BootEnv_Save(), -1);
  EXPECT_EQ(ReadFile(mtd3_), newer);
  EXPECT_EQ(ReadFile(mtd2_), older);

  // Once the change is given up (deleted), the save goes onto the newer copy
  // and keeps the other process's values.
  ASSERT_EQ(BootEnv_Set("note", nullptr), 0);
  ASSERT_EQ(BootEnv_Save(), 0);
  EXPECT_EQ(ReadFile(mtd3_), newer);
  EXPECT_EQ(Entries(ReadFile(mtd2_)), (std::vector<std::string>{"hw_ver=1.2", "ser_num=SN77", pad}));
  Restart();
  EXPECT_EQ(Get("ser_num"), "SN77");
  EXPECT_EQ(be::CurrentCopy(), 1);
}

TEST_F(BootEnvTest, FailedEraseOrWriteGivesMinusOneAndKeepsTheCurrentCopy) {
  struct Case {
    const char* what;
    void (*inject)(const std::string&, bool);
    const char* message;
  };
  const Case cases[] = {
      {"erase", orvex::simhw::SetFlashEraseFails, "Fail to erase "},
      {"write read back", orvex::simhw::SetFlashBadWrites, "Fail to verify "},
  };
  for (const auto& c : cases) {
    WriteFile(mtd2_, MakeImage(kBase, 3));
    WriteFile(mtd3_, MakeImage({"who=old"}, 2));
    Restart();
    ASSERT_EQ(Get("hw_ver"), "1.2");
    const Image current = ReadFile(mtd2_);
    c.inject(mtd3_.string(), true);
    ASSERT_EQ(BootEnv_Set("hw_ver", "2.0"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(BootEnv_Save(), -1) << c.what;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(c.message + mtd3_.string() + "\n")) << c.what;
    EXPECT_EQ(be::CurrentCopy(), 1) << c.what;
    EXPECT_EQ(ReadFile(mtd2_), current) << c.what;

    // A fresh process still loads the current copy; the fault gone, the
    // save goes through with the next generation.
    Restart();
    EXPECT_EQ(Get("hw_ver"), "1.2") << c.what;
    c.inject(mtd3_.string(), false);
    ASSERT_EQ(BootEnv_Set("hw_ver", "2.0"), 0);
    ASSERT_EQ(BootEnv_Save(), 0) << c.what;
    EXPECT_EQ(ReadFile(mtd3_)[be::kFlagsOffset], 4) << c.what;
    Restart();
    EXPECT_EQ(Get("hw_ver"), "2.0") << c.what;
  }
}

TEST_F(BootEnvTest, ReadOnlyLoadNeverWritesFlash) {
  // Neither copy valid: nothing is loaded and nothing is written.
  Image bad = MakeImage(kBase, 3);
  bad[be::kDataOffset] ^= 0x01;
  WriteFile(mtd2_, bad);
  const Image erased = ReadFile(mtd3_);
  testing::internal::CaptureStderr();
  EXPECT_EQ(be::LoadReadOnly(), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("No Valid Environment Area Found.(" + mtd3_.string() + ")\n"));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("*** Using default environment")));
  EXPECT_EQ(ReadFile(mtd2_), bad);
  EXPECT_EQ(ReadFile(mtd3_), erased);
  EXPECT_EQ(be::CurrentCopy(), 0);
  // The C entry point of the tools alike.
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_LoadReadOnly(), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), ::testing::Not(HasSubstr("*** Using default environment")));
  EXPECT_EQ(ReadFile(mtd2_), bad);
  EXPECT_EQ(ReadFile(mtd3_), erased);
  EXPECT_EQ(be::CurrentCopy(), 0);

  // A valid copy is loaded and served by the accessors.
  WriteFile(mtd3_, MakeImage(kBase, 5));
  Restart();
  testing::internal::CaptureStderr();
  EXPECT_EQ(BootEnv_LoadReadOnly(), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(be::CurrentCopy(), 2);
  EXPECT_EQ(Get("ser_num"), "SN42");
  EXPECT_EQ(ReadFile(mtd2_), bad);
  // Loaded once, a second load is a no-op success.
  EXPECT_EQ(BootEnv_LoadReadOnly(), 0);
}

// A read that meets both copies being rewritten (two saves in a row) looks
// again once the writers are done, instead of finding no environment.
TEST_F(BootEnvTest, ReadOnlyLoadWaitsForSavesInProgress) {
  Image torn = MakeImage(kBase, 3);
  torn[be::kDataOffset] ^= 0x01;
  WriteFile(mtd2_, torn);  // mtd3 is erased: neither copy is whole right now
  // This process is the writer in the middle of its save.
  const int writer = orvex::TakeLockFile("bootenv", 0);
  ASSERT_GE(writer, 0);

  fflush(stdout);
  fflush(stderr);
  const pid_t reader = fork();
  if (reader == 0) {
    // The writer's descriptor is not the reader's: kept open here, it would
    // hold the writers' lock for the reader itself (and look like its wait).
    close(writer);
    Restart();
    char* serial = nullptr;
    _exit(be::LoadReadOnly() == 0 && BootEnv_Get("ser_num", &serial) == 0 && serial != nullptr &&
                  strcmp(serial, "SN42") == 0
              ? 0
              : 1);
  }
  // Once the reader waits for the writers' lock (it has the lock file open),
  // the save completes.
  const fs::path lockFile = locks_ / "bootenv";
  bool waiting = false;
  for (int i = 0; i < 500 && !waiting; ++i) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(reader) + "/fd", ec))
      waiting = waiting || fs::read_symlink(fd.path(), ec) == lockFile;
    if (!waiting) usleep(10000);
  }
  EXPECT_TRUE(waiting) << "the reader never waited for the writers";
  WriteFile(mtd3_, MakeImage(kBase, 4));
  close(writer);
  int st = 0;
  ASSERT_EQ(waitpid(reader, &st, 0), reader);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

// A copy is read in blocks and only the blocks holding anything are copied
// into the store's image. Entries that straddle block boundaries, zero
// blocks between them and bytes after the list's end (left by a boot loader)
// must all come through: the copy checks as valid, every entry reads back,
// and a save writes the image as loaded, those bytes included, to the other
// copy; so does a save after a reload (fw_idx re-reads flash into the image
// already in use).
TEST_F(BootEnvTest, CopyReadInBlocksKeepsEveryByteAcrossZeroBlocks) {
  constexpr size_t kBlock = 16 * 1024;
  const std::string first = "first=" + std::string(kBlock - be::kDataOffset - 6 - 3, 'f');  // ends across block 1
  Image img = MakeImage({first, "across=xy", "fw_idx=2"}, 5);
  img[3 * kBlock + 17] = 0x41;     // a stray byte after the list, a zero block before it
  img[be::kImageSize - 1] = 0x7E;  // and one in the very last byte
  const uint32_t crc = RefCrc32(img.data() + be::kDataOffset, be::kDataSize);
  for (int i = 0; i < 4; ++i) img[i] = static_cast<uint8_t>(crc >> (8 * i));
  WriteFile(mtd2_, img);
  Restart();
  EXPECT_EQ(Get("first"), first.substr(6));
  EXPECT_EQ(Get("across"), "xy");

  ASSERT_EQ(BootEnv_Save(), 0);
  Image expected = img;
  expected[be::kFlagsOffset] = 6;
  EXPECT_EQ(ReadFile(mtd3_), expected);

  int index = 0;
  ASSERT_EQ(BootEnv_GetFwIndex(&index), 0);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(BootEnv_Save(), 0);
  expected[be::kFlagsOffset] = 7;
  EXPECT_EQ(ReadFile(mtd2_), expected);
}
