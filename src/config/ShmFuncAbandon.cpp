// Giving back the locks of a program that is being ended by a signal: the
// open batch abandoned (by the configuration lock's abandon action) and
// every lock the process holds released, so that no other process waits for
// a lock whose holder is gone.
#include "orvex/ShmFunc.h"

#include "config/ShmFuncState.h"
#include "runtime/LockRecovery.h"

extern "C" int ShmFunc_abandonHeldLocks(void) {
  // Asked before the release, which forgets the lock.
  const bool batchOpen = orvex::shmfunc::HoldsConfigLock();
  orvex::ReleaseHeldLocks();
  return batchOpen ? 1 : 0;
}
