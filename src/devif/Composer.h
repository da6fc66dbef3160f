// What every VadadoVa composer shares: the readiness check, the logging of
// the composed line and the send, and the starts of the senders' lines, built
// from the senders' own option letters.
#pragma once
#include <string>

#include "devif/AscOptions.h"
#include "devif/StreamerOptions.h"

namespace orvex::devif {

inline constexpr const char* kImplementation = "VadadoVa";

enum class LineLog { CmdBuff, Plain, CmdBuffEquals };

// Writes the line (in the composer's own format), sends it to `target` and
// reports a failed send with "Set Error....": 0 or -1.
int SendComposed(const char* module, const char* func, const std::string& line, int target,
                 LineLog log = LineLog::CmdBuff);

// -1 (nothing sent) until the command interface is ready in this process.
int CheckReady();

// The start of a streamer line: the implementation and the command class.
std::string StreamerLine(int commandClass);

// A streamer line of a command class giving `option` its values (numbers
// separated by spaces); an option without a letter is given by its long name.
std::string StreamerSet(int commandClass, StreamerOpt option, const std::string& values);

// An asc_host line setting `option` of `library` to `values` (numbers
// separated by spaces).
std::string AscSetLine(AscOpt library, int option, const std::string& values);

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orvex::devif
