/* AnalyticsLib: the video analytics configurations ("analytics%02d").
 * Ids are 1-based. */
#ifndef ORVEX_ANALYTICSLIB_H
#define ORVEX_ANALYTICSLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "analytics%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct AnalyticsRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char sourcetoken[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  char ruletype01[ORVEX_MEDIA_TEXT_SIZE];
  char rulename01[ORVEX_MEDIA_TEXT_SIZE];
  char motionregiontoken01[ORVEX_MEDIA_TEXT_SIZE];
  char ruletype02[ORVEX_MEDIA_TEXT_SIZE];
  char rulename02[ORVEX_MEDIA_TEXT_SIZE];
  char motionregiontoken02[ORVEX_MEDIA_TEXT_SIZE];
  char ruletype03[ORVEX_MEDIA_TEXT_SIZE];
  char rulename03[ORVEX_MEDIA_TEXT_SIZE];
  char motionregiontoken03[ORVEX_MEDIA_TEXT_SIZE];
} AnalyticsRecord;

/* Status codes. */
#define ANALYTICSLIB_SUCCESS 0
#define ANALYTICSLIB_INVALID 1 /* invalid id or parameter */

/* ANALYTICSLIB_SUCCESS for a valid id, else ANALYTICSLIB_INVALID (logged). */
int AnalyticsLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): ANALYTICSLIB_SUCCESS, or ANALYTICSLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int AnalyticsLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int AnalyticsLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int AnalyticsLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int AnalyticsLib_GetConfigByIndex(int id, AnalyticsRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
AnalyticsRecord* AnalyticsLib_GetConfigPtrByIndex(int id);
/* Writes "name", "ruletype01", "rulename01", "motionregiontoken01",
 * "ruletype02", "rulename02", "motionregiontoken02", "ruletype03",
 * "rulename03", "motionregiontoken03" (see MediaTypes.h). */
int AnalyticsLib_SetConfig(const AnalyticsRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void AnalyticsLib_Print(const AnalyticsRecord* config);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
