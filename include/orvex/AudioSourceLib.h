/* AudioSourceLib: the audio sources ("audiosource%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOSOURCELIB_H
#define ORVEX_AUDIOSOURCELIB_H

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
#endif
