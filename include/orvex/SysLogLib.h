/* SysLogLib: the camera's persistent event log. Any process posts records
 * over the queue "SysLogAppMsg" to the Syslog task. */
#ifndef ORVEX_SYSLOGLIB_H
#define ORVEX_SYSLOGLIB_H
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <time.h>
#ifdef __cplusplus
extern "C" {
#endif

/* Broken-down time as the camera's 32-bit C library lays out `struct tm`
 * (44 bytes). The zone pointer slot is carried but never filled with a
 * pointer by this library. */
typedef struct SysLogTime {
  int32_t tm_sec;
  int32_t tm_min;
  int32_t tm_hour;
  int32_t tm_mday;
  int32_t tm_mon;
  int32_t tm_year;
  int32_t tm_wday;
  int32_t tm_yday;
  int32_t tm_isdst;
  int32_t tm_gmtoff;
  uint32_t tm_zone;
} SysLogTime;

#define SYSLOG_ORIGIN_NAME_SIZE 32
#define SYSLOG_ORIGIN_DETAIL_SIZE 104
#define SYSLOG_MESSAGE_SIZE 120

/* One log record (308 bytes, little-endian): the unit of the queue message
 * and of the ring file. */
typedef struct SysLogRecord {
  SysLogTime time; /* all zero when the poster gives no time */
  char originName[SYSLOG_ORIGIN_NAME_SIZE];
  char originDetail[SYSLOG_ORIGIN_DETAIL_SIZE];
  int32_t category;
  int32_t level;
  char message[SYSLOG_MESSAGE_SIZE];
} SysLogRecord;

/* The queue message: type 1, then one record; the size handed to the queue
 * is sizeof(SysLogRecord). */
#define SYSLOG_MESSAGE_TYPE 1
typedef struct SysLogMessage {
  long type;
  SysLogRecord record;
} SysLogMessage;

/* Category and level of the configuration interface's change entries. */
#define SYSLOG_CATEGORY_CONFIG 22
#define SYSLOG_LEVEL_CONFIG 7

/* Idempotent set-up: looks for the Syslog task (tolerated when missing) and
 * creates SysLogFileControlSem, SysLogControlSem and SysLogAppMsg once per
 * process. 0, or the negative result of a failed creation. */
int SysLogLib_Initial(void);

/* Posts one record without blocking on the queue. Name, detail and time may
 * be null; the message is cut to 119 characters. Returns the queue send
 * result: 0, or negative when set-up fails or the queue is full or missing.
 *
 * What posting promises: a record for which 0 is returned is in the queue,
 * whole, behind every record this process posted before it, and reaches the
 * Syslog task. Posting never waits for room: when the queue is full (it holds
 * msg_qbytes / 308 records, 53 with the kernel's default 16384 bytes, until
 * Syslog drains it) the record is dropped and the result is negative; the
 * caller decides whether to post again later. */
int SysLogLib_SendLog(const char* originName, const char* originDetail, const SysLogTime* time, int level,
                      int category, const char* message);

/* Fills a SysLogTime from a `struct tm` of this process (zone slot 0). */
static inline void SysLogLib_TimeFromTm(const struct tm* in, SysLogTime* out) {
  memset(out, 0, sizeof *out);
  out->tm_sec = in->tm_sec;
  out->tm_min = in->tm_min;
  out->tm_hour = in->tm_hour;
  out->tm_mday = in->tm_mday;
  out->tm_mon = in->tm_mon;
  out->tm_year = in->tm_year;
  out->tm_wday = in->tm_wday;
  out->tm_yday = in->tm_yday;
  out->tm_isdst = in->tm_isdst;
  out->tm_gmtoff = (int32_t)in->tm_gmtoff;
}

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(SysLogTime) == 44);
static_assert(offsetof(SysLogTime, tm_gmtoff) == 36);
static_assert(offsetof(SysLogTime, tm_zone) == 40);
static_assert(sizeof(SysLogRecord) == 308);
static_assert(offsetof(SysLogRecord, time) == 0);
static_assert(offsetof(SysLogRecord, originName) == 44);
static_assert(offsetof(SysLogRecord, originDetail) == 76);
static_assert(offsetof(SysLogRecord, category) == 180);
static_assert(offsetof(SysLogRecord, level) == 184);
static_assert(offsetof(SysLogRecord, message) == 188);
static_assert(offsetof(SysLogMessage, record) == sizeof(long));
#endif
#endif
