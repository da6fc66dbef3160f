/* SysTimeLib: local and UTC time, date and time strings, setting the system
 * clock and the RTC, the fixed time-zone table and the "datetime"
 * configuration section.
 *
 * The camera's kernel clock (and its RTC) runs exactly 28 years behind the
 * real date: every setter subtracts SYSTIME_SHIFT_SECONDS (28 years, 10227
 * days) before it sets the clock and every reader adds the years back. A 28
 * year step keeps the weekday and the leap-year pattern between 1901 and 2099. */
#ifndef ORVEX_SYSTIMELIB_H
#define ORVEX_SYSTIMELIB_H
#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define SYSTIME_SHIFT_YEARS 28
#define SYSTIME_SHIFT_SECONDS 883612800L

/* Types of SysTimeLib_GetDateTimeString and SysTimeLib_SetDateTime. */
#define SYSTIME_TYPE_UTC 1
#define SYSTIME_TYPE_LOCAL 0

/* Modes of SysTimeLib_SetHwClockToSystemTime. */
#define SYSTIME_HWCLOCK_RTC_IOCTL 1 /* write the system clock to /dev/rtc0 directly */
#define SYSTIME_HWCLOCK_COMMAND 0   /* run "/sbin/hwclock -w &" */

/* Index of the manual zone: its TZ string comes from "datetime"/"tzstring". */
#define SYSTIME_TZ_MANUAL 14
#define SYSTIME_TZ_COUNT 27

/* One fixed time zone. The POSIX strings carry POSIX's inverted sign: "GMT+8"
 * is eight hours behind UTC (index -8, shown as "GMT-8:00"). */
typedef struct SysTimeZoneEntry {
  int32_t index;
  const char* tzString;
  const char* displayString;
} SysTimeZoneEntry;

extern const SysTimeZoneEntry timezoneTable[SYSTIME_TZ_COUNT];
extern const int numTimezone;
extern const SysTimeZoneEntry* const timezoneTableGMT0; /* the entry of index 0 */

/* Mirror of the configuration section "datetime" (600 bytes). */
typedef struct SysTimeConfig {
  char section[32]; /* "datetime" */
  int32_t timezone;
  char tzstring[100];
  int32_t daylightsave;
  int32_t timemethod;
  char date[16]; /* "YYYY/MM/DD", the current local date when read */
  char time[16]; /* "HH:MM:SS", the current local time when read */
  int32_t ntpfromdhcp;
  char ntpserver01[104];
  char ntpserver02[104];
  char ntpserverdhcp01[104];
  char ntpserverdhcp02[104];
  int32_t updateinterval;
} SysTimeConfig;

/* The element handles of the section, in this order. */
enum {
  SYSTIME_ELEM_SECTION,
  SYSTIME_ELEM_TIMEZONE,
  SYSTIME_ELEM_TZSTRING,
  SYSTIME_ELEM_DAYLIGHTSAVE,
  SYSTIME_ELEM_TIMEMETHOD,
  SYSTIME_ELEM_DATE,
  SYSTIME_ELEM_TIME,
  SYSTIME_ELEM_NTPFROMDHCP,
  SYSTIME_ELEM_NTPSERVER01,
  SYSTIME_ELEM_NTPSERVER02,
  SYSTIME_ELEM_NTPSERVERDHCP01,
  SYSTIME_ELEM_NTPSERVERDHCP02,
  SYSTIME_ELEM_UPDATEINTERVAL,
  SYSTIME_ELEM_COUNT
};

typedef struct SysTimeConfigPtr {
  ConfigRecord* element[SYSTIME_ELEM_COUNT];
} SysTimeConfigPtr;

/* Broken-down local time of kernel second *t (or of now), 28 years added to
 * the year. `debug` non-zero traces each step on standard output. 0 / -1. */
int SysTimeLib_GetLocalTime(const time_t* t, struct tm* result, int debug);
/* Broken-down UTC of kernel second *t (or of now), 28 years added. 0 / -1. */
int SysTimeLib_GetUTCTime(const time_t* t, struct tm* result);
/* "YYYY/MM/DD" and "HH:MM:SS" of *t (or of now); type 1 UTC, else local.
 * Each buffer holds at least 15 bytes; byte 14 is set to 0. 0 / -1. */
int SysTimeLib_GetDateTimeString(const time_t* t, char* date, char* time, int type);
/* Sets the clock from a real date "YYYY/MM/DD" and time "HH:MM:SS"; a null
 * part keeps the current one. Type 1: the values are UTC, else local: the
 * zone's rule decides whether daylight saving applies on the date set. A
 * field out of range (month 13, 2026/02/31, hour 24, minute or second 60) is
 * refused like a malformed text, never carried into the next field; so is a
 * date the clock cannot hold. 0 / -1 (clock untouched). */
int SysTimeLib_SetDateTime(const char* date, const char* time, int type);
/* Mode 1 writes the system clock to the RTC; any other mode runs the
 * hardware-clock command. Failures are logged only. */
void SysTimeLib_SetHwClockToSystemTime(int mode);
/* The current time with the shift undone (kernel seconds + 883612800). 0.
 * The sum is computed in 64 bits. Where time_t has 32 bits (the camera) it
 * cannot hold a real time from 2038-01-19 03:14:08 UTC on (kernel clock
 * 2010-01-19): then *tv is clamped to the largest time_t (and 999999 us),
 * errno is EOVERFLOW and the result is -1, never a date in 1901. */
int SysTimeLib_GetTimeOfDay(struct timeval* tv);
/* Kernel seconds + 883612800; *kernelSeconds, when given, receives the
 * kernel seconds without the shift. Computed in 64 bits: when time_t cannot
 * hold the sum (32-bit time_t, real time past 2038-01-19 03:14:07 UTC) the
 * result is (time_t)-1 with errno EOVERFLOW, as time() reports a failure;
 * *kernelSeconds is still filled. */
time_t SysTimeLib_GetTime(time_t* kernelSeconds);
/* The table entry of `index` (-12 .. 14), or null. */
const SysTimeZoneEntry* SysTimeLib_GetTimezoneEntry(int index);
/* Prints the table to standard output. */
void SysTimeLib_PrintTimezoneTable(void);

/* The process-wide mirror of "datetime", refreshed from the configuration
 * (under the configuration lock unless `alreadyLocked`), also copied into
 * `copy` when given. */
SysTimeConfig* SysTimeLib_GetConfig(SysTimeConfig* copy, int alreadyLocked);
/* The element-handle table (bound by SysTimeLib_GetConfig). */
SysTimeConfigPtr* SysTimeLib_GetConfigPtr(void);
/* Writes every item of `config` and commits the change (unless
 * `alreadyLocked`). 0 or a negative configuration error; the failing item's
 * name ("Dependency" for a failed commit) is left in `itemName`. */
int SysTimeLib_SetConfig(const SysTimeConfig* config, char* itemName, ShmFuncRequestBlock* requester,
                         int alreadyLocked);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(SysTimeConfig) == 600);
static_assert(offsetof(SysTimeConfig, timezone) == 32);
static_assert(offsetof(SysTimeConfig, tzstring) == 36);
static_assert(offsetof(SysTimeConfig, daylightsave) == 136);
static_assert(offsetof(SysTimeConfig, timemethod) == 140);
static_assert(offsetof(SysTimeConfig, date) == 144);
static_assert(offsetof(SysTimeConfig, time) == 160);
static_assert(offsetof(SysTimeConfig, ntpfromdhcp) == 176);
static_assert(offsetof(SysTimeConfig, ntpserver01) == 180);
static_assert(offsetof(SysTimeConfig, ntpserver02) == 284);
static_assert(offsetof(SysTimeConfig, ntpserverdhcp01) == 388);
static_assert(offsetof(SysTimeConfig, ntpserverdhcp02) == 492);
static_assert(offsetof(SysTimeConfig, updateinterval) == 596);
#endif
ORVEX_API_END
#endif
