// Turns the camera's kernel clock, which runs SYSTIME_SHIFT_YEARS behind real time, into real
// local and UTC dates, and sets that clock and the RTC from real dates. The local reader builds TZ
// from the "datetime" configuration values (zone index, manual TZ string, daylight flag), sets it
// for the whole process and caches one result per kernel second; the UTC reader keeps a cache of
// its own. SysTimeLib_SetDateTime parses and range-checks the texts, takes a missing part from the
// readers, removes the shift, converts with mktime, sets the kernel clock and then writes the RTC.
// The configuration mirror binds the section's element records once and copies their values under
// the configuration lock. All of this shares the one process-wide State `g`.
#define ORVEX_MODULE "SysTimeLib"
#include "orvex/SysTimeLib.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string>

#include "common/Log.h"
#include "config/SectionSetter.h"
#include "platform/SysTimeZone.h"
#include "port/Clock.h"

// The fixed zones. POSIX strings carry the inverted sign of POSIX notation.
extern "C" const SysTimeZoneEntry timezoneTable[SYSTIME_TZ_COUNT] = {
    {-12, "GMT+12", "GMT-12:00"}, {-11, "GMT+11", "GMT-11:00"}, {-10, "GMT+10", "GMT-10:00"},
    {-9, "GMT+9", "GMT-9:00"},    {-8, "GMT+8", "GMT-8:00"},    {-7, "GMT+7", "GMT-7:00"},
    {-6, "GMT+6", "GMT-6:00"},    {-5, "GMT+5", "GMT-5:00"},    {-4, "GMT+4", "GMT-4:00"},
    {-3, "GMT+3", "GMT-3:00"},    {-2, "GMT+2", "GMT-2:00"},    {-1, "GMT+1", "GMT-1:00"},
    {0, "GMT0", "GMT"},           {1, "GMT-1", "GMT+1:00"},     {2, "GMT-2", "GMT+2:00"},
    {3, "GMT-3", "GMT+3:00"},     {4, "GMT-4", "GMT+4:00"},     {5, "GMT-5", "GMT+5:00"},
    {6, "GMT-6", "GMT+6:00"},     {7, "GMT-7", "GMT+7:00"},     {8, "GMT-8", "GMT+8:00"},
    {9, "GMT-9", "GMT+9:00"},     {10, "GMT-10", "GMT+10:00"},  {11, "GMT-11", "GMT+11:00"},
    {12, "GMT-12", "GMT+12:00"},  {13, "GMT-13", "GMT+13:00"},  {14, "", "Manual Setting"},
};
extern "C" const int numTimezone = SYSTIME_TZ_COUNT;
// The table lists indexes -12 to 14 in order, so an entry's position is its index plus 12:
// position 12 is index 0 ("GMT0").
extern "C" const SysTimeZoneEntry* const timezoneTableGMT0 = &timezoneTable[12];

namespace {

constexpr const char* kFile = "SystemTime.cpp";
constexpr const char* kSection = "datetime";
constexpr const char* kLocalTimeFormat = "%Y-%m-%dT%H:%M:%S%z";
// The trailing '&' makes the shell run hwclock in the background, so the command returns without
// waiting for it.
constexpr const char* kHwClockCommand = "/sbin/hwclock -w &";
// No zone index has this value: the first reading always resolves the zone.
constexpr int kNoZoneIndex = 15;
// The zone used until the configuration names one that exists.
constexpr const char* kFallbackTz = "UTC0";

// Trace and parameter lines of the readers: "[pid] file|function:line text".
#define SYSTIME_TRACE(fmt, ...) \
  printf("[%d] %s|%s:%d " fmt "\n", static_cast<int>(getpid()), kFile, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// One broken-down time and the kernel second it was computed from; it is used only while `valid`
// is set.
struct SecondCache {
  bool valid = false;
  time_t second = 0;
  struct tm result {};
};

struct State {
  SecondCache local;
  SecondCache utc;
  // The zone's full TZ text, daylight rule included; it is kept across calls so that an unchanged
  // index needs no table lookup.
  std::string tzString = kFallbackTz;
  int prevZoneIndex = kNoZoneIndex;
  // Value handles of the local-time reader (current-value texts in the
  // configuration segment), bound once found.
  const char* zoneValue = nullptr;
  const char* tzStringValue = nullptr;
  const char* daylightValue = nullptr;
  // The "datetime" mirror.
  SysTimeConfig config{};
  // Element records of the section, indexed by SYSTIME_ELEM_*; slot SYSTIME_ELEM_SECTION is the
  // section itself.
  SysTimeConfigPtr handles{};
  // Set only once the section record is found, so BindConfig retries on every call until then.
  bool bound = false;
};
State g;

const char* OrNull(const char* s) { return s != nullptr ? s : "(null)"; }

// The kernel clock's seconds, without the shift.
time_t KernelNow() {
  timeval tv{};
  orvex::port::ClockGet(&tv);
  return tv.tv_sec;
}

// strftime returns 0 when the text does not fit and leaves the buffer unspecified; an empty string
// is printed instead.
void FormatLocal(const struct tm& t, char* buf, size_t size) {
  if (strftime(buf, size, kLocalTimeFormat, &t) == 0) buf[0] = '\0';
}

// Binds the three handles of the local-time reader once the configuration
// has them; until then the defaults of the section stand in.
void BindZoneHandles() {
  // Each handle is looked up again while it is still null, so a value that appears later is picked
  // up; once found, the pointer itself is kept and its text is read afresh on every call.
  if (g.zoneValue == nullptr) g.zoneValue = ShmFunc_getConfigValue(kSection, "timezone", 0, nullptr);
  if (g.tzStringValue == nullptr) g.tzStringValue = ShmFunc_getConfigValue(kSection, "tzstring", 0, nullptr);
  if (g.daylightValue == nullptr) g.daylightValue = ShmFunc_getConfigValue(kSection, "daylightsave", 0, nullptr);
}

}  // namespace

namespace orvex::systime {

// The sign and letters before the first digit never cut, so "GMT-8" or "UTC0" comes back whole, as
// does a string with no digit.
std::string WithoutDaylightRule(std::string_view tz) {
  bool digitSeen = false;
  for (size_t i = 0; i < tz.size(); ++i) {
    const bool digit = isdigit(static_cast<unsigned char>(tz[i])) != 0;
    if (digit) {
      digitSeen = true;
    } else if (digitSeen && tz[i] != ':') {
      return std::string(tz.substr(0, i));
    }
  }
  return std::string(tz);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // 2024 is a leap year, 2100 is not (divisible by 100), 2000 is (divisible by 400).
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Also forgets the bound handles, so the next call looks them up again.
void ResetForTest() { g = State{}; }

}  // namespace orvex::systime

extern "C" int SysTimeLib_GetLocalTime(const time_t* t, struct tm* result, int debug) {
  if (result == nullptr) {
    SYSTIME_TRACE("Parameter error");
    return -1;
  }
  const time_t now = t != nullptr ? *t : KernelNow();
  if (debug) SYSTIME_TRACE("timep=[%p], time_now=[%d]", static_cast<const void*>(t), static_cast<int>(now));
  // A call in the same kernel second returns the cached copy without reading the configuration, so
  // a zone change shows from the next second on.
  if (g.local.valid && g.local.second == now) {
    *result = g.local.result;
    return 0;
  }
  // Cleared before the work: an early return at the allocation failure leaves no stale result
  // marked valid.
  g.local.valid = false;
  g.local.second = now;

  BindZoneHandles();
  // A missing value counts as 0; text that strtol cannot read also gives 0.
  const int zone = static_cast<int>(strtol(g.zoneValue != nullptr ? g.zoneValue : "0", nullptr, 10));
  if (debug) SYSTIME_TRACE("tz_idx=[%d], tz_idx_prev=[%d]", zone, g.prevZoneIndex);
  if (zone == SYSTIME_TZ_MANUAL) {
    // The manual rule is read on every call: it may change while the index
    // stays 14.
    g.tzString = g.tzStringValue != nullptr ? g.tzStringValue : "";
  } else if (zone != g.prevZoneIndex) {
    // An index without an entry keeps the previous string (UTC0 at first); as prevZoneIndex is
    // still updated below, it is not looked up again until the index changes.
    const SysTimeZoneEntry* entry = SysTimeLib_GetTimezoneEntry(zone);
    if (entry != nullptr) g.tzString = entry->tzString;
  }
  g.prevZoneIndex = zone;
  if (debug) SYSTIME_TRACE("tz_string     =[%s]", g.tzString.c_str());

  const char* daylight = g.daylightValue != nullptr ? g.daylightValue : "0";
  std::string tz;
  if (daylight[0] == '0') {
    try {
      tz = orvex::systime::WithoutDaylightRule(g.tzString);
    } catch (const std::bad_alloc&) {
      ORVEX_LOG_ERR("Failed : tzstringwithoutDST == NULL\n");
      return -1;
    }
  } else {
    tz = g.tzString;
  }
  // Overwrites TZ for the whole process: every later localtime or mktime in it uses this zone.
  setenv("TZ", tz.c_str(), 1);
  if (debug) SYSTIME_TRACE("tzset(TZ=%s)", tz.c_str());
  // localtime_r need not reread TZ by itself; tzset makes it take the new value.
  tzset();
  if (debug) SYSTIME_TRACE("tzname=[%s][%s]", tzname[0], tzname[1]);

  localtime_r(&now, &g.local.result);
  if (debug) {
    char text[64];
    SYSTIME_TRACE("tm_zone=%s", OrNull(g.local.result.tm_zone));
    SYSTIME_TRACE("tm_isdst=%d", g.local.result.tm_isdst);
    SYSTIME_TRACE("tm_gmtoff=%ld", static_cast<long>(g.local.result.tm_gmtoff));
    SYSTIME_TRACE("timezone=%ld", static_cast<long>(timezone));
    FormatLocal(g.local.result, text, sizeof text);
    SYSTIME_TRACE("Local time=%s", text);
  }
  // Only the year number moves; offset and daylight saving were decided for the kernel's date, and
  // tm_wday and tm_yday stay as computed for it.
  g.local.result.tm_year += SYSTIME_SHIFT_YEARS;
  if (debug) {
    char text[64];
    FormatLocal(g.local.result, text, sizeof text);
    SYSTIME_TRACE("Local time=%s", text);
  }
  g.local.valid = true;
  *result = g.local.result;
  return 0;
}

// The same shift as the local reader, with its own per-second cache; TZ is not changed.
extern "C" int SysTimeLib_GetUTCTime(const time_t* t, struct tm* result) {
  if (result == nullptr) {
    SYSTIME_TRACE("Parameter error");
    return -1;
  }
  const time_t now = t != nullptr ? *t : KernelNow();
  if (g.utc.valid && g.utc.second == now) {
    *result = g.utc.result;
    return 0;
  }
  g.utc.second = now;
  tzset();
  gmtime_r(&now, &g.utc.result);
  g.utc.result.tm_year += SYSTIME_SHIFT_YEARS;
  g.utc.valid = true;
  *result = g.utc.result;
  return 0;
}

// Any type other than SYSTIME_TYPE_UTC reads local time.
extern "C" int SysTimeLib_GetDateTimeString(const time_t* t, char* date, char* time, int type) {
  struct tm now {};
  int rc;
  if (type == SYSTIME_TYPE_UTC) {
    rc = SysTimeLib_GetUTCTime(t, &now);
    if (rc < 0) printf("%s|%s:%d SysTimeLib_GetUTCTime() failed\n", kFile, __func__, __LINE__);
  } else {
    rc = SysTimeLib_GetLocalTime(t, &now, 0);
    if (rc < 0) printf("%s|%s:%d SysTimeLib_GetLocalTime() failed\n", kFile, __func__, __LINE__);
  }
  if (rc < 0) return rc;
  // Callers' buffers hold 15 bytes: at most 14 characters, and byte 14 is
  // always 0 (callers rely on it, whatever the text's length).
  char text[48];
  if (date != nullptr) {
    snprintf(text, sizeof text, "%04d/%02d/%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    // For 2026, month 3, day 5 the date is "2026/03/05" (10 characters) and 12:00:00 gives
    // "12:00:00" (8).
    snprintf(date, 15, "%.14s", text);
    date[14] = '\0';
  }
  if (time != nullptr) {
    snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    snprintf(time, 15, "%.14s", text);
    time[14] = '\0';
  }
  return 0;
}

// `date` is "YYYY/MM/DD" and `time` is "HH:MM:SS" in real time; a null part keeps the clock's
// current one. Returns 0, or -1 on a format, range or clock error.
extern "C" int SysTimeLib_SetDateTime(const char* date, const char* time, int type) {
  const char* typeName = type == SYSTIME_TYPE_UTC ? "UTC" : "Local";
  const int pid = static_cast<int>(getpid());
  ORVEX_LOG_INFO("[%d]sys_date=%s, sys_time=%s, type=%s\n", pid, OrNull(date), OrNull(time), typeName);

  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The widths are maxima, so "2026/3/5" also reads as 2026, 3, 5; text after the third field is
  // ignored.
  if (date != nullptr && sscanf(date, "%04d/%02d/%02d", &year, &month, &day) < 3) {
    ORVEX_LOG_ERR("[%d] Date [%s] format error!\n", pid, date);
    return -1;
  }
  if (time != nullptr && sscanf(time, "%02d:%02d:%02d", &hour, &minute, &second) < 3) {
    ORVEX_LOG_ERR("[%d] Time [%s] format error!\n", pid, time);
    return -1;
  }
  if (date == nullptr || time == nullptr) {
    // The readers give the real date (shift added), so the part taken over is real too.
    char currentDate[16] = {0}, currentTime[16] = {0};
    // Read in the same type as the setting, so a kept part matches the zone the new part is given
    // in.
    if (SysTimeLib_GetDateTimeString(nullptr, currentDate, currentTime, type) < 0) return -1;
    ORVEX_LOG_INFO("[%d] current_date=%s, current_time=%s, type=%s\n", pid, currentDate, currentTime, typeName);
    if (date == nullptr && sscanf(currentDate, "%04d/%02d/%02d", &year, &month, &day) < 3) return -1;
    if (time == nullptr && sscanf(currentTime, "%02d:%02d:%02d", &hour, &minute, &second) < 3) return -1;
  }

  // A field out of range is refused, never normalised into another date
  // (2026/02/31 is not 2026/03/03). The day is checked against the real year.
  if (date != nullptr &&
      (month < 1 || month > 12 || day < 1 || day > orvex::systime::DaysInMonth(year, month))) {
    ORVEX_LOG_ERR("[%d] Date [%s] format error!\n", pid, date);
    return -1;
  }
  if (time != nullptr && (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)) {
    ORVEX_LOG_ERR("[%d] Time [%s] format error!\n", pid, time);
    return -1;
  }

  // With the 28-year shift, real 2026 becomes kernel 1998; a real year of 1927 or earlier falls to
  // 1899 or below and is refused.
  year -= SYSTIME_SHIFT_YEARS;
  if (year <= 1899) {
    ORVEX_LOG_ERR("[%d] Date format error!\n", pid);
    return -1;
  }
  struct tm wanted {};
  wanted.tm_sec = second;
  wanted.tm_min = minute;
  wanted.tm_hour = hour;
  wanted.tm_mday = day;
  wanted.tm_mon = month - 1;
  wanted.tm_year = year - 1900;
  wanted.tm_isdst = 0;
  // mktime's (time_t)-1 with EOVERFLOW: a date the clock cannot hold (past
  // 2038 on the kernel's clock with a 32-bit time_t).
  auto unrepresentable = [&](time_t t) {
    // (time_t)-1 is also a valid second, so only EOVERFLOW marks the failure; errno is cleared
    // before each mktime for that reason.
    if (t != static_cast<time_t>(-1) || errno != EOVERFLOW) return false;
    ORVEX_LOG_ERR_AT("SysTimeLib_SetDateTime", "[%d] Date %04d/%02d/%02d is out of the clock's range\n", pid,
                     year + SYSTIME_SHIFT_YEARS, month, day);
    return true;
  };

  timeval tv{};
  int rc;
  if (type != SYSTIME_TYPE_UTC) {
    // Local time is read in the configured zone: reading it sets TZ.
    struct tm ignored {};
    // Called for its side effect: it sets TZ to the configured zone, and its result is thrown
    // away.
    SysTimeLib_GetLocalTime(nullptr, &ignored, 0);
    timeval now{};
    orvex::port::ClockGet(&now);
    tzset();
    // The zone's rule decides daylight saving for the date being set, not
    // for the current one: 12:00 set in July reads 12:00 even when the
    // clock stood in winter.
    wanted.tm_isdst = -1;
    errno = 0;
    const time_t target = mktime(&wanted);
    printf("[%d] %s|%s:%d TZ=%s\n", pid, kFile, __func__, __LINE__, OrNull(getenv("TZ")));
    if (unrepresentable(target)) return -1;
    tv.tv_sec = target;
    // The microseconds are taken from the current clock, so only the seconds change.
    tv.tv_usec = now.tv_usec;
    rc = orvex::port::ClockSet(&tv);
  } else {
    // mktime reads its argument as local time; with TZ set to UTC for the call it converts from
    // UTC instead.
    const char* current = getenv("TZ");
    const bool hadTz = current != nullptr;
    // The text is copied because setenv may invalidate the pointer getenv returned.
    const std::string savedTz = hadTz ? current : "";
    setenv("TZ", "UTC", 1);
    tzset();
    timeval now{};
    orvex::port::ClockGet(&now);
    errno = 0;
    tv.tv_sec = mktime(&wanted);
    tv.tv_usec = now.tv_usec;
    rc = unrepresentable(tv.tv_sec) ? -1 : orvex::port::ClockSet(&tv);
    // Put the process's zone back as it was (unset stays unset).
    if (hadTz) {
      setenv("TZ", savedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  if (rc < 0) return -1;
  // The RTC is written from the kernel clock just set; a failure there is only logged, and the
  // call still returns 0.
  SysTimeLib_SetHwClockToSystemTime(SYSTIME_HWCLOCK_RTC_IOCTL);
  return 0;
}

extern "C" void SysTimeLib_SetHwClockToSystemTime(int mode) {
  if (mode != SYSTIME_HWCLOCK_RTC_IOCTL) {
    // Any mode other than the ioctl one runs the shell command instead.
    orvex::port::HwClockCommand(kHwClockCommand);
    return;
  }
  const char* path = orvex::port::kRtcPath;
  const int fd = orvex::port::RtcOpen(path, O_WRONLY);
  if (fd < 0) {
    ORVEX_LOG_ERR("open(%s) failed\n", path);
    return;
  }
  // The RTC gets the kernel clock's UTC, without the shift.
  const time_t now = KernelNow();
  struct tm utc {};
  gmtime_r(&now, &utc);
  struct rtc_time rtc {};
  rtc.tm_sec = utc.tm_sec;
  rtc.tm_min = utc.tm_min;
  rtc.tm_hour = utc.tm_hour;
  rtc.tm_mday = utc.tm_mday;
  rtc.tm_mon = utc.tm_mon;
  rtc.tm_year = utc.tm_year;
  rtc.tm_wday = 0;
  rtc.tm_yday = 0;
  rtc.tm_isdst = utc.tm_isdst;
  if (orvex::port::RtcIoctl(fd, RTC_SET_TIME, &rtc) < 0) {
    ORVEX_LOG_ERR("[pid=%d]ioctl(%s, RTC_SET_TIME) failed\n", static_cast<int>(getpid()), path);
  }
  orvex::port::RtcClose(fd);
}

// The shift is added in 64 bits: with a 32-bit time_t the real second passes
// its largest value at real 2038-01-19 03:14:07 UTC, 28 years before the
// kernel clock does. Past it the readers say so instead of wrapping to 1901.
extern "C" int SysTimeLib_GetTimeOfDay(struct timeval* tv) {
  if (tv == nullptr) return -1;
  orvex::port::ClockGet(tv);
  // The last kernel second a 32-bit time_t can hold after the shift is 2147483647 - 883612800 =
  // 1263870847; with a 64-bit time_t this never fails.
  if (!orvex::systime::RealSeconds(static_cast<int64_t>(tv->tv_sec), &tv->tv_sec)) {
    // On overflow the result is pinned at the largest time rather than wrapped, so a caller that
    // ignores -1 still sees time at its limit.
    tv->tv_sec = std::numeric_limits<time_t>::max();
    tv->tv_usec = 999999;
    errno = EOVERFLOW;
    return -1;
  }
  return 0;
}

extern "C" time_t SysTimeLib_GetTime(time_t* kernelSeconds) {
  const time_t now = KernelNow();
  // Stored even when the real second cannot be given.
  if (kernelSeconds != nullptr) *kernelSeconds = now;
  time_t real = 0;
  if (!orvex::systime::RealSeconds(static_cast<int64_t>(now), &real)) {
    errno = EOVERFLOW;
    return static_cast<time_t>(-1);
  }
  return real;
}

extern "C" const SysTimeZoneEntry* SysTimeLib_GetTimezoneEntry(int index) {
  // Indexes outside -12..SYSTIME_TZ_MANUAL are refused before the scan; inside, the scan finds the
  // entry whose index matches.
  if (index < -12 || index > SYSTIME_TZ_MANUAL) return nullptr;
  for (const SysTimeZoneEntry& e : timezoneTable)
    if (e.index == index) return &e;
  return nullptr;
}

extern "C" void SysTimeLib_PrintTimezoneTable(void) {
  printf("%s\t%-16s\t%s\n", "[tzIdx]", "[tzString]", "[tzDisplayString]");
  for (const SysTimeZoneEntry& e : timezoneTable) printf("%d\t%-16s\t%s\n", e.index, e.tzString, e.displayString);
  printf("\n");
}

// ---- the "datetime" configuration mirror --------------------------------------

namespace {

// Indexed by SYSTIME_ELEM_*, so the order must follow those constants; slot 0 is null because the
// section record is fetched without an item name.
constexpr const char* kItemNames[SYSTIME_ELEM_COUNT] = {
    nullptr,       "timezone",    "tzstring",        "daylightsave",    "timemethod",
    "date",        "time",        "ntpfromdhcp",     "ntpserver01",     "ntpserver02",
    "ntpserverdhcp01", "ntpserverdhcp02", "updateinterval",
};

// Binds the handles once the configuration holds the section.
void BindConfig() {
  if (g.bound) return;
  snprintf(g.config.section, sizeof g.config.section, "%s", kSection);
  g.handles.element[SYSTIME_ELEM_SECTION] = ShmFunc_getIniElement(kSection, nullptr);
  for (int i = 1; i < SYSTIME_ELEM_COUNT; ++i) g.handles.element[i] = ShmFunc_getIniElement(kSection, kItemNames[i]);
  // Depends on the section alone: an item missing when the section is found stays null for the
  // life of the process and reads as 0 or empty.
  g.bound = g.handles.element[SYSTIME_ELEM_SECTION] != nullptr;
}

int IntOf(int element) {
  const ConfigRecord* r = g.handles.element[element];
  // A missing record reads as 0.
  return r != nullptr ? static_cast<int>(strtol(r->value, nullptr, 10)) : 0;
}

void TextOf(int element, char* out, size_t size) {
  const ConfigRecord* r = g.handles.element[element];
  if (r == nullptr) {
    out[0] = '\0';
    return;
  }
  // The record's value may fill its array without a terminator; strnlen keeps the read inside it
  // and snprintf cuts to the caller's size.
  snprintf(out, size, "%.*s", static_cast<int>(strnlen(r->value, sizeof r->value)), r->value);
}

// A caller's text field as a terminated string, never read past the field.
template <size_t N>
std::string Field(const char (&field)[N]) {
  // A field filled to its end without a terminator still gives at most N characters.
  return std::string(field, strnlen(field, N));
}

}  // namespace

extern "C" SysTimeConfig* SysTimeLib_GetConfig(SysTimeConfig* copy, int alreadyLocked) {
  BindConfig();
  // Without a configuration database there is no lock to wait for.
  bool locked = false;
  if (!alreadyLocked && g.bound) {
    while (ShmFunc_lockConfigSetting() != 0) usleep(100000);
    locked = true;
  }
  SysTimeConfig& c = g.config;
  c.timezone = IntOf(SYSTIME_ELEM_TIMEZONE);
  TextOf(SYSTIME_ELEM_TZSTRING, c.tzstring, sizeof c.tzstring);
  c.daylightsave = IntOf(SYSTIME_ELEM_DAYLIGHTSAVE);
  c.timemethod = IntOf(SYSTIME_ELEM_TIMEMETHOD);
  c.ntpfromdhcp = IntOf(SYSTIME_ELEM_NTPFROMDHCP);
  TextOf(SYSTIME_ELEM_NTPSERVER01, c.ntpserver01, sizeof c.ntpserver01);
  TextOf(SYSTIME_ELEM_NTPSERVER02, c.ntpserver02, sizeof c.ntpserver02);
  TextOf(SYSTIME_ELEM_NTPSERVERDHCP01, c.ntpserverdhcp01, sizeof c.ntpserverdhcp01);
  TextOf(SYSTIME_ELEM_NTPSERVERDHCP02, c.ntpserverdhcp02, sizeof c.ntpserverdhcp02);
  c.updateinterval = IntOf(SYSTIME_ELEM_UPDATEINTERVAL);
  if (locked) ShmFunc_unlockConfigSetting();
  // Date and time are the clock's, not the stored texts.
  memset(c.date, 0, sizeof c.date);
  memset(c.time, 0, sizeof c.time);
  // Date and time are read after the lock is released; if the reader fails they stay the zeros set
  // above.
  SysTimeLib_GetDateTimeString(nullptr, c.date, c.time, SYSTIME_TYPE_LOCAL);
  // The returned pointer is the shared mirror, overwritten by the next call; `copy` receives a
  // snapshot.
  if (copy != nullptr) *copy = c;
  return &c;
}

// Slots that are not bound yet are null.
extern "C" SysTimeConfigPtr* SysTimeLib_GetConfigPtr(void) { return &g.handles; }

extern "C" int SysTimeLib_SetConfig(const SysTimeConfig* config, char* itemName, ShmFuncRequestBlock* requester,
                                    int alreadyLocked) {
  if (config == nullptr) return -1;
  // Integer items carry their number, text items their field cut at its array; date and time are
  // written as the caller gives them, whereas SysTimeLib_GetConfig reports the clock's.
  const orvex::config::ItemWrite writes[] = {
      {"timezone", true, config->timezone, {}},
      {"tzstring", false, 0, Field(config->tzstring)},
      {"daylightsave", true, config->daylightsave, {}},
      {"timemethod", true, config->timemethod, {}},
      {"date", false, 0, Field(config->date)},
      {"time", false, 0, Field(config->time)},
      {"ntpfromdhcp", true, config->ntpfromdhcp, {}},
      {"ntpserver01", false, 0, Field(config->ntpserver01)},
      {"ntpserver02", false, 0, Field(config->ntpserver02)},
      {"ntpserverdhcp01", false, 0, Field(config->ntpserverdhcp01)},
      {"ntpserverdhcp02", false, 0, Field(config->ntpserverdhcp02)},
      {"updateinterval", true, config->updateinterval, {}},
  };
  return orvex::config::WriteSection(kSection, writes, itemName, requester, alreadyLocked != 0);
}
