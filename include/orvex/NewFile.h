/* Writing a file at a path a caller names (an export, a saved list) safely,
 * also in a folder other users can write (/tmp): the content goes to a new
 * file created exclusively under an unpredictable name in the target's
 * folder, never through a link, is synced and then renamed over the target,
 * and the folder is synced. A link planted at the target is replaced, never
 * followed; a file planted at a temporary name is never used; a folder, FIFO
 * or device at the target is refused. The result belongs to the calling
 * process. */
#ifndef ORVEX_NEWFILE_H
#define ORVEX_NEWFILE_H
#include <stddef.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Modes of a created file (further narrowed by the process's umask): one
 * that holds secrets, and one that does not. */
#define NEWFILE_MODE_SECRET 0600
#define NEWFILE_MODE_PUBLIC 0644
/* Room for the text of why a write failed ("rename: No space left on
 * device"), with its terminator. */
#define NEWFILE_PROBLEM_SIZE 256

/* Makes the `size` bytes at `data` the whole new content of `path`, created
 * with `mode` (see above). Returns 0, or -1 (errno set) when any step failed:
 * the target is then as it was, no temporary file is left behind, and
 * `problem` (when not null) holds a short text of the failed step and its
 * reason, cut to `problemSize` bytes with its terminator. */
int NewFile_Write(const char* path, const void* data, size_t size, unsigned int mode, char* problem,
                  size_t problemSize);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
