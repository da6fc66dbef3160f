/* VideoEncoderLib: the video encoder streams ("videoencoder%02d", ids 1..4).
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOENCODERLIB_H
#define ORVEX_VIDEOENCODERLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define VIDEOENCODERLIB_SUCCESS 12288
#define VIDEOENCODERLIB_INVALID 12289              /* invalid id or parameter */
#define VIDEOENCODERLIB_CONFIG_ACCESS_FAILED 12290 /* an item or its definition not found */
#define VIDEOENCODERLIB_WRITE_FAILED 12292         /* a variable-list lookup or a write failed */

/* VIDEOENCODERLIB_SUCCESS for a valid id, else VIDEOENCODERLIB_INVALID (logged). */
int VideoEncoderLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): VIDEOENCODERLIB_SUCCESS, or VIDEOENCODERLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int VideoEncoderLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int VideoEncoderLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int VideoEncoderLib_GetDefaultNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
