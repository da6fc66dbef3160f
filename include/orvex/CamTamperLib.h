/* CamTamperLib: the camera tamper detection configurations ("ivatamper%02d").
 * Ids are 1-based. */
#ifndef ORVEX_CAMTAMPERLIB_H
#define ORVEX_CAMTAMPERLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define CAMERATAMPERLIB_SUCCESS 0
#define CAMERATAMPERLIB_INVALID 1 /* invalid id or parameter */

/* CAMERATAMPERLIB_SUCCESS for a valid id, else CAMERATAMPERLIB_INVALID (logged). */
int CameraTamperLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): CAMERATAMPERLIB_SUCCESS, or CAMERATAMPERLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int CameraTamperLib_GetDefaultSectionNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
