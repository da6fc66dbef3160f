/* PreAlarmLib: the pre-alarm frame buffer (one, section "prealarm").
 * Ids are 1-based. */
#ifndef ORVEX_PREALARMLIB_H
#define ORVEX_PREALARMLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define PREALARMLIB_SUCCESS 0
#define PREALARMLIB_INVALID -1 /* invalid id or parameter */

/* PREALARMLIB_SUCCESS for a valid id, else PREALARMLIB_INVALID (logged). */
int PrealarmLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): PREALARMLIB_SUCCESS, or PREALARMLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int PreAlarmLib_GetDefaultSectionNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
