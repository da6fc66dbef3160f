/* AudioSourceCfgLib: the audio source configurations ("audiosourcecfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOSOURCECFGLIB_H
#define ORVEX_AUDIOSOURCECFGLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "audiosourcecfg%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct AudioSourceCfgRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char sourcetoken[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
} AudioSourceCfgRecord;

/* Status codes. */
#define AUDIOSOURCECFGLIB_SUCCESS 0
#define AUDIOSOURCECFGLIB_INVALID 1 /* invalid id or parameter */

/* AUDIOSOURCECFGLIB_SUCCESS for a valid id, else AUDIOSOURCECFGLIB_INVALID (logged). */
int AudioSourceCfgLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): AUDIOSOURCECFGLIB_SUCCESS, or AUDIOSOURCECFGLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int AudioSourceCfgLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int AudioSourceCfgLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int AudioSourceCfgLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int AudioSourceCfgLib_GetConfigByIndex(int id, AudioSourceCfgRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
AudioSourceCfgRecord* AudioSourceCfgLib_GetConfigPtrByIndex(int id);
/* Writes "sourcetoken", "name" (see MediaTypes.h). */
int AudioSourceCfgLib_SetConfig(const AudioSourceCfgRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void AudioSourceCfgLib_Print(const AudioSourceCfgRecord* config);

/* The id of the audio source named by the "sourcetoken" of the configuration
 * whose token equals token, or -1. */
int AudioSourceCfgLib_GetAudioSourceIdByTokenName(const char* token);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
