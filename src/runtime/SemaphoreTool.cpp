// Wraps System V semaphores in C-callable functions. OpenSem and CreateSem turn a key into a set
// id, and SetSemVal gives one semaphore its value. P_Sem, P_Sem_wait and P_Sem_nw take one unit
// (blocking, timed or non-blocking), V_Sem gives one back and RemoveSem deletes the set. CreateSem
// sets no values, so a new set gets its start values through SetSemVal. Failures are logged with
// errno and the pid and come back as -1.
#define ORVEX_MODULE "SemaphoreTool"
#include "orvex/SemaphoreTool.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "runtime/IpcModes.h"

namespace {

// semctl's SETVAL command takes this union by value, and only val is used.
union SemUnion {
  int val;
  semid_ds* buf;
  unsigned short* array;
};

// The errno constants a semaphore failure is diagnosed against.
void LogSemErrnoTable(const char* func) {
  ORVEX_LOG_ERR_AT(func, "E2BIG=%d EACCES=%d  EAGAIN=%d EFAULT=%d EFBIG=%d EIDRM=%d EINTR=%d EINVAL=%d ERANGE=%d\n",
                   E2BIG, EACCES, EAGAIN, EFAULT, EFBIG, EIDRM, EINTR, EINVAL, ERANGE);
}

// One operation on semaphore semnum: op -1 waits while the value is 0 unless flags holds
// IPC_NOWAIT, and op +1 adds one.
int SemOp(int id, int semnum, short op, short flags) {
  sembuf b{};
  b.sem_num = static_cast<unsigned short>(semnum);
  b.sem_op = op;
  b.sem_flg = flags;
  return semop(id, &b, 1);
}

}  // namespace

extern "C" int OpenSem(key_t key, int count) {
  // Flags 0 only opens a set that already exists; semget refuses a count larger than that set.
  const int id = semget(key, count, 0);
  if (id < 0) {
    const int err = errno;
    ORVEX_LOG_ERR("%d EACCES=%d   EEXIST=%d ENOENT=%d EINVAL=%d ENOMEM=%d ENOSPC=%d\n\n", key, EACCES, EEXIST, ENOENT,
                  EINVAL, ENOMEM, ENOSPC);
    ORVEX_LOG_ERR("OpenSem Error!!!%d  %s pid=%d\n", err, strerror(err), getpid());
    return -1;
  }
  return id;
}

extern "C" int CreateSem(key_t key, int count) {
  // IPC_EXCL fails with EEXIST when the key already has a set, so a second creator gets -1 and
  // must use OpenSem.
  const int id = semget(key, count, IPC_CREAT | IPC_EXCL | orvex::kIpcMode);
  if (id < 0) {
    const int err = errno;
    ORVEX_LOG_ERR("%d EACCES=%d\tEEXIST=%d ENOENT=%d EINVAL=%d ENOMEM=%d ENOSPC=%d  %d\n", key, EACCES, EEXIST, ENOENT,
                  EINVAL, ENOMEM, ENOSPC, id);
    ORVEX_LOG_ERR("CreateSem Error!!!%d  %s pid=%d\n", err, strerror(err), getpid());
    return -1;
  }
  return id;
}

extern "C" int SetSemVal(int id, int semnum, int value) {
  SemUnion arg{};
  arg.val = value;
  if (semctl(id, semnum, SETVAL, arg) < 0) {
    const int err = errno;
    LogSemErrnoTable(__func__);
    ORVEX_LOG_ERR("SetSemVal Error!!!%d  %s pid=%d\n", err, strerror(err), getpid());
    return -1;
  }
  return 0;
}

extern "C" int P_Sem(int id, int semnum) {
  // An EINTR is logged and the wait retried; any other error returns -1.
  for (;;) {
    if (SemOp(id, semnum, -1, 0) == 0) return 0;
    const int err = errno;
    LogSemErrnoTable(__func__);
    ORVEX_LOG_ERR("P_Sem Error.....%d pid=%d\n", err, getpid());
    if (err != EINTR) return -1;
  }
}

extern "C" int P_Sem_wait(int id, int semnum, int timeout_ms) {
  int ret;
  if (timeout_ms <= 0) {
    ret = SemOp(id, semnum, -1, IPC_NOWAIT);
  } else {
    sembuf b{};
    b.sem_num = static_cast<unsigned short>(semnum);
    b.sem_op = -1;
    b.sem_flg = 0;
    timespec ts{};
    // Example: 1500 ms gives tv_sec 1 and tv_nsec 500000000.
    ts.tv_sec = timeout_ms / 1000;
    ts.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
    ret = semtimedop(id, &b, 1, &ts);
  }
  // EAGAIN means a timeout or a taken semaphore and is not logged; errno is restored after logging
  // so the caller can still test it.
  if (ret < 0 && errno != EAGAIN) {
    const int err = errno;
    ORVEX_LOG_ERR("Error....%d %d %d %d %s pid=%d\n\n", id, semnum, timeout_ms, err, strerror(err), getpid());
    errno = err;
  }
  return ret;
}

extern "C" int P_Sem_nw(int id, int semnum) {
  if (SemOp(id, semnum, -1, IPC_NOWAIT) == 0) return 0;
  const int err = errno;
  // A taken semaphore returns -1 silently.
  if (err == EAGAIN) return -1;
  LogSemErrnoTable(__func__);
  ORVEX_LOG_ERR("P_Sem Error.....%d  pid=%d\n", err, getpid());
  return -1;
}

extern "C" int V_Sem(int id, int semnum) {
  if (SemOp(id, semnum, 1, 0) == 0) return 0;
  const int err = errno;
  ORVEX_LOG_ERR("V_Sem Error.....%d %s pid=%d\n\n", err, strerror(err), getpid());
  return -1;
}

// IPC_RMID removes the whole set; semnum 0 is ignored.
extern "C" int RemoveSem(int id) { return semctl(id, 0, IPC_RMID); }
