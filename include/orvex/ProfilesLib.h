/* ProfilesLib: the media profiles ("profile%02d", ids 1..8). Profiles 1..3 are the
 * fixed ones ("def-profile%02d"); 4..8 are public ("OrvexProfile%02d").
 * Ids are 1-based. */
#ifndef ORVEX_PROFILESLIB_H
#define ORVEX_PROFILESLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define PROFILELIB_SUCCESS 4096
#define PROFILELIB_INVALID 4097              /* invalid id or parameter */
#define PROFILELIB_CONFIG_ACCESS_FAILED 4098 /* an item or its definition not found */
#define PROFILELIB_WRITE_FAILED 4100         /* a variable-list lookup or a write failed */

/* PROFILELIB_SUCCESS for a valid id, else PROFILELIB_INVALID (logged). */
int ProfileLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PROFILELIB_SUCCESS, or PROFILELIB_INVALID for a bad id, a
 * null buffer or size 0. */
int ProfileLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int ProfileLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int ProfileLib_GetDefaultNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
