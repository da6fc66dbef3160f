// orvexcfg's command line: the options every command sees, the output forms
// a script can read, and the signature of a command (main.cpp keeps the one
// table of commands: name, usage text, whether it changes the configuration,
// and the function that runs it).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../ToolJson.h"

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// How a reading command prints its result.
enum class Format {
  kPlain,  // the long-standing human form (SECTION.ITEM=VALUE, bare values)
  kUci,    // section.item='value' lines, quoted for sh (eval-safe)
  kJson,   // one JSON document
};

struct Options {
  int mode = 0;            // SHMFUNC_MODE_PRIVILEGED with -p
  int lockTimeout = 3000;  // -t
  int waitMs = 10000;      // -w
  Format format = Format::kPlain;
  bool formatGiven = false;
  int verbosity = 0;       // -1 with -q, 1 with -v
  std::string outFile;     // export -o FILE ("-": standard output)
  bool dryRun = false;     // import --dry-run
  bool excludeGiven = false;
  std::vector<std::string> exclude;  // import --exclude (empty list after "none")
};

using CommandFn = int (*)(const std::vector<std::string>& args, const Options& options);

// ---- shared helpers ---------------------------------------------------------

// Prints "orvexcfg: PROBLEM" and the short usage line on standard error and
// returns kExitUsage (main.cpp).
int UsageError(const std::string& problem);
// "orvexcfg: WHAT: <error text> (CODE)" on standard error (shared.cpp).
void ReportError(const std::string& what, int code);
// "orvexcfg: ..." on standard error unless -q: what was skipped, what is
// waited for. Errors are always shown, with fprintf.
void Note(const Options& options, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

struct ConfigRecord;

struct Name {
  std::string section;
  std::string item;  // empty for a whole section
};
// Splits "SECTION.ITEM" at the first dot. The item part is required unless
// `itemOptional`.
bool ParseName(const std::string& text, bool itemOptional, Name& out);
std::string Joined(const Name& n);
// Password items and items marked secret never show their values.
bool IsSecret(const char* section, const char* item, const ConfigRecord* record);
// The text of a fixed-size field (NUL-terminated when shorter).
std::string Bounded(const char* p, size_t size);

// The session with the configuration: the access interface set up for this
// process, ended on every way out. Changing needs the whole interface
// (ControlCenter's queue and the lock); reading only needs the segments.
class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool Open(bool forChanges);
  ~Session();

 private:
  bool full_ = false;
};

// ---- output forms (shared.cpp) -----------------------------------------------

// 'value' for sh: single quotes, each ' written as '\'' (as uci does).
std::string ShellQuoted(std::string_view value);
// "value" for JSON (shared with the other tools).
using orvex::tools::JsonString;

// ---- commands -----------------------------------------------------------------

int CmdGet(const std::vector<std::string>& args, const Options& o);
int CmdShow(const std::vector<std::string>& args, const Options& o);
int CmdChanges(const std::vector<std::string>& args, const Options& o);
int CmdDescribe(const std::vector<std::string>& args, const Options& o);
int CmdSave(const std::vector<std::string>& args, const Options& o);
int CmdExport(const std::vector<std::string>& args, const Options& o);
int CmdImport(const std::vector<std::string>& args, const Options& o);
// watch.cpp
int CmdWatch(const std::vector<std::string>& args, const Options& o);
