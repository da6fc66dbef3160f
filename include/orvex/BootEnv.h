/* The boot loader's environment (name=value texts) kept as two redundant
 * copies on the flash partitions /dev/mtd2 and /dev/mtd3.
 *
 * Every call initialises the store on first use; a call that had to fall back
 * to the built-in default environment (or could not allocate the image)
 * returns -1, later calls proceed with the defaults. Text getters return a
 * pointer into the in-memory image (null when the variable is absent); it
 * stays valid until the next set, delete or reload. Setters change the
 * in-memory image only; BootEnv_Save writes it to flash.
 *
 * Saving is safe between processes. BootEnv_Save holds an exclusive lock on
 * a file of the root-only lock folder "/tmp/.orvex-locks" while it works
 * (waited for at most 10 s, then the save fails with -1), reads both copies again
 * under it and writes onto the older one, with a generation counter newer
 * than both, so the newest copy on flash is never touched and a reader
 * always finds it. The write is erased (the erase's status checked), synced
 * and read back before that copy becomes current; on any failure the result
 * is -1 and the current copy stays as it was. A save never writes an image
 * older than what is on flash: when another process saved since this one
 * loaded, the changes this process made through the setters since its load
 * (or its last save) are applied to that newer copy and the result is
 * written, so both processes' changes survive and, for the same variable,
 * the later save wins. A load that finds neither copy valid looks again
 * under the lock before it writes the defaults. */
#ifndef ORVEX_BOOTENV_H
#define ORVEX_BOOTENV_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define BOOTENV_IMAGE_SIZE 0x20000 /* bytes of one copy */
#define BOOTENV_DATA_OFFSET 5      /* CRC word (4) + flags byte (1) */
#define BOOTENV_DEFAULT_SIZE 313

/* The environment used when neither flash copy is valid: NUL-terminated
 * entries back to back, then NUL bytes. */
extern const char default_environment[BOOTENV_DEFAULT_SIZE];

/* Loads the environment for reading only, for programs that show it: flash
 * is never written by this call. Returns 0 when a valid copy was loaded (or
 * the store was already loaded); the getters and BootEnv_Print then read it.
 * Returns -1 when neither copy could be read and checked (which may be a
 * passing read fault): the store then stays unloaded, and the caller must not
 * use the other calls, whose first use would fall back to the default
 * environment and write it to flash. */
int BootEnv_LoadReadOnly(void);
int BootEnv_Get(const char* name, char** text);
/* Sets `name` to `value`; a null value deletes the variable. 0 on success,
 * 1 when the entry does not fit (the old entry is removed anyway), -1 when the
 * store is unusable or the name is not acceptable. */
int BootEnv_Set(const char* name, const char* value);
int BootEnv_Save(void);
int BootEnv_GetCrc(uint32_t* crc);
int BootEnv_Print(void);
int BootEnv_HexDump(int count);
int BootEnv_GetMacAddress(unsigned char** bytes);
int BootEnv_SetMacAddress(const char* text);

/* Typed accessors. Hexadecimal and decimal getters give 0 for an absent
 * variable. The firmware-slot accessors select "fw_ver" / "fw_buildtime" for
 * index 0, "fw%d_ver" / "fw%d_buildtime" for index n > 0, and return -1 for a
 * negative index. The fw_idx and fwboot_ctr accessors reload the environment
 * from flash before each access (unsaved changes are discarded). */
int BootEnv_GetMpFlag(int* value);
int BootEnv_SetMpFlag(int value);
int BootEnv_GetIvaFlag(int* value);
int BootEnv_SetIvaFlag(int value);
int BootEnv_GetBurnTime(int* value);
int BootEnv_SetBurnTime(int value);
int BootEnv_GetBootCounter(int* value);
int BootEnv_SetBootCounter(int value);
int BootEnv_GetSerialNumber(char** text);
int BootEnv_SetSerialNumber(const char* text);
int BootEnv_GetHwVersion(char** text);
int BootEnv_SetHwVersion(const char* text);
int BootEnv_GetFwVersion(int index, char** text);
int BootEnv_SetFwVersion(int index, const char* text);
int BootEnv_GetFwBuildTime(int index, char** text);
int BootEnv_SetFwBuildTime(int index, const char* text);
int BootEnv_GetMpVersion(char** text);
int BootEnv_SetMpVersion(const char* text);
int BootEnv_GetMpBuildTime(char** text);
int BootEnv_SetMpBuildTime(const char* text);
int BootEnv_GetUblVersion(char** text);
int BootEnv_SetUblVersion(const char* text);
int BootEnv_GetUbootVersion(char** text);
int BootEnv_SetUbootVersion(const char* text);
int BootEnv_GetUbootBuildTime(char** text);
int BootEnv_SetUbootBuildTime(const char* text);
int BootEnv_GetFwIndex(int* value);
int BootEnv_SetFwIndex(int value);
int BootEnv_GetMtdIndex(int* value);
int BootEnv_SetMtdIndex(int value);
int BootEnv_GetKernelFlash(int* value);
int BootEnv_SetKernelFlash(int value);
int BootEnv_GetFwBootCounter(int* value);
int BootEnv_SetFwBootCounter(int value);
int BootEnv_GetFwRecovery(int* value);
int BootEnv_SetFwRecovery(int value);
int BootEnv_GetDutModel(char** text);
int BootEnv_SetDutModel(const char* text);
int BootEnv_GetDutHost(char** text);
int BootEnv_SetDutHost(const char* text);
int BootEnv_GetDutDesc(char** text);
int BootEnv_SetDutDesc(const char* text);
/* "iscoldstart" as a decimal number; when it is absent *value is -1 and the
 * result is -1. */
int BootEnv_GetIsColdStart(int* value);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
