/* PrivacyMaskLib: the privacy masks ("privacymask%02d").
 * Ids are 1-based. */
#ifndef ORVEX_PRIVACYMASKLIB_H
#define ORVEX_PRIVACYMASKLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define PRIVACYMASKLIB_SUCCESS 0
#define PRIVACYMASKLIB_INVALID 1 /* invalid id or parameter */

/* PRIVACYMASKLIB_SUCCESS for a valid id, else PRIVACYMASKLIB_INVALID (logged). */
int PrivacyMaskLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PRIVACYMASKLIB_SUCCESS, or PRIVACYMASKLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int PrivacyMaskLib_GetDefaultSectionNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
