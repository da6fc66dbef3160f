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
// Hands the open batch over to ControlCenter, waiting at most --wait
// milliseconds for its answer (main.cpp).
int HandOverBounded(ShmFuncRequestBlock* req);
