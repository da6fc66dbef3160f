/* AudioSourceCfgLib: the audio source configurations ("audiosourcecfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOSOURCECFGLIB_H
#define ORVEX_AUDIOSOURCECFGLIB_H

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
#endif
