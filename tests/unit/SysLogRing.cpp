// The ring file of SysLogLib on temporary copies: layout, count and wrap,
// the two copies, repair of a failing copy and the text export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SysLogRing.h"
#include "support/Process.h"

namespace fs = std::filesystem;
namespace sl = orvex::syslog;
using ::testing::HasSubstr;

namespace {

// A record that carries its number in the message as "record n", with category n % 5 and level n %
// 8 so the slots differ in more than the message.
SysLogRecord Numbered(int n) {
  SysLogRecord r{};
  snprintf(r.message, sizeof r.message, "record %d", n);
  r.category = n % 5;
  r.level = n % 8;
  return r;
}

// Skips the seven characters of "record ".
int NumberOf(const SysLogRecord& r) { return atoi(r.message + 7); }

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the ring's leading 32-bit count field in host byte order.
int32_t CountOf(const std::string& file) {
  int32_t c = -1;
  memcpy(&c, file.data(), sizeof c);
  return c;
}

class Ring : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/syslog_ring.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "main");
    fs::create_directories(dir_ / "bk");
    // Copy 0 is the main ring and copy 1 the backup. Each holds its directory, its ring file and
    // the partition number that the repair's remount command uses.
    ring_.copy[0] = {(dir_ / "main").string(), (dir_ / "main/syslogv4.dat").string(), 13};
    ring_.copy[1] = {(dir_ / "bk").string(), (dir_ / "bk/syslogv4.dat").string(), 14};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The remount removes a link standing for a failed flash area, as the
  // simulated camera's remount program does; the copy command runs.
  int Run(const char* command) {
    // Every command is recorded so a test can check what the repair asked for.
    commands_.push_back(command);
    // 22 is the length of the remount prefix. The mount point is the command's last word, and
    // removing symbolic links there simulates a remount that clears a failed area.
    if (strncmp(command, "/userdisk/orvex_mount ", 22) == 0) {
      const std::string mp = std::string(command).substr(std::string(command).rfind(' ') + 1);
      for (const auto& e : fs::directory_iterator(mp))
        if (fs::is_symlink(e.symlink_status())) fs::remove(e.path());
      return 0;
    }
    // Any other command, such as the copy from the healthy copy, really runs.
    return system(command);
  }
  void Append(int from, int to) {
    // Each record is appended separately, with `Run` as the command runner.
    for (int i = from; i <= to; ++i) sl::AppendRecord(ring_, Numbered(i), [this](const char* c) { return Run(c); });
  }
  std::vector<SysLogRecord> Read() {
    SysLogRecord* recs = nullptr;
    // The records come back newest first in an array that the caller releases with `free`; a
    // negative result is treated as no records.
    const int n = sl::ReadRecords(ring_, &recs);
    EXPECT_GE(n, 0);
    std::vector<SysLogRecord> out(recs, recs + (n > 0 ? n : 0));
    free(recs);
    return out;
  }
  fs::path dir_;
  sl::RingCopies ring_;
  std::vector<std::string> commands_;
};

TEST_F(Ring, FirstRecordCreatesAFullSizedRingAndLandsInSlotZero) {
  Append(1, 1);
  for (const char* copy : {"main", "bk"}) {
    const std::string file = Slurp(dir_ / copy / "syslogv4.dat");
    // 308004 bytes is the 4-byte count plus 1000 slots of 308 bytes each.
    ASSERT_EQ(file.size(), 308004u) << copy;
    EXPECT_EQ(CountOf(file), 1);
    SysLogRecord slot0{};
    memcpy(&slot0, file.data() + 4, sizeof slot0);
    EXPECT_STREQ(slot0.message, "record 1");
    // The search starts at offset 4 + 308, the first byte of slot 1.
    EXPECT_EQ(file.find_first_not_of('\0', 4 + 308), std::string::npos);  // the other slots stay zero
  }
  // No remount or copy is needed while both copies write without error.
  EXPECT_TRUE(commands_.empty());
}

TEST_F(Ring, CountAndWrap) {
  struct Case {
    int appended;
    int32_t storedCount;
    int read;
    int newest;
    int oldest;
  };
  // The stored count is the number of appends mod 1000, except that exactly 1000 is kept as 1000.
  // At most 1000 records are read, so the oldest is the number appended minus 999: 2500 gives
  // 1501.
  const Case cases[] = {
      {1, 1, 1, 1, 1},          {999, 999, 999, 999, 1},     {1000, 1000, 1000, 1000, 1},
      {1001, 1, 1000, 1001, 2}, {2500, 500, 1000, 2500, 1501},
  };
  int done = 0;
  for (const Case& c : cases) {  // each case continues the same ring
    Append(done + 1, c.appended);
    done = c.appended;
    EXPECT_EQ(CountOf(Slurp(dir_ / "main/syslogv4.dat")), c.storedCount) << c.appended;
    const auto recs = Read();
    ASSERT_EQ(static_cast<int>(recs.size()), c.read) << c.appended;
    EXPECT_EQ(NumberOf(recs.front()), c.newest);
    EXPECT_EQ(NumberOf(recs.back()), c.oldest);
    // Each record read must be exactly one older than the record before it.
    for (size_t i = 1; i < recs.size(); ++i) ASSERT_EQ(NumberOf(recs[i]), NumberOf(recs[i - 1]) - 1) << i;
    // After each batch the two copies must be byte for byte identical.
    EXPECT_EQ(Slurp(dir_ / "main/syslogv4.dat"), Slurp(dir_ / "bk/syslogv4.dat")) << c.appended;
  }
}

// With count 1 the newest record is in slot 0, and reading goes down from there and wraps to slot
// 999, ending at slot 1.
TEST_F(Ring, AfterOneThousandAndOneSlotZeroComesFirstThenNineNineNine) {
  Append(1, 1001);
  const auto recs = Read();
  ASSERT_EQ(recs.size(), 1000u);
  EXPECT_EQ(NumberOf(recs[0]), 1001);  // slot 0
  EXPECT_EQ(NumberOf(recs[1]), 1000);  // slot 999
  EXPECT_EQ(NumberOf(recs[999]), 2);   // slot 1
}

// A slot is judged empty only when all its bytes are zero, not by its time.
TEST_F(Ring, AllZeroSlotIsEmptyButAZeroTimeRecordIsNot) {
  Append(1, 3);
  // A record whose time and every number are zero still occupies slot 3.
  SysLogRecord r{};
  strcpy(r.originName, "x");
  sl::AppendRecord(ring_, r, [this](const char* c) { return Run(c); });
  EXPECT_EQ(Read().size(), 4u);
  // A non-empty slot at `count` (4) means the ring has wrapped; one byte is
  // enough. The slot is then the oldest record; the empty slots of the
  // wrapped range (999 down to 5) are damage, skipped and reported.
  std::string file = Slurp(dir_ / "main/syslogv4.dat");
  // Offset 4 + 308 * 4 + 300 is byte 300 of slot 4, which lies inside the message.
  file[4 + 308 * 4 + 300] = 1;
  std::ofstream(dir_ / "main/syslogv4.dat", std::ios::binary | std::ios::trunc) << file;
  SysLogRecord* recs = nullptr;
  std::string report;
  // The wrapped range runs from slot 3 down to 0, then from 999 down to 4, and slots 999 to 5 are
  // the 995 empty ones. That leaves 4 records plus slot 4.
  ASSERT_EQ(sl::ReadRecords(ring_, &recs, &report), 5);
  EXPECT_STREQ(recs[0].originName, "x");
  // recs[4] is slot 4, the oldest record, holding the byte set above.
  EXPECT_EQ(recs[4].message[300 - offsetof(SysLogRecord, message)], 1);
  free(recs);
  EXPECT_THAT(report, HasSubstr("995 empty slot(s) in the used range skipped"));
}

TEST_F(Ring, NoFileNoLogAndBackupOnlyWhenMainCannotBeOpened) {
  EXPECT_EQ(Read().size(), 0u);
  // A non-null start value shows that `ReadRecords` writes null back when there is no ring file.
  SysLogRecord* recs = reinterpret_cast<SysLogRecord*>(0x1);
  EXPECT_EQ(sl::ReadRecords(ring_, &recs), 0);
  EXPECT_EQ(recs, nullptr);
  Append(1, 5);
  fs::remove(dir_ / "main/syslogv4.dat");
  // With the main ring gone, the backup is read instead.
  EXPECT_EQ(Read().size(), 5u);  // from the backup
  // A main copy that opens is read even when it says there is nothing.
  std::ofstream(dir_ / "main/syslogv4.dat", std::ios::binary) << std::string(308004, '\0');
  EXPECT_EQ(Read().size(), 0u);
}

TEST_F(Ring, FailingCopyIsRemountedAndRepairedFromTheOther) {
  Append(1, 10);
  // The main copy's flash refuses every write.
  fs::remove(dir_ / "main/syslogv4.dat");
  // Writes through a link to /dev/full fail with ENOSPC, and the fixture's remount removes the
  // link.
  fs::create_symlink("/dev/full", dir_ / "main/syslogv4.dat");
  // The append runs through `RunChild`, whose result gives the exit status and the captured
  // standard error checked below.
  const auto r = orvex::test::RunChild([this] {
    Append(11, 11);
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  const std::string mainFile = (dir_ / "main/syslogv4.dat").string();
  EXPECT_THAT(r.err, HasSubstr("|Error]~~~~~~Flash issue~~~~~~\n"));
  // A device is no ring file: refused at the open, removed by the repair.
  EXPECT_THAT(r.err, HasSubstr("|Error]" + mainFile + " is not a regular file\n"));
  EXPECT_THAT(r.err, HasSubstr("|Error]open " + mainFile + " fialed.\n"));
  // The repair copies every file of the backup directory into the main one.
  EXPECT_THAT(r.err, HasSubstr("|Error]Execute cp " + (dir_ / "bk").string() + "/* " + (dir_ / "main").string() +
                               "; sync\n\n"));
  EXPECT_THAT(r.err, testing::Not(HasSubstr("failed to recover")));
  // Repaired from the backup (10 records), then the append went through on
  // both: the copies are identical again.
  EXPECT_FALSE(fs::is_symlink(mainFile));
  EXPECT_EQ(Slurp(mainFile), Slurp(dir_ / "bk/syslogv4.dat"));
  const auto recs = Read();
  ASSERT_EQ(recs.size(), 11u);
  // The newest record is the one appended after the repair.
  EXPECT_EQ(NumberOf(recs[0]), 11);
}

TEST_F(Ring, ACopyThatCannotBeRepairedIsGivenUpAfterThreeAttempts) {
  Append(1, 2);
  fs::remove(dir_ / "bk/syslogv4.dat");
  // A directory at the backup path is not a symbolic link, so the simulated remount leaves it in
  // place.
  fs::create_directory(dir_ / "bk/syslogv4.dat");  // survives remount and copy
  std::vector<std::string> commands;
  const auto r = orvex::test::RunChild([&] {
    // This runner only prints each command and reports success without running it, so the backup
    // stays broken.
    sl::AppendRecord(ring_, Numbered(3), [&](const char* c) {
      commands.push_back(c);
      fprintf(stdout, "%s\n", c);
      return 0;
    });
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  const std::string remount = "/userdisk/orvex_mount -c UBIFS 14 " + (dir_ / "bk").string() + "\n";
  const std::string copy = "cp " + (dir_ / "main").string() + "/* " + (dir_ / "bk").string() + "; sync\n";
  // Exactly three attempts are made, each a remount followed by a copy from main into the backup.
  EXPECT_EQ(r.out, remount + copy + remount + copy + remount + copy);
  EXPECT_THAT(r.err, HasSubstr("|Error]Error : failed to recover log partition(1)\n\n"));
  // The main copy still took the record.
  EXPECT_EQ(Read().size(), 3u);
}

TEST_F(Ring, ExportFormatAndMode) {
  SysLogRecord recs[2] = {};
  // The time fields follow the C library's `tm` order (sec, min, hour, mday, mon, year, wday,
  // yday, isdst, gmtoff, zone), so this is 2024-01-02 03:04:05 at +0100.
  recs[0].time = {5, 4, 3, 2, 0, 124, 0, 0, 0, 3600, 0};
  strcpy(recs[0].message, "second");
  recs[1].time = {59, 59, 23, 31, 11, 123, 0, 0, 0, -18000, 0};
  strcpy(recs[1].message, "first");
  const fs::path out = dir_ / "export.txt";
  ASSERT_EQ(sl::ExportRecords(recs, 2, out.c_str()), 0);
  // The export is a count line, then one line per record in array order: a 1-based four-digit
  // index, the time with the record's own offset, a tab and the message, each ending in CRLF.
  EXPECT_EQ(Slurp(out),
            "Log count : 2\r\n"
            "0001 2024-01-02T03:04:05+0100\tsecond\r\n"
            "0002 2023-12-31T23:59:59-0500\tfirst\r\n");
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);  // neither group- nor world-writable
  // With no records, the header is still written.
  ASSERT_EQ(sl::ExportRecords(nullptr, 0, out.c_str()), 0);
  EXPECT_EQ(Slurp(out), "Log count : 0\r\n");
  // -3 is returned when the output file cannot be created.
  EXPECT_EQ(sl::ExportRecords(recs, 2, (dir_ / "missing/dir/x").c_str()), -3);
}

// A ring file written slot by slot: `count`, then `slotsInFile` slots of
// which the first `full` hold records numbered from 1.
void WriteRing(const fs::path& p, int32_t count, int full, int slotsInFile) {
  // The file holds the count and `slotsInFile` slots, all zero to begin with.
  std::string file(4 + 308 * static_cast<size_t>(slotsInFile), '\0');
  memcpy(file.data(), &count, sizeof count);
  // This fills `full` slots, but never more than the file holds.
  for (int i = 0; i < full && i < slotsInFile; ++i) {
    const SysLogRecord r = Numbered(i + 1);
    memcpy(file.data() + 4 + 308 * i, &r, sizeof r);
  }
  std::ofstream(p, std::ios::binary | std::ios::trunc) << file;
}

TEST_F(Ring, DamagedRingsShowWhatIsReadableAndSayWhatWasSkipped) {
  struct Case {
    const char* what;
    int32_t count;
    int full;
    int slotsInFile;
    void (*damage)(std::string& file);
    size_t read;
    int newest;
    int oldest;
    const char* report;
  };
  // Count 1500 reads as 500, and with all 1000 slots full that means the ring has wrapped: slot
  // 499 (record 500) comes first and slot 500 (record 501) last. Counts of 2000 and -7 read as a
  // full unwrapped ring, and only the filled slots are shown.
  const Case cases[] = {
      {"count beyond the slots", 2000, 1000, 1000, nullptr, 1000, 1000, 1, "count 2000 out of range, read as 1000"},
      {"count beyond, wrapped", 1500, 1000, 1000, nullptr, 1000, 500, 501, "count 1500 out of range, read as 500"},
      {"negative count", -7, 10, 1000, nullptr, 10, 10, 1, "count -7 out of range, read as 1000"},
      {"short file, large count", 900, 10, 10, nullptr, 10, 10, 1, "890 slot(s) past the end of the file skipped"},
      {"empty slot in the used range", 5, 5, 1000,
       [](std::string& f) { memset(f.data() + 4 + 308 * 2, 0, 308); }, 4, 5, 1,
       "1 empty slot(s) in the used range skipped"},
      {"impossible time", 3, 3, 1000,
       [](std::string& f) {
         const int32_t year = INT32_MAX;
         // The record's time is at the start of its slot, so this sets record 2's `tm_year`.
         memcpy(f.data() + 4 + 308 * 1 + offsetof(SysLogTime, tm_year), &year, sizeof year);
       },
       2, 3, 1, "1 damaged record(s) skipped"},
      {"count field cut short", 0, 0, 0, [](std::string& f) { f.resize(2); }, 0, 0, 0, "shorter than its count field"},
  };
  const fs::path file = dir_ / "main/syslogv4.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRing(file, c.count, c.full, c.slotsInFile);
    if (c.damage != nullptr) {
      std::string text = Slurp(file);
      c.damage(text);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    SysLogRecord* recs = nullptr;
    std::string report;
    const int n = sl::ReadRecords(ring_, &recs, &report);
    ASSERT_EQ(n, static_cast<int>(c.read));
    if (n > 0) {
      EXPECT_EQ(NumberOf(recs[0]), c.newest);
      EXPECT_EQ(NumberOf(recs[n - 1]), c.oldest);
      // Every record returned has a non-empty message.
      for (int i = 0; i < n; ++i) EXPECT_NE(recs[i].message[0], '\0') << i;  // no empty record is shown
    } else {
      EXPECT_EQ(recs, nullptr);
    }
    free(recs);
    // Each report line names the ring file, followed by ": " and the reason.
    EXPECT_THAT(report, HasSubstr(file.string() + ": " + c.report));
  }
}

TEST_F(Ring, RandomRingsGiveOnlyRecordsWithARealTime) {
  const fs::path file = dir_ / "main/syslogv4.dat";
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // Each seed gives a repeatable full-sized file of random bytes.
    srand(seed);
    std::string text(308004, '\0');
    for (char& ch : text) ch = static_cast<char>(rand());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    SysLogRecord* recs = nullptr;
    const int n = sl::ReadRecords(ring_, &recs);
    ASSERT_GE(n, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(recs[i].time.tm_mon, 0);
      EXPECT_LE(recs[i].time.tm_mon, 11);
      // tm_year 8099 is the year 9999.
      EXPECT_LE(recs[i].time.tm_year, 8099);
    }
    // Whatever records survive must also export.
    EXPECT_EQ(sl::ExportRecords(recs, n, (dir_ / "export.txt").c_str()), 0);
    free(recs);
  }
}

TEST_F(Ring, AFifoAtTheRingPathIsPassedOverWithoutWaiting) {
  Append(1, 4);
  const fs::path mainFile = dir_ / "main/syslogv4.dat";
  fs::remove(mainFile);
  // Opening a FIFO for reading can block until a writer appears.
  ASSERT_EQ(mkfifo(mainFile.c_str(), 0644), 0);
  // Reading goes to the backup and says why; the alarm ends a reader that waits.
  auto r = orvex::test::RunChild([this] {
    // The alarm's default action ends the child if the read blocks, so the test cannot hang.
    alarm(20);
    SysLogRecord* recs = nullptr;
    std::string report;
    const int n = sl::ReadRecords(ring_, &recs, &report);
    fputs(report.c_str(), stderr);
    free(recs);
    return n;
  });
  // The child's status is the record count, so 4 means the four records came from the backup.
  EXPECT_EQ(r.status, 4);
  EXPECT_THAT(r.err, HasSubstr(mainFile.string() + ": not a regular file"));
  // Appending refuses it, removes it in the repair and repairs the copy.
  r = orvex::test::RunChild([this] {
    alarm(20);
    Append(5, 5);
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("|Error]" + mainFile.string() + " is not a regular file\n"));
  // The repair replaced the FIFO with a regular file copied from the backup.
  EXPECT_TRUE(fs::is_regular_file(mainFile));
  EXPECT_EQ(Slurp(mainFile), Slurp(dir_ / "bk/syslogv4.dat"));
  EXPECT_EQ(Read().size(), 5u);
}

TEST(RingLayout, PartitionsOfTheMountPoints) {
  EXPECT_EQ(mount_point_mtd_map("/mnt/orvex_log"), 13);
  EXPECT_EQ(mount_point_mtd_map("/mnt/orvex_log_bk"), 14);
  // The unknown mount point is tried in a child so that its error output can be captured; it
  // yields -1.
  const auto r = orvex::test::RunChild([] { return mount_point_mtd_map("/mnt/other") == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("|mount_point_mtd_map|"));
  EXPECT_THAT(r.err, HasSubstr("|Error] Error.\n\n"));
  // The size of `SysLogConfig` is pinned at 168 bytes, so any change to its layout fails here.
  EXPECT_EQ(sizeof(SysLogConfig), 168u);
}

}  // namespace
