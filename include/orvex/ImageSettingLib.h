/* ImageSettingLib: the OSD (image setting) configurations ("osdcfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_IMAGESETTINGLIB_H
#define ORVEX_IMAGESETTINGLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "osdcfg%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct OsdConfigRecord {
  int32_t index;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  char sourcecfgtoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t type;
  int32_t display;
  int32_t position;
  int32_t posx;
  int32_t posy;
  int32_t dateformat;
  int32_t timeformat;
  int32_t showdate;
  int32_t showtime;
  int32_t showtext;
  char text[ORVEX_MEDIA_TEXT_SIZE];
} OsdConfigRecord;

/* Status codes. */
#define IMAGESETTINGLIB_SUCCESS 53248
#define IMAGESETTINGLIB_INVALID 53249              /* invalid id or parameter */
#define IMAGESETTINGLIB_CONFIG_ACCESS_FAILED 53250 /* an item or its definition not found */
#define IMAGESETTINGLIB_WRITE_FAILED 53252         /* a variable-list lookup or a write failed */

/* IMAGESETTINGLIB_SUCCESS for a valid id, else IMAGESETTINGLIB_INVALID (logged). */
int ImageSettingLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): IMAGESETTINGLIB_SUCCESS, or IMAGESETTINGLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int ImageSettingLib_GetConfigDefaultSectionNameById(int id, char* buffer, int size);
int ImageSettingLib_GetDefaultTokenNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out) or IMAGESETTINGLIB_CONFIG_ACCESS_FAILED. */
int ImageSettingLib_GetConfigByIndex(int id, OsdConfigRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
OsdConfigRecord* ImageSettingLib_GetConfigPtrByIndex(int id);
/* Prints the record on standard output (password texts as "***"). */
void ImageSettingLib_Print(const OsdConfigRecord* config);

/* Writes "token", "name", "type", "display", "position", "posx", "posy",
 * "dateformat", "timeformat", "showdate", "showtime", "showtext", "text" into
 * the section of config->index, waiting for the configuration lock unless
 * lockHeld, and (unless lockHeld) commits with the request block.
 * IMAGESETTINGLIB_SUCCESS, or IMAGESETTINGLIB_WRITE_FAILED for a refused item
 * or commit (IMAGESETTINGLIB_INVALID for a bad record). */
int ImageSettingLib_SetConfigEx(const OsdConfigRecord* config, ShmFuncRequestBlock* request, int lockHeld);

/* Sends the record to the AV server (command 4) without changing the
 * database. IMAGESETTINGLIB_SUCCESS, IMAGESETTINGLIB_INVALID (null record)
 * or IMAGESETTINGLIB_WRITE_FAILED (no answer). PreviewEx does the same for a
 * record being edited. */
int ImageSettingLib_ApplyConfigEx(const OsdConfigRecord* config);
int ImageSettingLib_PreviewEx(const OsdConfigRecord* config);

/* Loads the configuration of index and applies it;
 * IMAGESETTINGLIB_CONFIG_ACCESS_FAILED when it cannot be loaded. */
int ImageSettingLib_InitConfigEx(int index);

/* A configuration of the video source configuration token that is free (its
 * own token is empty) into out: IMAGESETTINGLIB_SUCCESS, _INVALID (null
 * argument) or _CONFIG_ACCESS_FAILED (none free). */
int ImageSettingLib_GetEmptyConfigByVideoSrcTokenEx(const char* sourceCfgToken, OsdConfigRecord* out);

/* Frees a configuration: its items back to their defaults and its token
 * empty, written as by SetConfigEx. */
int ImageSettingLib_DeleteConfigEx(int index, ShmFuncRequestBlock* request, int lockHeld);

#ifdef __cplusplus
}
#endif
#ifdef __cplusplus
/* The record is also the payload of the AV server's command 4. */
static_assert(sizeof(OsdConfigRecord) == 492);
static_assert(offsetof(OsdConfigRecord, sectionName) == 4);
static_assert(offsetof(OsdConfigRecord, token) == 36);
static_assert(offsetof(OsdConfigRecord, name) == 140);
static_assert(offsetof(OsdConfigRecord, sourcecfgtoken) == 244);
static_assert(offsetof(OsdConfigRecord, type) == 348);
static_assert(offsetof(OsdConfigRecord, display) == 352);
static_assert(offsetof(OsdConfigRecord, position) == 356);
static_assert(offsetof(OsdConfigRecord, posx) == 360);
static_assert(offsetof(OsdConfigRecord, posy) == 364);
static_assert(offsetof(OsdConfigRecord, dateformat) == 368);
static_assert(offsetof(OsdConfigRecord, timeformat) == 372);
static_assert(offsetof(OsdConfigRecord, showdate) == 376);
static_assert(offsetof(OsdConfigRecord, showtime) == 380);
static_assert(offsetof(OsdConfigRecord, showtext) == 384);
static_assert(offsetof(OsdConfigRecord, text) == 388);
#endif
ORVEX_API_END
#endif
