/* What the media accessor modules share.
 *
 * Every module keeps one record per id. A record begins with the 1-based id
 * (int32) and the section name (char[32]); texts are copies of the items'
 * values (at most 103 characters and the terminator), numbers their decimal
 * values. Records are cached per process: the Get operations refresh the
 * cache from the configuration database first, so a record always shows the
 * current values, also those changed by another process. They take the
 * configuration lock for the refresh (retrying every 100 ms): a caller that
 * holds the lock must read before taking it, or use VideoEncoderLib_Update.
 *
 * SetConfig (record, itemName, request, lockHeld) writes the module's
 * writable items of the record, in a fixed order, into the section of the
 * record's id: unless lockHeld, inside the configuration lock (taken with a
 * 3000 ms limit; -1 when busy) and followed by the hand-over of the batch to
 * ControlCenter with the request block (which may be null). The first
 * refused item ends the batch and is named in itemName (at least 32 bytes,
 * may be null); nothing of a refused batch is applied. A hand-over that
 * fails after all writes returns its negative result with "Dependency" in
 * itemName. Result: 0 or positive on success, negative on failure.
 *
 * All accessors reach the configuration interface through the pointers of
 * ShmFuncLib_Open; a process binds it and sets it up
 * (ShmFuncLib::ShmFunc_initConfigShareMemory) before the first call,
 * otherwise the operations fail with an error line. */
#ifndef ORVEX_MEDIATYPES_H
#define ORVEX_MEDIATYPES_H
#include <stddef.h>
#include <stdint.h>

#include "orvex/ShmFunc.h"

#define ORVEX_MEDIA_TEXT_SIZE 104
#define ORVEX_MEDIA_SECTION_SIZE 32

#endif
