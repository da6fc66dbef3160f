/* The media accessor modules (VideoSourceLib, ProfilesLib, ...) described as
 * data, for programs that handle any of them alike (orvexcfg media): each
 * module by its area name, the size of its record, reading a record, setting
 * one item of a record by name and writing the record back. A record is the
 * module's own record type (VideoSourceRecord, ...); its first field is the
 * 1-based id.
 *
 * Like the modules' own functions these reach the configuration interface
 * through the dynamic binding (ShmFuncLib_Open in orvex/ShmFuncLib.h), which
 * the caller opens first. Status codes are the module's own: compare them
 * with MediaModules_SuccessCode. */
#ifndef ORVEX_MEDIAMODULES_H
#define ORVEX_MEDIAMODULES_H
#include <stddef.h>
#include <stdio.h>
#include "orvex/ShmFunc.h"
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Room for the item name that MediaModules_SetConfig hands back. */
#define MEDIAMODULES_ITEM_NAME_SIZE 32

/* Results of MediaModules_SetField. */
#define MEDIAMODULES_NO_MODULE -1   /* no module of that number, or a null argument */
#define MEDIAMODULES_NO_ITEM -2     /* the module's record has no item of that name */
#define MEDIAMODULES_NOT_WRITTEN -3 /* the item is shown but never written by the module */
#define MEDIAMODULES_TOO_LONG -4    /* the text does not fit the item's field */
#define MEDIAMODULES_NOT_NUMBER -5  /* the item holds a number, the text is no 32-bit decimal number */

/* The number of modules; they are numbered 0 to count - 1, always in the
 * same order. */
int MediaModules_Count(void);
/* The area name of module `module` ("seqsnapshot", "videosource",
 * "videosourcecfg", "camtamper", "profile", "videoencoder", "audiosource",
 * "audiosourcecfg", "audioencoder", "metadata", "analytics", "prealarm",
 * "motiondetect", "osd", "privacymask"), or null for a bad number. */
const char* MediaModules_Name(int module);
/* The number of the module of area `name`, or -1. */
int MediaModules_Find(const char* name);
/* Bytes of the module's record, or 0 for a bad number. */
size_t MediaModules_RecordSize(int module);
/* The module's success code (its functions' result for success), or -1 for
 * a bad number. */
int MediaModules_SuccessCode(int module);

/* Checks `id` against the module's range of ids: the success code, or the
 * module's invalid code after its error line naming `function`. -1 for a bad
 * module number. */
int MediaModules_CheckId(int module, const char* function, int id);
/* The module's GetConfig: copies the current record of `id` into `record`
 * (MediaModules_RecordSize bytes). The success code, the invalid code (a bad
 * id, null record) or the module's code for a failed configuration access;
 * -1 for a bad module number. */
int MediaModules_GetConfig(int module, const char* function, int id, void* record);
/* Sets item `item` of `record` to `value` in memory: a text item takes the
 * text, a number item its decimal value. Nothing is written to the
 * configuration. 0, or one of the MEDIAMODULES_* results above (`record` is
 * then unchanged). */
int MediaModules_SetField(int module, void* record, const char* item, const char* value);
/* The module's SetConfig: writes the record's writable items into the
 * section of its id and, unless `lockHeld`, takes the configuration lock
 * first and hands the batch over to ControlCenter. `itemName` (null, or
 * MEDIAMODULES_ITEM_NAME_SIZE bytes) receives the item that was refused;
 * `request` (may be null) as for ShmFunc_startProcessEx. The module's result
 * (negative: refused); -1 for a bad module number. */
int MediaModules_SetConfig(int module, const char* function, const void* record, char* itemName,
                           ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record to `out` as the module's Print does: "[section] id=N"
 * and one "item=value" line per item, secrets as "***". Nothing for a bad
 * module number or a null record or stream. */
void MediaModules_Print(int module, const void* record, FILE* out);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
