// simcam: --with Syslog
// The log ring in the simulated camera: posted records reach both ring files
// through the Syslog stand-in, a failing copy is remounted and repaired,
// clearing, export, and the orvexlog reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "orvex/SysLogLib.h"
#include "support/Process.h"

using ::testing::HasSubstr;
using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;

namespace {

// Records in the ring once it holds `count` (about five seconds at most).
int WaitRing(int count) {
  // Polls up to 500 times, 10 ms apart. Each round reads the whole ring and frees the array it
  // gets back, since only the count matters. It returns the last count seen even if that falls
  // short, so callers compare it with the number they expect.
  int n = 0;
  for (int i = 0; i < 500; ++i) {
    SysLogRecord* recs = nullptr;
    n = SysLogLib_ReadLog(&recs);
    free(recs);
    if (n >= count) break;
    usleep(10000);
  }
  return n;
}

bool Exists(const char* p) {
  // lstat rather than stat, so a dangling link or a FIFO at the path still counts as present; the
  // clear test needs nothing at all left there.
  struct stat st {};
  return lstat(p, &st) == 0;
}

TEST(SysLogRing, PostedRecordsReachBothCopiesStampedAndNewestFirst) {
  ASSERT_EQ(SysLogLib_SendLog("admin", "10.0.0.1", nullptr, 7, 22, "first"), 0);
  ASSERT_EQ(SysLogLib_SendLog("web", nullptr, nullptr, 3, 5, "second"), 0);
  ASSERT_EQ(WaitRing(2), 2);
  // Once both records are in, the two ring files are byte for byte the same, so every write went
  // to both copies.
  EXPECT_EQ(ReadFile(SYSLOG_RING_MAIN_FILE), ReadFile(SYSLOG_RING_BACKUP_FILE));
  SysLogRecord* recs = nullptr;
  ASSERT_EQ(SysLogLib_ReadLog(&recs), 2);
  // ReadLog hands records back newest first: "second", posted last, is at index 0.
  EXPECT_STREQ(recs[0].message, "second");
  EXPECT_STREQ(recs[1].message, "first");
  EXPECT_STREQ(recs[1].originDetail, "10.0.0.1");
  // No time was posted: the Syslog task stamped today's real (shifted back) date.
  const time_t now = time(nullptr);
  struct tm utc {};
  gmtime_r(&now, &utc);
  // Comparing only tm_year keeps the check free of the hour and day that the stamp carries.
  EXPECT_EQ(recs[0].time.tm_year, utc.tm_year);
  free(recs);
}

TEST(SysLogRing, FailingMainCopyIsRemountedAndRepaired) {
  ASSERT_EQ(SysLogLib_SendLog("a", nullptr, nullptr, 1, 1, "before"), 0);
  ASSERT_EQ(WaitRing(1), 1);
  // The main partition refuses writes until it is remounted.
  ASSERT_EQ(unlink(SYSLOG_RING_MAIN_FILE), 0);
  ASSERT_EQ(symlink("/dev/full", SYSLOG_RING_MAIN_FILE), 0);
  SysLogRecord r{};
  strcpy(r.message, "after");
  // WriteLog runs in a child so its error lines are captured and nothing it does to the process
  // reaches the test runner.
  const auto run = RunChild([&] { return SysLogLib_WriteLog(&r); });
  EXPECT_EQ(run.status, 0);
  // A device is no ring file: refused when opened (never written into), and
  // the link removed by the repair.
  EXPECT_THAT(run.err, HasSubstr("|Error]open /mnt/orvex_log/syslogv4.dat fialed.\n"));
  EXPECT_THAT(run.err, HasSubstr("|Error]Execute cp /mnt/orvex_log_bk/* /mnt/orvex_log; sync\n\n"));
  EXPECT_EQ(ReadFile("/tmp/simcam/orvex_mount.calls"), "-c UBIFS 13 /mnt/orvex_log\n");
  // After the repair the main copy equals the backup again, and the read below finds both records
  // with "after" newest, so the record written during the failure is kept.
  EXPECT_EQ(ReadFile(SYSLOG_RING_MAIN_FILE), ReadFile(SYSLOG_RING_BACKUP_FILE));
  SysLogRecord* recs = nullptr;
  ASSERT_EQ(SysLogLib_ReadLog(&recs), 2);
  EXPECT_STREQ(recs[0].message, "after");
  free(recs);
}

TEST(SysLogRing, ClearRemovesRingsAndLegacyFiles) {
  ASSERT_EQ(SysLogLib_SendLog("a", nullptr, nullptr, 1, 1, "x"), 0);
  ASSERT_EQ(WaitRing(1), 1);
  // The assertion needs /mnt/nand to be absent beforehand; the two empty legacy files are then
  // made in it.
  ASSERT_EQ(mkdir("/mnt/nand", 0755), 0);
  for (const char* legacy : {"/mnt/nand/syslogv2.dat", "/mnt/nand/syslogv2.dat.1"}) fclose(fopen(legacy, "w"));
  const auto run = RunChild([] { return SysLogLib_ClearSystemLog(); });
  EXPECT_EQ(run.status, 0);
  // Clearing must not report any failed removal.
  EXPECT_EQ(run.err.find("unlink"), std::string::npos);
  for (const char* f : {SYSLOG_RING_MAIN_FILE, SYSLOG_RING_BACKUP_FILE, "/mnt/nand/syslogv2.dat",
                        "/mnt/nand/syslogv2.dat.1"})
    EXPECT_FALSE(Exists(f)) << f;
  // Clearing nothing is quiet too; an empty log exports as its count line.
  const auto again = RunChild([] { return SysLogLib_ClearSystemLog(); });
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  ASSERT_EQ(SysLogLib_ExportLog("/tmp/export.txt"), 0);
  // An empty log exports as the count line alone, with the CRLF ending that every export line
  // uses.
  EXPECT_EQ(ReadFile("/tmp/export.txt"), "Log count : 0\r\n");
}

TEST(SysLogRing, OrvexlogListsFiltersExportsAndClears) {
  SysLogTime t{};
  t.tm_year = 124;
  t.tm_mon = 4;
  // Four records on 1 to 4 May 2024 (tm_year 124, tm_mon 4). Odd i gets level 7 and even i level
  // 3, so events 1 and 3 are debug and events 2 and 4 are err; category 22 prints as config.
  for (int i = 1; i <= 4; ++i) {
    t.tm_mday = i;
    char text[32];
    snprintf(text, sizeof text, "event %d", i);
    ASSERT_EQ(SysLogLib_SendLog("cam", nullptr, &t, i % 2 ? 7 : 3, 22, text), 0);
  }
  ASSERT_EQ(WaitRing(4), 4);

  auto r = RunProgram({"orvexlog"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Without options the listing runs oldest first and shows time, level/category, origin and
  // message.
  EXPECT_EQ(r.out,
            "2024-05-01T00:00:00+0000 debug/config cam: event 1\n"
            "2024-05-02T00:00:00+0000 err/config cam: event 2\n"
            "2024-05-03T00:00:00+0000 debug/config cam: event 3\n"
            "2024-05-04T00:00:00+0000 err/config cam: event 4\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // In these cases -n keeps the newest N records but still prints them oldest first unless -r is
  // given. For example, -n 2 gives events 3 and 4. Levels can be named or numbered, -p selects a
  // level and every more severe one, and --until includes a record stamped exactly at its bound:
  // --since 05-02 --until 05-03 keeps events 2 and 3.
  const Case cases[] = {
      {{"-r"},
       "2024-05-04T00:00:00+0000 err/config cam: event 4\n2024-05-03T00:00:00+0000 debug/config cam: event 3\n"
       "2024-05-02T00:00:00+0000 err/config cam: event 2\n2024-05-01T00:00:00+0000 debug/config cam: event 1\n"},
      {{"-n", "1", "--level", "7"}, "2024-05-03T00:00:00+0000 debug/config cam: event 3\n"},
      {{"-n", "2"},
       "2024-05-03T00:00:00+0000 debug/config cam: event 3\n2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"-l", "debug,3", "-n", "1", "-r"}, "2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"-p", "err"},
       "2024-05-02T00:00:00+0000 err/config cam: event 2\n2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"-p", "info..debug", "-n", "1"}, "2024-05-03T00:00:00+0000 debug/config cam: event 3\n"},
      {{"-p", "warning"},  // err is more severe than warning
       "2024-05-02T00:00:00+0000 err/config cam: event 2\n2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"-p", "crit"}, ""},
      {{"--since", "2024-05-02", "--until", "2024-05-03", "-r"},
       "2024-05-03T00:00:00+0000 debug/config cam: event 3\n2024-05-02T00:00:00+0000 err/config cam: event 2\n"},
      {{"--since", "2024-05-03 12:00"}, "2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      // Relative times: the records are from 2024, long before now.
      {{"--since", "-1h"}, ""},
      {{"--since", "2 days ago"}, ""},
      {{"--since", "yesterday"}, ""},
      {{"--until", "today", "-n", "1"}, "2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"--until", "now", "-g", "EVENT [12]"}, ""},  // a capital: case-sensitive
      {{"--until", "now", "-g", "event [12]"},
       "2024-05-01T00:00:00+0000 debug/config cam: event 1\n2024-05-02T00:00:00+0000 err/config cam: event 2\n"},
      {{"-g", "vent 4|nothing"}, "2024-05-04T00:00:00+0000 err/config cam: event 4\n"},
      {{"-c", "config", "-n", "1", "-o", "json"},
       "{\"time\":\"2024-05-04T00:00:00+0000\",\"level\":3,\"level_name\":\"err\",\"category\":22,"
       "\"category_name\":\"config\",\"origin\":\"cam\",\"detail\":\"\",\"message\":\"event 4\"}\n"},
      {{"--category", "5"}, ""},
  };
  // Each case appends its options to a bare orvexlog call. A failure message names the first one
  // or two options, enough to tell the cases apart.
  for (const Case& c : cases) {
    std::vector<std::string> args{"orvexlog"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << c.args[0] << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
  }

  // The export keeps every field of the records, newest first.
  r = RunProgram({"orvexlog", "--export", "/tmp/log.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Export lines are numbered from 0001 for the newest and separate their fields with tabs.
  EXPECT_EQ(ReadFile("/tmp/log.txt"),
            "Log count : 4\r\n0001 2024-05-04T00:00:00+0000\terr\tconfig\tcam\tevent 4\r\n"
            "0002 2024-05-03T00:00:00+0000\tdebug\tconfig\tcam\tevent 3\r\n"
            "0003 2024-05-02T00:00:00+0000\terr\tconfig\tcam\tevent 2\r\n"
            "0004 2024-05-01T00:00:00+0000\tdebug\tconfig\tcam\tevent 1\r\n");
  struct stat st {};
  ASSERT_EQ(stat("/tmp/log.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // A target in a directory that does not exist is a runtime failure, status 1.
  EXPECT_EQ(RunProgram({"orvexlog", "--export", "/no/such/dir/log.txt"}).status, 1);

  // Every malformed or conflicting command line exits with status 2, apart from the runtime
  // failure status 1. That covers a missing or bad value, an unknown option or level, a bad regex,
  // follow with reverse, --yes without --clear, --clear with a filter, and a stray argument.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"orvexlog", "-n", "x"}, {"orvexlog", "--since", "someday"}, {"orvexlog", "--since", "-1 fortnight"},
           {"orvexlog", "--bogus"}, {"orvexlog", "-p", "loud"}, {"orvexlog", "-l", "7,"}, {"orvexlog", "-c", "video"},
           {"orvexlog", "-g", "("}, {"orvexlog", "-o", "xml"}, {"orvexlog", "-f", "-r"}, {"orvexlog", "--yes"},
           {"orvexlog", "--clear", "-n", "2"}, {"orvexlog", "extra"}, {"orvexlog", "-n"}})
    EXPECT_EQ(RunProgram(bad).status, 2) << bad[1];

  // Clearing from a script needs --yes; without it nothing is removed.
  r = RunProgram({"orvexlog", "--clear"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("--yes"));
  const std::string kept = RunProgram({"orvexlog"}).out;
  // All four records survive the refused clear.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 4);
  EXPECT_EQ(RunProgram({"orvexlog", "--clear", "--yes"}).status, 0);
  r = RunProgram({"orvexlog"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// Relative times count back from now, in the records' local time.
TEST(SysLogRing, OrvexlogRelativeTimesCountFromNow) {
  // Three records are stamped 3 days, 3 hours and 60 seconds before now, converted through local
  // time. Each relative bound below therefore splits them predictably: -1h keeps only the
  // minute-old one, and --until -2d keeps only the three-day-old one.
  const time_t now = time(nullptr);
  const struct {
    long ago;  // seconds before now
    const char* text;
  } posted[] = {{3 * 86400, "three days old"}, {3 * 3600, "three hours old"}, {60, "a minute old"}};
  for (const auto& p : posted) {
    const time_t when = now - p.ago;
    struct tm tm {};
    localtime_r(&when, &tm);
    SysLogTime t{};
    SysLogLib_TimeFromTm(&tm, &t);
    ASSERT_EQ(SysLogLib_SendLog("cam", nullptr, &t, 6, 22, p.text), 0);
  }
  ASSERT_EQ(WaitRing(3), 3);
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> shown;
  } cases[] = {
      {{"--since", "-1h"}, {"a minute old"}},
      {{"--since", "1 hour ago"}, {"a minute old"}},
      {{"--since", "-4h"}, {"three hours old", "a minute old"}},
      {{"--since", "2 days ago"}, {"three hours old", "a minute old"}},
      {{"--since", "-1w"}, {"three days old", "three hours old", "a minute old"}},
      {{"--until", "-1h"}, {"three days old", "three hours old"}},
      {{"--until", "-2d"}, {"three days old"}},
      {{"--since", "-4h", "--until", "-2h"}, {"three hours old"}},
      {{"--since", "+1h"}, {}},
      {{"--until", "now"}, {"three days old", "three hours old", "a minute old"}},
      {{"--since", "tomorrow"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"orvexlog"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> shown;
    // Each output line is cut after the first ": ", which follows the origin, leaving the message.
    // A last line without a newline ends the scan through npos.
    for (size_t at = 0; at < r.out.size();) {
      const size_t end = r.out.find('\n', at);
      const std::string line = r.out.substr(at, end - at);
      shown.push_back(line.substr(line.find(": ") + 2));
      at = end == std::string::npos ? r.out.size() : end + 1;
    }
    EXPECT_EQ(shown, c.shown) << c.args[0] << " " << c.args[1];
  }
}

// On a terminal --clear asks, and only "y" removes the log.
TEST(SysLogRing, OrvexlogClearAsksOnATerminal) {
  ASSERT_EQ(SysLogLib_SendLog("cam", nullptr, nullptr, 3, 22, "keep me"), 0);
  ASSERT_EQ(WaitRing(1), 1);
  const struct {
    const char* answer;
    int status;
    const char* said;
    size_t left;
  } cases[] = {{"\n", 1, "the log is kept", 1}, {"n\n", 1, "the log is kept", 1}, {"y\n", 0, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    int master = -1;
    // forkpty gives orvexlog a terminal on its standard streams, so --clear asks for confirmation
    // instead of demanding --yes.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execlp("orvexlog", "orvexlog", "--clear", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Everything the terminal shows, until orvexlog closes it.
    std::string shown;
    bool answered = false;
    // At most 100 polls of 100 ms bound the wait to about ten seconds if orvexlog never prompts or
    // never ends.
    for (int i = 0; i < 100; ++i) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // EIO once the program has ended
      shown.append(buf, static_cast<size_t>(n));
      // The answer is written once, only after the whole prompt has appeared, so it arrives while
      // orvexlog is waiting for it.
      if (!answered && shown.find("[y/N] ") != std::string::npos) {
        ASSERT_EQ(write(master, c.answer, strlen(c.answer)), static_cast<ssize_t>(strlen(c.answer)));
        answered = true;
      }
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    close(master);
    EXPECT_TRUE(answered) << shown;
    EXPECT_THAT(shown, HasSubstr("Remove every record of the system log? [y/N] "));
    EXPECT_THAT(shown, HasSubstr(c.said));
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), c.status);
    // An empty answer or "n" keeps the single record and exits 1; "y" removes it and exits 0.
    const std::string left = RunProgram({"orvexlog"}).out;
    EXPECT_EQ(static_cast<size_t>(std::count(left.begin(), left.end(), '\n')), c.left);
  }
}

// orvexlog on ring files that are damaged or are no files at all: what is
// readable is listed, the damage is said, nothing waits.
TEST(SysLogRing, OrvexlogShowsWhatADamagedRingHoldsAndNeverWaits) {
  // Builds a ring file: a 4-byte count, then `slots` slots of 308 bytes, of which the first `full`
  // hold records dated 2024-01-01 with messages "event 1", "event 2", and so on; the rest stay
  // zero.
  auto ring = [](int32_t count, int full, int slots) {
    std::string file(4 + 308 * static_cast<size_t>(slots), '\0');
    memcpy(file.data(), &count, sizeof count);
    for (int i = 0; i < full; ++i) {
      SysLogRecord r{};
      r.time.tm_year = 124;
      r.time.tm_mday = 1;
      snprintf(r.message, sizeof r.message, "event %d", i + 1);
      memcpy(file.data() + 4 + 308 * i, &r, sizeof r);
    }
    return file;
  };
  struct Case {
    const char* what;
    std::string main;  // empty: a FIFO at the main copy's path
    const char* newest;
    size_t lines;
    const char* said;
  };
  // A count of 2000 over 1000 slots is out of range, yet all 1000 records are listed. A count of
  // 900 in a 10-slot file leaves 890 slots past the end, and 10 records are listed. A FIFO gives
  // no records and no wait.
  const Case cases[] = {
      {"count beyond the slots", ring(2000, 1000, 1000), "event 1000", 1000, "count 2000 out of range"},
      {"short file with a large count", ring(900, 10, 10), "event 10", 10, "890 slot(s) past the end"},
      {"a FIFO instead of the ring", "", "", 0, "syslogv4.dat: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both copies are removed first, so the main copy alone holds each case.
    unlink(SYSLOG_RING_MAIN_FILE);
    unlink(SYSLOG_RING_BACKUP_FILE);
    if (c.main.empty()) {
      ASSERT_EQ(mkfifo(SYSLOG_RING_MAIN_FILE, 0666), 0);
    } else {
      ASSERT_TRUE(orvex::test::WriteFile(SYSLOG_RING_MAIN_FILE, c.main));
    }
    // The 60-second limit makes a hang on the FIFO a failure instead of a stuck test.
    const auto r = RunProgram({"orvexlog", "--reverse"}, 60);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), c.lines);
    if (c.lines > 0) {
      EXPECT_THAT(r.out.substr(0, r.out.find('\n')), HasSubstr(c.newest));
    }
    EXPECT_THAT(r.err, HasSubstr(c.said));
    const auto e = RunProgram({"orvexlog", "--export", "/tmp/log.txt"}, 60);
    EXPECT_EQ(e.status, 0) << e.err;
    // The export's count line agrees with the number of records listed.
    EXPECT_THAT(ReadFile("/tmp/log.txt"), HasSubstr("Log count : " + std::to_string(c.lines) + "\r\n"));
  }
}

TEST(SysLogRing, OrvexlogFollowPrintsNewRecords) {
  ASSERT_EQ(SysLogLib_SendLog("cam", nullptr, nullptr, 1, 1, "old"), 0);
  ASSERT_EQ(WaitRing(1), 1);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // orvexlog's standard output goes into the pipe so the test can read what follow mode prints.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execlp("orvexlog", "orvexlog", "-f", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The pause lets orvexlog print the existing record and start waiting before "new" is posted.
  usleep(300000);
  ASSERT_EQ(SysLogLib_SendLog("cam", nullptr, nullptr, 1, 1, "new"), 0);
  ASSERT_EQ(WaitRing(2), 2);
  std::string text;
  char buf[512];
  for (int i = 0; i < 50 && text.find(": new\n") == std::string::npos; ++i) {
    usleep(100000);
    // The pipe is read without blocking once data is there.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(out[0], &set);
    timeval tv{0, 0};
    // A zero timeout only checks whether data is ready; the outer loop gives up after 50 rounds of
    // 100 ms.
    if (select(out[0] + 1, &set, nullptr, nullptr, &tv) > 0) {
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) text.append(buf, static_cast<size_t>(n));
    }
  }
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  close(out[0]);
  // orvexlog must end normally on SIGTERM, with status 0.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_THAT(text, HasSubstr(": old\n"));
  EXPECT_THAT(text, HasSubstr(": new\n"));
  // The old record is printed first and the newly posted one after it.
  EXPECT_LT(text.find(": old\n"), text.find(": new\n"));
}

}  // namespace
