/* ProfilesLib: the media profiles ("profile%02d", ids 1..8). Profiles 1..3 are the
 * fixed ones ("def-profile%02d"); 4..8 are public ("OrvexProfile%02d").
 * Ids are 1-based. */
#ifndef ORVEX_PROFILESLIB_H
#define ORVEX_PROFILESLIB_H

#include "orvex/MediaTypes.h"
#include "orvex/VideoSourceCfgLib.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "profile%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct ProfileRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  int32_t fixed;
  char videosourceconfig[ORVEX_MEDIA_TEXT_SIZE];
  char videoencoder[ORVEX_MEDIA_TEXT_SIZE];
  char audiosourceconfig[ORVEX_MEDIA_TEXT_SIZE];
  char audioencoder[ORVEX_MEDIA_TEXT_SIZE];
  char analytics[ORVEX_MEDIA_TEXT_SIZE];
  char metadata[ORVEX_MEDIA_TEXT_SIZE];
  int32_t videoappflag;
  int32_t audioappflag;
  int32_t audiooutappflag;
} ProfileRecord;

/* Status codes. */
#define PROFILELIB_SUCCESS 4096
#define PROFILELIB_INVALID 4097              /* invalid id or parameter */
#define PROFILELIB_CONFIG_ACCESS_FAILED 4098 /* an item or its definition not found */
#define PROFILELIB_WRITE_FAILED 4100         /* a variable-list lookup or a write failed */

/* PROFILELIB_SUCCESS for a valid id, else PROFILELIB_INVALID (logged). */
int ProfileLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PROFILELIB_SUCCESS, or PROFILELIB_INVALID for a bad id, a
 * null buffer or size 0. */
int ProfileLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int ProfileLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int ProfileLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out) or PROFILELIB_CONFIG_ACCESS_FAILED. */
int ProfileLib_GetConfigByIndex(int id, ProfileRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
ProfileRecord* ProfileLib_GetConfigPtrByIndex(int id);
/* Writes "token", "name", "videosourceconfig", "videoencoder",
 * "audiosourceconfig", "audioencoder", "analytics", "metadata",
 * "videoappflag", "audioappflag", "audiooutappflag" (see MediaTypes.h). */
int ProfileLib_SetConfig(const ProfileRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void ProfileLib_Print(const ProfileRecord* config);

/* The first profile 1..8 whose "videoencoder" (or "audioencoder") item equals
 * token: PROFILELIB_SUCCESS with *id set; PROFILELIB_CONFIG_ACCESS_FAILED when
 * a profile lacks the item or none matches (*id = -1); PROFILELIB_INVALID for
 * a null argument. */
int ProfileLib_GetProfileIdbyVideoEncoderToken(const char* token, int* id);
int ProfileLib_GetProfileIdbyAudioEncoderToken(const char* token, int* id);

/* The video source configuration of the first profile that uses the video
 * encoder encoderId: copied into out (zeroed first; left zero when there is
 * none) and returned as the cached record, or null. */
VideoSourceCfgRecord* ProfileLib_GetVideoSourceCfgbyVideoEncoderID(int encoderId, VideoSourceCfgRecord* out,
                                                                   int lockHeld);

/* The audio source of the first profile that uses the audio encoder
 * encoderId (through its audio source configuration): its id, or -1. */
int ProfileLib_GetAudioSourceIdbyAudioEncoderId(int encoderId);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
