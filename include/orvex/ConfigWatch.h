/* Waiting for configuration changes instead of polling.
 *
 * A process that follows the configuration (a web server, an event engine)
 * sleeps in ConfigWatch_Wait until a section it cares about changes, instead
 * of re-reading its values under the configuration lock over and over.
 *
 * Serials. Every change of current values advances one camera-wide serial
 * (a 32-bit counter that starts at 1 at boot and only grows, wrapping after
 * 2^32 changes), and each section remembers the serial of its last change.
 * A caller keeps the serial it last saw and asks whether, or waits until,
 * a section (or any section) changed after it. Serials compare by their
 * signed 32-bit difference, so wrapping is harmless. Serial 0 is older than
 * every change: a wait from 0 returns at once with the current serial.
 *
 * Use:
 *     uint32_t seen = 0;
 *     for (;;) {
 *       if (ConfigWatch_Wait("network", &seen, -1) == 1) {
 *         ... read the section's values (ShmFunc_getConfigValue) ...
 *       }
 *     }
 * Values read after a wait returned are at least as new as the change that
 * ended the wait. Close changes may coalesce into one wake-up, but the
 * final state is never missed: a change made while the caller was reading
 * ends its next wait at once.
 *
 * Who advances the serials. Every writer of current values in this library
 * marks the sections it changed and wakes their waiters: the loader's import
 * at boot, and the hand-over of a change batch (ShmFunc_startProcess and
 * ShmFunc_startProcessEx, also as used by ShmFunc_setConfigValueDefault) once
 * ControlCenter answers that it applied the batch. A ControlCenter that knows
 * the serials calls ConfigWatch_MarkChanged itself right after applying. A
 * writer that does not know them (a ControlCenter that only copies pending
 * values, a hand-over that does not wait for the answer) is still seen: each
 * section's serial carries a digest of the section's values at that serial,
 * and a waiter compares it with the values themselves when it starts waiting
 * and then at least once every CONFIGWATCH_SELF_CHECK_MS; a difference
 * advances the serial and wakes every waiter of the section. Such a change
 * is noticed up to that long later, never lost. Between these checks a
 * waiting process sleeps (futex on the serial word): it uses no processor
 * time while nothing changes.
 *
 * The serials live in the shared memory segment CONFIGWATCH_SHM_NAME, made
 * by the loader at boot beside the configuration segments and found through
 * the registry by name. Its layout, all integers little-endian:
 *
 *   offset 0   ConfigWatchHeader (32 bytes)
 *   offset 32  ConfigWatchSection[sectionCount] (16 bytes each), one per
 *              section of SHM_SYSTEM_CONFIG in the order of its section ring
 *              from record 0
 *
 * The 32-bit serial words are 4-byte aligned futex words: a writer advances
 * them with atomic operations and wakes their sleepers with FUTEX_WAKE
 * (shared, not private: the waiters are other processes). Only processes
 * that can attach the segment for writing (root on the camera) can wait:
 * waiting may advance a serial.
 *
 * Without the segment (a loader that does not make it) every call returns
 * CONFIGWATCH_UNAVAILABLE and the caller goes on as before (re-reading).
 */
#ifndef ORVEX_CONFIGWATCH_H
#define ORVEX_CONFIGWATCH_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define CONFIGWATCH_SHM_NAME "SHM_CONFIG_CHANGE_SERIALS"
#define CONFIGWATCH_MAGIC 0x52534357u /* "WCSR" in memory order */
#define CONFIGWATCH_VERSION 1u
/* A waiter compares the digests with the values at least this often. */
#define CONFIGWATCH_SELF_CHECK_MS 1000

/* Results. */
enum {
  CONFIGWATCH_TIMEOUT = 0,         /* nothing changed within the time-out */
  CONFIGWATCH_CHANGED = 1,         /* changed; the serial was updated */
  CONFIGWATCH_UNAVAILABLE = -1,    /* no serials segment (or no configuration) */
  CONFIGWATCH_INVALID = -2,        /* a null serial pointer */
  CONFIGWATCH_INTERRUPTED = -4,    /* a signal handler ran during the wait */
  CONFIGWATCH_NO_SECTION = -10     /* no section of that name */
};

/* Segment header, 32 bytes. */
typedef struct ConfigWatchHeader {
  uint32_t magic;        /* 0: CONFIGWATCH_MAGIC */
  uint32_t version;      /* 4: CONFIGWATCH_VERSION */
  uint32_t headerSize;   /* 8: 32, the offset of the first section entry */
  uint32_t entrySize;    /* 12: 16 */
  uint32_t sectionCount; /* 16: section entries that follow */
  uint32_t serial;       /* 20: the camera-wide serial of the latest change (futex word) */
  uint32_t reserved[2];  /* 24: 0 */
} ConfigWatchHeader;

/* One per section, 16 bytes. */
typedef struct ConfigWatchSection {
  uint32_t serial;       /* 0: serial of the section's latest change (futex word) */
  uint32_t headerRecord; /* 4: index of the section's header record in SHM_SYSTEM_CONFIG */
  uint64_t digest;       /* 8: FNV-1a 64 of the section's names and current values at that change */
} ConfigWatchSection;

/* The serial of a section's latest change (section null: of the latest change
 * of any section) into *serial. 0, or a negative result above. */
int ConfigWatch_GetSerial(const char* section, uint32_t* serial);

/* Waits until the section (null: any section) changed after *serial, at most
 * timeoutMs milliseconds (below 0: without limit; 0: only checks). On a change
 * *serial becomes the serial of that section's latest change (null section:
 * the camera-wide serial) and the result is CONFIGWATCH_CHANGED; otherwise
 * *serial is left as it is. CONFIGWATCH_TIMEOUT when the time ran out,
 * CONFIGWATCH_INTERRUPTED when a signal handler ran (the caller looks at its
 * flags and waits again), or another negative result above. Time-outs are
 * measured with CLOCK_MONOTONIC. */
int ConfigWatch_Wait(const char* section, uint32_t* serial, int timeoutMs);

/* Called by ConfigWatch_ChangedSections for each section changed after the
 * given serial, with the section's name and the serial of its latest change. */
typedef void (*ConfigWatchSectionFn)(const char* section, uint32_t serial, void* context);

/* Tells which sections changed after `since`: calls fn for each, in section
 * order, and stores the camera-wide serial to pass as `since` next time into
 * *current (may be null). A section changing during the call may be reported
 * again next time, never left out. Returns the number of sections reported,
 * or a negative result above. fn may be null (only the count). */
int ConfigWatch_ChangedSections(uint32_t since, ConfigWatchSectionFn fn, void* context, uint32_t* current);

/* For writers of current values: marks the section (null: every section)
 * changed when its values differ from those of its latest serial, and wakes
 * its waiters. Call it after the values are written. Returns 1 when a serial
 * advanced, 0 when the values were already those of the latest serial, or a
 * negative result above. */
int ConfigWatch_MarkChanged(const char* section);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
