// What every stand-in of the simulated camera shares: its options, the stop
// on SIGTERM/SIGINT, and the ready file that simcam waits for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "runtime/LockFile.h"

namespace orvex::sim {

// Set by SIGTERM or SIGINT; the stand-in's loop ends when it sees it.
inline volatile sig_atomic_t g_stop = 0;

inline void OnStopSignal(int) { g_stop = 1; }

// No SA_RESTART: a blocking receive must return so that the loop sees the stop.
inline void InstallStopHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A wait for a lock (a living holder may keep it long) ends too.
  orvex::StopLockWaitsWhen(&g_stop);
}

struct PathOption {
  const char* flag;
  const char** value;
};

// Reads "FLAG PATH" pairs; false on anything else.
inline bool ParsePathOptions(int argc, char** argv, std::initializer_list<PathOption> options) {
  for (int i = 1; i < argc; ++i) {
    const PathOption* match = nullptr;
    for (const auto& o : options)
      if (strcmp(argv[i], o.flag) == 0) match = &o;
    if (match == nullptr || i + 1 >= argc) return false;
    *match->value = argv[++i];
  }
  return true;
}

// Tells simcam that the stand-in serves.
inline void MarkReady(const char* path) {
  if (path == nullptr) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace orvex::sim
