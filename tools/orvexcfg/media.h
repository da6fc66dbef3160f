// orvexcfg's media subcommand (media.cpp).
#pragma once

#include <string>
#include <vector>

// orvexcfg media AREA ID [ITEM=VALUE ...]; the program's exit status.
int CmdMedia(const std::vector<std::string>& args);
