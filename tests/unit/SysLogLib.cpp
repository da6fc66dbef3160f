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
