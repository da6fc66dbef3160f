// What every VadadoVa composer shares: the readiness check, the logging of
// the composed line and the send.
#pragma once
#include <string>

namespace orvex::devif {

inline constexpr const char* kImplementation = "VadadoVa";

enum class LineLog { CmdBuff, Plain, CmdBuffEquals };

// Writes the line (in the composer's own format), sends it to `target` and
// reports a failed send with "Set Error....": 0 or -1.
int SendComposed(const char* module, const char* func, const std::string& line, int target,
                 LineLog log = LineLog::CmdBuff);

// -1 (nothing sent) until the command interface is ready in this process.
int CheckReady();

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orvex::devif
