/* ImageTuningLib: the image tuning sections of a channel: section type 0 "scenewand",
 * type 1 "imagetuning".
 * Ids are 1-based. */
#ifndef ORVEX_IMAGETUNINGLIB_H
#define ORVEX_IMAGETUNINGLIB_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define IMAGETUNINGLIB_SUCCESS 0
#define IMAGETUNINGLIB_INVALID 1 /* invalid id or parameter */

#define IMAGETUNINGLIB_SECTION_TYPE_ERROR 4

/* Section name of a section type (0 scenewand, 1 imagetuning) of channel 1.
 * IMAGETUNINGLIB_SUCCESS; IMAGETUNINGLIB_INVALID for a bad channel, a null
 * buffer or size 0; IMAGETUNINGLIB_SECTION_TYPE_ERROR for another type. */
int ImageTuningLib_GetDefaultSectionNameById(int channel, int sectionType, char* buffer, int size);

#ifdef __cplusplus
}
#endif
#endif
