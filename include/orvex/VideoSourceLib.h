/* VideoSourceLib: the video sources ("videosource%02d").
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOSOURCELIB_H
#define ORVEX_VIDEOSOURCELIB_H

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
#endif
