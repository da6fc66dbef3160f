/* SeqSnapshotEventLib: the sequential snapshot event channels ("seqsnpevnt%02d").
 * Ids are 1-based. */
#ifndef ORVEX_SEQSNAPSHOTEVENTLIB_H
#define ORVEX_SEQSNAPSHOTEVENTLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define SEQSNAPSHOTLIB_SUCCESS 0
#define SEQSNAPSHOTLIB_INVALID -1 /* invalid id or parameter */

/* SEQSNAPSHOTLIB_SUCCESS for a valid id, else SEQSNAPSHOTLIB_INVALID (logged). */
int SeqSnapshotLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): SEQSNAPSHOTLIB_SUCCESS, or SEQSNAPSHOTLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int SeqSnapshotLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int SeqSnapshotLib_GetDefaultNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
