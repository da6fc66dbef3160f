// Import of the stored configuration file at boot: which copy is tried
// first, whole-file rejection, fixed and status items, and the end state.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/ConfigFileCheck.h"
#include "config/ConfigImport.h"
#include "config/ConfigSegments.h"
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
  // The line names the import's module and function, as every log line does.
  const size_t refusal = r.err.find("|Error]Error....  -18  net port 99999\n");
  ASSERT_NE(refusal, std::string::npos) << r.err;
  const size_t lineStart = r.err.rfind('\n', refusal) + 1;  // 0 when it is the first line
  EXPECT_EQ(r.err.compare(lineStart, 37, "[SystemConfig|ExportSystemConfigFile|"), 0) << r.err;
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
  EXPECT_NE(r.err.find("Config File [" CONFIG_MAIN_FILE "] Damaged: non-text byte 0x00 in line 2, Not Used\n"),
            std::string::npos)
      << r.err;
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
  // Neither copy passes whole: the main copy (as good as the backup) is
  // imported item by item, naming the refused item without its value.
  EXPECT_NE(r.err.find("Item user password Refused (-20): Keeps Its Default\n"), std::string::npos) << r.err;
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

// The import pairs each record with the definition at the same place of the
// default segment, where the builder puts it; a definition found elsewhere
// (here two swapped in their section) is looked up by name: every value is
// still checked against its own item's definition.
TEST_F(ConfigImport, DefinitionsOutOfPlaceAreFoundByName) {
  const auto* header = reinterpret_cast<const DefaultConfigHeader*>(cfg_.defaults);
  const auto* net = reinterpret_cast<const DefaultConfigSection*>(cfg_.defaults + header->ConfigStartPos);
  auto* defs = reinterpret_cast<ConfigItemDef*>(cfg_.defaults + net->firstRecordOffset);
  ASSERT_STREQ(defs[1].name, "port");
  ASSERT_STREQ(defs[2].name, "name");
  std::swap(defs[1], defs[2]);
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nport=1234\nname=abc\n[user]\nlevel=7\n"));
  const auto r = Import();
  EXPECT_NE(r.err.find("Config File " CONFIG_MAIN_FILE " Check Success..\n"), std::string::npos) << r.err;
  EXPECT_EQ(Value(1), "1234");
  EXPECT_EQ(Value(2), "abc");
  EXPECT_EQ(Value(8), "7");
  // A port refused by its own check still rejects the file.
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nport=70000\nname=abc\n"));
  const auto refused = Import();
  EXPECT_NE(refused.err.find(CONFIG_MAIN_FILE " Check Fail..1\n"), std::string::npos) << refused.err;
  EXPECT_EQ(Value(1), "1234");
  ExpectNoMarks();
}

// The loader's import works through the builder's own mapping of the
// segments: the values land in the segments all the same, and afterwards the
// access interface uses its own mapping again (the builder's goes away).
TEST_F(ConfigImport, ImportThroughAnotherMappingLeavesTheInterfaceOnItsOwn) {
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, "[net]\nport=4321\n[user]\nlevel=3\n"));
  const auto r = orvex::test::RunChild([this] {
    const orvex::config::AttachedSegments view{cfg_.defaults, cfg_.defaultsSize, cfg_.records, kRecords};
    if (ExportSystemConfigFile(view) != 0) return 1;
    const orvex::config::AttachedSegments& after = orvex::config::Segments();
    if (after.records == nullptr || after.records == cfg_.records || after.defaultBase == cfg_.defaults) return 2;
    return strcmp(after.records[1].value, "4321") == 0 ? 0 : 3;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Value(1), "4321");
  EXPECT_EQ(Value(8), "3");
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

// ---- boot table: damaged copies and items that no longer pass --------------

// Records: 0 net, 1 port, 2 name, 3 meta, 4 filter (VT_FILE), 5 level.
orvex::test::Catalogue BootCatalogue() {
  return {
      {Header("net"), Item("port", VT_INTEGER, "80", 1, 65535), Item("name", VT_STRING, "cam", 0, 32)},
      {Header("meta"), Item("filter", VT_FILE, "", 0, 0, CONFIG_FLAG_ITEM, 0x3, 1), Item("level", VT_INTEGER, "1", 0, 9)},
  };
}

constexpr const char* kFilter = "/mnt/orvex_data/filter.txt";
constexpr const char* kGone = "/mnt/orvex_data/gone.txt";

std::string Copy(const char* port, const char* name, const char* filter, const char* level) {
  return std::string("[net]\nport=") + port + "\nname=" + name + "\n[meta]\nfilter=" + filter + "\nlevel=" + level +
         "\n";
}
std::string Sealed(const std::string& text) { return text + orvex::config::IntegrityLine(text); }

// The values of records 1, 2, 4, 5.
using Booted = std::vector<std::string>;
const Booted kBootDefaults = {"80", "cam", "", "1"};
const Booted kMainValues = {"1111", "main", kFilter, "3"};
const Booted kBackupValues = {"2222", "backup", kFilter, "4"};

enum class Fault { kEmpty, kErased, kGarbage, kCutMidLine, kOpenHeader, kByteOrderMark, kFifo, kVanishedFile };

// Puts the copy at `path` with `fault` applied to `good` (a sealed copy as
// the camera's save writes it, naming an existing filter file).
void PlantCopy(const char* path, Fault fault, const std::string& good) {
  unlink(path);
  std::string text;
  switch (fault) {
    case Fault::kEmpty:
      break;
    case Fault::kErased:
      text.assign(4096, '\xFF');
      break;
    case Fault::kGarbage: {
      unsigned seed = 42;
      for (int i = 0; i < 4096; ++i) text.push_back(static_cast<char>(rand_r(&seed) & 0xFF));
      break;
    }
    case Fault::kCutMidLine:
      text = good.substr(0, good.find("name=") + 7);
      break;
    case Fault::kOpenHeader: {
      // A hand-written copy (no integrity line): read before, the items after
      // the open header were dropped without a word.
      text = good.substr(0, good.find(";orvex-integrity"));
      text.replace(text.find("[meta]"), 6, "[meta");
      break;
    }
    case Fault::kByteOrderMark:
      text = "\xEF\xBB\xBF" + good;
      break;
    case Fault::kFifo:
      ASSERT_EQ(mkfifo(path, 0600), 0);
      return;
    case Fault::kVanishedFile: {
      std::string plain = good.substr(0, good.find(";orvex-integrity"));
      plain.replace(plain.find(kFilter), strlen(kFilter), kGone);
      text = Sealed(plain);
      break;
    }
  }
  ASSERT_TRUE(WriteFile(path, text));
}

class ConfigBootTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orvex::test::PublishConfig(BootCatalogue(), cfg_));
    pristine_.assign(cfg_.records, cfg_.records + 6);
    ASSERT_TRUE(WriteFile(kFilter, "filter rules\n"));
  }
  // A boot: the builder's defaults, then the import (which must not hang).
  orvex::test::RunResult Boot() {
    std::copy(pristine_.begin(), pristine_.end(), cfg_.records);
    return orvex::test::RunChild([] {
      alarm(30);
      return ExportSystemConfigFile();
    });
  }
  Booted Values() const {
    return {cfg_.records[1].value, cfg_.records[2].value, cfg_.records[4].value, cfg_.records[5].value};
  }
  orvex::test::PublishedConfig cfg_;
  std::vector<ConfigRecord> pristine_;
};

TEST_F(ConfigBootTable, DamagedMainCopyOrOneBadItemNeverBootsTheDefaults) {
  const std::string main = Sealed(Copy("1111", "main", kFilter, "3"));
  const std::string backup = Sealed(Copy("2222", "backup", kFilter, "4"));
  struct Case {
    const char* label;
    Fault fault;
    const char* why;        // the log line naming the fault in the main copy
    Booted bothDamaged;     // booted when the backup has the same fault
    const char* bothLine;   // the closing line then
  } cases[] = {
      {"empty", Fault::kEmpty, "Damaged: empty file, Not Used", kBootDefaults, " No available config file."},
      {"erased flash", Fault::kErased, "Damaged: erased flash (0xFF bytes only), Not Used", kBootDefaults,
       " No available config file."},
      {"binary garbage", Fault::kGarbage, "Damaged: non-text byte 0x", kBootDefaults, " No available config file."},
      {"cut mid-line", Fault::kCutMidLine, "Damaged: last line (3) has no line end", kBootDefaults,
       " No available config file."},
      {"unterminated header", Fault::kOpenHeader, "Damaged: section header without ']' in line 4", kBootDefaults,
       " No available config file."},
      {"byte-order mark", Fault::kByteOrderMark, "Damaged: UTF-8 byte-order mark", kBootDefaults,
       " No available config file."},
      {"FIFO", Fault::kFifo, "Not Read: not a regular file", kBootDefaults, " No available config file."},
      {"vanished VT_FILE target", Fault::kVanishedFile, "Error....  -43  meta filter " , {"1111", "main", "", "3"},
       "Config File " CONFIG_MAIN_FILE " Imported Item By Item: 3 Value(s) Changed, 1 Item(s) Kept Their Defaults.."},
  };
  for (const auto& c : cases) {
    for (const bool backupToo : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (backupToo ? ", backup the same" : ", backup good"));
      PlantCopy(CONFIG_MAIN_FILE, c.fault, main);
      if (backupToo) {
        PlantCopy(CONFIG_BACKUP_FILE, c.fault, backup);
      } else {
        unlink(CONFIG_BACKUP_FILE);  // may be the FIFO of the case before
        ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, backup));
      }
      const auto r = Boot();
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
      if (!backupToo) {
        EXPECT_EQ(Values(), kBackupValues) << r.err;
        EXPECT_NE(r.err.find("Config File " CONFIG_BACKUP_FILE " Check Success..\n"), std::string::npos) << r.err;
      } else {
        EXPECT_EQ(Values(), c.bothDamaged) << r.err;
        EXPECT_NE(r.err.find(c.bothLine), std::string::npos) << r.err;
      }
      for (size_t i = 0; i < 6; ++i) EXPECT_EQ(cfg_.records[i].flags & 0xFFFF0000u, 0u) << i;
    }
  }
  // The good copies themselves boot as they are.
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, main));
  const auto r = Boot();
  EXPECT_EQ(Values(), kMainValues) << r.err;
}

TEST_F(ConfigBootTable, ItemByItemImportTakesTheCopyWithFewestRefusals) {
  struct Case {
    const char* label;
    const char* marker;  // null: none (main first)
    std::string main;
    std::string backup;
    const char* chosen;
    Booted booted;
    std::vector<std::string> refusedLines;
  } cases[] = {
      {"backup refuses fewer", nullptr, Copy("99999", "main", kGone, "3"), Copy("2222", "backup", kGone, "4"),
       CONFIG_BACKUP_FILE, {"2222", "backup", "", "4"}, {"Item meta filter Refused (-43): Keeps Its Default"}},
      {"tie: the copy the marker prefers", CONFIG_BACKUP_FILE, Copy("1111", "main", kGone, "3"),
       Copy("2222", "backup", kFilter, "44"), CONFIG_BACKUP_FILE, {"2222", "backup", kFilter, "1"},
       {"Item meta level Refused (-18): Keeps Its Default"}},
      {"tie: main first without marker", nullptr, Copy("1111", "main", kGone, "3"),
       Copy("2222", "backup", kFilter, "44"), CONFIG_MAIN_FILE, {"1111", "main", "", "3"},
       {"Item meta filter Refused (-43): Keeps Its Default"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    unlink(CONFIG_BACKUP_MARKER);
    if (c.marker != nullptr) {
      ASSERT_TRUE(WriteFile(CONFIG_BACKUP_MARKER, c.marker));
    }
    ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, c.main));
    ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, c.backup));
    const auto r = Boot();
    EXPECT_EQ(Values(), c.booted) << r.err;
    EXPECT_NE(r.err.find(std::string("No Config File Passes Whole: Importing ") + c.chosen + " Item By Item"),
              std::string::npos)
        << r.err;
    for (const auto& line : c.refusedLines) EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" No available config file."), std::string::npos) << r.err;
  }
  unlink(CONFIG_BACKUP_MARKER);
}

TEST_F(ConfigBootTable, FifoMarkerDoesNotStopTheBoot) {
  ASSERT_EQ(mkfifo(CONFIG_BACKUP_MARKER, 0600), 0);
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, Sealed(Copy("1111", "main", kFilter, "3"))));
  const auto r = Boot();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Marker [" CONFIG_BACKUP_MARKER "] Not Read: not a regular file"), std::string::npos) << r.err;
  EXPECT_EQ(Values(), kMainValues) << r.err;
  unlink(CONFIG_BACKUP_MARKER);
}

}  // namespace
