/* MetadataLib: the metadata configurations ("metadata%02d").
 * Ids are 1-based. */
#ifndef ORVEX_METADATALIB_H
#define ORVEX_METADATALIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "metadata%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct MetadataRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  char filterfile[ORVEX_MEDIA_TEXT_SIZE];
  int32_t analytics;
  int32_t ptzfilerstatus;
  int32_t ptzfilerposition;
  char evntfilter01[ORVEX_MEDIA_TEXT_SIZE];
  char evntfilter02[ORVEX_MEDIA_TEXT_SIZE];
  char evntfilter03[ORVEX_MEDIA_TEXT_SIZE];
  char evntpolicy01[ORVEX_MEDIA_TEXT_SIZE];
  char evntpolicy02[ORVEX_MEDIA_TEXT_SIZE];
  char evntpolicy03[ORVEX_MEDIA_TEXT_SIZE];
  char mlip[ORVEX_MEDIA_TEXT_SIZE];
  int32_t mlport;
  int32_t mlttl;
  int32_t mlautostart;
  int32_t sessiontimeout;
  int32_t mlstatus;
} MetadataRecord;

/* Status codes. */
#define METADATALIB_SUCCESS 0
#define METADATALIB_INVALID -1 /* invalid id or parameter */

/* METADATALIB_SUCCESS for a valid id, else METADATALIB_INVALID (logged). */
int MetadataLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): METADATALIB_SUCCESS, or METADATALIB_INVALID for a bad id, a
 * null buffer or size 0. */
int MetadataLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int MetadataLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int MetadataLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int MetadataLib_GetConfigByIndex(int id, MetadataRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
MetadataRecord* MetadataLib_GetConfigPtrByIndex(int id);
/* Writes "name", "filterfile", "analytics", "ptzfilerstatus",
 * "ptzfilerposition", "evntfilter01", "evntfilter02", "evntfilter03",
 * "evntpolicy01", "evntpolicy02", "evntpolicy03", "mlip", "mlport", "mlttl",
 * "mlautostart", "sessiontimeout" (see MediaTypes.h). */
int MetadataLib_SetConfig(const MetadataRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void MetadataLib_Print(const MetadataRecord* config);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
