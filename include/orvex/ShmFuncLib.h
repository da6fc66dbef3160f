/* ShmFuncLib: binding the configuration access interface at run time.
 *
 * ShmFuncLib_Open loads a library that exports the ShmFunc_* functions and
 * resolves them by name into process-wide function pointers. The pointers
 * bear exactly the functions' names; because this library exports functions
 * of those very names, the pointers live in the C++ namespace ShmFuncLib:
 *
 *     if (ShmFuncLib_Open("liborvex.so") != nullptr)
 *       ShmFuncLib::ShmFunc_lockConfigSettingEx(3000);
 */
#ifndef ORVEX_SHMFUNCLIB_H
#define ORVEX_SHMFUNCLIB_H

#include "orvex/ShmFunc.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Library handle, or null after "dlopen Error !!!..." or, for the first name
 * that cannot be resolved, "dlsym Error \"<name>\"!!" (no pointer is left
 * set then). */
void* ShmFuncLib_Open(const char* path);

/* Calls the bound ShmFunc_endConfigShareMemory, closes the library and
 * clears the pointers. 0, or -1 for a null handle. */
int ShmFuncLib_Close(void* handle);

#ifdef __cplusplus
}

/* The names, in the order they are resolved. */
#define SHMFUNCLIB_FUNCTIONS(X)        \
  X(ShmFunc_initConfigShareMemory)     \
  X(ShmFunc_getConfigShareMemory)      \
  X(ShmFunc_getIniElement)             \
  X(ShmFunc_getConfigValue)            \
  X(ShmFunc_setConfigValue)            \
  X(ShmFunc_setConfigValueInt)         \
  X(ShmFunc_setConfigValueUInt)        \
  X(ShmFunc_getDefaultConfig)          \
  X(ShmFunc_lockConfigSetting)         \
  X(ShmFunc_unlockConfigSetting)       \
  X(ShmFunc_lockConfigSettingEx)       \
  X(ShmFunc_resetConfigLock)           \
  X(ShmFunc_startProcess)              \
  X(ShmFunc_startProcessEx)            \
  X(ShmFunc_startProcess_NoWait)       \
  X(ShmFunc_getConfigValueExist)       \
  X(ShmFunc_getVariableItem)           \
  X(ShmFunc_getIniElementMaxLength)    \
  X(ShmFunc_checkValueValid)           \
  X(ShmFunc_endConfigShareMemory)      \
  X(ShmFunc_getErrorString)            \
  X(ShmFunc_Trim)                      \
  X(ShmFunc_setConfigValueDefault)     \
  X(ShmFunc_getDefaultConfigTypeSeq)   \
  X(ShmFunc_getValueTypeName)          \
  X(ShmFunc_getValueTypeRange)         \
  X(ShmFunc_StringToCoordinate)        \
  X(ShmFunc_CoordinateToString)

namespace ShmFuncLib {
#define SHMFUNCLIB_DECLARE_POINTER(name) extern decltype(&::name) name;
SHMFUNCLIB_FUNCTIONS(SHMFUNCLIB_DECLARE_POINTER)
#undef SHMFUNCLIB_DECLARE_POINTER
}  // namespace ShmFuncLib
#endif
ORVEX_API_END
#endif
