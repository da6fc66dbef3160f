// simcam: --with Syslog
// Posting log records through SysLogLib to the Syslog task.
#include <gtest/gtest.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/SysLogLib.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::RunChild;

namespace {

constexpr const char* kRecords = "/tmp/simcam/Syslog.records";
constexpr const char* kRaw = "/tmp/simcam/Syslog.raw";

// The raw records the stand-in has taken, once it has taken `count` of them
// (gives up after about five seconds and returns what is there).
std::vector<SysLogRecord> WaitRecords(size_t count) {
  std::string raw;
  for (int i = 0; i < 500; ++i) {
    raw = ReadFile(kRaw);
    if (raw.size() >= count * sizeof(SysLogRecord)) break;
    usleep(10000);
  }
  std::vector<SysLogRecord> out(raw.size() / sizeof(SysLogRecord));
  if (!out.empty()) memcpy(out.data(), raw.data(), out.size() * sizeof(SysLogRecord));
  return out;
}

TEST(SysLogPosting, RecordReachesSyslogWithEveryField) {
  ASSERT_EQ(SysLogLib_SendLog("admin", "192.168.0.10", nullptr, 7, 22, "Configuration change success."), 0);
  const auto recs = WaitRecords(1);
  ASSERT_EQ(recs.size(), 1u);
  const SysLogRecord& r = recs[0];
  static const SysLogTime kZero{};
  EXPECT_EQ(memcmp(&r.time, &kZero, sizeof kZero), 0);  // no time given: 44 zero bytes
  EXPECT_STREQ(r.originName, "admin");
  EXPECT_STREQ(r.originDetail, "192.168.0.10");
  EXPECT_EQ(r.category, 22);
  EXPECT_EQ(r.level, 7);
  EXPECT_STREQ(r.message, "Configuration change success.");
  EXPECT_NE(ReadFile(kRecords).find(
                "time=none category=22 level=7 name=[admin] detail=[192.168.0.10] text=[Configuration change success.]"),
            std::string::npos);
}

TEST(SysLogPosting, FieldsAreCutAndNullsGiveEmptyFields) {
  const std::string longName(40, 'n'), longDetail(150, 'd'), longText(200, 't');
  SysLogTime t{};
  t.tm_sec = 5;
  t.tm_min = 4;
  t.tm_hour = 3;
  t.tm_mday = 2;
  t.tm_mon = 0;
  t.tm_year = 124;
  t.tm_gmtoff = 3600;
  ASSERT_EQ(SysLogLib_SendLog(longName.c_str(), longDetail.c_str(), &t, 1, 2, longText.c_str()), 0);
  ASSERT_EQ(SysLogLib_SendLog(nullptr, nullptr, nullptr, 3, 4, nullptr), 0);
  const std::string exact119(119, 'x');
  ASSERT_EQ(SysLogLib_SendLog("a", "b", nullptr, 0, 0, exact119.c_str()), 0);

  const auto recs = WaitRecords(3);
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(std::string(recs[0].originName), longName.substr(0, 31));
  EXPECT_EQ(std::string(recs[0].originDetail), longDetail.substr(0, 103));
  EXPECT_EQ(std::string(recs[0].message), longText.substr(0, 119));
  EXPECT_EQ(memcmp(&recs[0].time, &t, sizeof t), 0);
  EXPECT_EQ(recs[0].category, 2);
  EXPECT_EQ(recs[0].level, 1);

  EXPECT_STREQ(recs[1].originName, "");
  EXPECT_STREQ(recs[1].originDetail, "");
  EXPECT_STREQ(recs[1].message, "");
  EXPECT_EQ(recs[1].category, 4);
  EXPECT_EQ(recs[1].level, 3);

  EXPECT_EQ(std::string(recs[2].message), exact119);
  // Every byte after each text is zero (the record is zeroed before filling).
  for (const auto& r : recs) {
    const auto* m = reinterpret_cast<const unsigned char*>(r.message);
    for (size_t i = strlen(r.message); i < sizeof r.message; ++i) ASSERT_EQ(m[i], 0) << i;
  }
  EXPECT_NE(ReadFile(kRecords).find("time=2024-01-02 03:04:05 category=2 level=1"), std::string::npos);
}

TEST(SysLogPosting, ExistingResourcesAreTakenWithoutRunningTheCallbacks) {
  // The stand-in created the resources. Hold the posting lock: a set-up that
  // ran the creation callback again would set it back to 1.
  TaskRecord me{};
  strcpy(me.name, "LockHolder");
  ResourceRecord sem{};
  sem.kind = RESOURCE_SEM;
  strcpy(sem.name, "SysLogControlSem");
  ASSERT_GT(ResourceManagerLib_Get(&me, &sem), 0);
  const int id = static_cast<int>(sem.identifier);
  ASSERT_EQ(P_Sem(id, 0), 0);
  const auto r = RunChild([] { return SysLogLib_Initial(); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Is Not Ready"), std::string::npos) << r.err;  // Syslog is registered
  EXPECT_EQ(semctl(id, 0, GETVAL), 0);
  ASSERT_EQ(V_Sem(id, 0), 0);
  EXPECT_EQ(SysLogLib_SendLog("after", nullptr, nullptr, 0, 0, "released"), 0);
  ASSERT_EQ(WaitRecords(1).size(), 1u);
}

TEST(SysLogPosting, PostersOfSeveralProcessesAllArrive) {
  // Together they post less than a queue holds (53 records), so every post
  // is accepted however slowly the stand-in drains; a full queue drops
  // records by design (see the test without a Syslog task).
  constexpr int kProcs = 4, kEach = 12;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      int bad = 0;
      for (int i = 0; i < kEach; ++i) {
        const std::string text = "p" + std::to_string(p) + " #" + std::to_string(i);
        if (SysLogLib_SendLog("proc", nullptr, nullptr, 0, 0, text.c_str()) != 0) ++bad;
      }
      _exit(bad);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_EQ(WEXITSTATUS(st), 0);
  }
  const auto recs = WaitRecords(kProcs * kEach);
  ASSERT_EQ(recs.size(), static_cast<size_t>(kProcs * kEach));
  // Each process's records arrive whole and in its own order.
  std::vector<int> next(kProcs, 0);
  for (const auto& r : recs) {
    int p = -1, i = -1;
    ASSERT_EQ(sscanf(r.message, "p%d #%d", &p, &i), 2) << r.message;
    ASSERT_GE(p, 0);
    ASSERT_LT(p, kProcs);
    EXPECT_EQ(i, next[p]++);
  }
}

}  // namespace
