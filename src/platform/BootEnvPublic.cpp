// The read-only load of the boot environment, for programs that only show it
// (orvexenv print): the C entry point of the store's own read-only load.
#include "orvex/BootEnv.h"

#include "platform/BootEnvStore.h"

extern "C" int BootEnv_LoadReadOnly(void) { return orvex::bootenv::LoadReadOnly() == 0 ? 0 : -1; }
