// simcam: --with ControlCenter
// Hand-overs when replies are left behind and when ControlCenter ends or is
// started again: a waiting requester takes only its own answer and never
// waits for a ControlCenter that is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"
#include "support/ConfigRegistry.h"
#include "support/Process.h"

using orvex::test::Header;
using orvex::test::Item;
using orvex::test::ReadFile;
using orvex::test::WriteFile;

namespace {

constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";

// Polls `done` every 10 ms for up to `seconds`; false when it never held.
bool WaitUntil(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (done()) return true;
    usleep(10000);
  }
  return done();
}

// Exit status of `pid` once it has ended within `seconds`; otherwise the
// child is killed and -1 returned.
int WaitChild(pid_t pid, int seconds) {
  int st = 0;
  if (WaitUntil([&] { return waitpid(pid, &st, WNOHANG) == pid; }, seconds)) return orvex::test::DecodeStatus(st);
  kill(pid, SIGKILL);
  waitpid(pid, &st, 0);
  return -1;
}

size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class ControlCenterLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orvex::test::PublishConfig(
        {{Header("net"), Item("port", VT_INTEGER, "80", 1, 65535), Item("name", VT_STRING, "cam", 0, 31)}}, cfg_));
  }

  void TearDown() override {
    if (restarted_ > 0) {
      kill(restarted_, SIGTERM);
      waitpid(restarted_, nullptr, 0);
    }
  }

  int Queue() const { return static_cast<int>(cfg_.queue.identifier); }

  msqid_ds QueueState() const {
    msqid_ds ds{};
    msgctl(Queue(), IPC_STAT, &ds);
    return ds;
  }

  int LockValue() const { return semctl(static_cast<int>(cfg_.lock.identifier), 0, GETVAL); }

  bool Unmarked() const {
    for (int i = 0; i < 3; ++i)
      if ((cfg_.records[i].flags & CONFIG_STATE_MASK) != 0) return false;
    return true;
  }

  static uint32_t ControlCenterNumber() {
    TaskRecord cc = orvex::MakeTaskRecord("ControlCenter");
    return ResourceManagerLib_GetTaskInfo("test", &cc) == 0 ? cc.taskNumber : 0;
  }

  static pid_t ControlCenterPid() { return orvex::test::RegisteredPid("ControlCenter"); }

  // Kills the running ControlCenter once it has taken a request off the
  // queue (and sits in its steered delay).
  void KillControlCenterHoldingARequest() {
    const pid_t cc = ControlCenterPid();
    ASSERT_GT(cc, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
          const msqid_ds ds = QueueState();
          return ds.msg_stime != 0 && ds.msg_qnum == 0 && ds.msg_lrpid == cc;
        },
        10))
        << "ControlCenter never took the request";
    ASSERT_EQ(kill(cc, SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return orvex::ProcessGone(cc); }, 10));
  }

  // A second ControlCenter, started the way simcam starts the first.
  void StartControlCenterAgain() {
    unlink("/run/ControlCenter2.ready");
    restarted_ = fork();
    if (restarted_ == 0) {
      const int log = open("/tmp/simcam/ControlCenter2.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
      execlp("ControlCenter", "ControlCenter", "--ready-file", "/run/ControlCenter2.ready", nullptr);
      _exit(127);
    }
    ASSERT_TRUE(WaitUntil([] { return access("/run/ControlCenter2.ready", F_OK) == 0; }, 10))
        << ReadFile("/tmp/simcam/ControlCenter2.log");
  }

  void SendRequest(uint32_t to, uint32_t replyType) {
    ControlCenterRequest m{};
    m.type = static_cast<long>(to);
    m.body.command = CONTROLCENTER_COMMAND_APPLY;
    strcpy(m.body.name, "test");
    m.body.replyType = replyType;
    ASSERT_EQ(msgsnd(Queue(), &m, sizeof m.body, 0), 0);
  }

  orvex::test::PublishedConfig cfg_;
  pid_t restarted_ = 0;
};

// A reply of our task number from before this request (left by a process
// that had the number before us) is not this batch's answer.
TEST_F(ControlCenterLifecycle, LeftOverReplyOfOwnNumberIsNotTheAnswer) {
  TaskRecord me = orvex::MakeTaskRecord("Reused");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&me), 0);
  ASSERT_EQ(ShmFunc_initConfigShareMemory(&me), 0);
  ControlCenterRequest old{};
  old.type = static_cast<long>(me.taskNumber);
  old.body.command = CONTROLCENTER_COMMAND_APPLY;
  old.body.replyType = me.taskNumber;
  old.body.result = -7;
  ASSERT_EQ(msgsnd(Queue(), &old, sizeof old.body, 0), 0);
  ControlCenterExtension oldExt{};
  oldExt.type = static_cast<long>(me.taskNumber);
  ASSERT_EQ(msgsnd(Queue(), &oldExt, 24, 0), 0);

  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8080", 0), 0);
  EXPECT_EQ(ShmFunc_startProcess(), 0);
  EXPECT_STREQ(cfg_.records[1].value, "8080");
  EXPECT_EQ(QueueState().msg_qnum, 0u);
  EXPECT_EQ(LockValue(), 1);
}

// ControlCenter killed after taking the request: the requester gives up
// with -1, its marks cleared and the lock free, instead of polling for ever.
TEST_F(ControlCenterLifecycle, ControlCenterKilledWhileARequesterWaits) {
  ASSERT_TRUE(WriteFile(kControl, "delay-ms 30000\n"));
  const pid_t client = fork();
  if (client == 0) {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) _exit(10);
    if (ShmFunc_lockConfigSettingEx(3000) != 0) _exit(11);
    if (ShmFunc_setConfigValue("net", "port", "8081", 0) != 0) _exit(12);
    _exit(ShmFunc_startProcess() == -1 ? 0 : 13);
  }
  KillControlCenterHoldingARequest();
  EXPECT_EQ(WaitChild(client, 30), 0);
  EXPECT_STREQ(cfg_.records[1].value, "80");
  EXPECT_TRUE(Unmarked());
  EXPECT_EQ(LockValue(), 1);
}

// ControlCenter started again under a fresh number: the waiting requester
// gives up, requests left for the old number are removed, and the next
// hand-over reaches the new ControlCenter.
TEST_F(ControlCenterLifecycle, RestartedControlCenterServesTheNextHandOver) {
  ASSERT_TRUE(WriteFile(kControl, "delay-ms 30000\n"));
  const uint32_t before = ControlCenterNumber();
  ASSERT_NE(before, 0u);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  FILE* out = tmpfile();
  const pid_t client = fork();
  if (client == 0) {
    close(go[1]);
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) _exit(10);
    if (ShmFunc_lockConfigSettingEx(3000) != 0) _exit(11);
    if (ShmFunc_setConfigValue("net", "port", "8082", 0) != 0) _exit(12);
    const int first = ShmFunc_startProcess();
    char c;
    if (read(go[0], &c, 1) != 1) _exit(14);  // the new ControlCenter serves
    if (ShmFunc_lockConfigSettingEx(3000) != 0) _exit(15);
    if (ShmFunc_setConfigValue("net", "name", "again", 0) != 0) _exit(16);
    const int second = ShmFunc_startProcess();
    fprintf(out, "%d %d\n", first, second);
    fflush(out);
    _exit(0);
  }
  close(go[0]);
  KillControlCenterHoldingARequest();
  unlink(kControl);
  SendRequest(before, 0);  // another client's request, sent before the restart
  StartControlCenterAgain();
  const uint32_t after = ControlCenterNumber();
  EXPECT_NE(after, before);
  ControlCenterRequest left{};
  EXPECT_EQ(msgrcv(Queue(), &left, sizeof left.body, static_cast<long>(before), IPC_NOWAIT), -1);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);

  EXPECT_EQ(WaitChild(client, 30), 0);
  rewind(out);
  int first = 1, second = 1;
  ASSERT_EQ(fscanf(out, "%d %d", &first, &second), 2);
  fclose(out);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 0);
  EXPECT_STREQ(cfg_.records[1].value, "80");  // the first batch was never applied
  EXPECT_STREQ(cfg_.records[2].value, "again");
  EXPECT_TRUE(Unmarked());
  EXPECT_EQ(LockValue(), 1);
  // Only the second batch reached a ControlCenter.
  const std::string requests = ReadFile(kRequests);
  EXPECT_EQ(Lines(requests), 1u) << requests;
  EXPECT_NE(requests.find("applied=net.name\n"), std::string::npos) << requests;

  // Stopped, it unregisters.
  ASSERT_EQ(kill(restarted_, SIGTERM), 0);
  waitpid(restarted_, nullptr, 0);
  restarted_ = 0;
  EXPECT_EQ(ControlCenterNumber(), 0u);
}

// A reply nobody collects is removed after ControlCenter's grace time; a
// newer reply to the same number is not, while it is younger than that.
TEST_F(ControlCenterLifecycle, UncollectedRepliesAreRemoved) {
  const uint32_t cc = ControlCenterNumber();
  ASSERT_NE(cc, 0u);
  SendRequest(cc, 424242);  // its requester is gone
  ASSERT_TRUE(WaitUntil([] { return Lines(ReadFile(kRequests)) == 1; }, 10));
  ASSERT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 1; }, 10));
  EXPECT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 0; }, 20));

  // Two replies to one number, two seconds apart; the older is collected.
  constexpr uint32_t kNumber = 515151;
  SendRequest(cc, kNumber);
  ASSERT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 1; }, 10));
  sleep(2);
  SendRequest(cc, kNumber);
  ASSERT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 2; }, 10));
  ControlCenterRequest reply{};
  ASSERT_EQ(msgrcv(Queue(), &reply, sizeof reply.body, kNumber, IPC_NOWAIT), static_cast<ssize_t>(sizeof reply.body));
  usleep(1500000);  // past the older reply's grace time, within the newer one's
  EXPECT_EQ(QueueState().msg_qnum, 1u);
  EXPECT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 0; }, 20));
}

// A process that keeps running across a ControlCenter restart: its next batch
// reaches the new ControlCenter at once, not the old number.
TEST_F(ControlCenterLifecycle, BatchAfterARestartGoesToTheNewControlCenter) {
  ASSERT_EQ(ShmFunc_initConfigShareMemory(nullptr), 0);
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8083", 0), 0);
  ASSERT_EQ(ShmFunc_startProcess(), 0);

  const pid_t cc = ControlCenterPid();
  ASSERT_GT(cc, 0);
  ASSERT_EQ(kill(cc, SIGKILL), 0);
  ASSERT_TRUE(WaitUntil([&] { return orvex::ProcessGone(cc); }, 10));
  StartControlCenterAgain();

  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "name", "next", 0), 0);
  EXPECT_EQ(ShmFunc_startProcess(), 0);
  EXPECT_STREQ(cfg_.records[2].value, "next");
  EXPECT_EQ(LockValue(), 1);
}

// What a killed ControlCenter leaves on the queue is cleared by the next one:
// its reply that nobody collected, and a request that a requester which then
// died sent to the old number after the restart.
TEST_F(ControlCenterLifecycle, LeftOversOfAKilledControlCenterAreCleared) {
  const uint32_t before = ControlCenterNumber();
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(WriteFile(kControl, "delay-ms 300\n"));
  SendRequest(before, 434343);  // answered after 300 ms; its requester is gone
  const pid_t cc = ControlCenterPid();
  ASSERT_GT(cc, 0);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const msqid_ds ds = QueueState();
        return ds.msg_qnum == 1 && ds.msg_lspid == cc;  // the reply is out
      },
      10));
  ASSERT_EQ(kill(cc, SIGKILL), 0);  // before its grace time ran out
  ASSERT_TRUE(WaitUntil([&] { return orvex::ProcessGone(cc); }, 10));
  unlink(kControl);
  StartControlCenterAgain();
  SendRequest(before, 0);  // to the old number, after the restart
  EXPECT_EQ(QueueState().msg_qnum, 2u);

  // The next batch clears the late request; the grace time, the reply.
  ASSERT_EQ(ShmFunc_initConfigShareMemory(nullptr), 0);
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8084", 0), 0);
  ASSERT_EQ(ShmFunc_startProcess(), 0);
  ControlCenterRequest late{};
  EXPECT_EQ(msgrcv(Queue(), &late, sizeof late.body, static_cast<long>(before), IPC_NOWAIT), -1);
  EXPECT_TRUE(WaitUntil([&] { return QueueState().msg_qnum == 0; }, 20));
}

}  // namespace
