/* ImageSettingLib: the OSD (image setting) configurations ("osdcfg%02d").
 * Ids are 1-based. */
#ifndef ORVEX_IMAGESETTINGLIB_H
#define ORVEX_IMAGESETTINGLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define IMAGESETTINGLIB_SUCCESS 53248
#define IMAGESETTINGLIB_INVALID 53249              /* invalid id or parameter */
#define IMAGESETTINGLIB_CONFIG_ACCESS_FAILED 53250 /* an item or its definition not found */
#define IMAGESETTINGLIB_WRITE_FAILED 53252         /* a variable-list lookup or a write failed */

/* IMAGESETTINGLIB_SUCCESS for a valid id, else IMAGESETTINGLIB_INVALID (logged). */
int ImageSettingLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): IMAGESETTINGLIB_SUCCESS, or IMAGESETTINGLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int ImageSettingLib_GetConfigDefaultSectionNameById(int id, char* buffer, int size);
int ImageSettingLib_GetDefaultTokenNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
