/* MetadataLib: the metadata configurations ("metadata%02d").
 * Ids are 1-based. */
#ifndef ORVEX_METADATALIB_H
#define ORVEX_METADATALIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define METADATALIB_SUCCESS 0
#define METADATALIB_INVALID -1 /* invalid id or parameter */

/* METADATALIB_SUCCESS for a valid id, else METADATALIB_INVALID (logged). */
int MetadataLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): METADATALIB_SUCCESS, or METADATALIB_INVALID for a bad id, a
 * null buffer or size 0. */
int MetadataLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int MetadataLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int MetadataLib_GetDefaultNameById(int id, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
