// simcam: --with ControlCenter,Syslog
// Batches whose request was delivered to a slow ControlCenter while their
// holder gave the lock back (stopped by a signal, killed, or a NoWait
// hand-over): the next holder's batch is applied only by its own request, and
// a batch abandoned or refused applies nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "runtime/RegistryRecords.h"
#include "support/LockHolder.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";
// ControlCenter takes the first request at once and serves it this much later.
constexpr const char* kSlowOnce = "delay-ms 1500\nonce\n";

std::vector<std::string> RequestLines() {
  std::vector<std::string> lines;
  const std::string text = ReadFile(kRequests);
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

// The requests file once it has `n` lines (bounded only against a hang).
std::vector<std::string> AwaitRequests(size_t n) {
  for (int i = 0; i < 6000 && RequestLines().size() < n; ++i) usleep(10000);
  return RequestLines();
}

std::string AppliedOf(const std::string& line) {
  const size_t at = line.find("applied=");
  return at == std::string::npos ? "<none>" : line.substr(at + 8);
}

std::string Current(const char* section, const char* item) {
  const char* v = ShmFunc_getConfigValue(section, item, 0, nullptr);
  return v != nullptr ? v : "<missing>";
}

class RequestInFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
    ASSERT_EQ(ShmFunc_initConfigShareMemory(nullptr), 0);
    TaskRecord me = orvex::MakeTaskRecord("InFlightTest");
    ResourceRecord queue = orvex::MakeResourceRecord(RESOURCE_MSG, CONTROLCENTER_QUEUE_NAME);
    ASSERT_GT(ResourceManagerLib_Get(&me, &queue), 0);
    queue_ = static_cast<int>(queue.identifier);
    ResourceRecord lock = orvex::MakeResourceRecord(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME);
    ASSERT_GT(ResourceManagerLib_Get(&me, &lock), 0);
    lock_ = static_cast<int>(lock.identifier);
  }

  // The process that sent the last message on ControlCenter's queue.
  pid_t LastSender() const {
    msqid_ds ds{};
    return msgctl(queue_, IPC_STAT, &ds) == 0 ? ds.msg_lspid : -1;
  }

  // `orvexcfg set network.mtu=VALUE` ended by `sig` once its request is on
  // ControlCenter's queue (ControlCenter serves it only 1.5 s later).
  void InterruptHolderAfterSend(int sig, const std::string& mtu) {
    ASSERT_TRUE(WriteFile(kControl, kSlowOnce));
    fflush(stdout);
    fflush(stderr);
    const pid_t tool = fork();
    if (tool == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      const std::string arg = "network.mtu=" + mtu;
      execlp("orvexcfg", "orvexcfg", "set", arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(tool, 0);
    for (int i = 0; i < 6000 && LastSender() != tool; ++i) usleep(10000);
    ASSERT_EQ(LastSender(), tool);
    kill(tool, sig);
    int st = 0;
    ASSERT_EQ(waitpid(tool, &st, 0), tool);
  }

  int queue_ = -1;
  int lock_ = -1;
};

enum class Next { kApplied, kAbandoned, kRefusedAfterValidSet, kNoWait };

TEST_F(RequestInFlight, NextBatchIsAppliedOnlyByItsOwnRequest) {
  struct Case {
    const char* label;
    Next next;
    bool applied;  // whether the next batch's value ends up applied
  } cases[] = {
      {"applied", Next::kApplied, true},
      {"abandoned", Next::kAbandoned, false},
      {"refused after a valid set", Next::kRefusedAfterValidSet, false},
      {"NoWait", Next::kNoWait, true},
  };
  std::string hostname = "camera";
  int round = 0;
  for (const int sig : {SIGTERM, SIGKILL}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(strsignal(sig)) + ", next batch " + c.label);
      ++round;
      const std::string mtu = std::to_string(1000 + round);
      const std::string next = "next-" + std::to_string(round);
      unlink(kRequests);
      InterruptHolderAfterSend(sig, mtu);

      // The next holder: its batch stays open until ControlCenter has
      // served the interrupted request.
      ASSERT_EQ(ShmFunc_lockConfigSettingEx(20000), 0);
      ASSERT_EQ(ShmFunc_setConfigValue("network", "hostname", next.c_str(), 0), 0);
      const auto first = AwaitRequests(1);
      ASSERT_EQ(first.size(), 1u);
      switch (c.next) {
        case Next::kApplied:
          EXPECT_EQ(ShmFunc_startProcess(), 0);
          break;
        case Next::kAbandoned:
          EXPECT_EQ(ShmFunc_resetConfigLock(), 0);
          break;
        case Next::kRefusedAfterValidSet:
          EXPECT_EQ(ShmFunc_setConfigValue("network", "mtu", "99", 0), SHMFUNC_INVALID_INTEGER);
          EXPECT_EQ(ShmFunc_startProcess(), SHMFUNC_INVALID_INTEGER);
          break;
        case Next::kNoWait:
          EXPECT_EQ(ShmFunc_startProcess_NoWait(), 0);
          break;
      }
      const auto lines = AwaitRequests(c.applied ? 2 : 1);
      // The interrupted request applied its own batch, nothing of the next.
      EXPECT_EQ(AppliedOf(lines[0]), "network.mtu") << lines[0];
      EXPECT_EQ(Current("network", "mtu"), mtu);
      if (c.applied) {
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(AppliedOf(lines[1]), "network.hostname") << lines[1];
        hostname = next;
      } else {
        EXPECT_EQ(lines.size(), 1u);
      }
      EXPECT_EQ(Current("network", "hostname"), hostname);
      // Nothing left behind for the next case: the lock is free.
      ASSERT_EQ(ShmFunc_lockConfigSettingEx(20000), 0);
      ASSERT_EQ(ShmFunc_unlockConfigSetting(), 0);
    }
  }
}

// A NoWait batch was answered 0: a holder that dies while its request is
// still unserved must not take it away when its lock is recovered.
TEST_F(RequestInFlight, NoWaitBatchSurvivesTheRecoveryOfADeadHolder) {
  ASSERT_TRUE(WriteFile(kControl, kSlowOnce));
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("network", "hostname", "posted", 0), 0);
  ASSERT_EQ(ShmFunc_startProcess_NoWait(), 0);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fflush(stdout);
  fflush(stderr);
  const pid_t holder = fork();
  if (holder == 0) {
    close(fds[0]);
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) _exit(1);
    (void)!write(fds[1], "y", 1);
    ShmFunc_lockConfigSettingEx(0);
    for (;;) pause();
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  close(fds[0]);
  // The holder has the semaphore (it may still wait for the request).
  for (int i = 0; i < 6000 && orvex::test::SemValue(lock_) != 0; ++i) usleep(10000);
  ASSERT_EQ(orvex::test::SemValue(lock_), 0);
  kill(holder, SIGKILL);
  ASSERT_EQ(waitpid(holder, nullptr, 0), holder);

  ASSERT_EQ(ShmFunc_lockConfigSettingEx(20000), 0);  // recovers the dead holder's lock
  ASSERT_EQ(ShmFunc_unlockConfigSetting(), 0);
  const auto lines = AwaitRequests(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(AppliedOf(lines[0]), "network.hostname") << lines[0];
  EXPECT_EQ(Current("network", "hostname"), "posted");
}

// A request that can never be served (its ControlCenter stopped before
// serving it) holds up the next holder only until that is known.
TEST_F(RequestInFlight, RequestOfAStoppedControlCenterIsWithdrawn) {
  ASSERT_TRUE(WriteFile(kControl, "delay-ms 60000\nonce\n"));
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("network", "hostname", "never", 0), 0);
  ASSERT_EQ(ShmFunc_startProcess_NoWait(), 0);
  // ControlCenter took the request and stops before serving it.
  TaskRecord cc = orvex::MakeTaskRecord("ControlCenter");
  ASSERT_EQ(ResourceManagerLib_GetTaskInfo("test", &cc), 0);
  for (int i = 0; i < 6000 && LastSender() != getpid(); ++i) usleep(10000);
  msqid_ds ds{};
  for (int i = 0; i < 6000 && msgctl(queue_, IPC_STAT, &ds) == 0 && ds.msg_qnum != 0; ++i) usleep(10000);
  ASSERT_EQ(ds.msg_qnum, 0u);
  // The registry knows ControlCenter's process, native or emulated.
  const pid_t ccPid = orvex::test::RegisteredPid("ControlCenter");
  ASSERT_GT(ccPid, 0);
  ASSERT_EQ(kill(ccPid, SIGKILL), 0);
  for (int i = 0; i < 6000 && ResourceManagerLib_GetTaskInfo("test", &cc) == 0; ++i) usleep(10000);

  ASSERT_EQ(ShmFunc_lockConfigSettingEx(20000), 0);
  const ConfigRecord* item = ShmFunc_getIniElement("network", "hostname");
  EXPECT_EQ(item->flags & 0xFFFF0000u, 0u);  // its marks are gone with it
  EXPECT_EQ(Current("network", "hostname"), "camera");
  EXPECT_EQ(ShmFunc_resetConfigLock(), 0);
}

}  // namespace
