// Keeps one function pointer per name in the SHMFUNCLIB_FUNCTIONS list. They are filled either by
// loading a library and resolving each name with dlsym (ShmFuncLib_Open) or by pointing them at
// the functions linked into this program (BindLinked). Closing and unbinding first end the
// interface through ShmFunc_endConfigShareMemory, if that pointer is set, and then null every
// pointer. A failed resolution also nulls them all and closes the library, so no partial set is
// left behind.
#define ORVEX_MODULE "ShmFuncLib"
#include "orvex/ShmFuncLib.h"

#include <dlfcn.h>

#include <cstdio>

#include "common/Log.h"
#include "config/ShmFuncState.h"

namespace ShmFuncLib {
#define SHMFUNCLIB_DEFINE_POINTER(name) decltype(&::name) name = nullptr;
SHMFUNCLIB_FUNCTIONS(SHMFUNCLIB_DEFINE_POINTER)
#undef SHMFUNCLIB_DEFINE_POINTER
}  // namespace ShmFuncLib

namespace {

// Shared by the failed open, the close and the unbind, so each leaves every pointer null.
void ClearPointers() {
#define SHMFUNCLIB_CLEAR_POINTER(name) ShmFuncLib::name = nullptr;
  SHMFUNCLIB_FUNCTIONS(SHMFUNCLIB_CLEAR_POINTER)
#undef SHMFUNCLIB_CLEAR_POINTER
}

}  // namespace

extern "C" void* ShmFuncLib_Open(const char* path) {
  void* handle = dlopen(path, RTLD_LAZY);
  if (handle == nullptr) {
    const char* why = dlerror();
    // dlerror may return null, and an empty text is printed instead.
    orvex::LogWrite(stderr, "dlopen Error !!!%s\n", why != nullptr ? why : "");
    return nullptr;
  }
  // Resolution stops at the first name the library lacks.
#define SHMFUNCLIB_RESOLVE(name)                                                 \
  {                                                                              \
    void* symbol = dlsym(handle, #name);                                         \
    if (symbol == nullptr) {                                                     \
      orvex::LogWrite(stderr, "dlsym Error \"%s\"!!\n", #name);                  \
      ClearPointers();                                                           \
      dlclose(handle);                                                           \
      return nullptr;                                                            \
    }                                                                            \
    ShmFuncLib::name = reinterpret_cast<decltype(&::name)>(symbol);              \
  }
  SHMFUNCLIB_FUNCTIONS(SHMFUNCLIB_RESOLVE)
#undef SHMFUNCLIB_RESOLVE
  return handle;
}

extern "C" int ShmFuncLib_Close(void* handle) {
  if (handle == nullptr) return -1;
  // Runs before the pointers are cleared, since it is reached through one of them.
  if (ShmFuncLib::ShmFunc_endConfigShareMemory != nullptr) ShmFuncLib::ShmFunc_endConfigShareMemory();
  ClearPointers();
  return dlclose(handle);
}

namespace orvex::shmfunc {

void BindLinked() {
// No dlopen handle exists here, so UnbindLinked, not ShmFuncLib_Close, undoes this.
#define SHMFUNCLIB_BIND_LINKED(name) ShmFuncLib::name = &::name;
  SHMFUNCLIB_FUNCTIONS(SHMFUNCLIB_BIND_LINKED)
#undef SHMFUNCLIB_BIND_LINKED
}

void UnbindLinked() {
  if (ShmFuncLib::ShmFunc_endConfigShareMemory != nullptr) ShmFuncLib::ShmFunc_endConfigShareMemory();
  ClearPointers();
}

}  // namespace orvex::shmfunc
