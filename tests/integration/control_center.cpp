// simcam: --with ControlCenter
// The ControlCenter stand-in applying change batches written directly into a
// test segment, and its steering through the control file.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::WriteFile;

namespace {

constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";

// Fixture that registers as a task, finds ControlCenter's queue and task number, and builds a
// five-record config segment that each test marks and then sends ControlCenter to apply.
class ControlCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strcpy(me_.name, "Requester");
    ASSERT_EQ(ResourceManagerLib_RegisterTask(&me_), 0);
    TaskRecord cc{};
    strcpy(cc.name, "ControlCenter");
    ASSERT_EQ(ResourceManagerLib_GetTaskInfo("test", &cc), 0);
    EXPECT_EQ(cc.state, TASK_STATE_READY);
    // Requests are sent with ControlCenter's task number as the message type, and replies come
    // back under the replyType each request names.
    ccType_ = cc.taskNumber;
    ResourceRecord q{};
    q.kind = RESOURCE_MSG;
    strcpy(q.name, CONTROLCENTER_QUEUE_NAME);
    ASSERT_GT(ResourceManagerLib_Get(&me_, &q), 0);
    queue_ = static_cast<int>(q.identifier);

    // Two sections: net {ip, mask} and sys {name}, then the terminator.
    ResourceRecord shm{};
    shm.kind = RESOURCE_SHM;
    strcpy(shm.name, "SHM_SYSTEM_CONFIG");
    // Six records are reserved, though only the first five are filled here.
    shm.size = 6 * sizeof(ConfigRecord);
    ASSERT_GT(ResourceManagerLib_Create(&me_, &shm, nullptr, nullptr), 0);
    rec_ = static_cast<ConfigRecord*>(ResourceManagerLib_LocalAddress(&shm));
    ASSERT_NE(rec_, nullptr);
    // The net header's next-section index of 3 points at the sys header.
    Fill(0, CONFIG_FLAG_SECTION, "net", "", 3);
    Fill(1, CONFIG_FLAG_ITEM, "ip", "10.0.0.1", 0);
    Fill(2, CONFIG_FLAG_ITEM, "mask", "255.0.0.0", 0);
    Fill(3, CONFIG_FLAG_SECTION, "sys", "", 0);
    Fill(4, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS, "name", "cam", 0);
  }

  // Resets record i completely, so a test can call it again to undo an earlier case's applied
  // value and marks.
  void Fill(int i, uint32_t flags, const char* name, const char* value, uint32_t next) {
    ConfigRecord& r = rec_[i];
    memset(&r, 0, sizeof r);
    r.flags = flags;
    r.access = 0x3;
    strcpy(r.name, name);
    strcpy(r.value, value);
    r.nextSection = next;
  }

  // Writes a pending value with its marks, as the access interface does.
  void Mark(int item, int header, const char* pending) {
    strcpy(rec_[item].pendingValue, pending);
    // Both the item and its section header are marked; a batch applies only items that carry this
    // mark.
    rec_[item].flags |= CONFIG_STATE_CHANGED;
    rec_[header].flags |= CONFIG_STATE_CHANGED;
  }

  void Send(uint32_t replyType, const char* name = "tester", const char* detail = "unit") {
    ControlCenterRequest m{};
    m.type = static_cast<long>(ccType_);
    m.body.command = CONTROLCENTER_COMMAND_APPLY;
    strcpy(m.body.name, name);
    strcpy(m.body.detail, detail);
    m.body.replyType = replyType;
    // The size passed covers only the body, without the leading long type, as System V msgsnd
    // expects.
    ASSERT_EQ(msgsnd(queue_, &m, sizeof m.body, 0), 0);
  }

  // Next message of our task number (blocking); its size.
  ssize_t Receive(void* buf, size_t size, int flags = 0) {
    auto* m = static_cast<ControlCenterRequest*>(buf);
    // Passing our task number as msgtyp selects only messages addressed to us; MSG_NOERROR
    // truncates longer ones instead of failing.
    return msgrcv(queue_, m, size, static_cast<long>(me_.taskNumber), flags | MSG_NOERROR);
  }

  ControlCenterRequestBody Reply() {
    ControlCenterRequest m{};
    // A reply must be exactly one full body; any other size fails the expectation.
    EXPECT_EQ(Receive(&m, sizeof m.body), static_cast<ssize_t>(sizeof m.body));
    EXPECT_EQ(m.type, static_cast<long>(me_.taskNumber));
    return m.body;
  }

  // The requests file once it holds `n` lines (waits up to about five seconds).
  std::string Requests(size_t n) {
    std::string s;
    for (int i = 0; i < 500; ++i) {
      s = ReadFile(kRequests);
      // Lines are counted by newlines; on timeout the last read text is returned, so the caller's
      // comparison fails instead of hanging.
      if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= n) break;
      usleep(10000);
    }
    return s;
  }

  // Treats the upper 16 bits of flags as the state marks; all five records must have none.
  bool Unmarked() const {
    for (int i = 0; i < 5; ++i)
      if (rec_[i].flags & 0xFFFF0000u) return false;
    return true;
  }

  // me_ is our registered task, rec_ is this process's mapping of the segment.
  TaskRecord me_{};
  uint32_t ccType_ = 0;
  int queue_ = -1;
  ConfigRecord* rec_ = nullptr;
};

TEST_F(ControlCenterTest, AppliesMarkedItemsOnlyAndAnswersTheRequester) {
  Mark(2, 0, "255.255.0.0");
  Mark(4, 3, "camera-1");
  strcpy(rec_[1].pendingValue, "10.9.9.9");  // pending but not marked: stays out
  rec_[4].flags |= CONFIG_STATE_SETTER;
  Send(me_.taskNumber, "admin", "192.168.0.2");
  const auto r = Reply();
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.extensionLength, 0u);
  EXPECT_EQ(r.replyType, me_.taskNumber);
  EXPECT_STREQ(rec_[1].value, "10.0.0.1");
  EXPECT_STREQ(rec_[2].value, "255.255.0.0");
  EXPECT_STREQ(rec_[4].value, "camera-1");
  EXPECT_TRUE(Unmarked());
  EXPECT_EQ(rec_[4].flags, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS);  // definition bits kept
  // Applied items are listed as section.item, joined by commas, in record order.
  EXPECT_EQ(Requests(1),
            "name=[admin] detail=[192.168.0.2] command=0x10000 reply=" + std::to_string(me_.taskNumber) +
                " result=0 applied=net.mask,sys.name\n");
}

TEST_F(ControlCenterTest, RequestWithoutReplyTypeIsAppliedSilently) {
  Mark(1, 0, "10.1.1.1");
  // A replyType of 0 asks for no answer, so the requests file is the only signal that the batch
  // was served.
  Send(0);
  Requests(1);
  EXPECT_STREQ(rec_[1].value, "10.1.1.1");
  EXPECT_TRUE(Unmarked());
  ControlCenterRequest m{};
  // With IPC_NOWAIT, -1 and ENOMSG show that no reply to us was queued.
  EXPECT_EQ(Receive(&m, sizeof m.body, IPC_NOWAIT), -1);
  EXPECT_EQ(errno, ENOMSG);
}

TEST_F(ControlCenterTest, SteeringDirectives) {
  struct Case {
    const char* control;
    int result;
    bool applied;
    const char* ext;       // extension data expected, or null
    uint32_t extAnnounced;
    bool junkFirst;
  } cases[] = {
      {"result -5\n", -5, false, nullptr, 0, false},
      {"result -32\next busy\n", -32, false, "busy", 4, false},
      {"ext done: 1 item\n", 0, true, "done: 1 item", 12, false},
      {"ext abc\next-len 5000\n", 0, true, "abc", 5000, false},
      {"# comment\njunk\nresult 3\n", 3, true, nullptr, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    Fill(1, CONFIG_FLAG_ITEM, "ip", "10.0.0.1", 0);
    Mark(1, 0, "10.2.2.2");
    // The control file is rewritten for each case, so the previous case's directives never carry
    // over.
    ASSERT_TRUE(WriteFile(kControl, c.control));
    Send(me_.taskNumber);
    if (c.junkFirst) {
      ControlCenterExtension j{};
      // The junk case expects a 16-byte message to us before the reply; if it were left unread,
      // Reply would read it instead.
      EXPECT_EQ(Receive(&j, sizeof j.data), 16);
    }
    const auto r = Reply();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.extensionLength, c.extAnnounced);
    if (c.ext != nullptr) {
      ControlCenterExtension e{};
      EXPECT_EQ(Receive(&e, sizeof e.data), static_cast<ssize_t>(strlen(c.ext)));
      EXPECT_EQ(std::string(e.data), c.ext);
    }
    EXPECT_STREQ(rec_[1].value, c.applied ? "10.2.2.2" : "10.0.0.1");
    EXPECT_TRUE(Unmarked());  // a refused batch is dropped too
    ControlCenterRequest extra{};
    // Each case must consume exactly the messages it caused, or the next case would read stale
    // ones.
    EXPECT_EQ(Receive(&extra, sizeof extra.body, IPC_NOWAIT), -1);  // nothing more for us
  }
}

TEST_F(ControlCenterTest, DelayedReplyAndOnceDirective) {
  ASSERT_TRUE(WriteFile(kControl, "delay-ms 300\nresult -7\nonce\n"));
  Mark(1, 0, "10.3.3.3");
  Send(me_.taskNumber);
  ControlCenterRequest m{};
  // 50 ms is well inside the 300 ms delay, so no reply may be queued yet.
  usleep(50000);
  EXPECT_EQ(Receive(&m, sizeof m.body, IPC_NOWAIT), -1);  // still waiting
  EXPECT_EQ(Reply().result, -7);
  EXPECT_NE(access(kControl, F_OK), 0);  // used once, then gone

  // With the control file gone, the same batch is served normally: result 0 and applied.
  Mark(1, 0, "10.3.3.3");
  Send(me_.taskNumber);
  EXPECT_EQ(Reply().result, 0);
  EXPECT_STREQ(rec_[1].value, "10.3.3.3");
}

TEST_F(ControlCenterTest, ReadySemaphoreIsReleasedAndOddMessagesDropped) {
  ResourceRecord ready{};
  ready.kind = RESOURCE_SEM;
  strcpy(ready.name, "ControlCenterReadySem");
  ASSERT_GT(ResourceManagerLib_Get(&me_, &ready), 0);
  // A value of 1 shows ControlCenter released its ready semaphore after starting.
  EXPECT_EQ(semctl(static_cast<int>(ready.identifier), 0, GETVAL), 1);

  // A message of the wrong size is dropped; an unknown command is answered -1.
  ControlCenterRequest m{};
  m.type = static_cast<long>(ccType_);
  // A 20-byte message is shorter than a body and is dropped unanswered; the next reply we get
  // belongs to command 7.
  ASSERT_EQ(msgsnd(queue_, &m, 20, 0), 0);
  m.body.command = 7;
  m.body.replyType = me_.taskNumber;
  ASSERT_EQ(msgsnd(queue_, &m, sizeof m.body, 0), 0);
  EXPECT_EQ(Reply().result, -1);
  // The queue is still served normally after both odd messages.
  Mark(1, 0, "10.4.4.4");
  Send(me_.taskNumber);
  EXPECT_EQ(Reply().result, 0);
  EXPECT_STREQ(rec_[1].value, "10.4.4.4");
}

}  // namespace
