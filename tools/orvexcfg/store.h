// orvexcfg's stored-configuration subcommands (store.cpp).
#pragma once

#include <string>
#include <vector>

#include "orvex/ShmFunc.h"

// The commands save, export and import are declared in cli.h.
// While it lives, a wait for ControlCenter is bounded by --wait (main.cpp):
// a notice on standard error after a second, and at the end the locks given
// back and exit 1 (the request stays queued).
class BoundedWait {
 public:
  BoundedWait();
  ~BoundedWait();
  BoundedWait(const BoundedWait&) = delete;
  BoundedWait& operator=(const BoundedWait&) = delete;

 private:
  bool armed_ = false;
};

// Hands the open batch over to ControlCenter (ShmFunc_startProcessEx),
// waiting at most --wait milliseconds for its answer.
int HandOverBounded(ShmFuncRequestBlock* req);
