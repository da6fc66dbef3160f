/* PreAlarmLib: the pre-alarm frame buffer (one, section "prealarm").
 * Ids are 1-based. */
#ifndef ORVEX_PREALARMLIB_H
#define ORVEX_PREALARMLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "prealarm"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct PreAlarmRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  int32_t enable;
  int32_t port;
  int32_t encoderidx;
  int32_t stop;
  int32_t multiviewflag;
} PreAlarmRecord;

/* Status codes. */
#define PREALARMLIB_SUCCESS 0
#define PREALARMLIB_INVALID -1 /* invalid id or parameter */

/* PREALARMLIB_SUCCESS for a valid id, else PREALARMLIB_INVALID (logged). */
int PrealarmLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PREALARMLIB_SUCCESS, or PREALARMLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int PreAlarmLib_GetDefaultSectionNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int PreAlarmLib_GetConfigByIndex(int id, PreAlarmRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
PreAlarmRecord* PreAlarmLib_GetConfigPtrByIndex(int id);
/* Writes "enable", "port", "encoderidx" (see MediaTypes.h). */
int PreAlarmLib_SetConfig(const PreAlarmRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void PreAlarmLib_Print(const PreAlarmRecord* config);

/* Stops the pre-alarm buffer of id: sets "stop" to 1, waits up to 5 s for the
 * pre-alarm process to clear it and removes "PreAlarmFrameBuffer%d". */
void PreAlarmLib_StopProcess(int id);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
