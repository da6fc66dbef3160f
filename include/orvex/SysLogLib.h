/* SysLogLib: the camera's persistent event log. Any process posts records
 * over the queue "SysLogAppMsg" to the Syslog task. */
#ifndef ORVEX_SYSLOGLIB_H
#define ORVEX_SYSLOGLIB_H
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <time.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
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

/* ---- The ring files: the last 1000 records, mirrored on two partitions ---- */

#define SYSLOG_RING_SLOTS 1000
#define SYSLOG_RING_FILE_SIZE (4 + 308 * SYSLOG_RING_SLOTS)
#define SYSLOG_RING_MAIN_DIR "/mnt/orvex_log"
#define SYSLOG_RING_BACKUP_DIR "/mnt/orvex_log_bk"
#define SYSLOG_RING_MAIN_FILE "/mnt/orvex_log/syslogv4.dat"
#define SYSLOG_RING_BACKUP_FILE "/mnt/orvex_log_bk/syslogv4.dat"

/* Appends one record to both ring files under SysLogFileControlSem; a copy
 * that fails is remounted and copied from the other one (three attempts per
 * copy). Returns 0 whatever happened (the log lines tell), -1 only when the
 * library cannot be set up. */
int SysLogLib_WriteLog(const SysLogRecord* record);
/* Reads the ring newest first into one array allocated with malloc that the
 * caller frees with free(). The number of records (0..1000; 0 with a null
 * array when there is no log), or -1 (also on a read error). A ring file
 * must be a regular file (anything else is passed over without waiting on
 * it); the readable records of a damaged ring are returned and the damage
 * (a count out of range, slots missing, empty or damaged) is written to
 * standard error. */
int SysLogLib_ReadLog(SysLogRecord** records);
/* Bytes a record time's text needs at most, with its terminator. */
#define SYSLOG_TIME_TEXT_SIZE 96
/* Writes the time of a record as "YYYY-MM-DDTHH:MM:SS+hhmm" (strftime's
 * "%Y-%m-%dT%H:%M:%S%z", the offset from the record's tm_gmtoff), the form
 * of SysLogLib_ExportLog's lines, into `text` of `size` bytes
 * (SYSLOG_TIME_TEXT_SIZE is always enough). Returns the length of the text;
 * 0 with an empty text when it does not fit; -1 (nothing written) for a null
 * time or text or a size of 0. */
int SysLogLib_FormatTime(const SysLogTime* time, char* text, size_t size);
/* Writes the log as text to `path`: a count line, then one line per record,
 * newest first. The file is created new beside `path` (exclusively, never
 * through a link) with mode 0644 and renamed over it; an existing folder,
 * FIFO or device at `path` is refused. 0, -1 (reading failed) or -3 (the
 * file cannot be created or written). */
int SysLogLib_ExportLog(const char* path);
/* Removes both ring files and the legacy files. 0, or -1 when set-up fails. */
int SysLogLib_ClearSystemLog(void);
/* Partition number of a log mount point (13 main, 14 backup), or -1. */
int mount_point_mtd_map(const char* mountPoint);

/* Mirror of the configuration section "syslog" (168 bytes). */
#define SYSLOG_SERVER_SIZE 61
typedef struct SysLogConfig {
  char section[32]; /* "syslog" */
  int32_t enable;
  char server1[SYSLOG_SERVER_SIZE];
  char server2[SYSLOG_SERVER_SIZE];
  char reserved[2]; /* alignment of the ports */
  int32_t port1;
  int32_t port2;
} SysLogConfig;

/* The process-wide mirror refreshed from the configuration (under the
 * configuration lock unless `alreadyLocked`), also copied to `copy`. */
SysLogConfig* SysLogLib_GetConfig(SysLogConfig* copy, int alreadyLocked);
/* Writes the five items and commits (unless `alreadyLocked`). 0 or a
 * negative configuration error; the failing item's name ("Dependency" for a
 * failed commit) is left in `itemName`. */
int SysLogLib_SetConfig(const SysLogConfig* config, char* itemName, int alreadyLocked);

/* The C library names struct tm's offset from UTC tm_gmtoff only when its
 * extensions are on; in strict ISO C modes the field is __tm_gmtoff. */
#if defined(__GLIBC__) && !defined(__USE_MISC)
#define SYSLOG_TM_GMTOFF __tm_gmtoff
#elif !defined(__GLIBC__) && defined(__STRICT_ANSI__) && !defined(_GNU_SOURCE) && !defined(_BSD_SOURCE) && \
    !defined(_DEFAULT_SOURCE)
#define SYSLOG_TM_GMTOFF __tm_gmtoff
#else
#define SYSLOG_TM_GMTOFF tm_gmtoff
#endif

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
  out->tm_gmtoff = (int32_t)in->SYSLOG_TM_GMTOFF;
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
static_assert(SYSLOG_RING_FILE_SIZE == 308004);
static_assert(sizeof(SysLogConfig) == 168);
static_assert(offsetof(SysLogConfig, enable) == 32);
static_assert(offsetof(SysLogConfig, server1) == 36);
static_assert(offsetof(SysLogConfig, server2) == 97);
static_assert(offsetof(SysLogConfig, port1) == 160);
static_assert(offsetof(SysLogConfig, port2) == 164);
#endif
ORVEX_API_END
#endif
