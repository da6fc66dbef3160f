/*
 * Composes VadadoVa command lines and sends them. `SendComposed` first logs the line in one of
 * three formats. It then passes the line with its target to `OrvexIF_VadadoVa_SendCommand` and
 * turns any non-zero result into -1 with a "Set Error...." line. The line builders start from
 * `kImplementation` and the senders' option letters, and `Format` renders each piece.
 */
#include "devif/Composer.h"

#include <cstdarg>
#include <cstdio>

#include "common/Log.h"
#include "orvex/OrvexInterfaceLib.h"

namespace orvex::devif {

int SendComposed(const char* module, const char* func, const std::string& line, int target, LineLog log) {
  switch (log) {
    case LineLog::CmdBuff:
      LogWrite(stderr, "[%s|%s|%d]CmdBuff [%s]\n", module, func, __LINE__, line.c_str());
      break;
    case LineLog::Plain:
      LogWrite(stderr, "[%s|%s|%d]%s\n", module, func, __LINE__, line.c_str());
      break;
    case LineLog::CmdBuffEquals:
      LogWrite(stderr, "[%s|%s|%d]CmdBuff=[%s]\n", module, func, __LINE__, line.c_str());
      break;
  }
  if (OrvexIF_VadadoVa_SendCommand(line.c_str(), target) != 0) {
    LogWrite(stderr, "[%s|%s|%d|Error]Set Error....\n", module, func, __LINE__);
    return -1;
  }
  return 0;
}

int CheckReady() { return OrvexIF_CheckInitial() == 0 ? 0 : -1; }

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  // `vsnprintf` with a null buffer only measures the output; it measures on a copy because the
  // first pass consumes the `va_list`.
  const int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The size of `size()+1` lets `vsnprintf` write its NUL into the string's terminator slot; a
  // negative length (format error) gives an empty string.
  if (n > 0) vsnprintf(s.data(), s.size() + 1, fmt, ap);
  va_end(ap);
  return s;
}

std::string StreamerLine(int commandClass) {
  return Format("%s -%c %d", kImplementation, Letter(StreamerOpt::CommandClass), commandClass);
}

std::string StreamerSet(int commandClass, StreamerOpt option, const std::string& values) {
  const char letter = Letter(option);
  // A letter of 0 marks an option with a long name only, so it is written as "--name" instead of
  // "-x".
  return StreamerLine(commandClass) + (letter != '\0' ? Format(" -%c ", letter) : Format(" --%s ", LongName(option))) +
         values;
}

std::string AscSetLine(AscOpt library, int option, const std::string& values) {
  return Format("%s -%c %d -%c %s", kImplementation, Letter(library), option, Letter(AscOpt::Set), values.c_str());
}

}  // namespace orvex::devif
