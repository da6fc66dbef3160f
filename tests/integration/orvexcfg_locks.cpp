// simcam: --with Syslog
// The configuration tool never leaves a lock behind: ended by a signal while
// ControlCenter does not answer, and refused when the lock is busy. The test
// process stands in for a ControlCenter that takes requests but never answers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "runtime/LockFile.h"
#include "runtime/RegistryRecords.h"
#include "support/LockHolder.h"
#include "support/Process.h"

using orvex::test::LockHolder;
using orvex::test::RunProgram;
using orvex::test::RunProgramGuarded;
using orvex::test::SemValue;

namespace {

class OrvexcfgLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
    ASSERT_EQ(ShmFunc_openSegments(), 0);
    // A ControlCenter that is registered and has its queue, but never answers.
    controlCenter_ = orvex::MakeTaskRecord("ControlCenter");
    const int reg = ResourceManagerLib_RegisterTask(&controlCenter_);
    ASSERT_TRUE(reg == 0 || reg == -2);
    ASSERT_NE(controlCenter_.taskNumber, 0u);
    ResourceRecord queue = orvex::MakeResourceRecord(RESOURCE_MSG, CONTROLCENTER_QUEUE_NAME);
    const int q = ResourceManagerLib_Create(&controlCenter_, &queue, nullptr, nullptr);
    ASSERT_TRUE(q > 0 || q == -2);
    queue_ = static_cast<int>(queue.identifier);
    ResourceRecord lock = orvex::MakeResourceRecord(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME);
    ASSERT_GT(ResourceManagerLib_Get(&controlCenter_, &lock), 0);
    configLock_ = static_cast<int>(lock.identifier);
  }

  // Requests waiting on ControlCenter's queue.
  long Requests() const {
    msqid_ds ds{};
    return msgctl(queue_, IPC_STAT, &ds) == 0 ? static_cast<long>(ds.msg_qnum) : -1;
  }

  // Takes the request off the queue, as ControlCenter would, and answers nothing.
  bool TakeRequest() const {
    ControlCenterRequest msg{};
    return msgrcv(queue_, &msg, sizeof msg.body, static_cast<long>(controlCenter_.taskNumber), IPC_NOWAIT) ==
           static_cast<ssize_t>(sizeof msg.body);
  }

  uint32_t MtuMarks() const {
    const ConfigRecord* item = ShmFunc_getIniElement("network", "mtu");
    const ConfigRecord* header = ShmFunc_getIniElement("network", nullptr);
    return (item->flags | header->flags) & 0xFFFF0000u;
  }

  TaskRecord controlCenter_{};
  int queue_ = -1;
  int configLock_ = -1;
};

// The request was delivered: its marks are left for ControlCenter to apply
// (the next holder of the lock waits for that), never cleared under it.
TEST_F(OrvexcfgLocks, EndedBySignalWhileWaitingForControlCenterLeavesNoLockAndTheRequestsMarks) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    FILE* err = tmpfile();
    ASSERT_NE(err, nullptr);
    fflush(stdout);
    fflush(stderr);
    const pid_t tool = fork();
    if (tool == 0) {
      dup2(fileno(err), STDERR_FILENO);
      // --wait 0: the wait is ended by the signal alone, however slow the machine.
      execlp("orvexcfg", "orvexcfg", "--wait", "0", "set", "network.mtu=1280", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The request is on the queue: the tool holds the lock and waits for
    // the reply (bounded only against a hang).
    for (int i = 0; i < 6000 && Requests() < 1; ++i) usleep(10000);
    ASSERT_EQ(Requests(), 1);
    ASSERT_EQ(SemValue(configLock_), 0);
    ASSERT_NE(MtuMarks(), 0u);

    kill(tool, sig);
    int st = 0;
    ASSERT_EQ(waitpid(tool, &st, 0), tool);
    EXPECT_EQ(orvex::test::DecodeStatus(st), 128 + sig);
    lseek(fileno(err), 0, SEEK_SET);
    const std::string text = orvex::test::ReadAll(fileno(err));
    fclose(err);
    EXPECT_NE(text.find("the change may already have been applied"), std::string::npos) << text;
    EXPECT_EQ(SemValue(configLock_), 1);
    EXPECT_NE(MtuMarks(), 0u);
    EXPECT_TRUE(TakeRequest());
    ShmFunc_clearChangeMarks();  // served, as ControlCenter would (applying nothing)
  }
  EXPECT_STREQ(ShmFunc_getConfigValue("network", "mtu", 0, nullptr), "1500");
}

// A ControlCenter that is alive but never answers: the tool says once what
// it waits for, gives up after --wait with exit 1 and gives the lock back;
// the request stays queued (ControlCenter may still apply it).
TEST_F(OrvexcfgLocks, SilentControlCenterEndsTheWaitAfterWaitMs) {
  const struct {
    std::vector<std::string> argv;
    bool notice;  // the wait outlasts the one-second notice
  } cases[] = {
      {{"orvexcfg", "--wait", "1500", "set", "network.mtu=1280"}, true},
      {{"orvexcfg", "set", "network.hostname=quiet", "-w", "300"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv[1]);
    const auto r = RunProgramGuarded(c.argv);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string notice = "orvexcfg: waiting for ControlCenter to apply the change";
    const size_t at = r.err.find(notice);
    if (c.notice) {
      EXPECT_NE(at, std::string::npos) << r.err;
      if (at != std::string::npos) {
        EXPECT_EQ(r.err.find(notice, at + 1), std::string::npos) << r.err;  // once
      }
    }
    EXPECT_NE(r.err.find("ControlCenter did not answer within"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("may still apply the change later"), std::string::npos) << r.err;
    EXPECT_EQ(SemValue(configLock_), 1);  // the lock was given back
    EXPECT_EQ(Requests(), 1);             // the request stays for ControlCenter
    EXPECT_TRUE(TakeRequest());
    ShmFunc_clearChangeMarks();
  }
  EXPECT_EQ(RunProgram({"orvexcfg", "--wait", "x", "set", "network.mtu=1280"}).status, 2);
}

TEST_F(OrvexcfgLocks, DefaultFailsWhileTheLockIsBusy) {
  LockHolder holder(orvex::test::OpenBatch("network", "hostname", "held"));
  ASSERT_TRUE(holder.ready());
  const auto r = RunProgramGuarded({"orvexcfg", "-t", "200", "default", "network.mtu"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("locked by another process"), std::string::npos) << r.err;
  EXPECT_EQ(SemValue(configLock_), 0);  // still the holder's
  EXPECT_EQ(Requests(), 0);
}

TEST_F(OrvexcfgLocks, SaveEndsWithinItsTimeOutWhileAnotherSaverHoldsTheSaversLock) {
  // Another saver (root) is slow: the tool's time-out bounds its wait for
  // the savers' lock too, and the configuration lock is given back.
  LockHolder saver([](const LockHolder::Ready& ready) { ready(orvex::TakeLockFile("config-save", 0) >= 0); });
  ASSERT_TRUE(saver.ready());
  const auto r = RunProgramGuarded({"orvexcfg", "-t", "500", "save"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("config-save is busy: not obtained within"), std::string::npos) << r.err;
  EXPECT_EQ(SemValue(configLock_), 1);
}

}  // namespace
