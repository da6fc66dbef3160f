// simcam: --with ControlCenter,Syslog
// Locks whose holder was killed: the configuration lock, the registry's
// key-2000 lock and the log lock are given back to the next process that
// waits for them; a lock held by a living process never is.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <cstring>
#include <fstream>
#include <string>

#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShmFunc.h"
#include "orvex/SysLogLib.h"
#include "platform/SysLogLibState.h"
#include "runtime/LockFile.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"
#include "support/LockHolder.h"
#include "support/Process.h"

using orvex::test::LockHolder;
using orvex::test::ReadFile;
using orvex::test::RunGuarded;
using orvex::test::RunProgram;
using orvex::test::RunProgramGuarded;
using orvex::test::SemValue;

namespace {

constexpr const char* kRecords = "/tmp/simcam/Syslog.records";
constexpr uint32_t kMarks = 0xFFFF0000u;

// Identifier of a named semaphore set, looked up through the registry.
int NamedSem(const char* name) {
  TaskRecord me = orvex::MakeTaskRecord("LockRecoveryTest");
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SEM, name);
  return ResourceManagerLib_Get(&me, &r) > 0 ? static_cast<int>(r.identifier) : -1;
}

int RegistrySem() { return semget(REGISTRY_SEM_KEY, 1, 0); }

// The change marks of network.mtu and of its section header.
uint32_t MtuMarks() {
  const ConfigRecord* item = ShmFunc_getIniElement("network", "mtu");
  const ConfigRecord* header = ShmFunc_getIniElement("network", nullptr);
  if (item == nullptr || header == nullptr) return 0xFFFFFFFFu;
  return (item->flags | header->flags) & kMarks;
}

// The Syslog records once one of them contains `text` (gives up after about
// five seconds and returns what is there).
std::string RecordsWith(const std::string& text) {
  std::string s;
  for (int i = 0; i < 500; ++i) {
    s = ReadFile(kRecords);
    if (s.find(text) != std::string::npos) break;
    usleep(10000);
  }
  return s;
}

// A batch left open: the configuration lock taken and network.mtu marked.
const auto OpenBatch = orvex::test::OpenBatch("network", "mtu", "1280");

// A poster in the middle of posting: SysLogControlSem taken, as by any
// process of the camera.
void HoldLogLock(const LockHolder::Ready& ready) {
  ready(SysLogLib_Initial() == 0 &&
        P_Sem(static_cast<int>(orvex::syslog::GetResources().controlSem.identifier), 0) == 0);
}

class LockRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
    ASSERT_EQ(ShmFunc_openSegments(), 0);
    configLock_ = NamedSem(SEM_SYSTEM_CONFIG_NAME);
    ASSERT_GE(configLock_, 0);
  }
  int configLock_ = -1;
};

TEST_F(LockRecovery, DeadBatchHolderIsRecoveredWithinTheLockTimeOutAndItsMarksCleared) {
  // The holder's parent may reap it at once or leave it a zombie for a while:
  // both have ended and hold nothing any more.
  for (const bool reaped : {true, false}) {
    SCOPED_TRACE(reaped ? "reaped" : "zombie");
    LockHolder holder(OpenBatch);
    ASSERT_TRUE(holder.ready());
    ASSERT_NE(MtuMarks(), 0u);
    holder.Kill(reaped);
    ASSERT_EQ(SemValue(configLock_), 0);

    const auto r = RunGuarded([] {
      if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
      if (ShmFunc_lockConfigSettingEx(1000) != 0) return 11;
      const int marks = MtuMarks() == 0 ? 0 : 12;
      ShmFunc_unlockConfigSetting();
      ShmFunc_endConfigShareMemory();
      return marks;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Lock SEM_SYSTEM_CONFIG was held by process " + std::to_string(holder.pid()) +
                         ", which has died: given back"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("SEM_BUSY"), std::string::npos) << r.err;
    EXPECT_EQ(SemValue(configLock_), 1);
    EXPECT_EQ(MtuMarks(), 0u);
    EXPECT_STREQ(ShmFunc_getConfigValue("network", "mtu", 0, nullptr),
                 "1500");  // the dead batch is not applied
  }
}

TEST_F(LockRecovery, UnlimitedWaitOfTheToolRecoversADeadHolder) {
  LockHolder holder(OpenBatch);
  ASSERT_TRUE(holder.ready());
  holder.Kill(true);
  const auto r = RunProgramGuarded({"orvexcfg", "-t", "0", "set", "network.hostname=after"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_STREQ(ShmFunc_getConfigValue("network", "hostname", 0, nullptr), "after");
  EXPECT_STREQ(ShmFunc_getConfigValue("network", "mtu", 0, nullptr), "1500");
  EXPECT_EQ(SemValue(configLock_), 1);
}

TEST_F(LockRecovery, LockOfALivingHolderIsNeverTakenAway) {
  // Running, and stopped (a stopped process lives and may go on).
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "running");
    LockHolder holder(OpenBatch);
    ASSERT_TRUE(holder.ready());
    if (stopped) kill(holder.pid(), SIGSTOP);
    const auto r = RunGuarded([] {
      if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
      return ShmFunc_lockConfigSettingEx(300) == -1 ? 0 : 11;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("SEM_BUSY"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("given back"), std::string::npos) << r.err;
    EXPECT_EQ(SemValue(configLock_), 0);
    EXPECT_NE(MtuMarks(), 0u);  // the living batch keeps its marks
    holder.Kill(true);
    // Let the next round start from a free lock.
    const auto next = RunGuarded([] {
      return ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_lockConfigSettingEx(1000) == 0 &&
                     ShmFunc_unlockConfigSetting() == 0
                 ? 0
                 : 1;
    });
    ASSERT_EQ(next.status, 0) << next.err;
  }
}

// The creation callback runs while the registry lock is held: a process
// killed there dies in the middle of its registry exchange.
LockHolder::Ready* g_creationReady = nullptr;

TEST_F(LockRecovery, RegistryClientKilledInsideAnExchangeDoesNotHangLaterClients) {
  LockHolder holder([](const LockHolder::Ready& ready) {
    g_creationReady = const_cast<LockHolder::Ready*>(&ready);
    TaskRecord me = orvex::MakeTaskRecord("DyingClient");
    ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SEM, "DyingClientSem", 1);
    ResourceManagerLib_Create(
        &me, &r,
        [](ResourceRecord*, void*) {
          (*g_creationReady)(true);
          for (;;) pause();
          return 0;
        },
        nullptr);
    ready(false);
  });
  ASSERT_TRUE(holder.ready());
  ASSERT_EQ(SemValue(RegistrySem()), 0);
  holder.Kill(true);

  const auto r = RunGuarded([] {
    TaskRecord cc = orvex::MakeTaskRecord("ControlCenter");
    if (ResourceManagerLib_GetTaskInfo("LockRecoveryTest", &cc) != 0) return 10;
    return cc.taskNumber != 0 ? 0 : 11;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Lock registry (key 2000) was held by process " + std::to_string(holder.pid())),
            std::string::npos)
      << r.err;
  EXPECT_EQ(SemValue(RegistrySem()), 1);
}

TEST_F(LockRecovery, PosterKilledHoldingTheLogLockBlocksNeitherLoggingNorChanges) {
  LockHolder holder(HoldLogLock);
  ASSERT_TRUE(holder.ready());
  holder.Kill(true);

  const auto r = RunGuarded([] {
    if (SysLogLib_SendLog("test", "dead poster", nullptr, 7, 22, "Posted after the dead poster.") != 0)
      return 10;
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 11;
    if (ShmFunc_lockConfigSettingEx(1000) != 0) return 12;
    if (ShmFunc_setConfigValue("network", "mtu", "1280", 0) != 0) return 13;
    return ShmFunc_startProcess() == 0 ? 0 : 14;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Lock SysLogControlSem was held by process " + std::to_string(holder.pid())),
            std::string::npos)
      << r.err;
  EXPECT_STREQ(ShmFunc_getConfigValue("network", "mtu", 0, nullptr), "1280");
  const std::string records = RecordsWith("Configuration change success.");
  EXPECT_NE(records.find("Posted after the dead poster."), std::string::npos) << records;
  EXPECT_NE(records.find("Configuration change success."), std::string::npos) << records;
}

TEST_F(LockRecovery, RingFileLockOfADeadHolderIsRecovered) {
  LockHolder holder([](const LockHolder::Ready& ready) {
    ready(SysLogLib_Initial() == 0 &&
          P_Sem(static_cast<int>(orvex::syslog::GetResources().fileControlSem.identifier), 0) == 0);
  });
  ASSERT_TRUE(holder.ready());
  holder.Kill(true);
  const auto r = RunGuarded([] { return SysLogLib_ClearSystemLog(); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Lock SysLogFileControlSem was held by process " + std::to_string(holder.pid())),
            std::string::npos)
      << r.err;
}

TEST_F(LockRecovery, HandOverReleasesTheConfigurationLockBeforeItsLogEntry) {
  // A living poster keeps the log lock: the batch's log entry has to wait,
  // the configuration lock must not.
  LockHolder poster(HoldLogLock);
  ASSERT_TRUE(poster.ready());
  fflush(stdout);
  fflush(stderr);
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  const pid_t batch = fork();
  if (batch == 0) {
    alarm(orvex::test::kHangGuardSeconds);
    close(locked[0]);
    if (ShmFunc_initConfigShareMemory(nullptr) != 0 || ShmFunc_lockConfigSettingEx(1000) != 0) _exit(1);
    // The next client starts only once this batch holds the lock.
    if (write(locked[1], "L", 1) != 1) _exit(1);
    close(locked[1]);
    const bool ok = ShmFunc_setConfigValue("network", "mtu", "1300", 0) == 0 && ShmFunc_startProcess() == 0;
    _exit(ok ? 0 : 1);
  }
  close(locked[1]);
  char mark = 0;
  ASSERT_EQ(read(locked[0], &mark, 1), 1) << "the batch never took the lock";
  close(locked[0]);
  // Waits without limit: the lock comes back as soon as the batch's reply is
  // in, while its log entry still waits.
  const auto next = RunGuarded([] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
    if (ShmFunc_lockConfigSettingEx(0) != 0) return 11;
    const bool applied = strcmp(ShmFunc_getConfigValue("network", "mtu", 0, ""), "1300") == 0;
    ShmFunc_unlockConfigSetting();
    return applied ? 0 : 12;
  });
  EXPECT_EQ(next.status, 0) << next.err;

  // The poster dies: the waiting log entry gets through and the batch ends.
  poster.Kill(true);
  int st = 0;
  ASSERT_EQ(waitpid(batch, &st, 0), batch);
  EXPECT_EQ(orvex::test::DecodeStatus(st), 0);
  EXPECT_NE(RecordsWith("Configuration change success.").find("Configuration change success."),
            std::string::npos);
}

// Starts a process that bears process id `pid` (the id of a holder that has
// died, which started at clock tick `start`) and waits until it is killed;
// -1 when the id could not be had. Start times count clock ticks: the new
// process must start in a later tick than the holder did.
pid_t ProcessWithId(pid_t pid, uint64_t start) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    {
      std::ofstream last("/proc/sys/kernel/ns_last_pid");
      last << (pid - 1);
      if (!last.flush()) return -1;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    uint64_t childStart = 0;
    if (child == pid && orvex::ProcessStartTime(child, &childStart) && childStart != start) return child;
    kill(child, SIGKILL);  // another fork came between, or the same tick: try again
    waitpid(child, nullptr, 0);
    usleep(2000);
  }
  return -1;
}

TEST_F(LockRecovery, HolderWhoseProcessIdWasReusedIsRecovered) {
  // A bounded and an unlimited wait of the tool.
  for (const char* timeout : {"3000", "0"}) {
    SCOPED_TRACE(std::string("-t ") + timeout);
    LockHolder holder(OpenBatch);
    ASSERT_TRUE(holder.ready());
    const pid_t dead = holder.pid();
    uint64_t start = 0;
    ASSERT_TRUE(orvex::ProcessStartTime(dead, &start));
    holder.Kill(true);
    const pid_t reuser = ProcessWithId(dead, start);
    ASSERT_EQ(reuser, dead) << "the dead holder's process id could not be reused";

    const auto r = RunProgramGuarded({"orvexcfg", "-t", timeout, "set", std::string("network.hostname=reused") + timeout});
    kill(reuser, SIGKILL);
    waitpid(reuser, nullptr, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("was held by process " + std::to_string(dead) + ", which has died: given back"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ShmFunc_getConfigValue("network", "hostname", 0, nullptr), std::string("reused") + timeout);
    EXPECT_STREQ(ShmFunc_getConfigValue("network", "mtu", 0, nullptr), "1500");
    EXPECT_EQ(SemValue(configLock_), 1);
  }
}

// The state letter of /proc/PID/stat.
char StateOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

void* WaitForEver(void*) {
  for (;;) pause();
  return nullptr;
}

// Ends the calling (main) thread only, as pthread_exit does, but without
// unwinding through the test framework's frames.
[[noreturn]] void EndMainThread() {
  for (;;) syscall(SYS_exit, 0);
}

TEST_F(LockRecovery, HolderWhoseMainThreadEndedWhileAWorkerLivesKeepsItsLock) {
  // The batch is opened, a worker thread goes on and the main thread ends:
  // the process shows as a zombie but lives, and holds the lock.
  LockHolder holder([](const LockHolder::Ready& ready) {
    OpenBatch(ready);
    pthread_t worker;
    if (pthread_create(&worker, nullptr, WaitForEver, nullptr) != 0) return;
    EndMainThread();
  });
  ASSERT_TRUE(holder.ready());
  for (int i = 0; i < 1000 && StateOf(holder.pid()) != 'Z'; ++i) usleep(10000);
  ASSERT_EQ(StateOf(holder.pid()), 'Z');
  EXPECT_FALSE(orvex::ProcessGone(holder.pid()));

  auto r = RunGuarded([] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
    return ShmFunc_lockConfigSettingEx(500) == -1 ? 0 : 11;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("given back"), std::string::npos) << r.err;
  EXPECT_EQ(SemValue(configLock_), 0);
  EXPECT_NE(MtuMarks(), 0u);

  // Once the worker is gone too, the lock is recovered.
  holder.Kill(true);
  r = RunGuarded([] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
    if (ShmFunc_lockConfigSettingEx(3000) != 0) return 11;
    return ShmFunc_unlockConfigSetting() == 0 ? 0 : 12;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("was held by process " + std::to_string(holder.pid())), std::string::npos) << r.err;
  EXPECT_EQ(SemValue(configLock_), 1);
  EXPECT_EQ(MtuMarks(), 0u);
}

// One thread gives its lock back while a terminating signal's handler runs
// on another thread of the same process and gives back every held lock: the
// lock is given back once, never twice.
TEST(HeldLocks, GivingBackOnTwoThreadsAtOnceGivesBackOnce) {
  const auto r = RunGuarded([] {
    const int id = semget(IPC_PRIVATE, 1, 0600);
    if (id < 0 || SetSemVal(id, 0, 1) != 0) return 10;
    std::atomic<int> round{0};
    std::atomic<int> releaserAt{0};
    int bad = 0;
    std::thread releaser([&] {
      for (int i = 1; i <= 2000; ++i) {
        while (round.load() != i) {
        }
        orvex::ReleaseHeldLocks();
        releaserAt.store(i);
      }
    });
    for (int i = 1; i <= 2000; ++i) {
      if (orvex::TakeLock(id, 0, 1000, "private test lock") != 0) {
        bad = 11;
        break;
      }
      round.store(i);  // both give back at once
      orvex::GiveLock(id, 0);
      while (releaserAt.load() != i) {
      }
      if (SemValue(id) != 1) {
        fprintf(stderr, "round %d: semaphore at %d\n", i, SemValue(id));
        bad = 12;
        break;
      }
    }
    if (bad != 0) {
      round.store(-1);
      _exit(bad);
    }
    releaser.join();
    semctl(id, 0, IPC_RMID);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// A service that stops on SIGTERM: its waits without limit, for a lock
// whose holder lives (here the process itself), end once the signal came.
volatile sig_atomic_t g_stopping = 0;

TEST(LockWaits, WaitsWithoutLimitEndWhenTheProcessStops) {
  const struct {
    const char* what;
    int (*wait)();
  } cases[] = {
      {"semaphore", [] {
         const int id = semget(IPC_PRIVATE, 1, 0600);
         if (id < 0 || SetSemVal(id, 0, 0) != 0) return 20;
         const int rc = orvex::TakeLock(id, 0, 0, "private test lock");
         const int err = errno;
         semctl(id, 0, IPC_RMID);
         return rc == -1 && err == EINTR ? 0 : 21;
       }},
      {"lock file", [] {
         const int held = orvex::TakeLockFile("test-lock", 0);
         if (held < 0) return 30;
         const int rc = orvex::TakeLockFile("test-lock", -1);
         return rc == -1 && errno == EINTR ? 0 : 31;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunGuarded([&c] {
      struct sigaction sa {};
      sa.sa_handler = [](int) { g_stopping = 1; };
      sigaction(SIGTERM, &sa, nullptr);
      orvex::StopLockWaitsWhen(&g_stopping);
      // The stop comes while the wait goes on (or before it: it ends all the same).
      std::thread stopper([] {
        usleep(200 * 1000);
        kill(getpid(), SIGTERM);
      });
      stopper.detach();
      return c.wait();
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("wait ended, the process stops"), std::string::npos) << r.err;
  }
}

TEST_F(LockRecovery, ReleaseHeldLocksGivesBackEveryLockOfThisProcessOnly) {
  const auto r = RunGuarded([this] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0 || SysLogLib_Initial() != 0) return 10;
    const int logLock = static_cast<int>(orvex::syslog::GetResources().controlSem.identifier);
    if (ShmFunc_lockConfigSettingEx(1000) != 0) return 11;
    if (ShmFunc_setConfigValue("network", "mtu", "1280", 0) != 0) return 12;
    if (orvex::TakeLock(logLock, 0, 1000, "SysLogControlSem") != 0) return 13;
    if (!orvex::HoldsLock(configLock_, 0) || !orvex::HoldsLock(logLock, 0)) return 14;

    // A child inherits the table but none of the locks.
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) _exit(orvex::ReleaseHeldLocks() == 0 && !orvex::HoldsLock(logLock, 0) ? 0 : 1);
    int st = 0;
    waitpid(child, &st, 0);
    if (orvex::test::DecodeStatus(st) != 0) return 15;
    if (SemValue(configLock_) != 0 || SemValue(logLock) != 0) return 16;

    if (orvex::ReleaseHeldLocks() != 2) return 17;
    if (SemValue(configLock_) != 1 || SemValue(logLock) != 1) return 18;
    if (MtuMarks() != 0) return 19;  // the open batch was abandoned
    if (orvex::HoldsLock(configLock_, 0) || orvex::HoldsLock(logLock, 0)) return 20;
    return orvex::ReleaseHeldLocks() == 0 ? 0 : 21;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// The C entry point of a tool's signal handler: says whether a batch was
// open, abandons it and gives back every lock, the configuration lock or not.
TEST_F(LockRecovery, AbandonHeldLocksSaysWhetherABatchWasOpen) {
  const auto r = RunGuarded([this] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0 || SysLogLib_Initial() != 0) return 10;
    const int logLock = static_cast<int>(orvex::syslog::GetResources().controlSem.identifier);
    if (ShmFunc_lockConfigSettingEx(1000) != 0) return 11;
    if (ShmFunc_setConfigValue("network", "mtu", "1280", 0) != 0) return 12;
    if (orvex::TakeLock(logLock, 0, 1000, "SysLogControlSem") != 0) return 13;
    if (ShmFunc_abandonHeldLocks() != 1) return 14;
    if (SemValue(configLock_) != 1 || SemValue(logLock) != 1) return 15;
    if (MtuMarks() != 0) return 16;  // the open batch was abandoned
    if (ShmFunc_abandonHeldLocks() != 0) return 17;
    // Another lock alone: given back, and no batch was open.
    if (orvex::TakeLock(logLock, 0, 1000, "SysLogControlSem") != 0) return 18;
    if (ShmFunc_abandonHeldLocks() != 0) return 19;
    if (SemValue(logLock) != 1 || SemValue(configLock_) != 1) return 20;
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ProcessGone, OnlyEndedProcessesAreGone) {
  EXPECT_FALSE(orvex::ProcessGone(getpid()));
  const pid_t child = fork();
  if (child == 0) {
    for (;;) pause();
  }
  EXPECT_FALSE(orvex::ProcessGone(child));
  kill(child, SIGSTOP);
  EXPECT_FALSE(orvex::ProcessGone(child));
  kill(child, SIGKILL);
  // Until it is reaped the child is a zombie: it has ended all the same.
  for (int i = 0; i < 1000 && !orvex::ProcessGone(child); ++i) usleep(1000);
  EXPECT_TRUE(orvex::ProcessGone(child));
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(orvex::ProcessGone(child));

  // A main thread that called pthread_exit while another thread runs: a
  // zombie main thread, a living process.
  fflush(stdout);
  fflush(stderr);
  const pid_t threaded = fork();
  if (threaded == 0) {
    pthread_t worker;
    if (pthread_create(&worker, nullptr, WaitForEver, nullptr) != 0) _exit(1);
    EndMainThread();
  }
  for (int i = 0; i < 1000 && StateOf(threaded) != 'Z'; ++i) usleep(10000);
  ASSERT_EQ(StateOf(threaded), 'Z');
  EXPECT_FALSE(orvex::ProcessGone(threaded));
  kill(threaded, SIGKILL);
  for (int i = 0; i < 1000 && !orvex::ProcessGone(threaded); ++i) usleep(1000);
  EXPECT_TRUE(orvex::ProcessGone(threaded));
  waitpid(threaded, nullptr, 0);
}

}  // namespace
