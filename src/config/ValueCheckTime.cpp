// Checks of the time and date value types.
#define ORVEX_MODULE "ShmFunc"
#include "common/Log.h"
#include "config/ValueCheckParts.h"

namespace orvex::config::detail {

namespace {

// Gregorian rule: 2000 and 2024 are leap years, 2100 and 2023 are not.
bool IsLeapYear(long long y) { return (y % 400 == 0) || (y % 4 == 0 && y % 100 != 0); }

}  // namespace

int CheckTimeHm24(const CheckContext& c) {
  const std::string& t = c.text;
  // The text must be exactly "HH:MM" with two digits on each side, so "9:05" fails on its length
  // of 4 even though the values fit.
  if (t.size() != 5 || t[2] != ':' || !IsDigit(t[0]) || !IsDigit(t[1]) || !IsDigit(t[3]) || !IsDigit(t[4]))
    return SHMFUNC_INVALID_TIME_FORMAT;
  const int hours = (t[0] - '0') * 10 + (t[1] - '0');
  const int minutes = (t[3] - '0') * 10 + (t[4] - '0');
  // Digits alone cannot be negative, so only the upper ends need testing; "24:00" fails on 24 >
  // 23, and "23:59" is the largest text that passes.
  return (hours <= 23 && minutes <= 59) ? 0 : SHMFUNC_INVALID_TIME_FORMAT;
}

int CheckRealTime(const CheckContext& c) {
  long long v[3];
  // ScanThree reads the way sscanf does, so white space or a sign before each number is accepted
  // and any text after the third number is not looked at; "1:2:3" passes as well as "01:02:03".
  if (ScanThree(c.text.c_str(), ':', v) != 3) return SHMFUNC_INVALID_TIME_FORMAT;
  const bool ok = v[0] >= 0 && v[0] <= 23 && v[1] >= 0 && v[1] <= 59 && v[2] >= 0 && v[2] <= 59;
  return ok ? 0 : SHMFUNC_INVALID_TIME_FORMAT;
}

// An empty text is accepted only when the item allows empty; otherwise it goes on to
// CheckRealTime, where it reads no numbers and fails.
int CheckTime(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  return CheckRealTime(c);
}

int CheckRealDate(const CheckContext& c) {
  long long v[3];
  if (ScanThree(c.text.c_str(), '/', v) != 3) return SHMFUNC_INVALID_DATE_FORMAT;
  const long long year = v[0], month = v[1], day = v[2];
  if (year < 1998 || year > 2064) {
    ORVEX_LOG_INFO("Year is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  if (month < 1 || month > 12) {
    ORVEX_LOG_INFO("Month is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  // February 29 passes in 2024 and fails in 2023.
  long long lastDay = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) {
    lastDay = 30;
  } else if (month == 2) {
    lastDay = IsLeapYear(year) ? 29 : 28;
  }
  if (day < 1 || day > lastDay) {
    ORVEX_LOG_INFO("Date is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  ORVEX_LOG_INFO("Date is valid.\n");
  return 0;
}

int CheckDate(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  return CheckRealDate(c);
}

}  // namespace orvex::config::detail
