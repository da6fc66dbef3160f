// The command-line tools and the library's trace: every tool is quiet by
// default (the library's information and debug lines hidden, its error lines
// and its messages without a prefix shown), shows the whole trace with -v,
// and with -q shows its own errors only.
#pragma once

#include <cstring>

#include "orvex/OrvexTrace.h"

namespace orvex::tools {

// verbosity: -1 (-q), 0 (default), 1 (-v).
inline void RouteLibraryTrace(int verbosity) {
  if (verbosity > 0) {
    OrvexTrace_SetKinds(ORVEX_TRACE_ALL);
  } else if (verbosity < 0) {
    OrvexTrace_SetKinds(ORVEX_TRACE_NONE);
  } else {
    OrvexTrace_SetKinds(ORVEX_TRACE_MASK(ORVEX_TRACE_ERROR) | ORVEX_TRACE_MASK(ORVEX_TRACE_OTHER));
  }
}

// Takes -v/--verbose and -q/--quiet out of argv (before the first other word
// when !anywhere, else up to "--"), routes the trace accordingly and returns
// the verbosity (the last of them counts).
inline int TakeTraceOptions(int& argc, char** argv, bool anywhere) {
  int verbosity = 0;
  int out = 1;
  bool taking = true;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (taking && strcmp(a, "--") == 0) taking = false;
    if (taking && (strcmp(a, "-v") == 0 || strcmp(a, "--verbose") == 0)) {
      verbosity = 1;
      continue;
    }
    if (taking && (strcmp(a, "-q") == 0 || strcmp(a, "--quiet") == 0)) {
      verbosity = -1;
      continue;
    }
    if (!anywhere) taking = false;
    argv[out++] = argv[i];
  }
  argv[out] = nullptr;
  argc = out;
  RouteLibraryTrace(verbosity);
  return verbosity;
}

}  // namespace orvex::tools
