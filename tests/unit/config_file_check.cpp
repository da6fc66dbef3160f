// Telling whole stored configuration copies from damaged ones, and reading
// stored files only when they are regular files of bounded size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "config/ConfigFile.h"
#include "config/ConfigFileCheck.h"
#include "config/IniText.h"
#include "orvex/StoredConfig.h"
#include "orvex/inilib.h"

namespace {

using orvex::config::IntegrityLine;
using orvex::config::JudgeStoredConfig;
using orvex::config::ReadStoredFile;
using orvex::config::StoredRead;
using namespace std::string_literals;

// Two sections, three items, each line ending in '\n'; the base text for the sealed and damaged
// cases.
const std::string kGood = "[net]\nport=1111\nname=main\n[user]\nlevel=4\n";

// Appends the integrity line computed over exactly the text before it.
std::string Sealed(const std::string& text) { return text + IntegrityLine(text); }

TEST(StoredConfigCheck, IntegrityLineFormat) {
  // Length and zlib CRC-32 of the text above the line.
  EXPECT_EQ(IntegrityLine(""), ";orvex-integrity len=0 crc32=00000000\n");
  // "123456789" is the standard CRC-32 check input, whose checksum is cbf43926.
  EXPECT_EQ(IntegrityLine("123456789"), ";orvex-integrity len=9 crc32=cbf43926\n");
}

TEST(StoredConfigCheck, Verdicts) {
  std::string flipped = Sealed(kGood);
  flipped[7] = '2';  // port=1211: same length, other checksum
  std::string garbage;
  // A fixed seed with rand_r makes the 512 garbage bytes the same on every run.
  unsigned seed = 7;
  for (int i = 0; i < 512; ++i) garbage.push_back(static_cast<char>(rand_r(&seed) & 0xFF));
  struct Case {
    const char* label;
    std::string text;
    const char* why;  // "" when whole; else a piece of the reason
  } cases[] = {
      {"old copy, whole", kGood, ""},
      {"old copy, CR LF line ends", "[net]\r\nport=1\r\n", ""},
      {"old copy, comments, blank lines, tabs, UTF-8", "; note\n\n[net]\nname=\tcam\xC3\xA9ra\n", ""},
      {"old copy, Latin-1 byte kept as before", "[net]\nname=cam\xE9ra\n", ""},
      {"sealed copy", Sealed(kGood), ""},
      {"sealed copy of nothing", Sealed(""), ""},
      {"empty file", "", "empty file"},
      {"erased flash", std::string(4096, '\xFF'), "erased flash"},
      {"erased flash after text", kGood + std::string(64, '\xFF'), "non-text byte 0xFF in line 6"},
      {"binary garbage", garbage, "non-text byte"},
      {"NUL byte", "[net]\nport=1\0 2\n"s, "non-text byte 0x00 in line 2"},
      {"control byte", "[net]\nname=a\x01" "b\n", "non-text byte 0x01 in line 2"},
      {"cut mid-line", "[net]\nport=1111\nna", "last line (3) has no line end"},
      {"sealed copy cut mid-line", Sealed(kGood).substr(0, kGood.size() + 10), "has no line end"},
      {"header without ]", "[net]\nport=1\n[user\nlevel=4\n", "section header without ']' in line 3"},
      {"header closed after CR only", "[net\r]\nport=1\n", "section header without ']' in line 1"},
      {"byte-order mark", "\xEF\xBB\xBF" + kGood, "byte-order mark"},
      {"sealed copy with a changed byte", flipped, "integrity line does not match"},
      {"sealed copy with a line lost", Sealed(kGood).erase(0, 6), "integrity line does not match"},
      {"sealed copy with text appended", Sealed(kGood) + "[x]\ny=1\n", "text after its integrity line"},
      {"sealed copy whose last line end was damaged",
       [] {
         // Overwrites the text's final '\n', so the integrity line no longer begins a line of its
         // own.
         std::string s = Sealed(kGood);
         s[kGood.size() - 1] = '*';
         return s;
       }(),
       "integrity line joined to the line before it"},
      {"integrity line unreadable", kGood + ";orvex-integrity len=x\n", "integrity line unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string why = JudgeStoredConfig(c.text);
    // An empty expected reason means the copy must be judged whole; otherwise only a piece of the
    // reason is matched.
    if (*c.why == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The C entry point judges the same bytes (NUL bytes included) alike.
    char reason[200];
    // The C entry point takes a pointer and length, so embedded NULs reach the check; it returns 0
    // for whole and 1 for damaged, and copies the reason ("" when whole).
    EXPECT_EQ(StoredConfig_Judge(c.text.data(), c.text.size(), reason, sizeof reason), why.empty() ? 0 : 1);
    EXPECT_EQ(std::string(reason), why);
  }
}

TEST(StoredConfigCheck, PublicJudgeCutsItsReasonAndRefusesNoData) {
  // A 6-byte buffer holds 5 characters of the reason plus its terminator.
  char reason[6] = "xxxxx";
  EXPECT_EQ(StoredConfig_Judge("", 0, reason, sizeof reason), 1);
  EXPECT_STREQ(reason, std::string(JudgeStoredConfig("")).substr(0, 5).c_str());
  // A null reason buffer with size 0 is accepted; only the verdict is returned.
  EXPECT_EQ(StoredConfig_Judge(kGood.data(), kGood.size(), nullptr, 0), 0);
  EXPECT_EQ(StoredConfig_Judge(nullptr, 0, nullptr, 0), 1);  // no bytes: an empty file
  // A null pointer with a nonzero length is a parameter error, -1, not a verdict.
  EXPECT_EQ(StoredConfig_Judge(nullptr, 5, reason, sizeof reason), -1);
}

// The integrity line starts with ';', so the INI reader treats it as a comment: same sections, and
// the last section still holds one item.
TEST(StoredConfigCheck, SealedCopyParsesAsTheTextAlone) {
  std::string sealed = Sealed(kGood);
  std::string plain = kGood;
  IniListInfo* a = inilib_getIniListFromMem(sealed.data(), nullptr);
  IniListInfo* b = inilib_getIniListFromMem(plain.data(), nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->sectionCount, b->sectionCount);
  EXPECT_EQ(a->lastSection->itemCount, 1u);
  EXPECT_STREQ(inilib_getSectionItem(a, "user", "level")->value, "4");
  inilib_freeIniList(a);
  inilib_freeIniList(b);
}

// Each test works in a fresh directory; TearDown removes the three files the tests create, then
// the directory.
class StoredFileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvex-stored-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    for (const char* f : {"fifo", "file", "big"}) unlink((dir_ + "/" + f).c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
};

// Each of these once blocked for ever (FIFO) or never ended (/dev/zero).
TEST_F(StoredFileRead, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir_ + "/file";
  // The temporary ofstream is flushed and closed at the end of the statement, before the file is
  // read.
  std::ofstream(file) << kGood;
  const std::string big = dir_ + "/big";
  // 2000 bytes exceeds the 1000-byte limit passed to ReadStoredFile below.
  std::ofstream(big) << std::string(2000, 'x');
  struct Case {
    std::string path;
    StoredRead expected;
  } cases[] = {
      {file, StoredRead::kOk},
      {dir_ + "/absent", StoredRead::kMissing},
      {fifo, StoredRead::kNotRegular},
      {"/dev/zero", StoredRead::kNotRegular},
      {"/dev/null", StoredRead::kNotRegular},
      {dir_, StoredRead::kNotRegular},
      {big, StoredRead::kTooLarge},
      // A regular file whose first read fails (EIO): once taken for an empty
      // file.
      {"/proc/self/mem", StoredRead::kReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out;
    // On any result but kOk the output string is left empty.
    EXPECT_EQ(ReadStoredFile(c.path.c_str(), 1000, out), c.expected);
    EXPECT_EQ(out, c.expected == StoredRead::kOk ? kGood : "");
    // The INI library reads through the same gate.
    IniListInfo* ini = inilib_getIniList(c.path.c_str(), nullptr);
    EXPECT_EQ(ini != nullptr, c.expected == StoredRead::kOk || c.expected == StoredRead::kTooLarge);
    inilib_freeIniList(ini);
    StoredRead why = StoredRead::kOk;
    // LoadFile reports the reason through its last argument; the 2000-byte file reads as kOk here
    // for the same reason.
    ini = orvex::ini::LoadFile(c.path.c_str(), nullptr, &why);
    EXPECT_EQ(why, c.expected == StoredRead::kTooLarge ? StoredRead::kOk : c.expected);
    inilib_freeIniList(ini);
  }
}

// The C entry point: the whole content with its size (NUL bytes kept), or
// the reason as a code and its text.
TEST_F(StoredFileRead, PublicReadHandsBackTheWholeContentOrWhyNot) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = dir_ + "/file";
  // The content holds a NUL byte, to show the size, not strlen, tells the caller where it ends.
  const std::string withNul = "[net]\nname=a\0b\n"s;
  std::ofstream(file) << withNul;
  const std::string big = dir_ + "/big";
  // One byte more than the largest size the C entry point reads.
  std::ofstream(big) << std::string(STOREDCONFIG_SIZE_MAX + 1, 'x');
  struct Case {
    std::string path;
    int expected;
    StoredRead internal;  // the same reason inside the library
  } cases[] = {
      {file, STOREDCONFIG_OK, StoredRead::kOk},
      {dir_ + "/absent", STOREDCONFIG_MISSING, StoredRead::kMissing},
      {fifo, STOREDCONFIG_NOT_REGULAR, StoredRead::kNotRegular},
      {dir_, STOREDCONFIG_NOT_REGULAR, StoredRead::kNotRegular},
      {big, STOREDCONFIG_TOO_LARGE, StoredRead::kTooLarge},
      {"/proc/self/mem", STOREDCONFIG_READ_ERROR, StoredRead::kReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Output arguments are preset to junk so the test sees them reset to null and 0 on failure.
    char* data = reinterpret_cast<char*>(1);
    size_t size = 1;
    EXPECT_EQ(StoredConfig_Read(c.path.c_str(), &data, &size), c.expected);
    // Each public code has the same text as its internal reason.
    EXPECT_STREQ(StoredConfig_ReadText(c.expected), orvex::config::StoredReadText(c.internal));
    if (c.expected != STOREDCONFIG_OK) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(size, 0u);
      continue;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), withNul);
    // The buffer holds one NUL byte after the content, and the caller frees it with free.
    EXPECT_EQ(data[size], '\0');
    free(data);
  }
  // Exactly the largest size is still read.
  std::ofstream(big, std::ios::trunc) << std::string(STOREDCONFIG_SIZE_MAX, 'x');
  char* data = nullptr;
  size_t size = 0;
  EXPECT_EQ(StoredConfig_Read(big.c_str(), &data, &size), STOREDCONFIG_OK);
  EXPECT_EQ(size, static_cast<size_t>(STOREDCONFIG_SIZE_MAX));
  free(data);
  // A null path or a null data pointer yields STOREDCONFIG_OPEN_FAILED.
  EXPECT_EQ(StoredConfig_Read(nullptr, &data, &size), STOREDCONFIG_OPEN_FAILED);
  EXPECT_EQ(StoredConfig_Read(file.c_str(), nullptr, &size), STOREDCONFIG_OPEN_FAILED);
  // Unknown codes get the generic text.
  EXPECT_STREQ(StoredConfig_ReadText(12345), "cannot be read");
}

}  // namespace
