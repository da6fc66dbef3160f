/* MotionDetectLib: the motion detection configurations ("motiondetect%02d") and their three
 * windows.
 * Ids are 1-based. */
#ifndef ORVEX_MOTIONDETECTLIB_H
#define ORVEX_MOTIONDETECTLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "motiondetect%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct MotionDetectRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  int32_t enable;
  int32_t showalert;
  char sourcecfgtoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winsensitivity;
  int32_t winsensitivityo;
  char wintoken01[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winenable01;
  char winname01[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winleft01;
  int32_t wintop01;
  int32_t winwidth01;
  int32_t winheight01;
  int32_t winobjsize01;
  int32_t winalarm01;
  char wintoken02[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winenable02;
  char winname02[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winleft02;
  int32_t wintop02;
  int32_t winwidth02;
  int32_t winheight02;
  int32_t winobjsize02;
  int32_t winalarm02;
  char wintoken03[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winenable03;
  char winname03[ORVEX_MEDIA_TEXT_SIZE];
  int32_t winleft03;
  int32_t wintop03;
  int32_t winwidth03;
  int32_t winheight03;
  int32_t winobjsize03;
  int32_t winalarm03;
} MotionDetectRecord;

/* Status codes. */
#define MOTIONDETECTIONLIB_SUCCESS 0
#define MOTIONDETECTIONLIB_INVALID 1 /* invalid id or parameter */

/* MOTIONDETECTIONLIB_SUCCESS for a valid id, else MOTIONDETECTIONLIB_INVALID (logged). */
int MotionDetectionLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): MOTIONDETECTIONLIB_SUCCESS, or MOTIONDETECTIONLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int MotionDetectionLib_GetDefaultSectionNameById(int id, char* buffer, int size);

/* Token of window 1..3 of a configuration: the window number in decimal.
 * MOTIONDETECTIONLIB_SUCCESS, or MOTIONDETECTIONLIB_INVALID for a bad number, a null buffer or
 * size 0. */
int MotionDetectionLib_GetDefaultWinTokenName(int config, int window, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int MotionDetectionLib_GetConfigByIndex(int id, MotionDetectRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
MotionDetectRecord* MotionDetectionLib_GetConfigPtrByIndex(int id);
/* Writes "enable", "showalert", "winsensitivity", "winsensitivityo",
 * "winenable01", "winname01", "winleft01", "wintop01", "winwidth01",
 * "winheight01", "winobjsize01", "winenable02", "winname02", "winleft02",
 * "wintop02", "winwidth02", "winheight02", "winobjsize02", "winenable03",
 * "winname03", "winleft03", "wintop03", "winwidth03", "winheight03",
 * "winobjsize03" (see MediaTypes.h). */
int MotionDetectionLib_SetConfig(const MotionDetectRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void MotionDetectionLib_Print(const MotionDetectRecord* config);

/* The event item ("winalarm%02d") of a window, read or written directly as
 * the current value, without the configuration lock. 0, or -1 when the item
 * is missing. */
int MotionDetectionLib_GetEventStatus(int config, int window, uint8_t* value);
int MotionDetectionLib_SetEventStatus(int config, int window, uint8_t value);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
