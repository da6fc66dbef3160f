/* MotionDetectLib: the motion detection configurations ("motiondetect%02d") and their three
 * windows.
 * Ids are 1-based. */
#ifndef ORVEX_MOTIONDETECTLIB_H
#define ORVEX_MOTIONDETECTLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define MOTIONDETECTIONLIB_SUCCESS 0
#define MOTIONDETECTIONLIB_INVALID 1 /* invalid id or parameter */

/* MOTIONDETECTIONLIB_SUCCESS for a valid id, else MOTIONDETECTIONLIB_INVALID (logged). */
int MotionDetectionLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): MOTIONDETECTIONLIB_SUCCESS, or MOTIONDETECTIONLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int MotionDetectionLib_GetDefaultSectionNameById(int id, char* buffer, int size);

/* Token of window 1..3 of a configuration: the window number in decimal.
 * MOTIONDETECTIONLIB_SUCCESS, or MOTIONDETECTIONLIB_INVALID for a bad number, a null buffer or
 * size 0. */
int MotionDetectionLib_GetDefaultWinTokenName(int config, int window, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
