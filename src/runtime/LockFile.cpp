#define ORVEX_MODULE "LockFile"
#include "runtime/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Log.h"

namespace orvex {
namespace {

// How often a busy file lock is tried again.
constexpr long kRetryNs = 10L * 1000 * 1000;

const char* g_folder = nullptr;
const volatile sig_atomic_t* g_stopFlag = nullptr;

bool IsLockFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 0700;
}

// Opens the folder as a directory of root's with mode 0700, never through a
// link. A descriptor, or -1 with errno.
int OpenFolder() {
  const int fd = open(LockFolder(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !IsLockFolder(st)) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

void StopLockWaitsWhen(const volatile sig_atomic_t* flag) { g_stopFlag = flag; }

bool LockWaitsStopped() {
  const volatile sig_atomic_t* flag = g_stopFlag;
  return flag != nullptr && *flag != 0;
}

const char* LockFolder() { return g_folder != nullptr ? g_folder : kLockFolder; }

void UseLockFolder(const char* path) { g_folder = path; }

int PrepareLockFolder() {
  const char* dir = LockFolder();
  // A user may plant the name again while root moves it aside: a few rounds.
  for (int round = 0; round < 4; ++round) {
    struct stat st {};
    if (lstat(dir, &st) == 0) {
      if (IsLockFolder(st)) return 0;
      if (geteuid() != 0) {
        errno = EACCES;
        return -1;
      }
      // Anything else (a file, a FIFO, a link, a folder of another user's or
      // with other bits, which others may have filled) is moved aside whole.
      char aside[256];
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      snprintf(aside, sizeof aside, "%s.refused.%d.%ld%09ld", dir, static_cast<int>(getpid()),
               static_cast<long>(now.tv_sec), static_cast<long>(now.tv_nsec));
      if (rename(dir, aside) != 0) {
        const int err = errno;
        if (err == ENOENT) continue;  // another root process moved it just now
        ORVEX_LOG_ERR("%s is not a directory of root's with mode 0700 and cannot be moved aside: %s\n", dir,
                      strerror(err));
        errno = err;
        return -1;
      }
      ORVEX_LOG_ERR("%s was not a directory of root's with mode 0700: moved aside to %s\n", dir, aside);
      continue;
    }
    if (errno != ENOENT) return -1;
    if (geteuid() != 0) {
      errno = EACCES;
      return -1;
    }
    if (mkdir(dir, 0700) == 0) {
      // The umask may have taken bits away. Nobody else can change or
      // replace a directory of root's in a sticky folder.
      chmod(dir, 0700);
    } else if (errno != EEXIST) {
      return -1;
    }
  }
  errno = EPERM;
  return -1;
}

int OpenLockFile(const char* name) {
  // Missing, or anything but root's folder at its name (a file, a FIFO, a
  // link, another user's folder): prepared, then opened again.
  int dfd = OpenFolder();
  if (dfd < 0 && PrepareLockFolder() == 0) dfd = OpenFolder();
  if (dfd < 0) return -1;
  const int fd = openat(dfd, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  const int openErr = errno;
  close(dfd);
  if (fd < 0) {
    errno = openErr;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

int TakeLockFile(const char* name, int timeoutMs) {
  const int fd = OpenLockFile(name);
  if (fd < 0) {
    const int err = errno;
    ORVEX_LOG_ERR("lock %s/%s cannot be opened: %s\n", LockFolder(), name, strerror(err));
    errno = err;
    return -1;
  }
  const long long deadline = timeoutMs > 0 ? NowMs() + timeoutMs : 0;
  // Tried without blocking and again after a short pause: a blocking flock
  // could not be bounded by the time-out.
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int err = errno;
    const bool busy = err == EWOULDBLOCK || err == EINTR;
    if (!busy || timeoutMs == 0 || (timeoutMs > 0 && NowMs() >= deadline)) {
      close(fd);
      if (busy) {
        ORVEX_LOG_ERR("lock %s/%s is busy: not obtained within %d ms\n", LockFolder(), name,
                      timeoutMs > 0 ? timeoutMs : 0);
        errno = ETIMEDOUT;
      } else {
        ORVEX_LOG_ERR("lock %s/%s: %s\n", LockFolder(), name, strerror(err));
        errno = err;
      }
      return -1;
    }
    if (LockWaitsStopped()) {
      close(fd);
      ORVEX_LOG_ERR("lock %s/%s: wait ended, the process stops\n", LockFolder(), name);
      errno = EINTR;
      return -1;
    }
    timespec pause{0, kRetryNs};
    nanosleep(&pause, nullptr);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // the last descriptor of this open file: the flock goes with it
  fd_ = -1;
}

}  // namespace orvex
