// Binary inter-process locks that survive the death of their holder.
//
// The camera's locks are System V semaphores taken without the undo flag, so
// a process killed while holding one would leave it taken for good. A lock
// taken here is waited for in short slices; after each slice that did not
// get it, the lock is checked for a holder that no longer lives (the
// semaphore stands at 0 and its last operator is gone). Such a lock is
// repaired by its owner's action and given back, serialised across processes
// by a file lock, and the wait goes on. A lock held by a living process is
// never taken away.
//
// The module also remembers which locks this process holds, so that a signal
// handler can give every one of them back before the process ends.
#pragma once

#include <sys/types.h>

namespace orvex {

// Repairs what a holder of the lock may have left half done. Runs without
// taking any other lock; an action passed as `abandon` must also be
// async-signal-safe (plain memory only).
using LockAction = void (*)();

// Takes semaphore `semnum` of set `id` as a binary lock. `timeoutMs` <= 0
// waits without limit, > 0 at most that many milliseconds; signals do not end
// the wait early. `name` names the lock in log lines. `repair` runs when the
// lock is recovered from a dead holder, `abandon` when ReleaseHeldLocks gives
// the lock back on this process's behalf (either may be null).
// Returns 0 with the lock taken, or -1 (errno EAGAIN when the time ran out).
int TakeLock(int id, int semnum, int timeoutMs, const char* name, LockAction repair = nullptr,
             LockAction abandon = nullptr);

// Gives back a lock (also one this module did not take for this process) and
// forgets it. Returns V_Sem's result.
int GiveLock(int id, int semnum);

// True while this process holds the lock through TakeLock. Async-signal-safe.
bool HoldsLock(int id, int semnum);

// Gives back every lock this process holds through TakeLock, each after its
// `abandon` action. Async-signal-safe (semaphore operations and plain memory
// only), for handlers of terminating signals. Returns the number given back.
int ReleaseHeldLocks();

// Whether `pid` has ended (no such process, or only a zombie waiting for its
// parent). Exposed for tests.
bool ProcessGone(pid_t pid);

}  // namespace orvex
