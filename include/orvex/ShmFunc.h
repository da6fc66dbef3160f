/* ShmFunc: the configuration access interface of every process. */
#ifndef ORVEX_SHMFUNC_H
#define ORVEX_SHMFUNC_H

#include "orvex/ConfigTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Value types, error texts and coordinate texts ----------------------
 * These need no shared segment. */

/* Constant text of a configuration error code; "" for codes without text. */
const char* ShmFunc_getErrorString(int code);

/* Name of a value type code ("VT_INTEGER", ...); "Not Define" for codes
 * without a name (27 included). */
const char* ShmFunc_getValueTypeName(int type);

/* Parses "(a,b,...)" into exactly `count` signed integers.
 * 0, -1 (null or empty text) or SHMFUNC_INVALID_COORDINATE. */
int ShmFunc_StringToCoordinate(const char* text, int* values, int count);

/* Writes "(v0,v1,...)" into `buffer` of `size` bytes.
 * 0, or SHMFUNC_INVALID_COORDINATE when nothing complete could be written. */
int ShmFunc_CoordinateToString(const int* values, int count, char* buffer, int size);

/* Removes trailing, then leading blanks (not tabs) in place. */
void ShmFunc_Trim(char* text);

#ifdef __cplusplus
}
#endif
#endif
