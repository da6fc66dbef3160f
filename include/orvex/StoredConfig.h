/* The stored configuration on flash, as programs outside the loader read it:
 * its two copies and the marker that says which copy boot tries first, a
 * bounded read of a stored file, and the judgement of a copy as whole or
 * damaged that boot applies. (ShmFunc_saveConfigFile in orvex/ConfigSave.h
 * writes them; inilib_parseFileText in orvex/inilib.h parses what was read.)
 *
 * Stored files are read only when they are regular files of bounded size:
 * the open never blocks (a FIFO or a device at the path is refused at once),
 * and a read error is an error, never the end of the file. */
#ifndef ORVEX_STOREDCONFIG_H
#define ORVEX_STOREDCONFIG_H
#include <stddef.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define CONFIG_MAIN_FILE "/mnt/orvex_config/sys_configv2.ini"
#define CONFIG_BACKUP_FILE "/mnt/orvex_config_bk/sys_configv2.ini"
#define CONFIG_BACKUP_MARKER "/mnt/orvex_config_bk/config_backup_ok"

/* Largest stored configuration copy that is read (the whole catalogue
 * changed is about 150 KB); also a bound for configuration text taken from
 * elsewhere (standard input). */
#define STOREDCONFIG_SIZE_MAX (1024 * 1024)

/* Results of StoredConfig_Read. */
#define STOREDCONFIG_OK 0
#define STOREDCONFIG_MISSING -1     /* no such file */
#define STOREDCONFIG_NOT_REGULAR -2 /* a FIFO, device, folder or socket */
#define STOREDCONFIG_TOO_LARGE -3   /* larger than STOREDCONFIG_SIZE_MAX (also when it grows while read) */
#define STOREDCONFIG_OPEN_FAILED -4 /* could not be opened for another reason (errno kept) */
#define STOREDCONFIG_READ_ERROR -5  /* a read failed part-way */
#define STOREDCONFIG_NO_MEMORY -6   /* read, but no memory for the copy handed back */

/* Reads the whole stored file `path` (a regular file of at most
 * STOREDCONFIG_SIZE_MAX bytes). On STOREDCONFIG_OK `*data` is its content in
 * a block of malloc that the caller frees with free(), followed by one NUL
 * byte that `*size` does not count (the content itself may hold NUL bytes).
 * Otherwise returns one of the negative results above, and `*data` is null
 * and `*size` 0. A null `path`, `data` or `size` is STOREDCONFIG_OPEN_FAILED. */
int StoredConfig_Read(const char* path, char** data, size_t* size);

/* A short text of a StoredConfig_Read result for a message ("no such file",
 * "not a regular file", ...). Never null. */
const char* StoredConfig_ReadText(int result);

/* Judges the text of a configuration copy as boot does: 0 when it is a whole
 * copy (its integrity line matches, or, without one, its bytes are INI text
 * with a line end on its last line and closed section headers). 1 when it is
 * damaged (empty, erased flash, cut short, a byte-order mark, ...): `why`
 * (when not null) then holds the reason, cut to `whySize` bytes with its
 * terminator. -1 for null `data` with a size above 0. */
int StoredConfig_Judge(const char* data, size_t size, char* why, size_t whySize);

/* 1 when the marker CONFIG_BACKUP_MARKER names another file than the main
 * copy, so that boot tries the backup copy first; 0 when boot tries the main
 * copy first (also when there is no readable marker). */
int StoredConfig_BackupFirst(void);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
