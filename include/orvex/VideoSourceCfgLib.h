/* VideoSourceCfgLib: the video source configurations ("videosourcecfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOSOURCECFGLIB_H
#define ORVEX_VIDEOSOURCECFGLIB_H

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
#endif
