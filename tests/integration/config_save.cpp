// Saving the configuration to flash: what the files hold, what is refused,
// and a save cut short at every step of its writes followed by a boot, which
// must find the old configuration or the new one, never a mix and never the
// defaults.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigFileCheck.h"
#include "config/ConfigImport.h"
#include "config/ConfigSave.h"
#include "orvex/ConfigSave.h"
#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"
#include "runtime/LockFile.h"
#include "support/ConfigRegistry.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;
using orvex::test::ReadFile;
using orvex::test::RunChild;

constexpr int kCutStatus = 77;

// Records: 0 net, 1 port, 2 name, 3 status, 4 serial, 5 user, 6 level, 7 password,
// 8 meta, 9 filter (VT_FILE), 10 host (VT_STRING of the character set "BasicString").
constexpr size_t kRecords = 11;
constexpr int32_t kBasicStringId = 13398;  // the first variable published
const std::vector<std::pair<size_t, std::string>> kSavedItems = {{1, "net.port"}, {2, "net.name"}, {6, "user.level"},
                                                                 {7, "user.password"}};

ConfigItemDef HostItem();

orvex::test::Catalogue SaveCatalogue() {
  return {
      {Header("net"), Item("port", VT_INTEGER, "80", 1, 65535), Item("name", VT_STRING, "cam", 0, 32),
       Item("status", VT_STRING, "idle", 0, 32, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS),
       Item("serial", VT_STRING, "SN1", 0, 32, CONFIG_FLAG_ITEM | CONFIG_FLAG_FIXED)},
      {Header("user"), Item("level", VT_INTEGER, "1", 0, 9), Item("password", VT_PASSWORD, "admin", 0, 16)},
      {Header("meta"), Item("filter", VT_FILE, "", 0, 0, CONFIG_FLAG_ITEM, 0x3, 1), HostItem()},
  };
}

ConfigItemDef HostItem() {
  ConfigItemDef d = Item("host", VT_STRING, "cam", 0, 32);
  d.params[2] = kBasicStringId;
  return d;
}

// A copy as the save writes it: the text and its integrity line.
std::string Sealed(const std::string& text) { return text + orvex::config::IntegrityLine(text); }

// A configuration: record index -> value; records not named hold defaults.
using Config = std::map<size_t, std::string>;
const Config kDefaults = {{1, "80"}, {2, "cam"}, {6, "1"}, {7, "admin"}};
// Each differs from the others in every saved item; B sets level back to its
// default, C sets name back to its default, so a mix would show.
const Config kA = {{1, "1111"}, {2, "alpha"}, {6, "2"}, {7, "pw-a"}};
const Config kB = {{1, "2222"}, {2, "beta"}, {6, "1"}, {7, "pw-b"}};
const Config kC = {{1, "3333"}, {2, "cam"}, {6, "3"}, {7, "pw-c"}};

const char* const kFiles[] = {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE, CONFIG_BACKUP_MARKER};

int g_cutAt = 0;
void CutHook(int step, const char*) {
  if (step == g_cutAt) _exit(kCutStatus);
}

class ConfigSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orvex::test::PublishConfig(SaveCatalogue(), cfg_));
    pristine_.assign(cfg_.records, cfg_.records + kRecords + 1);
  }

  // The segment as the builder leaves it, then `c` as current values.
  void SetCurrent(const Config& c) {
    std::copy(pristine_.begin(), pristine_.end(), cfg_.records);
    for (const auto& [i, v] : c) {
      memset(cfg_.records[i].value, 0, sizeof cfg_.records[i].value);
      memcpy(cfg_.records[i].value, v.data(), v.size());
    }
  }

  Config Current() const {
    Config c;
    for (const auto& [i, name] : kSavedItems) c[i] = cfg_.records[i].value;
    return c;
  }

  // Saves `c` in a child; with cutAt > 0 the child dies after that step.
  // Returns the child's status (kCutStatus when cut).
  int Save(const Config& c, int cutAt = 0) {
    SetCurrent(c);
    const auto r = RunChild([cutAt] {
      g_cutAt = cutAt;
      orvex::config::SetSaveStepHook(cutAt > 0 ? CutHook : nullptr);
      return -ShmFunc_saveConfigFile(1);
    });
    EXPECT_TRUE(r.status == 0 || r.status == kCutStatus) << r.status << r.err;
    return r.status;
  }

  // A boot: defaults, then the import of the stored files.
  Config Boot() {
    SetCurrent({});
    const auto r = RunChild([] { return ExportSystemConfigFile(); });
    EXPECT_EQ(r.status, 0) << r.err;
    return Current();
  }

  struct Files {
    std::map<std::string, std::string> content;  // absent files are missing
  };
  static Files Take() {
    Files f;
    for (const char* p : kFiles) {
      if (access(p, F_OK) == 0) f.content[p] = ReadFile(p);
    }
    return f;
  }
  static void Restore(const Files& f) {
    for (const char* p : kFiles) {
      unlink(p);
      unlink((std::string(p) + ".tmp").c_str());
      const auto it = f.content.find(p);
      if (it != f.content.end()) {
        ASSERT_TRUE(orvex::test::WriteFile(p, it->second));
      }
    }
  }

  // Cuts the save of `next` after each step in turn, each time from the
  // files `start`; after each cut a boot must give `old` or `next`. Returns
  // the configuration booted per cut (the last one after a finished save).
  std::vector<Config> CutEverywhere(const Files& start, const Config& old, const Config& next) {
    std::vector<Config> seen;
    for (int cut = 1; cut < 100; ++cut) {
      Restore(start);
      const int status = Save(next, cut);
      const Config booted = Boot();
      EXPECT_TRUE(booted == old || booted == next) << "cut after step " << cut << ": " << Show(booted);
      seen.push_back(booted);
      if (status == 0) break;  // the save ran to its end before the cut
    }
    return seen;
  }

  static std::string Show(const Config& c) {
    std::string s;
    for (const auto& [i, v] : c) s += v + " ";
    return s;
  }

  orvex::test::PublishedConfig cfg_;
  std::vector<ConfigRecord> pristine_;
};

TEST_F(ConfigSave, WritesOnlyChangedImportableValuesAndTheMarkerNamesTheMainCopy) {
  Config c = kA;
  c[3] = "busy";   // status item: boot ignores it, so it is not stored
  c[4] = "SN9";    // fixed item: the same
  c[6] = "1";      // back at its default: not stored
  ASSERT_EQ(Save(c), 0);
  const std::string expected = Sealed("[net]\nport=1111\nname=alpha\n[user]\npassword=pw-a\n");
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE), expected);
  EXPECT_EQ(ReadFile(CONFIG_BACKUP_FILE), expected);
  EXPECT_EQ(ReadFile(CONFIG_BACKUP_MARKER), CONFIG_MAIN_FILE);
  EXPECT_NE(access(CONFIG_MAIN_FILE ".tmp", F_OK), 0);
  Config booted = Boot();
  EXPECT_EQ(booted, (Config{{1, "1111"}, {2, "alpha"}, {6, "1"}, {7, "pw-a"}}));

  // All defaults: copies of no item, which boot accepts (defaults stay).
  ASSERT_EQ(Save({}), 0);
  EXPECT_EQ(ReadFile(CONFIG_MAIN_FILE), Sealed(""));
  EXPECT_EQ(Boot(), kDefaults);
}

TEST_F(ConfigSave, UnchangedConfigurationWritesNothing) {
  ASSERT_EQ(Save(kA), 0);
  // A save with the same values reaches no write step at all.
  EXPECT_EQ(Save(kA, 1), 0);
  // A changed value does.
  EXPECT_EQ(Save(kB, 1), kCutStatus);
}

// A value that fails its check now (the cause lies outside it: its file
// vanished, a site variable list narrowed its character set, or it would not
// parse back) leaves its item out of the save; everything else is saved and
// the result counts the items left out. Such a value once failed every save.
TEST_F(ConfigSave, ItemsWhoseValuesFailTheirChecksNowAreLeftOutAndTheRestIsSaved) {
  // "BasicString" narrowed to lower-case letters by a site variable list.
  ASSERT_TRUE(orvex::test::WriteFile("/userdisk/VariableList.ini",
                                     "[BasicString]\nType=VT_STRING\nContent=abcdefghijklmnopqrstuvwxyz\n"));
  const char kWide[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  ASSERT_EQ(VariableListLib_InsertVariable("BasicString", VT_STRING, sizeof kWide, 1, kWide), 0);
  ASSERT_EQ(VariableListLib_CreateShm(), 0);

  ASSERT_EQ(Save(kA), 0);
  struct Case {
    const char* label;
    size_t record;
    std::string value;
    const char* item;
    int error;
  } cases[] = {
      {"VT_FILE target vanished", 9, "/mnt/orvex_data/vanished.txt", "meta.filter", SHMFUNC_FILE_NOT_EXIST},
      {"character set narrowed", 10, "Hall7", "meta.host", SHMFUNC_INVALID_STRING},
      {"out of range", 1, "70000", "net.port", SHMFUNC_INVALID_INTEGER},
      {"line break: would not parse back", 2, "two\nlines", "net.name", SHMFUNC_INVALID_STRING},
      {"longer than a value may be", 2, std::string(120, 'n'), "net.name", SHMFUNC_INVALID_LENGTH},
      {"secret that fails", 7, "pw with\nbreak", "user.password", SHMFUNC_INVALID_STRING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Config bad = kB;
    bad[c.record] = c.value;
    SetCurrent(bad);
    const auto r = RunChild([] { return ShmFunc_saveConfigFile(1); });
    EXPECT_EQ(r.status, 1) << r.err;  // one item left out
    EXPECT_NE(r.err.find(std::string(c.item) + ": value fails its check now (" + std::to_string(c.error) +
                         "), left out of the saved configuration\n"),
              std::string::npos)
        << r.err;
    if (c.record == 7) {
      EXPECT_EQ(r.err.find("pw with"), std::string::npos) << r.err;  // never a secret
    }
    // Everything else of B is saved and boots; the item left out boots on
    // its default.
    Config expected = kB;
    if (expected.count(c.record) != 0) expected[c.record] = kDefaults.at(c.record);
    EXPECT_EQ(Boot(), expected);
    EXPECT_EQ(ReadFile(CONFIG_BACKUP_FILE), ReadFile(CONFIG_MAIN_FILE));
  }
  // A valid value of the narrowed set is saved as usual.
  Config good = kB;
  good[10] = "hall";
  SetCurrent(good);
  EXPECT_EQ(RunChild([] { return ShmFunc_saveConfigFile(1); }).status, 0);
  EXPECT_NE(ReadFile(CONFIG_MAIN_FILE).find("\n[meta]\nhost=hall\n"), std::string::npos);
}

// The copies hold every password: 0600, also from a temporary file left by an
// earlier save and over copies written 0644 by older firmware (then even a
// save with nothing new puts them right). The marker holds a path: 0644.
TEST_F(ConfigSave, CopiesAreWrittenForTheOwnerAlone) {
  auto mode = [](const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  ASSERT_EQ(Save(kA, 1), kCutStatus);  // cut with the first temporary file half written
  EXPECT_EQ(mode(CONFIG_BACKUP_FILE ".tmp"), 0600);
  ASSERT_EQ(chmod(CONFIG_BACKUP_FILE ".tmp", 0666), 0);  // a leftover, wider
  ASSERT_EQ(Save(kA), 0);
  EXPECT_EQ(mode(CONFIG_MAIN_FILE), 0600);
  EXPECT_EQ(mode(CONFIG_BACKUP_FILE), 0600);
  EXPECT_EQ(mode(CONFIG_BACKUP_MARKER), 0644);

  ASSERT_EQ(chmod(CONFIG_MAIN_FILE, 0644), 0);
  ASSERT_EQ(chmod(CONFIG_BACKUP_FILE, 0644), 0);
  ASSERT_EQ(Save(kA), 0);
  EXPECT_EQ(mode(CONFIG_MAIN_FILE), 0600);
  EXPECT_EQ(mode(CONFIG_BACKUP_FILE), 0600);
  EXPECT_EQ(Boot(), kA);
}

// Whatever stands at a copy's temporary name (a link to another file, a file
// of another user) is never written through: the link's target keeps its
// content, and the copies come out root's, 0600, with the saved values.
TEST_F(ConfigSave, PlantedTemporaryFilesAreNeverWrittenThrough) {
  const std::string victim = "/tmp/victim";
  struct Plant {
    const char* what;
    std::function<bool(const std::string&)> plant;
  };
  const Plant plants[] = {
      {"link", [&](const std::string& at) { return symlink(victim.c_str(), at.c_str()) == 0; }},
      {"other user's file",
       [](const std::string& at) {
         return orvex::test::WriteFile(at, "planted") && chown(at.c_str(), 65534, 65534) == 0 &&
                chmod(at.c_str(), 0666) == 0;
       }},
  };
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(orvex::test::WriteFile(victim, "victim"));
    for (const char* f : {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE}) {
      const std::string tmp = std::string(f) + ".tmp";
      unlink(tmp.c_str());
      ASSERT_TRUE(p.plant(tmp));
    }
    ASSERT_EQ(Save(kA), 0);
    EXPECT_EQ(ReadFile(victim.c_str()), "victim");
    for (const char* f : {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE}) {
      struct stat st {};
      ASSERT_EQ(lstat(f, &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 0600) << f << std::oct
                                                                                          << " " << st.st_mode;
    }
    EXPECT_EQ(Boot(), kA);
    Restore(Files{});
  }
}

TEST_F(ConfigSave, CutAtEveryStepBootsTheOldOrTheNewConfiguration) {
  struct Case {
    const char* label;
    bool fromSaved;  // files of a finished save of A; else no files yet
    Config old;
  } cases[] = {{"over a finished save", true, kA}, {"first save ever", false, kDefaults}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Restore({});
    if (c.fromSaved) {
      ASSERT_EQ(Save(kA), 0);
    }
    const Files start = Take();
    const auto seen = CutEverywhere(start, c.old, kB);
    ASSERT_GE(seen.size(), 16u);  // four files, five steps each, the marker twice
    EXPECT_EQ(seen.front(), c.old);
    EXPECT_EQ(seen.back(), kB);
    // Once boot sees the new configuration it keeps seeing it.
    bool switched = false;
    for (const Config& s : seen) {
      if (switched) {
        EXPECT_EQ(s, kB);
      }
      switched = switched || s == kB;
    }
  }
}

TEST_F(ConfigSave, SaveCutAfterASaveCutShortStillBootsALastConfiguration) {
  // A finished save of A, a save of B cut after step i, a save of C cut after
  // step j: boot sees what it saw after the first cut, or C.
  ASSERT_EQ(Save(kA), 0);
  const Files afterA = Take();
  for (int i = 1; i < 100; ++i) {
    Restore(afterA);
    const int first = Save(kB, i);
    const Config committed = Boot();
    ASSERT_TRUE(committed == kA || committed == kB) << i;
    const Files afterB = Take();
    for (int j = 1; j < 100; ++j) {
      Restore(afterB);
      const int second = Save(kC, j);
      const Config booted = Boot();
      EXPECT_TRUE(booted == committed || booted == kC)
          << "B cut after " << i << ", C cut after " << j << ": " << Show(booted);
      if (second == 0) break;
    }
    if (first == 0) break;
  }
}

TEST_F(ConfigSave, WithoutTheCallersLockTheSaveTakesAndReleasesTheConfigurationLock) {
  const int sem = static_cast<int>(cfg_.lock.identifier);
  auto saveUnlocked = [] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 100;
    const int rc = ShmFunc_saveConfigFile(0);
    ShmFunc_endConfigShareMemory();
    return -rc;
  };
  SetCurrent(kA);
  auto r = RunChild(saveUnlocked);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(semctl(sem, 0, GETVAL), 1);
  EXPECT_EQ(Boot(), kA);

  // Held by someone else: the save gives up after its wait and writes nothing.
  ASSERT_EQ(SetSemVal(sem, 0, 0), 0);
  SetCurrent(kB);
  r = RunChild(saveUnlocked);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(semctl(sem, 0, GETVAL), 0);
  EXPECT_EQ(Boot(), kA);
  SetSemVal(sem, 0, 1);
}

TEST_F(ConfigSave, ASaverWaitingForAnotherSavesTheValuesOfWhenItGotItsTurn) {
  // Another saver is busy (holds the savers' lock); a second save starts
  // with B current, the values become C before the first one finishes: the
  // second save must store C, not the B it could have read while waiting.
  const int lock = orvex::TakeLockFile("config-save", 0);
  ASSERT_GE(lock, 0);
  SetCurrent(kB);
  const pid_t saver = fork();
  if (saver == 0) {
    close(lock);  // the lock stays this process's
    _exit(-ShmFunc_saveConfigFile(1));
  }
  usleep(200 * 1000);  // let it reach the lock (the check holds however long it takes)
  for (const auto& [i, v] : kC) {
    memset(cfg_.records[i].value, 0, sizeof cfg_.records[i].value);
    memcpy(cfg_.records[i].value, v.data(), v.size());
  }
  close(lock);
  int st = 0;
  waitpid(saver, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(Boot(), kC);
}

TEST_F(ConfigSave, LeftoverTemporaryFilesDoNotDisturbTheNextSave) {
  ASSERT_EQ(Save(kA, 2), kCutStatus);  // dies with a temporary file written
  ASSERT_EQ(Save(kB), 0);
  EXPECT_EQ(Boot(), kB);
  EXPECT_NE(access(CONFIG_BACKUP_FILE ".tmp", F_OK), 0);
}

}  // namespace
