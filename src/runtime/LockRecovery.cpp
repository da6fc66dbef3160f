#define ORVEX_MODULE "LockRecovery"
#include "runtime/LockRecovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <dirent.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "runtime/LockFile.h"
#include "orvex/SemaphoreTool.h"

namespace orvex {
namespace {

// Length of one wait slice: how soon a dead holder is noticed.
constexpr int kSliceMs = 100;

// Lock file of the lock folder that serialises recoverers of every process:
// only one of them may give a lock of a dead holder back, or the lock would
// be given back twice.
constexpr const char* kRecoveryLockFile = "recovery";

// ---- locks held by this process ---------------------------------------------
//
// Entries are entered with every signal of the calling thread blocked, so a
// signal handler on that thread (ReleaseHeldLocks) never sees a lock taken
// but not yet entered. A lock is given back only by whoever moves its entry
// from kHeld to kGiving first (an atomic exchange), so a signal handled on
// another thread and the thread giving the lock back can never both give it
// back. An entry belongs to the process that made it: a child created by fork
// inherits the table but none of the locks.
enum : int {
  kFree = 0,
  kHeld = 1,
  kEntering = 2,   // being entered (threads of one process claim a free entry atomically)
  kGiving = 3,     // being given back by GiveLock or ReleaseHeldLocks
  kGivenBack = 4,  // given back by ReleaseHeldLocks; a later GiveLock of it gives nothing
};

struct HeldLock {
  int used;
  int id;
  int semnum;
  pid_t owner;
  LockAction abandon;
};

constexpr int kMaxHeld = 16;
HeldLock g_held[kMaxHeld];

int LoadUsed(const HeldLock& h) { return __atomic_load_n(&h.used, __ATOMIC_ACQUIRE); }

bool Claim(HeldLock& h, int from, int to) {
  return __atomic_compare_exchange_n(&h.used, &from, to, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

HeldLock* FindEntry(int id, int semnum, int state) {
  const pid_t me = getpid();
  for (auto& h : g_held) {
    if (LoadUsed(h) == state && h.owner == me && h.id == id && h.semnum == semnum) return &h;
  }
  return nullptr;
}

void Remember(int id, int semnum, const char* name, LockAction abandon) {
  const pid_t me = getpid();
  // Taken again: a give-back of it by ReleaseHeldLocks is over and done.
  while (HeldLock* old = FindEntry(id, semnum, kGivenBack)) Claim(*old, kGivenBack, kFree);
  // Free entries first; an entry given back by ReleaseHeldLocks only when
  // nothing else is left.
  for (const int wanted : {static_cast<int>(kFree), static_cast<int>(kGivenBack)}) {
    for (auto& h : g_held) {
      // An entry of another process (inherited through fork) is free here.
      const int seen = LoadUsed(h);
      if (h.owner == me ? seen != wanted : seen == kEntering) continue;
      if (!Claim(h, seen, kEntering)) continue;
      h.id = id;
      h.semnum = semnum;
      h.owner = me;
      h.abandon = abandon;
      __atomic_store_n(&h.used, static_cast<int>(kHeld), __ATOMIC_RELEASE);
      return;
    }
  }
  ORVEX_LOG_ERR("Lock %s taken but not tracked: %d locks held already\n", name, kMaxHeld);
}

// ---- who holds a lock -------------------------------------------------------
//
// The semaphore only knows the process id of its last operator. Processes
// that take a lock here and may write the table (root) also record the
// holder's start time (clock ticks since boot, /proc/PID/stat field 22) in a
// small table shared through a root-only file of the lock folder. A living
// process with the holder's id but another start time is not the holder: the
// holder died and its id was given to a new process. A lock taken by a
// process that cannot write the table (or by a peer that operates the
// semaphore directly) has no record, and only the id is checked.

// One record, keyed by semaphore set and number; the table file is shared by
// every process of the camera, 64-bit fields only so that 32-bit and 64-bit
// processes agree.
struct HolderRecord {
  uint64_t key;     // (set id << 32) | (semnum + 1); 0: a free record
  uint64_t holder;  // (start time << 24) | process id; 0: no holder recorded
};
static_assert(sizeof(HolderRecord) == 16);
static_assert(offsetof(HolderRecord, key) == 0);
static_assert(offsetof(HolderRecord, holder) == 8);

constexpr const char* kHolderTableFile = "holders";
constexpr int kHolderRecords = 256;
constexpr size_t kHolderTableSize = kHolderRecords * sizeof(HolderRecord);
constexpr int kPidBits = 24;
constexpr uint64_t kPidMask = (uint64_t{1} << kPidBits) - 1;
constexpr uint64_t kStartLimit = uint64_t{1} << (64 - kPidBits);

HolderRecord* g_table = nullptr;  // mapped holder table, or null
int g_tableTried = 0;             // 1 once this process tried to map it

// The holder table, mapped on first use; null for a process that cannot
// open it (not root), which then records nothing. `map` false: only a table
// mapped already (signal handlers).
HolderRecord* HolderTable(bool map) {
  HolderRecord* t = __atomic_load_n(&g_table, __ATOMIC_ACQUIRE);
  if (t != nullptr || !map || __atomic_load_n(&g_tableTried, __ATOMIC_ACQUIRE) != 0) return t;
  if (geteuid() == 0) {
    const int fd = OpenLockFile(kHolderTableFile);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 &&
        (static_cast<size_t>(st.st_size) >= kHolderTableSize || ftruncate(fd, kHolderTableSize) == 0)) {
      void* p = mmap(nullptr, kHolderTableSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) {
        HolderRecord* expected = nullptr;
        if (!__atomic_compare_exchange_n(&g_table, &expected, static_cast<HolderRecord*>(p), false,
                                         __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
          munmap(p, kHolderTableSize);  // another thread mapped it first
      }
    }
    if (fd >= 0) close(fd);
  }
  __atomic_store_n(&g_tableTried, 1, __ATOMIC_RELEASE);
  return __atomic_load_n(&g_table, __ATOMIC_ACQUIRE);
}

uint64_t RecordKey(int id, int semnum) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | (static_cast<uint32_t>(semnum) + 1u);
}

// The record of a lock; with `claim` a free record is claimed for it.
HolderRecord* FindRecord(HolderRecord* table, int id, int semnum, bool claim) {
  if (table == nullptr) return nullptr;
  const uint64_t key = RecordKey(id, semnum);
  for (int i = 0; i < kHolderRecords; ++i) {
    HolderRecord& r = table[i];
    uint64_t seen = __atomic_load_n(&r.key, __ATOMIC_ACQUIRE);
    if (seen == key) return &r;
    if (seen == 0) {
      if (!claim) return nullptr;  // records are claimed in order and never freed
      if (__atomic_compare_exchange_n(&r.key, &seen, key, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE) ||
          seen == key)
        return &r;
    }
  }
  return nullptr;
}

// This process's holder word, or 0 when it cannot be recorded.
uint64_t g_selfWord = 0;
pid_t g_selfWordPid = 0;

uint64_t SelfHolderWord() {
  const pid_t me = getpid();
  if (__atomic_load_n(&g_selfWordPid, __ATOMIC_ACQUIRE) == me) return __atomic_load_n(&g_selfWord, __ATOMIC_RELAXED);
  uint64_t start = 0;
  uint64_t word = 0;
  if (ProcessStartTime(me, &start) && start < kStartLimit && static_cast<uint64_t>(me) <= kPidMask)
    word = (start << kPidBits) | static_cast<uint64_t>(me);
  __atomic_store_n(&g_selfWord, word, __ATOMIC_RELAXED);
  __atomic_store_n(&g_selfWordPid, me, __ATOMIC_RELEASE);
  return word;
}

// Records this process as the holder of a lock it has just taken.
void RecordHolder(int id, int semnum, uint64_t word) {
  if (word == 0) return;
  if (HolderRecord* r = FindRecord(HolderTable(true), id, semnum, true))
    __atomic_store_n(&r->holder, word, __ATOMIC_RELEASE);
}

// Takes the record of a holder away again: `word` is what was recorded.
// Async-signal-safe.
void ClearHolder(int id, int semnum, uint64_t word) {
  if (word == 0) return;
  if (HolderRecord* r = FindRecord(HolderTable(false), id, semnum, false))
    __atomic_compare_exchange_n(&r->holder, &word, uint64_t{0}, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED);
}

// One take attempt: waits at most `sliceMs` (0: does not wait). Signals are
// blocked meanwhile, so that taking and remembering are one step for a
// signal handler. 0 when taken, else -1 with errno.
int TakeSlice(int id, int semnum, int sliceMs, const char* name, LockAction abandon, uint64_t self) {
  sembuf op{};
  op.sem_num = static_cast<unsigned short>(semnum);
  op.sem_op = -1;
  op.sem_flg = sliceMs > 0 ? 0 : IPC_NOWAIT;
  timespec slice{};
  slice.tv_sec = sliceMs / 1000;
  slice.tv_nsec = static_cast<long>(sliceMs % 1000) * 1000000L;
  SignalsBlocked blocked;
  const int ret = sliceMs > 0 ? semtimedop(id, &op, 1, &slice) : semop(id, &op, 1);
  if (ret == 0) {
    RecordHolder(id, semnum, self);
    Remember(id, semnum, name, abandon);
  }
  return ret;
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- dead holders -----------------------------------------------------------

// The holder's record when it names process `holder`, else 0.
uint64_t RecordedWord(int id, int semnum, pid_t holder) {
  const HolderRecord* r = FindRecord(HolderTable(true), id, semnum, false);
  if (r == nullptr) return 0;
  const uint64_t word = __atomic_load_n(&r->holder, __ATOMIC_ACQUIRE);
  return (word & kPidMask) == static_cast<uint64_t>(holder) ? word : 0;
}

// Whether the process that last operated the lock, `holder`, has ended: no
// thread of it lives, or the process now bearing its id started at another
// time than the one recorded when the lock was taken.
bool HolderGone(int id, int semnum, pid_t holder) {
  if (holder != getpid() && ProcessGone(holder)) return true;
  const uint64_t word = RecordedWord(id, semnum, holder);
  if (word == 0) return false;
  uint64_t start = 0;
  return ProcessStartTime(holder, &start) && start != (word >> kPidBits);
}

// The process that holds the lock when it has died, else 0. The last operator
// is read before and after the value: once it is known to be gone it can no
// longer operate, so when it is still the last operator after the value was
// read, that value is the state it left behind.
pid_t DeadHolder(int id, int semnum) {
  const int holder = semctl(id, semnum, GETPID);
  if (holder <= 0) return 0;
  if (!HolderGone(id, semnum, holder)) return 0;
  if (semctl(id, semnum, GETVAL) != 0) return 0;
  if (semctl(id, semnum, GETPID) != holder) return 0;
  return holder;
}

int g_recoveryRefusedLogged = 0;

// Gives a lock of a dead holder back after the owner's repair. Returns true
// when it did. A process that cannot open the lock folder (not root) never
// recovers: it waits as for a living holder.
bool RecoverDeadHolder(int id, int semnum, const char* name, LockAction repair) {
  if (DeadHolder(id, semnum) == 0) return false;
  const int fd = OpenLockFile(kRecoveryLockFile);
  if (fd < 0) {
    const int err = errno;
    if (__atomic_exchange_n(&g_recoveryRefusedLogged, 1, __ATOMIC_ACQ_REL) == 0)
      ORVEX_LOG_ERR("Lock %s: %s/%s cannot be opened (%d %s), its dead holder is not recovered\n", name,
                    LockFolder(), kRecoveryLockFile, err, strerror(err));
    return false;
  }
  // Another process recovering right now: it gives the lock back, or this
  // process looks again after its next slice.
  bool recovered = false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const pid_t dead = DeadHolder(id, semnum);
    if (dead != 0) {
      if (repair != nullptr) repair();
      ClearHolder(id, semnum, RecordedWord(id, semnum, dead));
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

// The state letter of a /proc stat file (the field after the command name,
// which is in parentheses and may itself contain ")"), and with `start` its
// field 22 (start time in clock ticks since boot). 0 when it cannot be read.
char ReadStat(const char* path, uint64_t* start) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return 0;
  buf[n] = '\0';
  const char* end = strrchr(buf, ')');
  if (end == nullptr || end[1] != ' ' || end[2] == '\0') return 0;
  const char state = end[2];
  if (start != nullptr) {
    // Fields 3 (state) .. 21 are 19 fields before the start time.
    const char* p = end + 2;
    for (int field = 3; field < 22 && p != nullptr; ++field) {
      p = strchr(p, ' ');
      if (p != nullptr) ++p;
    }
    if (p == nullptr || *p < '0' || *p > '9') return 0;
    *start = strtoull(p, nullptr, 10);
  }
  return state;
}

bool Ended(char state) { return state == 'Z' || state == 'X'; }

}  // namespace

bool ProcessStartTime(pid_t pid, uint64_t* start) {
  // Read from the main thread's entry, which bears the process's start time:
  // user-mode emulators (qemu-arm) answer a process's own /proc/PID/stat with
  // made-up fields, so the holder and its checkers would disagree.
  char path[48];
  snprintf(path, sizeof path, "/proc/%d/task/%d/stat", static_cast<int>(pid), static_cast<int>(pid));
  return ReadStat(path, start) != 0;
}

bool ProcessGone(pid_t pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0) return errno == ESRCH;
  char path[48];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const char state = ReadStat(path, nullptr);
  if (state == 0) return false;
  if (!Ended(state)) return false;
  // A zombie main thread: the process has ended unless another of its
  // threads still runs (the main thread called pthread_exit). Its exit
  // status may wait for its parent.
  snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
  DIR* dir = opendir(path);
  if (dir == nullptr) return errno == ENOENT;
  bool living = false;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char task[96];
    snprintf(task, sizeof task, "/proc/%d/task/%.20s/stat", static_cast<int>(pid), e->d_name);
    const char s = ReadStat(task, nullptr);
    if (s != 0 && !Ended(s)) {
      living = true;
      break;
    }
  }
  closedir(dir);
  return !living;
}

int TakeLock(int id, int semnum, int timeoutMs, const char* name, LockAction repair, LockAction abandon) {
  const bool limited = timeoutMs > 0;
  const long long deadline = limited ? NowMs() + timeoutMs : 0;
  const uint64_t self = HolderTable(true) != nullptr ? SelfHolderWord() : 0;
  for (;;) {
    int slice = kSliceMs;
    if (limited) slice = static_cast<int>(std::clamp<long long>(deadline - NowMs(), 0, kSliceMs));
    if (TakeSlice(id, semnum, slice, name, abandon, self) == 0) return 0;
    const int err = errno;
    if (err != EAGAIN && err != EINTR) {
      LogTakeFailure(id, semnum, timeoutMs, err);
      errno = err;
      return -1;
    }
    if (LockWaitsStopped()) {
      ORVEX_LOG_ERR("Lock %s: wait ended, the process stops\n", name);
      errno = EINTR;
      return -1;
    }
    const bool recovered = RecoverDeadHolder(id, semnum, name, repair);
    if (limited && NowMs() >= deadline) {
      // The lock given back just now may still be had within the time-out.
      if (recovered && TakeSlice(id, semnum, 0, name, abandon, self) == 0) return 0;
      errno = EAGAIN;
      return -1;
    }
  }
}

int GiveLock(int id, int semnum) {
  SignalsBlocked blocked;
  const pid_t me = getpid();
  // One look at each entry of the lock: whoever moves it from held to
  // being given back gives the lock back; an entry found being given back,
  // or given back, by ReleaseHeldLocks on another thread means never a
  // second time.
  for (auto& h : g_held) {
    int state = LoadUsed(h);
    if (state != kHeld && state != kGiving && state != kGivenBack) continue;
    if (h.owner != me || h.id != id || h.semnum != semnum) continue;
    if (state == kHeld && Claim(h, kHeld, kGiving)) {
      ClearHolder(id, semnum, SelfHolderWord());
      const int rc = V_Sem(id, semnum);
      __atomic_store_n(&h.used, static_cast<int>(kFree), __ATOMIC_RELEASE);
      return rc;
    }
    state = LoadUsed(h);
    if (state == kGivenBack) Claim(h, kGivenBack, kFree);
    return 0;
  }
  // A lock this module did not take for this process.
  return V_Sem(id, semnum);
}

bool HoldsLock(int id, int semnum) { return FindEntry(id, semnum, kHeld) != nullptr; }

int ReleaseHeldLocks() {
  const pid_t me = getpid();
  const uint64_t self = __atomic_load_n(&g_selfWordPid, __ATOMIC_ACQUIRE) == me ? g_selfWord : 0;
  int released = 0;
  for (auto& h : g_held) {
    if (h.owner != me || !Claim(h, kHeld, kGiving)) continue;
    if (h.abandon != nullptr) h.abandon();
    ClearHolder(h.id, h.semnum, self);
    sembuf op{};
    op.sem_num = static_cast<unsigned short>(h.semnum);
    op.sem_op = 1;
    op.sem_flg = 0;
    semop(h.id, &op, 1);
    __atomic_store_n(&h.used, static_cast<int>(kGivenBack), __ATOMIC_RELEASE);
    ++released;
  }
  return released;
}

}  // namespace orvex
