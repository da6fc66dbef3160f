/* ShmFunc: the configuration access interface of every process. */
#ifndef ORVEX_SHMFUNC_H
#define ORVEX_SHMFUNC_H

#include "orvex/ConfigTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* ---- Value types, error texts and coordinate texts ----------------------
 * These need no shared segment. */

/* Largest file a VT_FILE item may name, in bytes. Only regular files up to
 * this size pass the item's check, take part in its change test (content
 * digest) and are read by ShmFunc_getConfigFileContent; anything else (a
 * device, a FIFO, a directory, a larger file) is refused without being read. */
#define SHMFUNC_FILE_SIZE_MAX (1024 * 1024)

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

/* ---- Configuration segments: set-up, reading, change batches -------------
 * (kept as a separate block so the value-type helpers above stay free of the
 * segment types) */
#ifndef ORVEX_SHMFUNC_ACCESS_H
#define ORVEX_SHMFUNC_ACCESS_H
#include <stddef.h>
#include <stdint.h>

#include "orvex/OrvexMisc.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SystemConfigLib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Modes of ShmFunc_setConfigValue. */
#define SHMFUNC_MODE_SETTER 0x1     /* mark the change with 0x40000 too */
#define SHMFUNC_MODE_PRIVILEGED 0x2 /* also items without the writable access bit */

#define SHMFUNC_RESULT_TEXT_SIZE 256
#define SHMFUNC_EXT_DATA_SIZE 1024

/* What a caller may hand to ShmFunc_startProcessEx: who asks (sent with the
 * request, at most 31 and 103 characters) and, on return, the batch result and
 * the extension data of the reply. */
typedef struct ShmFuncRequestBlock {
  char name[64];
  char detail[128];
  int32_t result;
  uint32_t length;
  char data[SHMFUNC_EXT_DATA_SIZE];
} ShmFuncRequestBlock;

/* Change request and reply on "ControlCenterControlQueue": the body after the
 * `long` message type (152 bytes, host byte order). */
#define CONTROLCENTER_QUEUE_NAME "ControlCenterControlQueue"
#define CONTROLCENTER_COMMAND_APPLY 0x10000u
#define CONTROLCENTER_NAME_SIZE 32
#define CONTROLCENTER_DETAIL_SIZE 104
typedef struct ControlCenterRequestBody {
  uint32_t command; /* CONTROLCENTER_COMMAND_APPLY */
  char name[CONTROLCENTER_NAME_SIZE];
  char detail[CONTROLCENTER_DETAIL_SIZE];
  uint32_t replyType;       /* requester's task number, or 0 when it does not wait */
  int32_t result;           /* filled in the reply */
  uint32_t extensionLength; /* bytes of the extension message following the reply */
} ControlCenterRequestBody;

typedef struct ControlCenterRequest {
  long type; /* ControlCenter's task number; in a reply the requester's */
  ControlCenterRequestBody body;
} ControlCenterRequest;

/* Extension message following a reply (same message type). */
typedef struct ControlCenterExtension {
  long type;
  char data[SHMFUNC_EXT_DATA_SIZE];
} ControlCenterExtension;

/* Set-up and end. ShmFunc_initConfigShareMemory returns 0 only when
 * ControlCenter's queue, the configuration lock and both segments were
 * obtained; until a set-up succeeded, the lock operations and the hand-over
 * return -1 without touching any System V object, and sets return -1 while
 * no segments are attached (ShmFunc_openSegments attaches them for the
 * loader, which neither locks nor hands over). */
int ShmFunc_initConfigShareMemory(TaskRecord* task);
int ShmFunc_endConfigShareMemory(void);
int ShmFunc_openSegments(void);
ConfigRecord* ShmFunc_getConfigShareMemory(void);

/* Lock-free reading; results point into shared memory. */
ConfigRecord* ShmFunc_getIniElement(const char* section, const char* item);
ConfigRecord* ShmFunc_getConfigValueExist(const char* section, const char* item);
const char* ShmFunc_getConfigValue(const char* section, const char* item, int reserved, const char* fallback);
ConfigItemDef* ShmFunc_getDefaultConfig(const char* section, const char* item);
/* Iterator of six 32-bit positions: see ConfigTypeCursor. */
int ShmFunc_getDefaultConfigTypeSeq(int mode, ConfigTypeCursor* iterator, int valueType);
int ShmFunc_getVariableItem(uint32_t id, VariableInfo* out);
int ShmFunc_getConfigFileContent(const char* section, const char* item, ContentBuffer* buffer,
                                 const char* defaultPath);

/* A section of SHM_SYSTEM_CONFIG as ShmFunc_forEachSection hands it over:
 * its header record (the section's name) and the item records that follow
 * it. Pointers into this process's attachment of the segment. */
typedef struct ConfigSectionView {
  const ConfigRecord* header;
  const ConfigRecord* firstItem;
  uint32_t itemCount;
  uint32_t headerIndex; /* record number of the header in the segment */
} ConfigSectionView;
/* Called for each section; returns nonzero to go on, 0 to stop the walk. */
typedef int (*ShmFuncSectionFn)(const ConfigSectionView* section, void* context);
/* Calls `fn` for each section of the current segment in the segment's own
 * order (the next-section ring from record 0), with `context` passed on.
 * Lock-free like the lookups above. The walk stays inside the attached
 * segment and ends, also on a damaged ring (a ring that loops back ends
 * after as many steps as the segment has records).
 * Returns 0 after the walk (also when `fn` stopped it), or -1 when no
 * segment is attached (ShmFunc_openSegments or
 * ShmFunc_initConfigShareMemory first) or `fn` is null. */
int ShmFunc_forEachSection(ShmFuncSectionFn fn, void* context);

/* Value checks against the item's definition. */
int ShmFunc_checkValueValid(const char* section, const char* item, const char* value);
int ShmFunc_getValueTypeRange(const char* section, const char* item, int reserved1, int reserved2,
                              char** text);
int ShmFunc_getIniElementMaxLength(const char* section, const char* item);

/* Change batch: lock -> sets -> startProcess* (or resetConfigLock).
 * A value holding a carriage return or line feed is refused
 * (SHMFUNC_INVALID_STRING); a value equal to the item's catalogue default is
 * never refused for its form, length, range or list membership (a local port
 * default is still refused while another socket holds the port). A hand-over
 * whose request never reached ControlCenter (send failed, ControlCenter's
 * task number unknown, no own task number to wait under) returns -1 and
 * clears the change marks, as a refused batch does.
 * A batch is applied only by its own request: when an earlier holder's
 * request was delivered but not yet served (a NoWait hand-over, or a holder
 * ended or killed after sending), ShmFunc_lockConfigSettingEx returns only
 * once ControlCenter has served it, within the same time-out (else SEM_BUSY
 * and -1); a request whose ControlCenter ended, or one unserved for 20 s, is
 * withdrawn with its marks. ShmFunc_setConfigValueDefault with alreadyLocked
 * 0 returns -1 when the lock is busy (nothing was restored).
 * Lock and unlock also serve a process that has only the reader side (it
 * re-reads values under the lock): the lock's semaphore is then found by
 * name through the registry; without it they return -1. Reset, set and the
 * hand-over need a successful ShmFunc_initConfigShareMemory. */
int ShmFunc_lockConfigSetting(void);
int ShmFunc_lockConfigSettingEx(int timeoutMs);
int ShmFunc_unlockConfigSetting(void);
int ShmFunc_resetConfigLock(void);
int ShmFunc_setConfigValue(const char* section, const char* item, const char* value, int mode);
int ShmFunc_setConfigValueInt(const char* section, const char* item, int number, int mode);
int ShmFunc_setConfigValueUInt(const char* section, const char* item, unsigned int number, int mode);
int ShmFunc_setConfigValueDefault(const char* section, const char* item, int alreadyLocked);
int ShmFunc_startProcess(void);
int ShmFunc_startProcess_NoWait(void);
int ShmFunc_startProcessEx(ShmFuncRequestBlock* request);

/* For handlers of terminating signals (SIGINT, SIGTERM, ...) of a program
 * that changes the configuration: gives back every lock this process holds
 * through the library (the configuration lock, the registry's lock in the
 * middle of an exchange), so that no other process of the camera waits for
 * them after this one ends. An open change batch is abandoned first: its
 * change marks are cleared as ShmFunc_resetConfigLock does. A batch already
 * handed over may still be applied by ControlCenter. Async-signal-safe
 * (semaphore operations and plain memory only). Returns 1 when this process
 * held the configuration lock (a batch was open, or values were being read
 * under it), else 0. */
int ShmFunc_abandonHeldLocks(void);

/* Loader helpers. */
int ShmFunc_resetPendingError(void);
int ShmFunc_clearChangeMarks(void);
int ShmFunc_checkPendingError(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(ShmFuncRequestBlock) == 64 + 128 + 4 + 4 + 1024);
static_assert(offsetof(ShmFuncRequestBlock, result) == 192);
static_assert(offsetof(ShmFuncRequestBlock, data) == 200);
static_assert(sizeof(ControlCenterRequestBody) == 152);
static_assert(offsetof(ControlCenterRequestBody, command) == 0);
static_assert(offsetof(ControlCenterRequestBody, name) == 4);
static_assert(offsetof(ControlCenterRequestBody, detail) == 36);
static_assert(offsetof(ControlCenterRequestBody, replyType) == 140);
static_assert(offsetof(ControlCenterRequestBody, result) == 144);
static_assert(offsetof(ControlCenterRequestBody, extensionLength) == 148);
static_assert(offsetof(ControlCenterRequest, body) == sizeof(long));
static_assert(offsetof(ControlCenterExtension, data) == sizeof(long));
#endif
ORVEX_API_END
#endif /* ORVEX_SHMFUNC_ACCESS_H */
