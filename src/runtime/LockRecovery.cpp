#define ORVEX_MODULE "LockRecovery"
#include "runtime/LockRecovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "orvex/SemaphoreTool.h"

namespace orvex {
namespace {

// Length of one wait slice: how soon a dead holder is noticed.
constexpr int kSliceMs = 100;

// Serialises recoverers of every process: only one of them may give a lock
// of a dead holder back, or the lock would be given back twice.
constexpr const char* kRecoveryLockFile = "/tmp/.orvex-lock-recovery";

// ---- locks held by this process ---------------------------------------------
//
// Entries are changed only with every signal blocked, so a signal handler
// (ReleaseHeldLocks) never sees a lock taken but not yet entered, nor one
// given back but still entered. An entry belongs to the process that made it:
// a child created by fork inherits the table but none of the locks.

// `used`: 0 free, 1 a lock is entered, 2 being entered (threads of one
// process claim a free entry atomically).
struct HeldLock {
  volatile sig_atomic_t used;
  int id;
  int semnum;
  pid_t owner;
  LockAction abandon;
};

constexpr int kMaxHeld = 16;
HeldLock g_held[kMaxHeld];

// Blocks every signal for its lifetime.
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

HeldLock* FindHeld(int id, int semnum) {
  const pid_t me = getpid();
  for (auto& h : g_held) {
    if (h.used == 1 && h.owner == me && h.id == id && h.semnum == semnum) return &h;
  }
  return nullptr;
}

void Remember(int id, int semnum, const char* name, LockAction abandon) {
  const pid_t me = getpid();
  for (auto& h : g_held) {
    // An entry of another process (inherited through fork) is free here.
    sig_atomic_t seen = h.used;
    if (seen != 0 && h.owner == me) continue;
    if (!__atomic_compare_exchange_n(&h.used, &seen, 2, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED)) continue;
    h.id = id;
    h.semnum = semnum;
    h.owner = me;
    h.abandon = abandon;
    __atomic_store_n(&h.used, 1, __ATOMIC_RELEASE);
    return;
  }
  ORVEX_LOG_ERR("Lock %s taken but not tracked: %d locks held already\n", name, kMaxHeld);
}

void Forget(int id, int semnum) {
  if (HeldLock* h = FindHeld(id, semnum)) __atomic_store_n(&h->used, 0, __ATOMIC_RELEASE);
}

// One take attempt: waits at most `sliceMs` (0: does not wait). Signals are
// blocked meanwhile, so that taking and remembering are one step for a
// signal handler. 0 when taken, else -1 with errno.
int TakeSlice(int id, int semnum, int sliceMs, const char* name, LockAction abandon) {
  sembuf op{};
  op.sem_num = static_cast<unsigned short>(semnum);
  op.sem_op = -1;
  op.sem_flg = sliceMs > 0 ? 0 : IPC_NOWAIT;
  timespec slice{};
  slice.tv_sec = sliceMs / 1000;
  slice.tv_nsec = static_cast<long>(sliceMs % 1000) * 1000000L;
  SignalsBlocked blocked;
  const int ret = sliceMs > 0 ? semtimedop(id, &op, 1, &slice) : semop(id, &op, 1);
  if (ret == 0) Remember(id, semnum, name, abandon);
  return ret;
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- dead holders -----------------------------------------------------------

// The process that holds the lock when it has died, else 0. The last operator
// is read before and after the value: once it is known to be gone it can no
// longer operate, so when it is still the last operator after the value was
// read, that value is the state it left behind.
pid_t DeadHolder(int id, int semnum) {
  const int holder = semctl(id, semnum, GETPID);
  if (holder <= 0 || holder == getpid()) return 0;
  if (!ProcessGone(holder)) return 0;
  if (semctl(id, semnum, GETVAL) != 0) return 0;
  if (semctl(id, semnum, GETPID) != holder) return 0;
  return holder;
}

// Gives a lock of a dead holder back after the owner's repair. Returns true
// when it did.
bool RecoverDeadHolder(int id, int semnum, const char* name, LockAction repair) {
  if (DeadHolder(id, semnum) == 0) return false;
  const int fd = open(kRecoveryLockFile, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    const int err = errno;
    ORVEX_LOG_ERR("Lock %s: %s cannot be opened (%d %s), its dead holder is not recovered\n", name,
                  kRecoveryLockFile, err, strerror(err));
    return false;
  }
  // Another process recovering right now: it gives the lock back, or this
  // process looks again after its next slice.
  bool recovered = false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const pid_t dead = DeadHolder(id, semnum);
    if (dead != 0) {
      if (repair != nullptr) repair();
      if (V_Sem(id, semnum) == 0) {
        ORVEX_LOG_ERR("Lock %s was held by process %d, which has died: given back\n", name,
                      static_cast<int>(dead));
        recovered = true;
      }
    }
    flock(fd, LOCK_UN);
  }
  close(fd);
  return recovered;
}

// The failure lines of the wrappers that used to take these locks.
void LogTakeFailure(int id, int semnum, int timeoutMs, int err) {
  if (timeoutMs > 0) {
    ORVEX_LOG_ERR_AT("P_Sem_wait", "Error....%d %d %d %d %s pid=%d\n\n", id, semnum, timeoutMs, err,
                     strerror(err), getpid());
    return;
  }
  ORVEX_LOG_ERR_AT("P_Sem",
                   "E2BIG=%d EACCES=%d  EAGAIN=%d EFAULT=%d EFBIG=%d EIDRM=%d EINTR=%d EINVAL=%d ERANGE=%d\n",
                   E2BIG, EACCES, EAGAIN, EFAULT, EFBIG, EIDRM, EINTR, EINVAL, ERANGE);
  ORVEX_LOG_ERR_AT("P_Sem", "P_Sem Error.....%d pid=%d\n", err, getpid());
}

}  // namespace

bool ProcessGone(pid_t pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0) return errno == ESRCH;
  // A zombie has ended; only its exit status waits for its parent. Its state
  // is the field after the command name, which is in parentheses and may
  // itself contain ")".
  char path[32];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  const char* end = strrchr(buf, ')');
  if (end == nullptr || end[1] != ' ') return false;
  return end[2] == 'Z' || end[2] == 'X';
}

int TakeLock(int id, int semnum, int timeoutMs, const char* name, LockAction repair, LockAction abandon) {
  const bool limited = timeoutMs > 0;
  const long long deadline = limited ? NowMs() + timeoutMs : 0;
  for (;;) {
    int slice = kSliceMs;
    if (limited) slice = static_cast<int>(std::clamp<long long>(deadline - NowMs(), 0, kSliceMs));
    if (TakeSlice(id, semnum, slice, name, abandon) == 0) return 0;
    const int err = errno;
    if (err != EAGAIN && err != EINTR) {
      LogTakeFailure(id, semnum, timeoutMs, err);
      errno = err;
      return -1;
    }
    const bool recovered = RecoverDeadHolder(id, semnum, name, repair);
    if (limited && NowMs() >= deadline) {
      // The lock given back just now may still be had within the time-out.
      if (recovered && TakeSlice(id, semnum, 0, name, abandon) == 0) return 0;
      errno = EAGAIN;
      return -1;
    }
  }
}

int GiveLock(int id, int semnum) {
  SignalsBlocked blocked;
  Forget(id, semnum);
  return V_Sem(id, semnum);
}

bool HoldsLock(int id, int semnum) { return FindHeld(id, semnum) != nullptr; }

int ReleaseHeldLocks() {
  const pid_t me = getpid();
  int released = 0;
  for (auto& h : g_held) {
    if (h.used != 1 || h.owner != me) continue;
    if (h.abandon != nullptr) h.abandon();
    sembuf op{};
    op.sem_num = static_cast<unsigned short>(h.semnum);
    op.sem_op = 1;
    op.sem_flg = 0;
    semop(h.id, &op, 1);
    h.used = 0;
    ++released;
  }
  return released;
}

}  // namespace orvex
