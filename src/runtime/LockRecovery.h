// Binary inter-process locks that survive the death of their holder.
//
// The camera's locks are System V semaphores taken without the undo flag, so
// a process killed while holding one would leave it taken for good. A lock
// taken here is waited for in short slices; after each slice that did not
// get it, the lock is checked for a holder that no longer lives (the
// semaphore stands at 0 and its last operator is gone). Such a lock is
// repaired by its owner's action and given back, serialised across processes
// by a file lock in the root-only lock folder (see LockFile.h), and the wait
// goes on. A lock held by a living process is never taken away.
//
// "Gone" means that no thread of the process lives, or that the process now
// bearing the last operator's id started at another time than the holder
// that root's processes record when they take a lock (the id was given to a
// new process after the holder died). A process that is not root records
// nothing and does not recover: it waits as for a living holder.
//
// The module also remembers which locks this process holds, so that a signal
// handler can give every one of them back before the process ends; each lock
// is given back once only, whichever thread gives it back first.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdint>

namespace orvex {

// Blocks every signal of the calling thread for its lifetime: what is done
// meanwhile is one step for this thread's signal handlers.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

// Repairs what a holder of the lock may have left half done. Runs without
// taking any other lock; an action passed as `abandon` must also be
// async-signal-safe (plain memory only).
using LockAction = void (*)();

// Takes semaphore `semnum` of set `id` as a binary lock. `timeoutMs` <= 0
// waits without limit, > 0 at most that many milliseconds; signals do not end
// the wait early, unless the process asked for it with StopLockWaitsWhen
// (LockFile.h): then -1 with errno EINTR. `name` names the lock in log lines. `repair` runs when the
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

// Whether `pid` has ended: no such process, or no thread of it lives (a
// zombie waiting for its parent; a main thread that called pthread_exit
// while another thread runs is not the end). Also the registry stand-in's
// test of a task's owner.
bool ProcessGone(pid_t pid);

// The start time of `pid` in clock ticks since boot (/proc/PID/stat field
// 22). False when it cannot be read.
bool ProcessStartTime(pid_t pid, uint64_t* start);

}  // namespace orvex
