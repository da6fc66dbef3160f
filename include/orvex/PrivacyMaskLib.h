/* PrivacyMaskLib: the privacy masks ("privacymask%02d").
 * Ids are 1-based. */
#ifndef ORVEX_PRIVACYMASKLIB_H
#define ORVEX_PRIVACYMASKLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "privacymask%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct PrivacyMaskRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  int32_t enable;
  char sourcecfgtoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t count;
  int32_t maskenable01;
  int32_t maskleft01;
  int32_t masktop01;
  int32_t maskwidth01;
  int32_t maskheight01;
  int32_t maskenable02;
  int32_t maskleft02;
  int32_t masktop02;
  int32_t maskwidth02;
  int32_t maskheight02;
  int32_t maskenable03;
  int32_t maskleft03;
  int32_t masktop03;
  int32_t maskwidth03;
  int32_t maskheight03;
} PrivacyMaskRecord;

/* Status codes. */
#define PRIVACYMASKLIB_SUCCESS 0
#define PRIVACYMASKLIB_INVALID 1 /* invalid id or parameter */

/* PRIVACYMASKLIB_SUCCESS for a valid id, else PRIVACYMASKLIB_INVALID (logged). */
int PrivacyMaskLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PRIVACYMASKLIB_SUCCESS, or PRIVACYMASKLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int PrivacyMaskLib_GetDefaultSectionNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int PrivacyMaskLib_GetConfigByIndex(int id, PrivacyMaskRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
PrivacyMaskRecord* PrivacyMaskLib_GetConfigPtrByIndex(int id);
/* Writes "enable", "maskenable01", "maskleft01", "masktop01", "maskwidth01",
 * "maskheight01", "maskenable02", "maskleft02", "masktop02", "maskwidth02",
 * "maskheight02", "maskenable03", "maskleft03", "masktop03", "maskwidth03",
 * "maskheight03" (see MediaTypes.h). */
int PrivacyMaskLib_SetConfig(const PrivacyMaskRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void PrivacyMaskLib_Print(const PrivacyMaskRecord* config);

/* Applies the stored masks of id to the video source (VideoSourceIF_SetPrivacyMask,
 * channel id): each mask as x = left, y = top, x2 = left + width,
 * y2 = top + height, clamped to 0..65535. PRIVACYMASKLIB_SUCCESS, or
 * PRIVACYMASKLIB_INVALID for a bad id, no access to the configuration or a
 * failed send. Takes the configuration lock to read: the caller must not
 * hold it. */
int PrivacyMaskLib_ApplyConfig(int id);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
