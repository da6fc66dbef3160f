/* VideoSourceLib: the video sources ("videosource%02d").
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOSOURCELIB_H
#define ORVEX_VIDEOSOURCELIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "videosource%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct VideoSourceRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  int32_t standard;
  int32_t width;
  int32_t height;
  int32_t framerate;
  int32_t modulation;
  int32_t actualmodulation;
  int32_t videostatus;
  int32_t flag;
} VideoSourceRecord;

/* Status codes. */
#define VIDEOSOURCELIB_SUCCESS 0
#define VIDEOSOURCELIB_INVALID 1 /* invalid id or parameter */

/* VIDEOSOURCELIB_SUCCESS for a valid id, else VIDEOSOURCELIB_INVALID (logged). */
int VideoSourceLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): VIDEOSOURCELIB_SUCCESS, or VIDEOSOURCELIB_INVALID for a bad id, a
 * null buffer or size 0. */
int VideoSourceLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int VideoSourceLib_GetDefaultTokenNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int VideoSourceLib_GetConfigByIndex(int id, VideoSourceRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
VideoSourceRecord* VideoSourceLib_GetConfigPtrByIndex(int id);
/* Writes "standard", "width", "height", "framerate", "modulation" (see
 * MediaTypes.h). */
int VideoSourceLib_SetConfig(const VideoSourceRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void VideoSourceLib_Print(const VideoSourceRecord* config);

/* The id of the source whose token equals token, or -1. */
int VideoSourceLib_GetIdByTokenName(const char* token);

/* Operations of VideoSourceLib_ProcessIntegerItem. */
#define VIDEOSOURCELIB_ITEM_GET 1
#define VIDEOSOURCELIB_ITEM_SET 2

/* An integer item of the source's section: get reads the current value
 * (value) and the limits of its definition (minimum, maximum; any may be
 * null), set writes value. VIDEOSOURCELIB_SUCCESS, or VIDEOSOURCELIB_INVALID
 * for a bad id, item or operation, a missing value to set, a failed read or
 * write (logged). */
int VideoSourceLib_ProcessIntegerItem(int operation, int id, const char* item, int* value, int* minimum,
                                      int* maximum);
/* Resolution and frame rate of a video standard (ORVEX_VIDEOSOURCEIF_STANDARD_*)
 * under a modulation (2 PAL, anything else NTSC); any output may be null.
 * VIDEOSOURCELIB_SUCCESS, or VIDEOSOURCELIB_INVALID for no standard, an
 * unknown one, or a standard without a rate for the modulation. */
int VideoSourceLib_GetStandardResolution(int standard, int modulation, int* width, int* height, int* framerate);
/* The same for the stored standard of source id, with its "modulation", or
 * "actualmodulation" when "modulation" is 0 (automatic). */
int VideoSourceLib_GetSourceTranslateInfo(int id, int* width, int* height, int* framerate);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
