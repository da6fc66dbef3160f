// Test support: a child process that takes a lock and waits, alive, until the
// test kills it; and runs that must not hang for ever.
#pragma once

#include <signal.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "orvex/ShmFunc.h"
#include "support/Process.h"

namespace orvex::test {

// Upper bound for a run that would otherwise wait for ever; only guards
// against a hang, never measures speed.
constexpr unsigned kHangGuardSeconds = 60;

class LockHolder {
 public:
  // `body` runs in the child and calls `ready(true)` once it holds the lock
  // (or `ready(false)` when it could not take it). The child then waits until
  // it is killed; `body` may also wait itself after calling `ready`.
  using Ready = std::function<void(bool)>;
  explicit LockHolder(const std::function<void(const Ready&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fflush(stdout);
    fflush(stderr);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body([fd = fds[1]](bool ok) {
        const char c = ok ? 'y' : 'n';
        (void)!write(fd, &c, 1);
      });
      for (;;) pause();
    }
    close(fds[1]);
    char c = 0;
    ready_ = pid_ > 0 && read(fds[0], &c, 1) == 1 && c == 'y';
    close(fds[0]);
  }
  ~LockHolder() { Kill(true); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }

  // SIGKILL; with `reap` the child is also waited for, else it stays a zombie
  // until the holder object goes.
  void Kill(bool reap) {
    if (pid_ <= 0) return;
    if (!killed_) kill(pid_, SIGKILL);
    killed_ = true;
    if (reap && !reaped_) {
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
    }
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
  bool killed_ = false;
  bool reaped_ = false;
};

// RunChild whose child ends with SIGALRM (status 142) instead of hanging.
inline RunResult RunGuarded(const std::function<int()>& body) {
  return RunChild([&body]() {
    alarm(kHangGuardSeconds);
    return body();
  });
}

// RunProgram likewise guarded (the alarm survives exec).
inline RunResult RunProgramGuarded(const std::vector<std::string>& argv) { return RunProgram(argv, kHangGuardSeconds); }

inline int SemValue(int id) { return semctl(id, 0, GETVAL); }

// LockHolder body: a batch left open, the configuration lock taken and
// `section`.`item` set to `value` (marked).
inline auto OpenBatch(const char* section, const char* item, const char* value) {
  return [=](const LockHolder::Ready& ready) {
    ready(ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_lockConfigSettingEx(1000) == 0 &&
          ShmFunc_setConfigValue(section, item, value, 0) == 0);
  };
}

}  // namespace orvex::test
