/* AudioSourceLib: the audio sources ("audiosource%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOSOURCELIB_H
#define ORVEX_AUDIOSOURCELIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "audiosource%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct AudioSourceRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  int32_t channel;
  int32_t inputtype;
  int32_t inputlevel;
  int32_t mute;
} AudioSourceRecord;

/* Status codes. */
#define AUDIOSOURCELIB_SUCCESS 0
#define AUDIOSOURCELIB_INVALID 1 /* invalid id or parameter */

/* AUDIOSOURCELIB_SUCCESS for a valid id, else AUDIOSOURCELIB_INVALID (logged). */
int AudioSourceLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): AUDIOSOURCELIB_SUCCESS, or AUDIOSOURCELIB_INVALID for a bad id, a
 * null buffer or size 0. */
int AudioSourceLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int AudioSourceLib_GetDefaultTokenNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int AudioSourceLib_GetConfigByIndex(int id, AudioSourceRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
AudioSourceRecord* AudioSourceLib_GetConfigPtrByIndex(int id);
/* Writes "inputtype", "inputlevel", "mute" (see MediaTypes.h). */
int AudioSourceLib_SetConfig(const AudioSourceRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void AudioSourceLib_Print(const AudioSourceRecord* config);

/* The id of the source whose token equals token, or -1. */
int AudioSourceLib_GetIdByTokenName(const char* token);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
