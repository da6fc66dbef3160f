/* Saving the configuration to flash, so that changes survive a reboot.
 *
 * ShmFunc_saveConfigFile writes the current values of SHM_SYSTEM_CONFIG into
 * the stored configuration that the loader imports at boot:
 *   "/mnt/orvex_config/sys_configv2.ini"      main copy
 *   "/mnt/orvex_config_bk/sys_configv2.ini"   backup copy
 *   "/mnt/orvex_config_bk/config_backup_ok"   marker: which copy boot tries first
 *
 * What is written: one INI section per configuration section, one line per
 * item whose current value differs from its catalogue default; items flagged
 * status (0x4) or fixed (0x10) are never written (boot ignores them). Only
 * the user's choices are stored, so a firmware update's new defaults reach
 * every item the user never changed, and the file stays small (less flash
 * wear). The price: a value set back to the default by hand is not pinned and
 * follows later default changes.
 *
 * Only values that boot will accept are written. Every value is checked
 * against its item's type and limits as the import checks it, and the text is
 * parsed back with the INI library before anything is written. A value that
 * fails its check now (its VT_FILE target vanished, a site variable list
 * narrowed its character set) or would not parse back to itself leaves its
 * item out of the saved files, with one log line naming section and item
 * (never the value); the rest of the configuration is saved. Boot then gives
 * that item its default.
 *
 * Each copy ends with the comment line ";orvex-integrity len=N crc32=X" (the
 * length and CRC-32 of the text above it), which boot uses to tell a whole
 * copy from a damaged one; INI readers skip it as a comment. The copies hold
 * every password and are written with mode 0600; the marker holds a path.
 *
 * Crash safety: each file is written to "<file>.tmp" in its own directory,
 * synced, renamed over the file, and the directory is synced. The files are
 * written in this order:
 *   1. backup copy   (boot still tries the main copy first, which is intact)
 *   2. marker names the backup copy (boot now takes the new backup copy)
 *   3. main copy     (boot still takes the new backup copy)
 *   4. marker names the main copy
 * A power cut at any instant leaves the copy that boot tries first complete,
 * holding the configuration of the last finished save or the new one, never
 * a mix, never the defaults; this also holds when the previous save was cut
 * short. Files whose content would not change are not rewritten, and a save
 * with nothing new writes nothing.
 *
 * Concurrent savers are serialised by an advisory lock on a file of the
 * root-only lock folder "/tmp/.orvex-locks", which the kernel releases when a
 * saver dies; a save waits for it at most 3000 ms and then fails (-1). Only
 * root can save.
 */
#ifndef ORVEX_CONFIGSAVE_H
#define ORVEX_CONFIGSAVE_H

#include <stddef.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Saves the current configuration (see above).
 * alreadyLocked: 0 takes SEM_SYSTEM_CONFIG for the save (3000 ms at most,
 * needs ShmFunc_initConfigShareMemory) and releases it again; 1 saves under
 * the caller's own lock, or for the process that alone changes current values.
 * Returns 0 (saved, or nothing to save), a positive count N (saved without
 * N items whose values fail their checks, each named in the log), or -1
 * (lock busy, segments missing, a file could not be written). */
int ShmFunc_saveConfigFile(int alreadyLocked);

/* ShmFunc_saveConfigFile with the wait for the savers' lock bounded by
 * `lockTimeoutMs` milliseconds instead of 3000 (a negative time-out waits
 * without limit); with alreadyLocked 0 the configuration lock is still waited
 * for at most 3000 ms. Results as for ShmFunc_saveConfigFile. */
int ShmFunc_saveConfigFileEx(int alreadyLocked, int lockTimeoutMs);

/* What ShmFunc_buildConfigText puts in the text (flags, or-ed). */
#define CONFIGTEXT_EVERY_ITEM 0x1   /* every saved item, not only those that differ from their defaults */
#define CONFIGTEXT_MASK_SECRETS 0x2 /* a secret item as the comment line ";item=***" */
#define CONFIGTEXT_UNCHECKED 0x4    /* the values as they are, without their items' checks */

/* The current configuration as the INI text a save writes (without its
 * integrity line), for an export: one section per configuration section in
 * the segment's order, one "item=value" line per item that is saved (never
 * status or fixed items), and only items that differ from their defaults
 * unless CONFIGTEXT_EVERY_ITEM. Every value passes its item's check (unless
 * CONFIGTEXT_UNCHECKED) and the text parses back to the same values.
 * Needs the segments attached (ShmFunc_openSegments). On success returns 0
 * and `*text` is the text, NUL-terminated, in a block of malloc that the
 * caller frees with free() (`*size`, when `size` is not null, its length).
 * Otherwise returns a negative code and `*text` is null: the SHMFUNC_* error
 * of the first refused item, or -1 (no segment attached, a text that would
 * not parse back, a null `text`, no memory). `*refused`, when `refused` is
 * not null, then names what was refused ("section.item", or "(text)") in a
 * block of malloc for free(), or is null when nothing was. On success it is
 * null. */
int ShmFunc_buildConfigText(unsigned int flags, char** text, size_t* size, char** refused);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
