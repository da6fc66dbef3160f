// simcam: --with ControlCenter,Syslog
// No other user of the camera can stall configuration changes through a
// lock: an unprivileged process (uid 65534) holds a lock or plants a FIFO,
// a link or a folder of its own at every lock and recovery path, and root's
// `orvexcfg set` after a killed holder, `orvexcfg save` and `orvexenv set`
// still finish, within their time-outs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ShmFuncState.h"
#include "orvex/ShmFunc.h"
#include "runtime/RegistryRecords.h"
#include "runtime/LockFile.h"
#include "runtime/LockRecovery.h"
#include "support/LockHolder.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using orvex::test::LockHolder;
using orvex::test::ReadFile;
using orvex::test::RunProgram;
using orvex::test::RunProgramGuarded;

namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kOldRecoveryFile = "/tmp/.orvex-lock-recovery";
constexpr const char* kBackupFolder = "/mnt/orvex_config_bk";
constexpr const char* kFirstPartition = "/dev/mtd2";
constexpr const char* kUserFolder = "/tmp/planted";
constexpr const char* kLockFileNames[] = {"recovery", "config-save", "bootenv", "holders"};

// Drops every privilege: the rest of the process is user 65534.
bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

// Holds an flock on `path` (opened read-only, created when `create`).
bool HoldFlock(const char* path, int how, bool create = false) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | (create ? O_CREAT : 0), 0666);
  return fd >= 0 && flock(fd, how | LOCK_NB) == 0;  // the descriptor stays open
}

// A folder of the user's with a FIFO at every lock file name.
bool FolderOfFifos(const char* dir) {
  if (mkdir(dir, 0777) != 0 || chmod(dir, 0777) != 0) return false;
  for (const char* name : kLockFileNames)
    if (mkfifo((std::string(dir) + "/" + name).c_str(), 0666) != 0) return false;
  return true;
}

struct Plant {
  const char* what;
  std::function<void()> prepare;  // as root, before the user plants
  std::function<bool()> plant;    // as the user; true when planted
};

void NoLockFolder() { fs::remove_all(orvex::kLockFolder); }

const std::vector<Plant>& Plants() {
  static const std::vector<Plant> plants = {
      {"shared flock on the old recovery file", [] {}, [] { return HoldFlock(kOldRecoveryFile, LOCK_SH, true); }},
      {"FIFO at the old recovery file", [] {}, [] { return mkfifo(kOldRecoveryFile, 0666) == 0; }},
      {"flock on the backup folder", [] { fs::create_directories(kBackupFolder); },
       [] { return HoldFlock(kBackupFolder, LOCK_EX); }},
      {"flock on the first partition", [] { chmod(kFirstPartition, 0666); },
       [] { return HoldFlock(kFirstPartition, LOCK_EX); }},
      {"lock folder planted as the user's folder of FIFOs", NoLockFolder,
       [] { return FolderOfFifos(orvex::kLockFolder); }},
      {"lock folder planted as a FIFO", NoLockFolder, [] { return mkfifo(orvex::kLockFolder, 0666) == 0; }},
      {"lock folder planted as a link to the user's folder", NoLockFolder,
       [] { return FolderOfFifos(kUserFolder) && symlink(kUserFolder, orvex::kLockFolder) == 0; }},
      {"lock files of root's folder opened by the user",
       [] { ASSERT_EQ(orvex::PrepareLockFolder(), 0); },
       [] {
         for (const char* name : kLockFileNames) {
           const std::string path = std::string(orvex::kLockFolder) + "/" + name;
           if (open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK, 0666) >= 0) return false;
           if (mkfifo(path.c_str(), 0666) == 0) return false;
         }
         return true;
       }},
  };
  return plants;
}

// What the plants leave behind, removed as root.
void Clear() {
  unlink(kOldRecoveryFile);
  fs::remove_all(kUserFolder);
  chmod(kFirstPartition, 0600);
  for (const auto& e : fs::directory_iterator("/tmp"))
    if (e.path().filename().string().rfind(".orvex-locks.refused.", 0) == 0) fs::remove_all(e.path());
}

class LockDenial : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
    ASSERT_EQ(ShmFunc_openSegments(), 0);
  }
};

TEST_F(LockDenial, NoUserCanStallChangesSavesOrBootEnvironmentSaves) {
  int round = 0;
  for (const Plant& p : Plants()) {
    SCOPED_TRACE(p.what);
    ++round;
    // Root's processes may take a name back between its removal and the
    // planting (ControlCenter's save of the last round's change makes the
    // lock folder again): the user then tries again, as an attacker would.
    std::unique_ptr<LockHolder> planter;
    for (int attempt = 0; attempt < 10; ++attempt) {
      p.prepare();
      planter = std::make_unique<LockHolder>([&p](const LockHolder::Ready& ready) { ready(BecomeNobody() && p.plant()); });
      if (planter->ready()) break;
      planter->Kill(true);
      Clear();
      usleep(300 * 1000);
    }
    ASSERT_TRUE(planter->ready());

    // A batch holder killed with the lock taken: the next change recovers it.
    LockHolder holder(orvex::test::OpenBatch("network", "mtu", "1280"));
    ASSERT_TRUE(holder.ready());
    holder.Kill(true);
    const std::string hostname = "round" + std::to_string(round);
    auto r = RunProgramGuarded({"orvexcfg", "-t", "10000", "set", "network.hostname=" + hostname});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ShmFunc_getConfigValue("network", "hostname", 0, nullptr), hostname);

    r = RunProgramGuarded({"orvexcfg", "-t", "10000", "save"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile("/mnt/orvex_config/sys_configv2.ini").find("hostname=" + hostname), std::string::npos);

    r = RunProgramGuarded({"orvexenv", "set", "lock_round", std::to_string(round)});
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunProgramGuarded({"orvexenv", "print", "lock_round"});
    EXPECT_EQ(r.out, "lock_round=" + std::to_string(round) + "\n") << r.err;

    // Whatever was planted, the folder in use is root's alone.
    struct stat st {};
    ASSERT_EQ(lstat(orvex::kLockFolder, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 0700) << std::oct << st.st_mode;

    planter->Kill(true);
    Clear();
  }
}

// A process of another user in root's group (the IPC objects are 0660) can
// neither record holders nor recover a dead one: it takes and gives locks as
// before, and a lock of a dead holder is busy for it, within its time-out.
TEST_F(LockDenial, ClientThatIsNotRootWorksWithoutTheLockFolder) {
  LockHolder holder(orvex::test::OpenBatch("network", "mtu", "1280"));
  ASSERT_TRUE(holder.ready());
  holder.Kill(true);
  const auto r = orvex::test::RunGuarded([] {
    if (setgroups(0, nullptr) != 0 || setresgid(0, 0, 0) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) return 10;
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 11;
    if (ShmFunc_lockConfigSettingEx(300) != -1) return 12;  // the dead holder's lock stays busy for it
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("its dead holder is not recovered"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("SEM_BUSY"), std::string::npos) << r.err;

  // Root recovers it; then the other user's client takes and gives it.
  auto root = RunProgramGuarded({"orvexcfg", "-t", "3000", "set", "network.hostname=byroot"});
  ASSERT_EQ(root.status, 0) << root.err;
  const auto again = orvex::test::RunGuarded([] {
    if (setgroups(0, nullptr) != 0 || setresgid(0, 0, 0) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) return 10;
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 11;
    if (ShmFunc_lockConfigSettingEx(3000) != 0) return 12;
    return ShmFunc_unlockConfigSetting() == 0 ? 0 : 13;
  });
  EXPECT_EQ(again.status, 0) << again.err;
}

// At boot the loader makes the folder root's alone, whatever a user put at
// its name before.
TEST(LockFolder, LoaderMakesItRootsAloneAtBoot) {
  fs::remove_all(orvex::kLockFolder);
  LockHolder planter([](const LockHolder::Ready& ready) { ready(BecomeNobody() && FolderOfFifos(orvex::kLockFolder)); });
  ASSERT_TRUE(planter.ready());
  const auto r = RunProgramGuarded({"OrvexLoader"});
  EXPECT_EQ(r.status, 1) << r.err;
  struct stat st {};
  ASSERT_EQ(lstat(orvex::kLockFolder, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 0700) << std::oct << st.st_mode;
  EXPECT_EQ(lstat((std::string(orvex::kLockFolder) + "/recovery").c_str(), &st), -1);  // nothing of the user's in it
}

// The record of the change request in flight steers every taker of the
// configuration lock: it is made by the loader and found through the registry,
// so no other user can make it first or write it.
TEST(RequestRecord, IsTheLoadersAndClosedToOtherUsers) {
  const auto r = RunProgramGuarded({"OrvexLoader"});
  ASSERT_EQ(r.status, 1) << r.err;
  ResourceRecord rec = orvex::MakeResourceRecord(RESOURCE_SHM, orvex::shmfunc::kRequestInFlightName);
  ASSERT_EQ(orvex::RegistryLookUpQuietly(&rec), 0);
  shmid_ds ds{};
  ASSERT_EQ(shmctl(static_cast<int>(rec.identifier), IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.uid, 0u);
  EXPECT_EQ(ds.shm_perm.mode & 0007, 0u) << std::oct << ds.shm_perm.mode;
  const int id = static_cast<int>(rec.identifier);
  LockHolder user([id](const LockHolder::Ready& ready) {
    ready(BecomeNobody() && shmat(id, nullptr, 0) == reinterpret_cast<void*>(-1) && errno == EACCES);
  });
  EXPECT_TRUE(user.ready()) << "another user can attach the record";
}

TEST_F(LockDenial, ControlCenterStopsOnSigtermWhileAUserHoldsTheOldSaveLock) {
  fs::create_directories(kBackupFolder);
  LockHolder planter([](const LockHolder::Ready& ready) {
    ready(BecomeNobody() && HoldFlock(kBackupFolder, LOCK_EX) && HoldFlock(kOldRecoveryFile, LOCK_SH, true));
  });
  ASSERT_TRUE(planter.ready());
  const pid_t cc = orvex::test::RegisteredPid("ControlCenter");
  ASSERT_GT(cc, 0);

  // The change is applied and ControlCenter saves it shortly after.
  const auto r = RunProgramGuarded({"orvexcfg", "-t", "3000", "set", "network.hostname=beforestop"});
  ASSERT_EQ(r.status, 0) << r.err;
  kill(cc, SIGTERM);
  bool gone = false;
  for (int i = 0; i < 3000 && !gone; ++i) {
    gone = orvex::ProcessGone(cc);
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "ControlCenter did not stop on SIGTERM";
  EXPECT_NE(ReadFile("/mnt/orvex_config/sys_configv2.ini").find("hostname=beforestop"), std::string::npos);
}

}  // namespace
