// simcam: --with ControlCenter,Syslog
// The stored configuration from the outside: ControlCenter saving after the
// batches it applies (close batches in one save), orvexcfg save, export and
// import, against the small database of cfgtestdb.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ConfigFileCheck.h"
#include "config/ConfigImport.h"
#include "orvex/ShmFunc.h"
#include "orvex/StoredConfig.h"
#include "support/Orvexcfg.h"
#include "support/Process.h"

using orvex::test::Cfg;
using orvex::test::Get;
using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kSaves = "/tmp/simcam/ControlCenter.saves";
constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";
constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";

// A copy as the save writes it: the text and its integrity line.
std::string Sealed(const std::string& text) { return text + orvex::config::IntegrityLine(text); }

size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

// The saves file once it holds `n` lines (up to about five seconds).
std::string Saves(size_t n) {
  std::string s;
  for (int i = 0; i < 500 && Lines(s = ReadFile(kSaves)) < n; ++i) usleep(10000);
  return s;
}

// Batches handed to ControlCenter one right after the other, from one process.
int Batches(const std::vector<std::pair<std::string, std::string>>& items) {
  return RunChild([&items] {
           if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 1;
           int failed = 0;
           for (const auto& [item, value] : items) {
             if (ShmFunc_lockConfigSettingEx(3000) != 0) return 2;
             failed |= ShmFunc_setConfigValue("network", item.c_str(), value.c_str(), 0) != 0;
             failed |= ShmFunc_startProcess() != 0;
           }
           ShmFunc_endConfigShareMemory();
           return failed;
         })
      .status;
}

class StoreTools : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
  }
};

TEST_F(StoreTools, ControlCenterSavesAppliedBatchesOnceForCloseBatches) {
  ASSERT_EQ(Batches({{"mtu", "1400"}, {"hostname", "hall-c"}}), 0);
  const std::string saves = Saves(1);
  EXPECT_EQ(saves.rfind("batches=2 result=0 us=", 0), 0u) << saves;
  EXPECT_EQ(Lines(saves), 1u) << saves;
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE), Sealed("[network]\nmtu=1400\nhostname=hall-c\n"));
  EXPECT_EQ(ReadFile(CONFIG_BACKUP_FILE), ReadFile(CONFIG_MAIN_FILE));
  EXPECT_EQ(ReadFile(CONFIG_BACKUP_MARKER), CONFIG_MAIN_FILE);

  // A batch ControlCenter refuses changes nothing and is not saved; the
  // next good one is.
  ASSERT_TRUE(WriteFile(kControl, "result -5\nonce\n"));
  EXPECT_NE(Batches({{"mtu", "1300"}}), 0);
  ASSERT_EQ(Batches({{"mtu", "1200"}}), 0);
  const std::string after = Saves(2);
  ASSERT_EQ(Lines(after), 2u) << after;
  EXPECT_NE(after.find("\nbatches=1 result=0 "), std::string::npos) << after;
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE), Sealed("[network]\nmtu=1200\nhostname=hall-c\n"));
}

// A save that fails keeps its batches and is tried again until the values
// are on flash; meanwhile the saves file says they are not.
TEST_F(StoreTools, FailedSaveIsRetriedUntilTheValuesAreOnFlash) {
  ASSERT_TRUE(WriteFile(kControl, "save-fail\n"));
  ASSERT_EQ(Cfg({"set", "network.hostname=north-gate"}).status, 0);
  const std::string failed = Saves(2);
  ASSERT_EQ(Lines(failed), 2u) << failed;  // the first try and one retry
  EXPECT_EQ(failed.rfind("batches=1 result=-1 ", 0), 0u) << failed;
  size_t notOnFlash = 0;
  for (size_t at = 0; (at = failed.find("not-on-flash retry-ms=", at)) != std::string::npos; ++at)
    ++notOnFlash;
  EXPECT_EQ(notOnFlash, 2u) << failed;
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE).find("north-gate"), std::string::npos);

  // The cause passes: the next retry saves the batch.
  ASSERT_EQ(unlink(kControl), 0);
  std::string saves;
  for (int i = 0; i < 3000 && (saves = ReadFile(kSaves)).find(" result=0 ") == std::string::npos; ++i)
    usleep(10000);
  EXPECT_NE(saves.find("\nbatches=1 result=0 "), std::string::npos) << saves;
  EXPECT_NE(ReadFile(CONFIG_MAIN_FILE).find("hostname=north-gate\n"), std::string::npos);
  EXPECT_NE(ReadFile(CONFIG_BACKUP_FILE).find("hostname=north-gate\n"), std::string::npos);
}

TEST_F(StoreTools, SaveNowWritesTheCurrentConfiguration) {
  ASSERT_EQ(Cfg({"set", "network.hostname=dock-4"}).status, 0);
  Saves(1);
  unlink(CONFIG_MAIN_FILE);
  unlink(CONFIG_BACKUP_FILE);
  unlink(CONFIG_BACKUP_MARKER);
  const auto r = Cfg({"save"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE), Sealed("[network]\nhostname=dock-4\n"));
  EXPECT_EQ(ReadFile(CONFIG_BACKUP_FILE), Sealed("[network]\nhostname=dock-4\n"));
  EXPECT_EQ(Cfg({"save", "extra"}).status, 2);
}

// Which copy the next boot tries first, as programs outside the loader ask
// for it: the backup only when the marker names another file than the main
// copy.
TEST_F(StoreTools, BackupFirstFollowsTheMarker) {
  struct Case {
    const char* marker;  // null: no marker
    int backupFirst;
  };
  const Case cases[] = {
      {nullptr, 0},
      {CONFIG_MAIN_FILE, 0},
      {CONFIG_MAIN_FILE "\n", 0},
      {CONFIG_BACKUP_FILE, 1},
      {"", 0},
      {"/somewhere/else.ini", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker != nullptr ? c.marker : "(no marker)");
    unlink(CONFIG_BACKUP_MARKER);
    if (c.marker != nullptr) {
      ASSERT_TRUE(WriteFile(CONFIG_BACKUP_MARKER, c.marker));
    }
    EXPECT_EQ(StoredConfig_BackupFirst(), c.backupFirst);
  }
  unlink(CONFIG_BACKUP_MARKER);
}

TEST_F(StoreTools, ExportMasksSecretsUnlessPrivilegedAndLeavesStatusOut) {
  const std::string network = "[network]\nipaddress=192.168.0.100\nmtu=1500\nhostname=camera\n";
  const auto masked = Cfg({"export"});
  EXPECT_EQ(masked.status, 0) << masked.err;
  // The first line names the camera (this database has no system.macaddress).
  EXPECT_EQ(masked.out, "; orvexcfg export\n" + network + "[account]\n;adminpass=***\n;token=***\n;localpass=***\n");
  const auto full = Cfg({"--privileged", "export"});
  EXPECT_EQ(full.out,
            "; orvexcfg export\n" + network + "[account]\nadminpass=Adm1nSecret\ntoken=TokenSecret\nlocalpass=LocalSecret\n");

  ASSERT_EQ(Cfg({"export", "/tmp/exported.ini"}).status, 0);
  EXPECT_EQ(ReadFile("/tmp/exported.ini"), masked.out);
  // The masked text imports again without touching anything.
  const auto again = Cfg({"import", "/tmp/exported.ini"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("0 value(s) changed"), std::string::npos) << again.out;
  EXPECT_EQ(Cfg({"-p", "get", "account.adminpass"}).status, 0);
}

TEST_F(StoreTools, ImportIsAllOrNothingAndNamesEveryRefusedItem) {
  struct Case {
    const char* label;
    std::string file;
    std::vector<std::string> refused;  // "item: error text"
  } cases[] = {
      {"value out of range", "[network]\nhostname=yard\nmtu=99\n",
       {"network.mtu: " + std::string(ShmFunc_getErrorString(SHMFUNC_INVALID_INTEGER))}},
      {"unknown item and bad address", "[network]\nipaddress=300.1.1.1\nhostname=yard\n[nosuch]\nx=1\n",
       {"network.ipaddress: ", "nosuch.x: " + std::string(ShmFunc_getErrorString(SHMFUNC_ITEM_NOT_EXIST))}},
      {"status item", "[network]\nhostname=yard\n[status]\nuptime=5\n",
       {"status.uptime: " + std::string(ShmFunc_getErrorString(SHMFUNC_READ_ONLY))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteFile("/tmp/in.ini", c.file));
    const auto r = Cfg({"import", "/tmp/in.ini"});
    EXPECT_EQ(r.status, 1);
    for (const auto& line : c.refused) EXPECT_NE(r.err.find("orvexcfg: " + line), std::string::npos) << r.err;
    EXPECT_EQ(Get("network.hostname"), "camera");
  }
  EXPECT_EQ(ReadFile(kRequests), "");  // nothing reached ControlCenter

  ASSERT_TRUE(WriteFile("/tmp/in.ini", "[network]\nhostname=yard\nmtu=1280\nipaddress=192.168.0.100\n"));
  const auto ok = Cfg({"import", "/tmp/in.ini"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("2 value(s) changed, 1 unchanged"), std::string::npos) << ok.out;
  EXPECT_EQ(Get("network.hostname"), "yard");
  EXPECT_EQ(Get("network.mtu"), "1280");
  const std::string requests = ReadFile(kRequests);
  EXPECT_EQ(Lines(requests), 1u) << requests;  // one batch
  EXPECT_NE(requests.find("applied=network.mtu,network.hostname"), std::string::npos) << requests;

  EXPECT_EQ(Cfg({"import"}).status, 2);
  EXPECT_EQ(Cfg({"import", "/tmp/no-such-file.ini"}).status, 1);
}

// Each of these once blocked (FIFO), never ended or ended with "0 value(s)
// changed" and exit 0 (/dev/zero, an empty file, text without an item).
TEST_F(StoreTools, ImportOfAFileThatHoldsNoConfigurationFailsAtOnce) {
  ASSERT_EQ(mkfifo("/tmp/in.fifo", 0600), 0);
  ASSERT_TRUE(WriteFile("/tmp/empty.ini", ""));
  ASSERT_TRUE(WriteFile("/tmp/junk.ini", "just some words\nwithout any section\n"));
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"/dev/zero", "orvexcfg: cannot read /dev/zero: not a regular file\n"},
      {"/tmp/in.fifo", "orvexcfg: cannot read /tmp/in.fifo: not a regular file\n"},
      {"/tmp", "orvexcfg: cannot read /tmp: not a regular file\n"},
      {"/tmp/empty.ini", "orvexcfg: /tmp/empty.ini holds no configuration item, nothing imported\n"},
      {"/tmp/junk.ini", "orvexcfg: /tmp/junk.ini holds no configuration item, nothing imported\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto r = orvex::test::RunProgram({"orvexcfg", "import", c.file}, 30);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("value(s) changed"), std::string::npos) << r.out;
  }
  EXPECT_EQ(ReadFile(kRequests), "");  // nothing reached ControlCenter
  unlink("/tmp/in.fifo");
}

}  // namespace
