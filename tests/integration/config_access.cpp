// The configuration access interface against real System V objects: the
// lock, the change request and its reply (this test plays ControlCenter's
// side of the queue), the log entry, file contents and the dynamic binding.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "orvex/ShmFunc.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/SysLogLib.h"
#include "support/ConfigRegistry.h"
#include "support/BoundInterface.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

// Tests the configuration access library against real System V queues and semaphores: SetUp
// publishes a nine-record catalogue with its lock and queue, registers a task named ControlCenter
// and runs the library's set-up. A batch is a lock, set calls and a hand-over; WithResponder plays
// ControlCenter on a thread, taking the request addressed to its task number and answering on the
// request's reply type. Tests then read the lock's value, the queue depth, the records' flags and
// pending values, and the SysLogAppMsg queue. Lock contention and set-up failures run in child
// processes through RunChild.
orvex::test::Catalogue TestCatalogue() {
  // The tests index cfg_.records in this order: 0 the net header, 1 port, 2 name, 3 status, 4
  // quiet, 5 the files header, 6 cert, 7 count, 8 key. quiet is handed over without a log entry
  // and key's path is masked in the log.
  return {
      {Header("net"), Item("port", VT_INTEGER, "80", 1, 65535), Item("name", VT_STRING, "cam", 0, 103),
       Item("status", VT_STRING, "idle", 0, 32, CONFIG_FLAG_ITEM | CONFIG_FLAG_STATUS),
       Item("quiet", VT_BOOLEAN, "0", 0, 0, CONFIG_FLAG_ITEM, 0x83)},
      {Header("files"), Item("cert", VT_FILE, "/userdisk/cert.pem"), Item("count", VT_INTEGER, "1", 0, 9),
       Item("key", VT_FILE, "/userdisk/key.pem", 0, 0, CONFIG_FLAG_ITEM, 0x23)},
  };
}

// What the test's ControlCenter answers and what it saw.
struct Responder {
  // Written into the reply's result and returned by the client's hand-over, such as -32 in the
  // failure test.
  int32_t result = 0;
  // Sent as a second message of the reply type when not empty; its length goes into the reply's
  // extensionLength.
  std::string extension;
  // When set, a 16-byte message of the reply type goes out before the reply, and the client must
  // drop it.
  bool junkFirst = false;
  // Filled from the request.
  long type = 0;
  int size = 0;
  ControlCenterRequestBody body{};
};

class ConfigAccess : public ::testing::Test {
 protected:
  // The catalogue, lock and queue must be published before set-up; registering cc_ gives it the
  // task number set-up looks for. strncpy with size - 1 keeps the zeroed last byte as terminator.
  void SetUp() override {
    ASSERT_TRUE(orvex::test::PublishConfig(TestCatalogue(), cfg_));
    strncpy(cc_.name, "ControlCenter", sizeof cc_.name - 1);
    ASSERT_EQ(ResourceManagerLib_RegisterTask(&cc_), 0);
    ASSERT_EQ(ShmFunc_initConfigShareMemory(nullptr), 0);
  }

  int QueueId() const { return static_cast<int>(cfg_.queue.identifier); }
  // Reads 1 while the lock is free and 0 while a batch holds it.
  int LockValue() const { return semctl(static_cast<int>(cfg_.lock.identifier), 0, GETVAL); }
  int QueuedMessages() const {
    msqid_ds ds{};
    // ds starts zeroed, so a failed IPC_STAT reads as an empty queue.
    msgctl(QueueId(), IPC_STAT, &ds);
    return static_cast<int>(ds.msg_qnum);
  }

  // Serves one request on a thread while `client` runs.
  template <typename Fn>
  int WithResponder(Responder& r, Fn&& client) {
    // The thread blocks until a message typed with ControlCenter's task number arrives, so client
    // must send exactly one request or join never returns.
    std::thread t([&] {
      ControlCenterRequest msg{};
      // Allowing 64 bytes more than the body lets a larger request still arrive, its real size
      // then showing in r.size.
      const ssize_t n = msgrcv(QueueId(), &msg, sizeof msg.body + 64, static_cast<long>(cc_.taskNumber), 0);
      r.type = msg.type;
      r.size = static_cast<int>(n);
      r.body = msg.body;
      // Reply type 0 marks a request that expects no answer, as the no-wait hand-over sends, so
      // nothing is posted.
      if (n < 0 || msg.body.replyType == 0) return;
      const long to = static_cast<long>(msg.body.replyType);
      if (r.junkFirst) {
        struct {
          long type;
          char data[16];
        } junk{to, {}};
        msgsnd(QueueId(), &junk, sizeof junk.data, 0);
      }
      // The reply is the request sent back under the reply type with result and extension length
      // filled in; the extension follows as its own message, sized to the text without a
      // terminator.
      ControlCenterRequest reply = msg;
      reply.type = to;
      reply.body.result = r.result;
      reply.body.extensionLength = static_cast<uint32_t>(r.extension.size());
      msgsnd(QueueId(), &reply, sizeof reply.body, 0);
      if (!r.extension.empty()) {
        ControlCenterExtension ext{};
        ext.type = to;
        memcpy(ext.data, r.extension.data(), r.extension.size());
        msgsnd(QueueId(), &ext, r.extension.size(), 0);
      }
    });
    // Joining before returning keeps r and the captured locals alive for as long as the thread
    // uses them.
    const int ret = client();
    t.join();
    return ret;
  }

  // Next log record posted on SysLogAppMsg, if any.
  bool NextLog(SysLogRecord& out) {
    ResourceRecord q = orvex::test::NamedResource(RESOURCE_MSG, "SysLogAppMsg");
    TaskRecord me{};
    // IPC_NOWAIT makes an empty queue return false at once, and only a message of exactly one
    // record counts.
    if (ResourceManagerLib_Get(&me, &q) < 0) return false;
    SysLogMessage m{};
    if (msgrcv(static_cast<int>(q.identifier), &m, sizeof m.record, 0, IPC_NOWAIT) != sizeof m.record) return false;
    out = m.record;
    return true;
  }

  orvex::test::PublishedConfig cfg_;
  TaskRecord cc_{};
};

TEST_F(ConfigAccess, BatchIsSentAnsweredWithExtensionAndLogged) {
  Responder r;
  r.extension = "applied: net";
  r.junkFirst = true;  // a message that is not a reply is dropped
  ShmFuncRequestBlock block{};
  // The name exceeds the 31 characters a request carries and the detail is filled to one byte
  // short of its size, so truncation and the full 103-byte detail can both be checked.
  strcpy(block.name, "WebService-with-a-name-longer-than-31-characters");
  memset(block.detail, 'd', sizeof block.detail - 1);
  memset(block.data, 0x55, sizeof block.data);
  const int ret = WithResponder(r, [&] {
    // While the batch holds the lock its semaphore reads 0.
    EXPECT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
    EXPECT_EQ(LockValue(), 0);
    EXPECT_EQ(ShmFunc_setConfigValue("net", "port", "8080", 0), 0);
    return ShmFunc_startProcessEx(&block);
  });
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(r.type, static_cast<long>(cc_.taskNumber));
  // The request must arrive as 152 bytes with its command, the name cut to 31 characters and the
  // whole detail.
  EXPECT_EQ(r.size, 152);
  EXPECT_EQ(r.body.command, 0x10000u);
  EXPECT_EQ(std::string(r.body.name), std::string(block.name, 31));
  EXPECT_EQ(std::string(r.body.detail), std::string(103, 'd'));
  // The reply type must be set and differ from ControlCenter's own number, or replies would land
  // in the responder's receive.
  EXPECT_NE(r.body.replyType, 0u);
  EXPECT_NE(r.body.replyType, cc_.taskNumber);

  EXPECT_EQ(block.result, 0);
  // The extension reaches the caller's block: length is 12 for applied: net and the text sits at
  // the start of data.
  EXPECT_EQ(block.length, r.extension.size());
  EXPECT_EQ(std::string(block.data, block.length), r.extension);
  EXPECT_EQ(block.data[block.length], 0);  // cleared before the batch
  EXPECT_EQ(LockValue(), 1);
  EXPECT_EQ(QueuedMessages(), 0);
  // Handing over never commits by itself: that is ControlCenter's work.
  EXPECT_STREQ(cfg_.records[1].value, "80");
  EXPECT_STREQ(cfg_.records[1].pendingValue, "8080");

  SysLogRecord log{};
  ASSERT_TRUE(NextLog(log));
  EXPECT_STREQ(log.message, "Configuration change success.");
  // Category and level are compared as raw values; the origin is the caller name cut to 31
  // characters.
  EXPECT_EQ(log.category, 22);
  EXPECT_EQ(log.level, 7);
  EXPECT_EQ(std::string(log.originName), std::string(block.name, 31));
}

TEST_F(ConfigAccess, FailedBatchReturnsControlCentersResultAndLogsFailure) {
  Responder r;
  r.result = -32;
  const int ret = WithResponder(r, [&] {
    EXPECT_EQ(ShmFunc_lockConfigSetting(), 0);
    EXPECT_EQ(ShmFunc_setConfigValue("files", "count", "4", 0), 0);
    return ShmFunc_startProcess();
  });
  // ControlCenter's result comes back unchanged, is logged as a failure, and the lock is still
  // released.
  EXPECT_EQ(ret, -32);
  EXPECT_EQ(r.body.name[0], 0);
  SysLogRecord log{};
  ASSERT_TRUE(NextLog(log));
  EXPECT_STREQ(log.message, "Configuration change fail.");
  EXPECT_EQ(LockValue(), 1);
}

TEST_F(ConfigAccess, RefusedValueIsReportedWithoutContactingControlCenter) {
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "name", "ok", 0), 0);
  // 70000 is above the port's upper bound of 65535.
  EXPECT_EQ(ShmFunc_setConfigValue("net", "port", "70000", 0), SHMFUNC_INVALID_INTEGER);
  // Once a value is refused the batch keeps the error, so even 2, inside 0 to 9 and accepted in a
  // fresh batch below, returns SHMFUNC_INVALID_INTEGER.
  EXPECT_EQ(ShmFunc_setConfigValue("files", "count", "2", 0), SHMFUNC_INVALID_INTEGER);
  ShmFuncRequestBlock block{};
  strcpy(block.name, "Client");
  // The refused batch is not sent; the block gets the error and the message text, 27 bytes with
  // its terminator.
  EXPECT_EQ(ShmFunc_startProcessEx(&block), SHMFUNC_INVALID_INTEGER);
  EXPECT_EQ(block.result, SHMFUNC_INVALID_INTEGER);
  EXPECT_EQ(block.length, 27u);
  EXPECT_STREQ(block.data, "Configuration value error.");
  EXPECT_EQ(QueuedMessages(), 0);
  EXPECT_EQ(LockValue(), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cfg_.records[i].flags & 0xFFFF0000u, 0u) << i;
  SysLogRecord log{};
  ASSERT_TRUE(NextLog(log));
  EXPECT_STREQ(log.message, "Configuration value error.");

  // A new batch starts without the old error.
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  EXPECT_EQ(ShmFunc_setConfigValue("files", "count", "2", 0), 0);
  // resetConfigLock ends the batch without sending, releasing the lock and clearing the count's
  // mark so only CONFIG_FLAG_ITEM is left.
  EXPECT_EQ(ShmFunc_resetConfigLock(), 0);
  EXPECT_EQ(cfg_.records[7].flags, CONFIG_FLAG_ITEM);
  EXPECT_EQ(LockValue(), 1);
}

TEST_F(ConfigAccess, ValueRefusedByTheStandAloneCheckRefusesTheWholeBatch) {
  const struct {
    const char* label;
    std::string value;
    int error;
  } cases[] = {{"null value", "", SHMFUNC_INVALID_PARAMETER},
               {"too long", std::string(104, 'x'), SHMFUNC_INVALID_LENGTH}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
    ASSERT_EQ(ShmFunc_setConfigValue("net", "name", "ok", 0), 0);
    // A failed stand-alone check inside a held batch poisons it: the batch holds only a valid
    // name, yet startProcessEx returns the check's error. The long case uses 104 characters, one
    // past the name's maximum of 103.
    EXPECT_EQ(ShmFunc_checkValueValid("net", "name", c.error == SHMFUNC_INVALID_PARAMETER ? nullptr : c.value.c_str()),
              c.error);
    ShmFuncRequestBlock block{};
    EXPECT_EQ(ShmFunc_startProcessEx(&block), c.error);
    EXPECT_EQ(block.result, c.error);
    EXPECT_STREQ(block.data, "Configuration value error.");
    EXPECT_EQ(QueuedMessages(), 0);
    EXPECT_EQ(LockValue(), 1);
    // No mark of the refused batch is left for the next one to send.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cfg_.records[i].flags & 0xFFFF0000u, 0u) << i;
    SysLogRecord log{};
    ASSERT_TRUE(NextLog(log));
    EXPECT_STREQ(log.message, "Configuration value error.");
  }
}

TEST_F(ConfigAccess, BatchWithoutChangesSendsNothing) {
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  // Setting the current value leaves nothing to send: the hand-over succeeds, overwrites the
  // block's 77 with 0, releases the lock and logs nothing.
  EXPECT_EQ(ShmFunc_setConfigValue("net", "port", "80", 0), 0);  // the current value
  ShmFuncRequestBlock block{};
  block.result = 77;
  EXPECT_EQ(ShmFunc_startProcessEx(&block), 0);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(QueuedMessages(), 0);
  EXPECT_EQ(LockValue(), 1);
  SysLogRecord log{};
  EXPECT_FALSE(NextLog(log));
}

TEST_F(ConfigAccess, StatusAndNoLogItemsAreAppliedWithoutLogEntry) {
  struct Case {
    const char* item;
    const char* value;
  } cases[] = {{"status", "busy"}, {"quiet", "1"}};
  // Both items are handed over as a full request but produce no log record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Responder r;
    const int ret = WithResponder(r, [&] {
      EXPECT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
      EXPECT_EQ(ShmFunc_setConfigValue("net", c.item, c.value, 0), 0);
      return ShmFunc_startProcess();
    });
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(r.size, 152);
    SysLogRecord log{};
    EXPECT_FALSE(NextLog(log));
    ShmFunc_clearChangeMarks();  // what ControlCenter would have done
  }
}

TEST_F(ConfigAccess, NoWaitSendsWithoutReplyType) {
  Responder r;
  const int ret = WithResponder(r, [&] {
    // The no-wait hand-over sends reply type 0, so the responder posts nothing, and the client
    // still releases the lock.
    EXPECT_EQ(ShmFunc_lockConfigSettingEx(0), 0);
    EXPECT_EQ(ShmFunc_setConfigValue("net", "name", "x", 0), 0);
    return ShmFunc_startProcess_NoWait();
  });
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(r.body.replyType, 0u);
  EXPECT_EQ(LockValue(), 1);
}

TEST_F(ConfigAccess, BusyLockTimesOut) {
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  // The parent holds the lock, so the child's attempt with timeout 200 must return -1 and print
  // the SEM_BUSY line.
  const auto r = orvex::test::RunChild([] { return ShmFunc_lockConfigSettingEx(200) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("SEM_BUSY ************************************************ "), std::string::npos) << r.err;
  EXPECT_EQ(ShmFunc_unlockConfigSetting(), 0);
}

// Nothing was restored: the busy lock is an error, not success.
TEST_F(ConfigAccess, ResetToDefaultFailsWhileTheLockIsBusy) {
  // Writing the record directly makes the current value differ from the default 80 without a
  // batch.
  strcpy(cfg_.records[1].value, "81");
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  const auto r =
      orvex::test::RunChild([] { return ShmFunc_setConfigValueDefault("net", "port", 0) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("SEM_BUSY ************************************************ "), std::string::npos)
      << r.err;
  EXPECT_STREQ(cfg_.records[1].value, "81");
  EXPECT_EQ(QueuedMessages(), 0);
  EXPECT_EQ(ShmFunc_unlockConfigSetting(), 0);
}

TEST_F(ConfigAccess, ResetToDefaultHandsTheBatchOver) {
  strcpy(cfg_.records[1].value, "81");
  Responder r;
  // Without a held lock the default restore runs a whole batch: it locks, sets the default as
  // pending value, hands over and releases.
  const int ret = WithResponder(r, [] { return ShmFunc_setConfigValueDefault("net", "port", 0); });
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(r.size, 152);
  EXPECT_STREQ(cfg_.records[1].pendingValue, "80");
  EXPECT_EQ(LockValue(), 1);

  // Already locked: the whole section is reset, nothing is sent.
  ShmFunc_clearChangeMarks();
  strcpy(cfg_.records[2].value, "other");
  ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
  // With the lock held and item null, the net section is reset, name back to cam and marked
  // changed, and nothing is sent.
  EXPECT_EQ(ShmFunc_setConfigValueDefault("net", nullptr, 1), 0);
  EXPECT_STREQ(cfg_.records[2].pendingValue, "cam");
  EXPECT_EQ(cfg_.records[2].flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED);
  EXPECT_EQ(QueuedMessages(), 0);
  EXPECT_EQ(ShmFunc_resetConfigLock(), 0);
  // An unknown item is not an error for the default restore.
  EXPECT_EQ(ShmFunc_setConfigValueDefault("net", "absent", 0), 0);
  EXPECT_EQ(LockValue(), 1);
}

TEST_F(ConfigAccess, FileContentOfAFileItem) {
  std::string content;
  for (int i = 0; i < 300; ++i) content.push_back(static_cast<char>('a' + i % 26));
  ASSERT_TRUE(orvex::test::WriteFile("/userdisk/cert.pem", content));
  ContentBuffer buf{};
  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "cert", &buf, nullptr), 0);
  EXPECT_EQ(std::string(buf.data, buf.length), content);
  OrvexMisc_FreeBuffer(&buf);

  ASSERT_TRUE(orvex::test::WriteFile("/userdisk/fallback.txt", "fallback"));
  // A missing item still fills the buffer from the fallback path, yet returns
  // SHMFUNC_ITEM_NOT_EXIST.
  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "none", &buf, "/userdisk/fallback.txt"), SHMFUNC_ITEM_NOT_EXIST);
  EXPECT_EQ(std::string(buf.data, buf.length), "fallback");
  OrvexMisc_FreeBuffer(&buf);

  // The path of a secret file item stays out of the log.
  ASSERT_TRUE(orvex::test::WriteFile("/userdisk/key.pem", "key"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "key", &buf, nullptr), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The log shows *** for the file name and never key.pem, while the content is still returned.
  EXPECT_NE(err.find("|Error]files key FileName=[***]\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("key.pem"), std::string::npos) << err;
  EXPECT_EQ(std::string(buf.data, buf.length), "key");
  OrvexMisc_FreeBuffer(&buf);

  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "none", &buf, nullptr), SHMFUNC_ITEM_NOT_EXIST);
  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "count", &buf, nullptr), SHMFUNC_VALUETYPE_NOT_EXIST);
  strcpy(cfg_.records[6].value, "/userdisk/missing.pem");
  // A file item whose path does not exist returns SHMFUNC_FILE_NOT_EXIST with no buffer allocated.
  EXPECT_EQ(ShmFunc_getConfigFileContent("files", "cert", &buf, nullptr), SHMFUNC_FILE_NOT_EXIST);
  EXPECT_EQ(buf.data, nullptr);
}

TEST_F(ConfigAccess, RequestThatNeverReachedControlCenterLeavesNoMarks) {
  auto expectNoMarks = [this] {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cfg_.records[i].flags & CONFIG_STATE_MASK, 0u) << i;
  };
  {
    SCOPED_TRACE("queue full: the send fails");
    const int queue = QueueId();
    struct {
      long type;
      char data[1024];
    } filler{424242, {}};
    int sent = 0;
    while (msgsnd(queue, &filler, sizeof filler.data, IPC_NOWAIT) == 0) ++sent;
    ASSERT_GT(sent, 0);
    ASSERT_EQ(ShmFunc_lockConfigSettingEx(3000), 0);
    ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8080", 0), 0);
    EXPECT_EQ(ShmFunc_startProcess(), -1);
    expectNoMarks();
    EXPECT_EQ(LockValue(), 1);
    SysLogRecord log{};
    ASSERT_TRUE(NextLog(log));
    EXPECT_STREQ(log.message, "Configuration change fail.");
    // Draining by the filler's type empties the queue for the next case.
    while (msgrcv(queue, &filler, sizeof filler.data, 424242, IPC_NOWAIT) >= 0) {
    }
    EXPECT_EQ(QueuedMessages(), 0);
  }
  {
    SCOPED_TRACE("ControlCenter's task number unknown");
    // The queue and lock stay published, so the child's set-up succeeds, but the hand-over has no
    // ControlCenter number to address and returns -1.
    ASSERT_GE(ResourceManagerLib_UnRegisterTask(&cc_), 0);
    const auto r = orvex::test::RunChild([] {
      if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 10;
      if (ShmFunc_lockConfigSettingEx(3000) != 0) return 11;
      if (ShmFunc_setConfigValue("net", "name", "other", 0) != 0) return 12;
      return ShmFunc_startProcess() == -1 ? 0 : 13;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    expectNoMarks();
    EXPECT_EQ(QueuedMessages(), 0);
    EXPECT_EQ(LockValue(), 1);
  }
}

TEST_F(ConfigAccess, WaitingHandOverWithoutOwnTaskNumberSendsNothing) {
  // Waiting for replies of type 0 would take any message of the queue,
  // ControlCenter's requests included.
  const auto r = orvex::test::RunChild([] {
    TaskRecord own{};
    strncpy(own.name, "NoNumber", sizeof own.name - 1);
    if (ResourceManagerLib_RegisterTask(&own) != 0) return 10;
    if (ShmFunc_initConfigShareMemory(&own) != 0) return 11;
    // The number is cleared only after set-up, so set-up succeeds and the hand-over, seeing zero,
    // must send nothing.
    own.taskNumber = 0;
    if (ShmFunc_lockConfigSettingEx(3000) != 0) return 12;
    if (ShmFunc_setConfigValue("net", "port", "8081", 0) != 0) return 13;
    return ShmFunc_startProcess() == -1 ? 0 : 14;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(QueuedMessages(), 0);
  EXPECT_EQ(LockValue(), 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(cfg_.records[i].flags & CONFIG_STATE_MASK, 0u) << i;
}

TEST_F(ConfigAccess, DynamicBindingResolvesEveryNameAndReportsTheFirstMissing) {
  // Opening resolves each entry point into the ShmFuncLib pointers, which must equal the directly
  // linked functions.
  void* h = ShmFuncLib_Open(orvex::test::LibraryPath().c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ShmFuncLib::ShmFunc_Trim, &::ShmFunc_Trim);
  EXPECT_EQ(ShmFuncLib::ShmFunc_CoordinateToString, &::ShmFunc_CoordinateToString);
  ASSERT_NE(ShmFuncLib::ShmFunc_getConfigValue, nullptr);
  EXPECT_STREQ(ShmFuncLib::ShmFunc_getConfigValue("net", "name", 0, nullptr), "cam");
  EXPECT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  EXPECT_EQ(ShmFuncLib::ShmFunc_unlockConfigSetting(), 0);

  // Closing ends the interface: the task it registered for this process goes.
  TaskRecord mine{};
  // The open interface registered a task named after this process id; after close it is gone and
  // the pointers are null.
  snprintf(mine.name, sizeof mine.name, "%d", static_cast<int>(getpid()));
  EXPECT_EQ(ResourceManagerLib_GetTaskInfo("check", &mine), 0);
  EXPECT_EQ(ShmFuncLib_Close(h), 0);
  EXPECT_EQ(ShmFuncLib::ShmFunc_Trim, nullptr);
  TaskRecord gone{};
  snprintf(gone.name, sizeof gone.name, "%d", static_cast<int>(getpid()));
  EXPECT_LT(ResourceManagerLib_GetTaskInfo("check", &gone), 0);

  // libz.so.1 loads but lacks the entry points, so the error names the first one looked up; a
  // missing path fails earlier, at dlopen.
  const auto missing = orvex::test::RunChild([] { return ShmFuncLib_Open("libz.so.1") == nullptr ? 0 : 1; });
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.err.find("dlsym Error \"ShmFunc_initConfigShareMemory\"!!\n"), std::string::npos) << missing.err;
  const auto absent = orvex::test::RunChild([] { return ShmFuncLib_Open("/no/such/lib.so") == nullptr ? 0 : 1; });
  EXPECT_EQ(absent.status, 0);
  EXPECT_NE(absent.err.find("dlopen Error !!!"), std::string::npos) << absent.err;
  EXPECT_EQ(ShmFuncLib::ShmFunc_initConfigShareMemory, nullptr);
}

TEST(ConfigAccessSetUp, MissingQueueOrLockFailsSetUp) {
  // Without the fixture nothing is published, so set-up reports both the missing ControlCenter
  // task and the missing control queue.
  const auto r = orvex::test::RunChild([] { return ShmFunc_initConfigShareMemory(nullptr) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(" ResourceManagerLib_GetTaskInfo(ControlCenter) Error ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" ResourceManagerLib_Get(ControlCenterControlQueue) Error ("), std::string::npos) << r.err;
}

// In the camera the registry's own semaphore set and queue are System V id 0,
// which is what an identifier never obtained reads as.
TEST(ConfigAccessSetUp, NothingTouchesTheRegistryBeforeASuccessfulSetUp) {
  const int registrySem = semget(2000, 0, 0);
  const int registryQueue = msgget(3000, 0);
  ASSERT_GE(registrySem, 0);
  ASSERT_GE(registryQueue, 0);
  const int semBefore = semctl(registrySem, 0, GETVAL);
  for (bool triedSetUp : {false, true}) {
    SCOPED_TRACE(triedSetUp ? "after a failed set-up" : "without set-up");
    // The exit status counts calls that did not return -1, so 0 means all eight refused.
    const auto r = orvex::test::RunChild([triedSetUp] {
      if (triedSetUp && ShmFunc_initConfigShareMemory(nullptr) != -1) return 10;
      int failures = 0;
      failures += ShmFunc_lockConfigSettingEx(200) != -1;
      failures += ShmFunc_lockConfigSetting() != -1;
      failures += ShmFunc_unlockConfigSetting() != -1;
      failures += ShmFunc_resetConfigLock() != -1;
      failures += ShmFunc_setConfigValue("net", "port", "1", 0) != -1;
      failures += ShmFunc_startProcess() != -1;
      failures += ShmFunc_startProcess_NoWait() != -1;
      ShmFuncRequestBlock block{};
      failures += ShmFunc_startProcessEx(&block) != -1;
      return failures;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    // The unchanged semaphore value and empty queue show none of those calls reached the registry.
    EXPECT_EQ(semctl(registrySem, 0, GETVAL), semBefore);
    msqid_ds ds{};
    ASSERT_EQ(msgctl(registryQueue, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.msg_qnum, 0u);
  }
  // The registry still answers.
  TaskRecord t{};
  strncpy(t.name, "StillServed", sizeof t.name - 1);
  // A fresh registration succeeds, so the registry still works.
  EXPECT_EQ(ResourceManagerLib_RegisterTask(&t), 0);
}

}  // namespace
