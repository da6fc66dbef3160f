/* AnalyticsLib: the video analytics configurations ("analytics%02d").
 * Ids are 1-based. */
#ifndef ORVEX_ANALYTICSLIB_H
#define ORVEX_ANALYTICSLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define ANALYTICSLIB_SUCCESS 0
#define ANALYTICSLIB_INVALID 1 /* invalid id or parameter */

/* ANALYTICSLIB_SUCCESS for a valid id, else ANALYTICSLIB_INVALID (logged). */
int AnalyticsLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): ANALYTICSLIB_SUCCESS, or ANALYTICSLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int AnalyticsLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int AnalyticsLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int AnalyticsLib_GetDefaultNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
