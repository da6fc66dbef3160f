/* AudioEncoderLib: the audio encoders ("audioencoder%02d").
 * Ids are 1-based. */
#ifndef ORVEX_AUDIOENCODERLIB_H
#define ORVEX_AUDIOENCODERLIB_H

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
#endif
