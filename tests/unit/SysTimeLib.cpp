// SysTimeLib against the simulated kernel clock and RTC of the host board
// port (no configuration database: the zone is index 0, GMT0).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "orvex/SysTimeLib.h"
#include "platform/SysTimeZone.h"
#include "port/Clock.h"
#include "port/host/SimHw.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Kernel second of a UTC wall time (as the camera's kernel counts it).
time_t KernelOf(int year, int mon, int day, int h, int m, int s) {
  // Fills the broken-down fields and lets timegm read them as UTC, so the result ignores TZ;
  // KernelOf(1970, 1, 1, 0, 0, 0) is 0, the kernel's own epoch, which the readers show as
  // 1998/01/01.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  return timegm(&t);
}

// Reads the simulated kernel clock through the port layer, without SysTimeLib's shift, so tests
// can compare raw kernel seconds with what the library reports.
time_t KernelNow() {
  timeval tv{};
  orvex::port::ClockGet(&tv);
  return tv.tv_sec;
}

// Each test gets its own scratch directory for the simulated hardware, starts with TZ unset, and
// starts with the library's cached state cleared, so no earlier test's zone or cached reading
// leaks in.
class SysTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/simhw_time.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Points the simulated board at this test's directory; TearDown removes it, so clock and RTC
    // files never outlive the test.
    setenv("ORVEX_SIMHW_DIR", dir_.c_str(), 1);
    unsetenv("TZ");
    // Clears the one-second reading cache that TheCacheAnswersWithinOneSecondWithoutTouchingTz
    // exercises, so readings in this test are resolved afresh.
    orvex::systime::ResetForTest();
  }
  void TearDown() override {
    unsetenv("ORVEX_SIMHW_DIR");
    fs::remove_all(dir_);
  }
  // ASSERT_EQ inside a void helper only returns from the helper on failure; the calling test
  // continues.
  static void SetKernel(time_t k) {
    timeval tv{k, 0};
    ASSERT_EQ(orvex::port::ClockSet(&tv), 0);
  }
  fs::path dir_;
};

// The shift is 28 years of 365 days plus the 7 leap days 1972 to 1996: 10227 days times 86400 is
// 883612800 seconds; the 2-second tolerance allows for the clock ticking between the calls.
TEST_F(SysTime, KernelClockRunsTwentyEightYearsBehindTheHost) {
  const time_t host = time(nullptr);
  const time_t kernel = KernelNow();
  EXPECT_NEAR(static_cast<double>(host - kernel), 883612800.0, 2.0);
  time_t k = 0;
  // GetTime returns real seconds and stores the raw kernel second through its argument, so the
  // difference is exactly the shift.
  const time_t real = SysTimeLib_GetTime(&k);
  EXPECT_EQ(real - k, SYSTIME_SHIFT_SECONDS);
  EXPECT_NEAR(static_cast<double>(real - host), 0.0, 2.0);
  // A null argument is allowed: only the real time is returned.
  EXPECT_EQ(SysTimeLib_GetTime(nullptr) - SYSTIME_SHIFT_SECONDS, KernelNow());
  timeval tv{};
  ASSERT_EQ(SysTimeLib_GetTimeOfDay(&tv), 0);
  EXPECT_NEAR(static_cast<double>(tv.tv_sec - host), 0.0, 2.0);
  // Today's real date, as the host sees it.
  char date[16], hostDate[16];
  // A null time pointer means "now"; a null time buffer asks for the date alone.
  ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, nullptr, SYSTIME_TYPE_UTC), 0);
  struct tm h {};
  gmtime_r(&host, &h);
  strftime(hostDate, sizeof hostDate, "%Y/%m/%d", &h);
  EXPECT_STREQ(date, hostDate);
}

// A shift of 10227 days is exactly 1461 weeks, so each shifted date keeps its weekday, and 28
// years keep leap years on leap years within these ranges.
TEST_F(SysTime, ReadersAddTwentyEightYearsKeepingTheWeekday) {
  struct {
    time_t kernel;
    const char* date;
    const char* time;
    int wday;
  } cases[] = {
      {0, "1998/01/01", "00:00:00", 4},                                   // both Thursdays
      {KernelOf(1996, 2, 29, 13, 14, 15), "2024/02/29", "13:14:15", 4},   // leap day stays a leap day
      {KernelOf(2009, 12, 31, 23, 59, 59), "2037/12/31", "23:59:59", 4},
  };
  // Each case is read three ways: broken-down UTC, broken-down local in zone 0, and as strings;
  // zone 0 is GMT0, so local and UTC fields must agree.
  for (const auto& c : cases) {
    struct tm utc {}, local {};
    ASSERT_EQ(SysTimeLib_GetUTCTime(&c.kernel, &utc), 0);
    ASSERT_EQ(SysTimeLib_GetLocalTime(&c.kernel, &local, 0), 0);  // zone GMT0
    char date[16], tm[16];
    ASSERT_EQ(SysTimeLib_GetDateTimeString(&c.kernel, date, tm, SYSTIME_TYPE_UTC), 0);
    EXPECT_STREQ(date, c.date);
    EXPECT_STREQ(tm, c.time);
    EXPECT_EQ(utc.tm_wday, c.wday) << c.date;
    EXPECT_EQ(local.tm_year, utc.tm_year);
    EXPECT_EQ(local.tm_hour, utc.tm_hour);
  }
  // Resolving zone 0 leaves TZ set to the zone's string in the process environment.
  EXPECT_STREQ(getenv("TZ"), "GMT0");
}

// Both types give the same result because the zone is GMT0; the kernel must land within 2 seconds
// of 1996-02-29 13:14:15, allowing for ticks since the set.
TEST_F(SysTime, SetDateTimeOfBothTypesPutsTheKernelTwentyEightYearsBack) {
  for (int type : {SYSTIME_TYPE_UTC, SYSTIME_TYPE_LOCAL}) {
    // Cleared before each type so the second pass does not read a value cached by the first.
    orvex::systime::ResetForTest();
    ASSERT_EQ(SysTimeLib_SetDateTime("2024/02/29", "13:14:15", type), 0);
    const time_t k = KernelNow();
    EXPECT_GE(k, KernelOf(1996, 2, 29, 13, 14, 15));
    EXPECT_LE(k, KernelOf(1996, 2, 29, 13, 14, 17));
    char date[16], tm[16];
    ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, tm, type), 0);
    EXPECT_STREQ(date, "2024/02/29");
    EXPECT_EQ(std::string(tm).substr(0, 6), "13:14:");
    // The RTC holds the kernel's (shifted) date too.
    EXPECT_THAT(orvex::simhw::RtcGet(), HasSubstr("1996-02-29 13:14:"));
  }
}

// A null date or time keeps the current real value of that part; the kernel is first put on
// 1996-07-04, which reads as 2024-07-04.
TEST_F(SysTime, SettingOnlyOnePartKeepsTheRealOther) {
  for (int type : {SYSTIME_TYPE_UTC, SYSTIME_TYPE_LOCAL}) {
    orvex::systime::ResetForTest();
    SetKernel(KernelOf(1996, 7, 4, 10, 0, 0));
    ASSERT_EQ(SysTimeLib_SetDateTime(nullptr, "08:30:00", type), 0);
    char date[16], tm[16];
    // Cleared between set and read so the reading comes from the kernel clock, not from a cached
    // second.
    orvex::systime::ResetForTest();
    ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, tm, type), 0);
    EXPECT_STREQ(date, "2024/07/04");  // never 56 years back
    EXPECT_EQ(std::string(tm).substr(0, 5), "08:30");
    // Only the time changed: the kernel date stays 1996-07-04, now at 08:30, within 2 seconds.
    EXPECT_GE(KernelNow(), KernelOf(1996, 7, 4, 8, 30, 0));
    EXPECT_LE(KernelNow(), KernelOf(1996, 7, 4, 8, 30, 2));

    orvex::systime::ResetForTest();
    // Date alone: the time set just before (08:30) must survive.
    ASSERT_EQ(SysTimeLib_SetDateTime("2030/01/02", nullptr, type), 0);
    orvex::systime::ResetForTest();
    ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, tm, type), 0);
    EXPECT_STREQ(date, "2030/01/02");
    EXPECT_EQ(std::string(tm).substr(0, 5), "08:30");
  }
}

// Each refused input must return -1, log its reason, and leave the kernel clock where it was.
TEST_F(SysTime, RefusedDatesAndTimesLeaveTheClockAlone) {
  const time_t fixed = KernelOf(2000, 1, 1, 0, 0, 0);
  struct {
    const char* date;
    const char* time;
    const char* message;
  } cases[] = {
      {"2024-01-01", "10:00:00", "Date [2024-01-01] format error!"},
      {"2024/01", "10:00:00", "Date [2024/01] format error!"},
      {"2024/01/01", "10:00", "Time [10:00] format error!"},
      {"1927/12/31", "10:00:00", "Date format error!"},  // 1899 once shifted: the last year refused
      // Fields out of range are refused, not carried into the next field.
      {"2026/02/31", "10:00:00", "Date [2026/02/31] format error!"},
      {"2026/04/31", "10:00:00", "Date [2026/04/31] format error!"},
      {"2025/02/29", "10:00:00", "Date [2025/02/29] format error!"},  // not a leap year
      {"2100/02/29", "10:00:00", "Date [2100/02/29] format error!"},  // kernel year 2072 is one, 2100 is not
      {"2026/13/01", "10:00:00", "Date [2026/13/01] format error!"},
      {"2026/00/10", "10:00:00", "Date [2026/00/10] format error!"},
      {"2026/01/00", "10:00:00", "Date [2026/01/00] format error!"},
      {"2026/-1/10", "10:00:00", "Date [2026/-1/10] format error!"},
      {"2026/01/01", "24:00:00", "Time [24:00:00] format error!"},
      {"2026/01/01", "12:60:00", "Time [12:60:00] format error!"},
      {"2026/01/01", "12:00:60", "Time [12:00:60] format error!"},
      {"2026/01/01", "-1:00:00", "Time [-1:00:00] format error!"},
      {nullptr, "25:00:00", "Time [25:00:00] format error!"},
      {"2026/02/30", nullptr, "Date [2026/02/30] format error!"},
  };
  for (const auto& c : cases) {
    // The clock is reset for every case so the check below measures only the drift since this set.
    SetKernel(fixed);
    for (int type : {SYSTIME_TYPE_UTC, SYSTIME_TYPE_LOCAL}) {
      // RunChild runs the lambda in a child process, captures its stderr in r.err, and reports its
      // return value as r.status; the lambda maps -1 to 0.
      const auto r = orvex::test::RunChild([&] { return SysTimeLib_SetDateTime(c.date, c.time, type) == -1 ? 0 : 1; });
      EXPECT_EQ(r.status, 0) << c.message << " type " << type;
      EXPECT_THAT(r.err, HasSubstr(c.message));
      // More than 2 seconds of movement from the fixed time would mean the refused call set the
      // clock.
      EXPECT_LE(KernelNow() - fixed, 2) << c.message << " type " << type;
    }
  }
  // The last day of each month is accepted.
  for (const char* date : {"2024/02/29", "2026/02/28", "2026/04/30", "2026/12/31", "2000/02/29"}) {
    EXPECT_EQ(SysTimeLib_SetDateTime(date, "23:59:59", SYSTIME_TYPE_UTC), 0) << date;
    char got[16];
    orvex::systime::ResetForTest();
    ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, got, nullptr, SYSTIME_TYPE_UTC), 0);
    // The clock runs on: the next day at the latest.
    EXPECT_TRUE(strcmp(got, date) == 0 || strcmp(got, date) > 0) << date << " read " << got;
  }
  // 1928 passes the year check (the kernel then refuses a second before 1970).
  const auto r = orvex::test::RunChild([] { return SysTimeLib_SetDateTime("1928/01/01", "00:00:00", 1) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, Not(HasSubstr("Date format error!")));
  // Real 1998/01/01 00:00:00 is kernel second 0, so the kernel reads 0, 1 or 2 seconds.
  EXPECT_EQ(SysTimeLib_SetDateTime("1998/01/01", "00:00:00", SYSTIME_TYPE_UTC), 0);
  EXPECT_LE(KernelNow(), 2);
}

// Buffers are pre-filled with 'x' to show exactly which bytes the library writes: bytes 0 to 14 of
// each, none beyond, so a caller's buffers need at least 15 bytes.
TEST_F(SysTime, DateTimeStringsEndAtByteFourteen) {
  const time_t t = KernelOf(1996, 2, 29, 13, 14, 15);
  for (int type : {SYSTIME_TYPE_UTC, SYSTIME_TYPE_LOCAL}) {
    char date[16], tm[16];
    memset(date, 'x', sizeof date);
    memset(tm, 'x', sizeof tm);
    ASSERT_EQ(SysTimeLib_GetDateTimeString(&t, date, tm, type), 0);
    EXPECT_STREQ(date, "2024/02/29");
    EXPECT_STREQ(tm, "13:14:15");
    EXPECT_EQ(date[14], '\0');
    EXPECT_EQ(tm[14], '\0');
    EXPECT_EQ(date[15], 'x');  // 15 bytes, no more
    EXPECT_EQ(tm[15], 'x');
  }
}

// The readers add the shift in 64 bits. A 32-bit time_t (the camera's)
// cannot hold a real second from 2038-01-19 03:14:08 UTC on: it is refused,
// never wrapped to 1901.
TEST(SysTimeShift, RealSecondsInSixtyFourBitsRefuseWhatTheTypeCannotHold) {
  // 2147483647 minus 883612800 is 1263870847, the last kernel second whose real second still fits
  // in int32_t.
  constexpr int64_t kLastKernel32 = INT32_MAX - 883612800LL;  // real 2038-01-19 03:14:07
  const struct {
    int64_t kernel;
    bool fits32;
    int64_t real;
  } cases[] = {
      {0, true, 883612800},
      {kLastKernel32, true, INT32_MAX},
      {kLastKernel32 + 1, false, INT64_C(2147483648)},
      {INT32_MAX, false, INT32_MAX + 883612800LL},  // the kernel clock's own 2038
      {-883612800LL - 1, true, -1},
      {INT32_MIN - 883612800LL, true, INT32_MIN},
      {INT32_MIN - 883612800LL - 1, false, INT32_MIN - 1LL},
  };
  // RealSeconds adds the shift in 64 bits and reports whether the sum fits the output type; on
  // false the output keeps its sentinel 12345.
  for (const auto& c : cases) {
    int32_t r32 = 12345;
    EXPECT_EQ(orvex::systime::RealSeconds(c.kernel, &r32), c.fits32) << c.kernel;
    if (c.fits32) {
      EXPECT_EQ(r32, c.real) << c.kernel;
    } else {
      EXPECT_EQ(r32, 12345) << c.kernel;  // untouched
    }
    int64_t r64 = 0;
    // An int64_t output holds every case here, including the negative kernel seconds before 1970.
    ASSERT_TRUE(orvex::systime::RealSeconds(c.kernel, &r64));
    EXPECT_EQ(r64, c.real);
  }
}

// Just past real 2038-01-19 03:14:07 the outcome depends on the width of time_t in this build;
// both branches are checked below.
TEST_F(SysTime, ReadersPastRealYear2038NeverWrap) {
  constexpr int64_t kFirstPast32 = INT64_C(2147483648) - 883612800;  // real 2038-01-19 03:14:08
  // A minute before: every build holds it.
  SetKernel(static_cast<time_t>(kFirstPast32 - 60));
  time_t kernel = 0;
  // errno is cleared so that a later EOVERFLOW can only come from the library calls after this
  // point.
  errno = 0;
  const time_t before = SysTimeLib_GetTime(&kernel);
  EXPECT_EQ(static_cast<int64_t>(before) - static_cast<int64_t>(kernel), 883612800);
  // The real second lies within 120 seconds below 2^31: the 60 seconds set back plus ticks since.
  EXPECT_GT(static_cast<int64_t>(before), INT64_C(2147483648) - 120);
  timeval tv{};
  ASSERT_EQ(SysTimeLib_GetTimeOfDay(&tv), 0);
  EXPECT_GT(static_cast<int64_t>(tv.tv_sec), INT64_C(2147483648) - 120);

  SetKernel(static_cast<time_t>(kFirstPast32));
  char date[16];
  // The date string is built from 64-bit real seconds, so it shows 2038/01/19 even when time_t is
  // 32 bits.
  ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, nullptr, SYSTIME_TYPE_UTC), 0);
  EXPECT_STREQ(date, "2038/01/19");
  errno = 0;
  const time_t real = SysTimeLib_GetTime(&kernel);
  EXPECT_GE(static_cast<int64_t>(kernel), kFirstPast32);
  const int tvResult = SysTimeLib_GetTimeOfDay(&tv);
  // With 64-bit time_t the shifted second is returned as usual; with 32-bit time_t the readers
  // report the overflow instead.
  if (sizeof(time_t) >= 8) {
    EXPECT_GE(static_cast<int64_t>(real), INT64_C(2147483648));
    EXPECT_EQ(static_cast<int64_t>(real) - static_cast<int64_t>(kernel), 883612800);
    EXPECT_EQ(tvResult, 0);
    EXPECT_GE(static_cast<int64_t>(tv.tv_sec), INT64_C(2147483648));
  } else {
    // 32-bit time_t: an error, and the time of day clamped to its last second.
    EXPECT_EQ(real, static_cast<time_t>(-1));
    EXPECT_EQ(tvResult, -1);
    EXPECT_EQ(errno, EOVERFLOW);
    EXPECT_EQ(static_cast<int64_t>(tv.tv_sec), INT64_C(2147483647));
  }
}

TEST_F(SysTime, SetLogsItsArgumentsAndZone) {
  // Type 0 is logged as Local; the log line goes to stderr and the zone trace to stdout.
  const auto r = orvex::test::RunChild([] { return SysTimeLib_SetDateTime("2024/03/01", "01:02:03", 0); });
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("[SysTimeLib|SysTimeLib_SetDateTime|"));
  EXPECT_THAT(r.err, HasSubstr("sys_date=2024/03/01, sys_time=01:02:03, type=Local\n"));
  EXPECT_THAT(r.out, HasSubstr("TZ=GMT0\n"));
}

// A UTC set changes TZ only for its own work and puts back the caller's value, or leaves TZ unset
// when it was unset.
TEST_F(SysTime, UtcSetRestoresTheProcessZone) {
  setenv("TZ", "GMT-3", 1);
  ASSERT_EQ(SysTimeLib_SetDateTime("2024/03/01", "01:02:03", SYSTIME_TYPE_UTC), 0);
  EXPECT_STREQ(getenv("TZ"), "GMT-3");
  unsetenv("TZ");
  ASSERT_EQ(SysTimeLib_SetDateTime("2024/03/01", "01:02:03", SYSTIME_TYPE_UTC), 0);
  EXPECT_EQ(getenv("TZ"), nullptr);
}

// A local reading for the same kernel second is answered from the cache: the struct is identical
// and TZ stays as the test set it, unread and unrewritten.
TEST_F(SysTime, TheCacheAnswersWithinOneSecondWithoutTouchingTz) {
  const time_t t = KernelOf(2000, 6, 1, 12, 0, 0);
  struct tm first {}, second {};
  ASSERT_EQ(SysTimeLib_GetLocalTime(&t, &first, 0), 0);
  setenv("TZ", "XYZ-5", 1);
  ASSERT_EQ(SysTimeLib_GetLocalTime(&t, &second, 0), 0);
  EXPECT_STREQ(getenv("TZ"), "XYZ-5");
  EXPECT_EQ(memcmp(&first, &second, sizeof first), 0);
  const time_t next = t + 1;
  // A different second misses the cache, so zone 0 is resolved again and TZ is rewritten to GMT0.
  ASSERT_EQ(SysTimeLib_GetLocalTime(&next, &second, 0), 0);  // a new second resolves the zone again
  EXPECT_STREQ(getenv("TZ"), "GMT0");
  EXPECT_EQ(second.tm_sec, 1);
}

// Null arguments return -1 and print one "Parameter error" line each to stdout, in call order.
TEST_F(SysTime, NullResultsAreParameterErrors) {
  const auto r = orvex::test::RunChild([] {
    return SysTimeLib_GetLocalTime(nullptr, nullptr, 0) == -1 && SysTimeLib_GetUTCTime(nullptr, nullptr) == -1 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, testing::MatchesRegex(
                         "\\[[0-9]+\\] SystemTime.cpp\\|SysTimeLib_GetLocalTime:[0-9]+ Parameter error\n"
                         "\\[[0-9]+\\] SystemTime.cpp\\|SysTimeLib_GetUTCTime:[0-9]+ Parameter error\n"));
}

TEST_F(SysTime, DebugTraceShowsTheZoneSteps) {
  // A nonzero last argument turns on the trace: zone indexes, the TZ string, tzset, then the
  // kernel time and the shifted local time.
  const auto r = orvex::test::RunChild([] {
    struct tm t {};
    const time_t k = 0;
    return SysTimeLib_GetLocalTime(&k, &t, 1);
  });
  EXPECT_EQ(r.status, 0);
  for (const char* line : {"tz_idx=[0], tz_idx_prev=[15]", "tz_string     =[GMT0]", "tzset(TZ=GMT0)",
                           "Local time=1970-01-01T00:00:00+0000", "Local time=1998-01-01T00:00:00+0000"})
    EXPECT_THAT(r.out, HasSubstr(line));
}

// Both paths write the kernel's shifted time: the ioctl path sets the simulated RTC to 1996, and
// the command path runs /sbin/hwclock -w in the background.
TEST_F(SysTime, RtcUpdateAndHardwareClockCommand) {
  SetKernel(KernelOf(1996, 5, 6, 7, 8, 9));
  SysTimeLib_SetHwClockToSystemTime(SYSTIME_HWCLOCK_RTC_IOCTL);
  EXPECT_THAT(orvex::simhw::RtcGet(), HasSubstr("1996-05-06 07:08:"));
  SysTimeLib_SetHwClockToSystemTime(SYSTIME_HWCLOCK_COMMAND);
  EXPECT_THAT(orvex::simhw::ReadLog(), HasSubstr("hwclock command /sbin/hwclock -w &"));

  // With the RTC device missing, open fails and is logged, but the set still returns 0.
  orvex::simhw::SetRtcAbsent(true);
  const auto r = orvex::test::RunChild([] { return SysTimeLib_SetDateTime("2024/01/01", "00:00:00", 1); });
  EXPECT_EQ(r.status, 0);  // RTC errors are logged only
  EXPECT_THAT(r.err, HasSubstr("|Error]open(/dev/rtc0) failed\n"));
}

// 27 entries cover indexes -12 to 14; lookups outside that range return null.
TEST(SysTimeZones, TableAndLookup) {
  ASSERT_EQ(numTimezone, 27);
  EXPECT_EQ(timezoneTableGMT0->index, 0);
  EXPECT_STREQ(timezoneTableGMT0->tzString, "GMT0");
  for (int i = 0; i < numTimezone; ++i) EXPECT_EQ(timezoneTable[i].index, i - 12);
  EXPECT_EQ(SysTimeLib_GetTimezoneEntry(15), nullptr);
  EXPECT_EQ(SysTimeLib_GetTimezoneEntry(-13), nullptr);
  ASSERT_NE(SysTimeLib_GetTimezoneEntry(14), nullptr);
  EXPECT_STREQ(SysTimeLib_GetTimezoneEntry(14)->displayString, "Manual Setting");
  EXPECT_STREQ(SysTimeLib_GetTimezoneEntry(14)->tzString, "");
  // POSIX TZ offsets have the opposite sign to the displayed one: "GMT+8" is eight hours west,
  // shown as GMT-8:00.
  EXPECT_STREQ(SysTimeLib_GetTimezoneEntry(-8)->tzString, "GMT+8");
  EXPECT_STREQ(SysTimeLib_GetTimezoneEntry(-8)->displayString, "GMT-8:00");
  EXPECT_STREQ(SysTimeLib_GetTimezoneEntry(13)->tzString, "GMT-13");

  const auto r = orvex::test::RunChild([] {
    SysTimeLib_PrintTimezoneTable();
    return 0;
  });
  // Columns are tab-separated, with the tzString padded to 16 characters; the table ends with an
  // empty line.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "[tzIdx]\t[tzString]      \t[tzDisplayString]\n");
  EXPECT_THAT(r.out, HasSubstr("\n-8\tGMT+8           \tGMT-8:00\n"));
  EXPECT_THAT(r.out, HasSubstr("\n14\t                \tManual Setting\n\n"));
}

// The string is cut at the end of the first run of digits and colons: "CST-8:00XYZ" keeps
// "CST-8:00", and for "<+0330>-3:30" the run "0330" ends at '>'.
TEST(SysTimeZones, DaylightRuleRemoval) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", "EST5"}, {"CST-8:00XYZ", "CST-8:00"}, {"GMT+8", "GMT+8"},
      {"GMT0", "GMT0"},                   {"", ""},                    {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1"},
      {"<+0330>-3:30", "<+0330"},  // the first digit is inside the name: cut after it
  };
  for (const auto& c : cases) EXPECT_EQ(orvex::systime::WithoutDaylightRule(c.in), c.out) << c.in;
}

// Pins the size and element count of the configuration block, so a change to its layout fails
// here.
TEST(SysTimeLayout, ConfigBlockIs600Bytes) {
  EXPECT_EQ(sizeof(SysTimeConfig), 600u);
  EXPECT_EQ(SYSTIME_ELEM_COUNT, 13);
}

}  // namespace
