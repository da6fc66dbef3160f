/* VideoSourceCfgLib: the video source configurations ("videosourcecfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOSOURCECFGLIB_H
#define ORVEX_VIDEOSOURCECFGLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "videosourcecfg%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct VideoSourceCfgRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  char sourcetoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t bndx;
  int32_t bndy;
  int32_t bndw;
  int32_t bndh;
  int32_t imprinttimestamp;
  char text[ORVEX_MEDIA_TEXT_SIZE];
  char codepage[ORVEX_MEDIA_TEXT_SIZE];
  int32_t osdx;
  int32_t osdy;
  int32_t date;
  int32_t time;
  int32_t refwidth;
  int32_t refheight;
  char osdmaptext[ORVEX_MEDIA_TEXT_SIZE];
  int32_t enablebitmaposd;
  int32_t flag;
  int32_t maxframe;
  int32_t corridor;
  int32_t fovmode;
  char osdcfgtoken[ORVEX_MEDIA_TEXT_SIZE];
  char osdcfgtoken01[ORVEX_MEDIA_TEXT_SIZE];
} VideoSourceCfgRecord;

/* Status codes. */
#define VIDEOSOURCECFGLIB_SUCCESS 0
#define VIDEOSOURCECFGLIB_INVALID 1 /* invalid id or parameter */

/* VIDEOSOURCECFGLIB_SUCCESS for a valid id, else VIDEOSOURCECFGLIB_INVALID (logged). */
int VideoSourceCfgLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): VIDEOSOURCECFGLIB_SUCCESS, or VIDEOSOURCECFGLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int VideoSourceCfgLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int VideoSourceCfgLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int VideoSourceCfgLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int VideoSourceCfgLib_GetConfigByIndex(int id, VideoSourceCfgRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
VideoSourceCfgRecord* VideoSourceCfgLib_GetConfigPtrByIndex(int id);
/* Writes "name", "sourcetoken", "bndx", "bndy", "bndw", "bndh",
 * "imprinttimestamp", "text", "codepage", "osdx", "osdy", "date", "time",
 * "refwidth", "refheight", "osdmaptext", "enablebitmaposd", "corridor",
 * "fovmode", "osdcfgtoken", "osdcfgtoken01" (see MediaTypes.h). */
int VideoSourceCfgLib_SetConfig(const VideoSourceCfgRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void VideoSourceCfgLib_Print(const VideoSourceCfgRecord* config);

/* The id of the configuration whose token equals token, or -1. */
int VideoSourceCfgLib_GetIdByTokenName(const char* token);
/* The id of the video source named by the configuration's "sourcetoken", or -1. */
int VideoSourceCfgLib_GetVideoSourceIdByTokenName(const char* token);
/* The OSD configuration number k of the configuration whose "osdcfgtoken%02d"
 * names the section of the OSD configuration with token osdToken, or -1. */
int VideoSourceCfgLib_GetOsdIdForChannelByTokenNameAndOsdTokenName(const char* token, const char* osdToken);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
