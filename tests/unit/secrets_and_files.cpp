// The one rule that decides which configuration values are secret, the
// bound on values in log lines, and files created at a path a caller names
// (in a folder where others may have planted links and files).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/LogValue.h"
#include "common/NewFile.h"
#include "orvex/ConfigTypes.h"
#include "orvex/NewFile.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using orvex::test::ReadFile;
using orvex::test::WriteFile;

namespace {

ConfigItemDef Def(const char* name, uint16_t type, uint8_t access = 0x3) {
  ConfigItemDef d{};
  strncpy(d.name, name, sizeof d.name - 1);
  d.valueType = type;
  d.access = access;
  return d;
}

ConfigRecord Record(const char* name, uint8_t access = 0x3) {
  ConfigRecord r{};
  strncpy(r.name, name, sizeof r.name - 1);
  r.access = access;
  return r;
}

TEST(SecretRule, PasswordAndKeyItemsAreSecretWhateverTheirType) {
  struct Case {
    const char* name;
    uint16_t type;
    uint8_t access;
    bool secret;
  };
  const Case cases[] = {
      // Passwords and keys the catalogue types as plain text.
      {"mailpassword", VT_STRING, 0x3, true},
      {"ftppassword", VT_STRING, 0x3, true},
      {"sftppassword", VT_STRING, 0x3, true},
      {"rocomm", VT_STRING, 0x3, true},
      {"rwcomm", VT_STRING, 0x5, true},
      {"admindpvcy", VT_STRING, 0x3, true},
      {"trapcomm01", VT_STRING, 0x3, true},
      {"trapcomm02", VT_STRING, 0x3, true},
      // By type and by the secret access bit.
      {"password", VT_PASSWORD, 0x3, true},
      {"userpass01", VT_LOCAL_PASSWORD, 0x23, true},
      {"pin", VT_STRING, 0x23, true},
      // Names that only look alike.
      {"mailusername", VT_STRING, 0x3, false},
      {"ftpusername", VT_STRING, 0x3, false},
      {"passwordchange01", VT_UINTEGER, 0x5, false},
      {"passwordminlen", VT_INTEGER, 0x3, false},
      {"trapcomm", VT_STRING, 0x3, false},
      {"trapcommx", VT_STRING, 0x3, false},
      {"trapcomm01x", VT_STRING, 0x3, false},
      {"trapserver01", VT_HOSTURL, 0x3, false},
      {"ftppasswordx", VT_STRING, 0x3, false},
      {"rocom", VT_STRING, 0x3, false},
      {"", VT_STRING, 0x3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ConfigItemDef def = Def(c.name, c.type, c.access);
    const ConfigRecord rec = Record(c.name, c.access);
    EXPECT_EQ(ConfigValueIsSecret(&def, nullptr) != 0, c.secret);
    // A record alone knows the name and the access byte, not the type.
    if (c.type != VT_PASSWORD && c.type != VT_LOCAL_PASSWORD) {
      EXPECT_EQ(ConfigValueIsSecret(nullptr, &rec) != 0, c.secret);
    }
    EXPECT_STREQ(ConfigShownValue("clear", &def, &rec), c.secret ? "***" : "clear");
  }
  // A name filling its whole 32-byte field, without a terminator.
  ConfigRecord full{};
  memset(full.name, 'a', sizeof full.name);
  EXPECT_EQ(ConfigValueIsSecret(nullptr, &full), 0);
  memcpy(full.name, "trapcomm", 8);
  memset(full.name + 8, '7', sizeof full.name - 8);
  EXPECT_EQ(ConfigValueIsSecret(nullptr, &full), 1);
  EXPECT_EQ(ConfigValueIsSecret(nullptr, nullptr), 0);
}

TEST(LogValue, LongValuesAreCutWithAMarker) {
  EXPECT_STREQ(orvex::BoundedLogValue(nullptr), "(null)");
  const std::string exact(orvex::kLoggedValueMax, 'v');
  EXPECT_EQ(orvex::BoundedLogValue(exact.c_str()), exact.c_str());  // short values are passed through
  const std::string huge = std::string(orvex::kLoggedValueMax, 'h') + std::string(100000, 'x');
  const std::string other = std::string(orvex::kLoggedValueMax, 'o') + "tail";
  const char* a = orvex::BoundedLogValue(huge.c_str());
  const char* b = orvex::BoundedLogValue(other.c_str());
  EXPECT_EQ(std::string(a), std::string(orvex::kLoggedValueMax, 'h') + "...(cut, 100104 bytes)");
  // A second value of the same log line does not overwrite the first.
  EXPECT_EQ(std::string(b), std::string(orvex::kLoggedValueMax, 'o') + "...(cut, 108 bytes)");
  EXPECT_EQ(std::string(a).size(), orvex::kLoggedValueMax + strlen("...(cut, 100104 bytes)"));
}

class CreatedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/created_file.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CreatedFile, PlantedLinkIsReplacedNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  const fs::path target = dir_ / "out.txt";
  ASSERT_TRUE(WriteFile(victim, "precious\n"));
  fs::create_symlink(victim, target);
  ASSERT_EQ(orvex::WriteNewFile(target.c_str(), "new text\n", 9, orvex::kSecretFileMode), 0);
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadFile(target), "new text\n");
  struct stat st {};
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  // Nothing is left beside it.
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.path() != victim;
  EXPECT_EQ(entries, 1u);
}

TEST_F(CreatedFile, TargetsThatAreNoFileAreRefusedAndLeftAlone) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  struct Case {
    fs::path path;
    const char* problem;
  };
  const Case cases[] = {
      {dir_ / "fifo", "not a regular file"},
      {dir_ / "folder", "folder"},
      {dir_ / "missing" / "x", "cannot open its folder"},
      {dir_ / "folder" / "", "not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string problem;
    EXPECT_EQ(orvex::WriteNewFile(c.path.c_str(), "x", 1, orvex::kPublicFileMode, &problem), -1);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // The C entry point refuses alike, with the same text and errno set.
    char text[NEWFILE_PROBLEM_SIZE] = "stale";
    errno = 0;
    EXPECT_EQ(NewFile_Write(c.path.c_str(), "x", 1, NEWFILE_MODE_PUBLIC, text, sizeof text), -1);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(std::string(text), problem);
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(CreatedFile, PublicWriteGivesContentAndModeOrACutProblem) {
  const mode_t old = umask(0);
  const fs::path out = dir_ / "out";
  EXPECT_EQ(NewFile_Write(out.c_str(), "a\0b", 3, NEWFILE_MODE_SECRET, nullptr, 0), 0);
  umask(old);
  EXPECT_EQ(ReadFile(out), std::string("a\0b", 3));
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // An empty content is a file of nothing.
  EXPECT_EQ(NewFile_Write(out.c_str(), nullptr, 0, NEWFILE_MODE_PUBLIC, nullptr, 0), 0);
  EXPECT_EQ(ReadFile(out), "");
  // The problem is cut to the room given, with its terminator.
  char small[8];
  EXPECT_EQ(NewFile_Write(dir_.c_str(), "x", 1, NEWFILE_MODE_PUBLIC, small, sizeof small), -1);
  EXPECT_EQ(strlen(small), sizeof small - 1);
  EXPECT_EQ(NewFile_Write(out.c_str(), nullptr, 4, NEWFILE_MODE_PUBLIC, small, sizeof small), -1);
  EXPECT_STREQ(small, "no data");
  EXPECT_EQ(ReadFile(out), "");
}

TEST_F(CreatedFile, ModeFollowsTheContentWithinTheUmask) {
  const mode_t old = umask(027);
  ASSERT_EQ(orvex::WriteNewFile((dir_ / "public").c_str(), "p", 1, orvex::kPublicFileMode), 0);
  ASSERT_EQ(orvex::WriteNewFile((dir_ / "secret").c_str(), "s", 1, orvex::kSecretFileMode), 0);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "public").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat((dir_ / "secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // An existing file of another mode is replaced by one of the new mode.
  ASSERT_EQ(chmod((dir_ / "public").c_str(), 0666), 0);
  ASSERT_EQ(orvex::WriteNewFile((dir_ / "public").c_str(), "again", 5, orvex::kSecretFileMode), 0);
  ASSERT_EQ(stat((dir_ / "public").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile(dir_ / "public"), "again");
}

}  // namespace
