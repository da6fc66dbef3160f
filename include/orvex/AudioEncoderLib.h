/* AudioEncoderLib: the audio encoders ("audioencoder%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOENCODERLIB_H
#define ORVEX_AUDIOENCODERLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "audioencoder%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct AudioEncoderRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char token[ORVEX_MEDIA_TEXT_SIZE];
  char name[ORVEX_MEDIA_TEXT_SIZE];
  int32_t encoding;
  int32_t bitrate;
  int32_t samplerate;
  char mlip[ORVEX_MEDIA_TEXT_SIZE];
  int32_t mlport;
  int32_t mlttl;
  int32_t mlautostart;
  int32_t sessiontimeout;
  int32_t mlstatus;
  int32_t bitrateaac;
  int32_t samplerateaac;
} AudioEncoderRecord;

/* Status codes. */
#define AUDIOENCODERLIB_SUCCESS 0
#define AUDIOENCODERLIB_INVALID 1 /* invalid id or parameter */

/* AUDIOENCODERLIB_SUCCESS for a valid id, else AUDIOENCODERLIB_INVALID (logged). */
int AudioEncoderLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): AUDIOENCODERLIB_SUCCESS, or AUDIOENCODERLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int AudioEncoderLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int AudioEncoderLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int AudioEncoderLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int AudioEncoderLib_GetConfigByIndex(int id, AudioEncoderRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
AudioEncoderRecord* AudioEncoderLib_GetConfigPtrByIndex(int id);
/* Writes "name", "encoding", "bitrate", "samplerate", "mlip", "mlport",
 * "mlttl", "mlautostart", "sessiontimeout", "bitrateaac", "samplerateaac"
 * (see MediaTypes.h). */
int AudioEncoderLib_SetConfig(const AudioEncoderRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void AudioEncoderLib_Print(const AudioEncoderRecord* config);

/* Encodings: id 0 the list "AudioEncoderEncoding", id 1 the list
 * "AudioCodecsSupported" when it exists, else the value list of the
 * encoder's "encoding" item. *list receives an array the caller frees, or
 * null for an empty list; the count is returned, or AUDIOENCODERLIB_INVALID. */
int AudioEncoderLib_GetSupportedEncodingList(int id, int* count, int** list);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
