// Lock files that only root can create or open.
//
// Every file lock of the camera (the configuration savers' lock, the boot
// environment writers' lock, the serialisation of dead-holder recovery, the
// table of lock holders) lives in one folder that is a directory of root's
// with mode 0700. Another user can neither open such a file (to hold a lock
// on it for ever) nor plant a FIFO, a link or a file of its own in its place.
// The folder is made at boot by the loader, and by the library on first use
// when it is missing; a folder of that name that is not a real directory of
// root's with mode 0700 (planted in /tmp by another user before boot) is
// moved aside by root and made anew.
//
// Lock files are opened without following links and without blocking and
// must be regular files of root's. Waits for a file lock are bounded by the
// caller's time-out. A process that is not root cannot use the folder: its
// calls fail with EACCES and it does without (see the callers).
#pragma once

#include <csignal>

namespace orvex {

// Ends every lock wait of this process early (the take fails with errno
// EINTR) once `*flag` is set, typically by a SIGTERM handler, so that a
// service stops whatever it waits for. Null (the default) turns it off.
void StopLockWaitsWhen(const volatile sig_atomic_t* flag);

// True once the flag given to StopLockWaitsWhen is set. Async-signal-safe.
bool LockWaitsStopped();

// The camera's lock folder.
inline constexpr const char* kLockFolder = "/tmp/.orvex-locks";

// Makes sure the lock folder is usable: a directory of root's with mode 0700,
// made when missing (see above). 0, or -1 with errno (EACCES when this
// process is not root).
int PrepareLockFolder();

// The folder in use: kLockFolder unless a test chose another one.
const char* LockFolder();

// Test hook: use `path` (a directory of root's with mode 0700) instead of
// the camera's folder; null goes back to it.
void UseLockFolder(const char* path);

// Opens lock file `name` of the lock folder, creating it (mode 0600) when
// missing: O_RDWR|O_CREAT|O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC, then checked to be
// a regular file of root's. A descriptor, or -1 with errno.
int OpenLockFile(const char* name);

// Takes an exclusive flock on lock file `name` as FileLock::Take does and
// returns its descriptor (closing it gives the lock back), or -1 with errno.
int TakeLockFile(const char* name, int timeoutMs);

// An exclusive flock on a lock file of the folder; the kernel drops it when
// the holder dies. Released by the destructor.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on file `name`: `timeoutMs` > 0 waits at most that long,
  // 0 tries once, < 0 waits without limit. 0 when held; else -1 with errno
  // (ETIMEDOUT when the time ran out, EACCES when the folder cannot be used)
  // after a line naming the lock and the reason.
  int Take(const char* name, int timeoutMs) {
    Release();
    fd_ = TakeLockFile(name, timeoutMs);
    return fd_ >= 0 ? 0 : -1;
  }
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace orvex
