// orvexcfg's watch subcommand (watch.cpp).
#pragma once

#include <string>
#include <vector>

// orvexcfg watch [SECTION ...]; the program's exit status (it runs until a
// signal ends the program).
int CmdWatch(const std::vector<std::string>& args);
