// simcam:
// Posting while no Syslog task runs: records wait in the queue until it is full.
#include <gtest/gtest.h>
#include <sys/msg.h>
#include <sys/sem.h>

#include <cstring>
#include <string>

#include "orvex/ResourceManagerLib.h"
#include "orvex/SysLogLib.h"
#include "support/Process.h"

using orvex::test::RunChild;

TEST(SysLogWithoutTask, PostingIsToleratedThenStopsAtAFullQueue) {
  const auto r = RunChild([] {
    int posted = 0, rc = 0;
    // A default queue holds 16384 bytes: about 53 records. Never block.
    while ((rc = SysLogLib_SendLog("n", "d", nullptr, 7, 22, "waiting")) == 0 && posted < 1000) ++posted;
    printf("%d %d\n", posted, rc);
    return 0;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  int posted = -1, rc = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "%d %d", &posted, &rc), 2) << r.out;
  EXPECT_GT(posted, 0);
  EXPECT_LT(posted, 1000);
  EXPECT_LT(rc, 0);
  EXPECT_NE(r.err.find("|Error]Task[Syslog] Is Not Ready...\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Warning : ret="), std::string::npos) << r.err;

  // The records are waiting, whole, in the queue.
  TaskRecord me{};
  strcpy(me.name, "Reader");
  ResourceRecord q{};
  q.kind = RESOURCE_MSG;
  strcpy(q.name, "SysLogAppMsg");
  ASSERT_GT(ResourceManagerLib_Get(&me, &q), 0);
  msqid_ds ds{};
  ASSERT_EQ(msgctl(static_cast<int>(q.identifier), IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.msg_qnum, static_cast<msgqnum_t>(posted));
  // Exactly as many records as the queue's bytes hold were accepted.
  EXPECT_EQ(static_cast<size_t>(posted), ds.msg_qbytes / sizeof(SysLogRecord));
  SysLogMessage m{};
  ASSERT_EQ(msgrcv(static_cast<int>(q.identifier), &m, sizeof m.record, 0, IPC_NOWAIT),
            static_cast<ssize_t>(sizeof(SysLogRecord)));
  EXPECT_EQ(m.type, SYSLOG_MESSAGE_TYPE);
  EXPECT_STREQ(m.record.message, "waiting");

  // Room for one record again: the next post is accepted, the one after is not.
  const auto again = RunChild([] {
    const int first = SysLogLib_SendLog("n", "d", nullptr, 7, 22, "room again");
    const int second = SysLogLib_SendLog("n", "d", nullptr, 7, 22, "full again");
    return first == 0 && second < 0 ? 0 : 1;
  });
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST(SysLogWithoutTask, SemaphoresStartFree) {
  ASSERT_EQ(SysLogLib_Initial(), 0);
  TaskRecord me{};
  strcpy(me.name, "Reader");
  for (const char* name : {"SysLogFileControlSem", "SysLogControlSem"}) {
    ResourceRecord s{};
    s.kind = RESOURCE_SEM;
    strcpy(s.name, name);
    ASSERT_GT(ResourceManagerLib_Get(&me, &s), 0) << name;
    EXPECT_EQ(s.size, 1u) << name;
    EXPECT_EQ(semctl(static_cast<int>(s.identifier), 0, GETVAL), 1) << name;
  }
}
