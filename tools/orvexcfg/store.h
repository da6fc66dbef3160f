// orvexcfg's stored-configuration subcommands (store.cpp).
#pragma once

#include <string>
#include <vector>

#include "orvex/ShmFunc.h"

// orvexcfg save: writes the current configuration to flash now.
int CmdSave(const std::vector<std::string>& args, int lockTimeout);
// orvexcfg export [FILE]: the configuration as INI text (secrets masked
// unless privileged).
int CmdExport(const std::vector<std::string>& args, bool privileged);
// orvexcfg import FILE: every value checked, then applied as one batch.
int CmdImport(const std::vector<std::string>& args, int mode, int lockTimeout);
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
