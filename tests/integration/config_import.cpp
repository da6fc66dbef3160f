// Import of the stored configuration file at boot: which copy is tried
// first, whole-file rejection, fixed and status items, and the end state.
#include <gtest/gtest.h>

#include <string>

#include "config/ConfigImport.h"
#include "orvex/ShmFunc.h"
#include "support/ConfigRegistry.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;
using orvex::test::WriteFile;

constexpr size_t kRecords = 12;  // records of the catalogue below

orvex::test::Catalogue ImportCatalogue() {
  return {
      {Header("net"), Item("port", VT_INTEGER, "80", 1, 65535), Item("name", VT_STRING, "cam", 0, 32),
       Item("status", VT_STRING, "idle", 0, 32, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS),
       Item("serial", VT_STRING, "SN1", 0, 32, CONFIG_FLAG_ITEM | CONFIG_FLAG_FIXED),
       Item("ro", VT_INTEGER, "5", 0, 9, CONFIG_FLAG_ITEM, 0x1)},
      {Header("user"), Item("password", VT_PASSWORD, "admin", 0, 8), Item("level", VT_INTEGER, "1", 0, 9),
       Item("pin", VT_STRING, "0000", 0, 4, CONFIG_FLAG_ITEM, 0x23)},
      // A catalogue default outside its own limits.
      {Header("odd"), Item("limit", VT_INTEGER, "200", 0, 0)},
  };
}

class ConfigImport : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(orvex::test::PublishConfig(ImportCatalogue(), cfg_)); }

  // Runs the import in a child process, as the loader would.
  orvex::test::RunResult Import() {
    return orvex::test::RunChild([] { return ExportSystemConfigFile(); });
  }
  std::string Value(size_t i) const { return cfg_.records[i].value; }
  void ExpectNoMarks() const {
    for (size_t i = 0; i < kRecords; ++i) EXPECT_EQ(cfg_.records[i].flags & 0xFFFF0000u, 0u) << i;
  }

  orvex::test::PublishedConfig cfg_;
};

const std::string kMain = "[net]\nport=1111\n";
const std::string kBackup = "[net]\nport=2222\n";

TEST_F(ConfigImport, MarkerDecidesWhichCopyIsTriedFirst) {
  struct Case {
    const char* label;
    bool marker;
    std::string content;
    const char* port;
  } cases[] = {
      {"no marker", false, "", "1111"},
      {"main path", true, CONFIG_MAIN_FILE, "1111"},
      {"main path and more", true, CONFIG_MAIN_FILE "\n", "1111"},
      {"backup path", true, CONFIG_BACKUP_FILE, "2222"},
      {"other text", true, "yes", "2222"},
      {"empty marker", true, "", "1111"},
  };
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, kMain));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, kBackup));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    unlink(CONFIG_BACKUP_MARKER);
    if (c.marker) {
      ASSERT_TRUE(WriteFile(CONFIG_BACKUP_MARKER, c.content));
    }
    EXPECT_EQ(orvex::test::RunChild([] { return CheckBackupFirst() ? 1 : 0; }).status,
              std::string(c.port) == "2222" ? 1 : 0);
    const auto r = Import();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Value(1), c.port) << r.err;
    const std::string used = std::string(c.port) == "2222" ? CONFIG_BACKUP_FILE : CONFIG_MAIN_FILE;
    EXPECT_NE(r.err.find("Config File " + used + " Check Success..\n"), std::string::npos) << r.err;
    ExpectNoMarks();
  }
}

TEST_F(ConfigImport, OneInvalidValueRejectsTheWholeFile) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nname=fromMain\nport=99999\n[user]\nlevel=4\n"));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, "[user]\nlevel=7\n"));
  const auto r = Import();
  EXPECT_NE(r.err.find("Error....  -18  net port 99999\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(CONFIG_MAIN_FILE " Check Fail..1\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Config File " CONFIG_BACKUP_FILE " Check Success..\n"), std::string::npos) << r.err;
  EXPECT_EQ(Value(2), "cam");  // none of the main file's values survive
  EXPECT_EQ(Value(1), "80");
  EXPECT_EQ(Value(8), "7");
  ExpectNoMarks();
}

TEST_F(ConfigImport, FileWithANulByteIsRefusedAndTheOtherCopyImported) {
  using namespace std::string_literals;
  // Read up to the NUL, the main file would set name=from and look valid.
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nname=from\0Main\nport=1111\n"s));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, "[net]\nname=fromBackup\n"));
  const auto r = Import();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("NUL byte in line 2 of " CONFIG_MAIN_FILE ", file refused\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("~~~~~~Flash issue~~~~~~ : Config File [" CONFIG_MAIN_FILE "] is NULL!\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Config File " CONFIG_BACKUP_FILE " Check Success..\n"), std::string::npos) << r.err;
  EXPECT_EQ(Value(2), "fromBackup");
  EXPECT_EQ(Value(1), "80");  // nothing of the refused file
  ExpectNoMarks();
}

TEST_F(ConfigImport, RejectedSecretIsNotLogged) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[user]\npassword=longsecret99\n"));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, "[user]\npin=98765\n"));
  const auto r = Import();
  EXPECT_NE(r.err.find("Error....  -20  user password ***\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Error....  -20  user pin ***\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("longsecret99"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("98765"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" No available config file.\n"), std::string::npos) << r.err;
  EXPECT_EQ(Value(7), "admin");
}

TEST_F(ConfigImport, NoFileLeavesTheDefaults) {
  const auto r = Import();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("~~~~~~Flash issue~~~~~~ : Config File [" CONFIG_MAIN_FILE "] is NULL!\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("~~~~~~Flash issue~~~~~~ : Config File [" CONFIG_BACKUP_FILE "] is NULL!\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("|Error] No available config file.\n"), std::string::npos) << r.err;
  const char* defaults[kRecords] = {"", "80", "cam", "idle", "SN1", "5", "", "admin", "1", "0000", "", "200"};
  for (size_t i = 0; i < kRecords; ++i) EXPECT_EQ(Value(i), defaults[i]) << i;
  ExpectNoMarks();
}

TEST_F(ConfigImport, FixedAndStatusItemsKeepDefaultsAndUnwritableItemsAreImported) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE,
                        "[net]\nstatus=busy\nserial=SN9\nro=8\nport=80\nunknown=1\n[nosection]\nx=1\n"));
  const auto r = Import();
  EXPECT_EQ(Value(3), "idle");
  EXPECT_EQ(Value(4), "SN1");
  EXPECT_STREQ(cfg_.records[3].pendingValue, "");
  EXPECT_EQ(Value(5), "8");   // the import is privileged
  EXPECT_EQ(Value(1), "80");  // equal to the default
  EXPECT_NE(r.err.find("Config File " CONFIG_MAIN_FILE " Check Success..\n"), std::string::npos) << r.err;
  ExpectNoMarks();
}

TEST_F(ConfigImport, FileRepeatingADefaultOutsideItsLimitsIsAccepted) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[odd]\nlimit=200\n[net]\nport=1234\n"));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, "[net]\nport=2222\n"));
  const auto r = Import();
  EXPECT_NE(r.err.find("Config File " CONFIG_MAIN_FILE " Check Success..\n"), std::string::npos) << r.err;
  EXPECT_EQ(Value(1), "1234");
  EXPECT_EQ(Value(11), "200");
  // Any other value outside the limits still rejects the file.
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[odd]\nlimit=201\n[net]\nport=1234\n"));
  const auto again = Import();
  EXPECT_NE(again.err.find(CONFIG_MAIN_FILE " Check Fail..1\n"), std::string::npos) << again.err;
  EXPECT_EQ(Value(1), "2222");
  ExpectNoMarks();
}

// Without the segments nothing can be imported, and nothing is reported as
// imported.
TEST(ConfigImportWithoutSegments, ReportsTheFailure) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nport=1111\n"));
  const auto r = orvex::test::RunChild([] { return ExportSystemConfigFile() == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("|Error]Config Segments Not Available....Config File Not Imported\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Check Success"), std::string::npos) << r.err;
}

}  // namespace
