// The log record's time field filled from a broken-down time of this process.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "orvex/SysLogLib.h"

TEST(SysLogTime, FromTmCopiesFieldsAndNeverThePointer) {
  struct tm in {};
  in.tm_sec = 59;
  in.tm_min = 58;
  in.tm_hour = 23;
  in.tm_mday = 31;
  in.tm_mon = 11;
  in.tm_year = 137;
  in.tm_wday = 4;
  in.tm_yday = 364;
  in.tm_isdst = 1;
  in.tm_gmtoff = -18000;
  in.tm_zone = "EST";
  SysLogTime out;
  memset(&out, 0xAB, sizeof out);
  SysLogLib_TimeFromTm(&in, &out);
  const int32_t expect[10] = {59, 58, 23, 31, 11, 137, 4, 364, 1, -18000};
  int32_t got[10];
  memcpy(got, &out, sizeof got);  // the first ten little-endian words, in C library order
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], expect[i]) << i;
  EXPECT_EQ(out.tm_zone, 0u);
}

// A record's time as the export and the log tools write it: with the
// record's own offset (not this process's zone), whole or not at all.
TEST(SysLogTime, FormatTimeUsesTheRecordsOffsetAndFitsOrLeavesNothing) {
  struct Case {
    int year, month, day, hour, minute, second;
    int32_t gmtoff;
    const char* text;
  };
  const Case cases[] = {
      {2024, 5, 1, 12, 0, 0, 3600, "2024-05-01T12:00:00+0100"},
      {1999, 12, 31, 23, 59, 60, -19800, "1999-12-31T23:59:60-0530"},
      {2037, 1, 2, 3, 4, 5, 0, "2037-01-02T03:04:05+0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    struct tm tm {};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_gmtoff = c.gmtoff;
    SysLogTime t;
    SysLogLib_TimeFromTm(&tm, &t);
    char text[SYSLOG_TIME_TEXT_SIZE];
    const int length = static_cast<int>(strlen(c.text));
    EXPECT_EQ(SysLogLib_FormatTime(&t, text, sizeof text), length);
    EXPECT_STREQ(text, c.text);
    // Room for the text and its terminator exactly; one byte less: nothing.
    EXPECT_EQ(SysLogLib_FormatTime(&t, text, length + 1), length);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(SysLogLib_FormatTime(&t, text, length), 0);
    EXPECT_STREQ(text, "");
  }
  SysLogTime t{};
  char text[4] = "abc";
  EXPECT_EQ(SysLogLib_FormatTime(nullptr, text, sizeof text), -1);
  EXPECT_EQ(SysLogLib_FormatTime(&t, nullptr, 10), -1);
  EXPECT_EQ(SysLogLib_FormatTime(&t, text, 0), -1);
  EXPECT_STREQ(text, "abc");
}
