// orvexcfg: read and change the camera's configuration from a shell, in the
// manner of OpenWrt's uci. The commands are listed once, in kCommands below
// (usage text, whether they change the configuration, the function that runs
// them); `orvexcfg --help` prints that table.
//
// All assignments of one `set` form one batch: the configuration lock is
// taken, the values are written in the order given (the first refusal ends
// the batch) and the batch is handed to ControlCenter. An item that is not
// writable is refused before anything is written (unless --privileged). Values of password
// items are shown as "***". The library's own trace lines are shown only with
// -v (its error lines also without -v unless -q). Exit status: 0 success, 1
// refused or failed, 2 usage, 128+N when ended by signal N (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), after giving back every lock the tool held.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/ConfigTypes.h"
#include "orvex/OrvexVersion.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "orvex/VariableListLib.h"
#include "../ToolTrace.h"
#include "cli.h"
#include "media.h"
#include "store.h"

namespace {

// ---- ending by a signal -----------------------------------------------------
//
// A tool stopped by Ctrl-C, a time-out or a service manager must not leave
// the configuration lock (or the registry's lock, mid-exchange) taken: every
// process of the camera would wait for it. The handler abandons an open batch
// (its marks cleared, as ShmFunc_resetConfigLock does), gives back every lock
// (both through ShmFunc_abandonHeldLocks) and ends the process.
// Async-signal-safe: semaphore operations, plain memory and write only.

void WriteStderr(const char* text) {
  size_t len = strlen(text);
  while (len > 0) {
    const ssize_t n = write(STDERR_FILENO, text, len);
    if (n <= 0) return;
    text += n;
    len -= static_cast<size_t>(n);
  }
}

// Set for a command that changes the configuration: once its batch is handed
// over the lock is gone, but the change may have been applied.
volatile sig_atomic_t g_changing = 0;

extern "C" void EndOnSignal(int sig) {
  const bool batchOpen = ShmFunc_abandonHeldLocks() == 1;
  char number[12];
  char* p = number + sizeof number;
  *--p = '\0';
  int n = sig;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && p > number);
  WriteStderr("orvexcfg: ended by signal ");
  WriteStderr(p);
  if (batchOpen) {
    WriteStderr("; the batch was abandoned and the configuration lock released,");
    WriteStderr(" but the change may already have been applied\n");
  } else if (g_changing) {
    WriteStderr("; the change may already have been applied\n");
  } else {
    WriteStderr("\n");
  }
  _exit(128 + sig);
}

void EndOnTerminatingSignals() {
  struct sigaction sa {};
  sa.sa_handler = EndOnSignal;
  sigfillset(&sa.sa_mask);  // one handler at a time
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

// ---- a bounded wait for ControlCenter ------------------------------------
//
// The library's hand-over waits for ControlCenter's answer as long as
// ControlCenter is registered. The tool bounds that wait (--wait): after a
// second without an answer it says once what it waits for, and when the time
// runs out it abandons the wait the way a signal ends the tool: every lock
// given back, exit 1. The request stays queued, so ControlCenter may still
// apply the change later. A timer signal drives both steps; the handler only
// writes, arms the timer and releases locks (async-signal-safe).

constexpr int kDefaultWaitMs = 10000;
constexpr int kNoticeMs = 1000;
int g_waitMs = kDefaultWaitMs;
timer_t g_waitTimer{};
volatile sig_atomic_t g_waitStep = 0;  // 0 before the notice, 1 after it
char g_waitNotice[128];
bool g_quiet = false;  // -q: no notice while waiting
char g_waitGiveUp[256];
int g_waitRestMs = 0;

void ArmWaitTimer(int ms) {
  itimerspec spec{};
  spec.it_value.tv_sec = ms / 1000;
  spec.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  timer_settime(g_waitTimer, 0, &spec, nullptr);
}

extern "C" void OnWaitTimer(int) {
  if (g_waitStep == 0 && g_waitRestMs > 0) {
    g_waitStep = 1;
    WriteStderr(g_waitNotice);
    ArmWaitTimer(g_waitRestMs);
    return;
  }
  ShmFunc_abandonHeldLocks();
  WriteStderr(g_waitGiveUp);
  _exit(kExitFailed);
}

}  // namespace

BoundedWait::BoundedWait() {
  if (g_waitMs <= 0) return;
  snprintf(g_waitNotice, sizeof g_waitNotice,
           "orvexcfg: waiting for ControlCenter to apply the change (at most %d ms, see --wait)\n", g_waitMs);
  if (g_quiet) g_waitNotice[0] = '\0';
  snprintf(g_waitGiveUp, sizeof g_waitGiveUp,
           "orvexcfg: ControlCenter did not answer within %d ms; gave up waiting and released the "
           "configuration lock, but ControlCenter may still apply the change later\n",
           g_waitMs);
  g_waitStep = 0;
  g_waitRestMs = g_waitMs > kNoticeMs ? g_waitMs - kNoticeMs : 0;
  struct sigaction sa {};
  sa.sa_handler = OnWaitTimer;
  sigfillset(&sa.sa_mask);
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGRTMIN;
  if (sigaction(SIGRTMIN, &sa, nullptr) == 0 && timer_create(CLOCK_MONOTONIC, &ev, &g_waitTimer) == 0) {
    armed_ = true;
    ArmWaitTimer(g_waitMs > kNoticeMs ? kNoticeMs : g_waitMs);
  }
}

BoundedWait::~BoundedWait() {
  if (!armed_) return;
  ArmWaitTimer(0);  // disarms
  timer_delete(g_waitTimer);
}

int HandOverBounded(ShmFuncRequestBlock* req) {
  BoundedWait wait;
  return ShmFunc_startProcessEx(req);
}

namespace {

void PrintExtension(FILE* to, const ShmFuncRequestBlock& req) {
  const size_t len = req.length < sizeof req.data ? req.length : sizeof req.data;
  if (len == 0) return;
  fprintf(to, "%s", to == stderr ? "orvexcfg: ControlCenter: " : "");
  fwrite(req.data, 1, strnlen(req.data, len), to);
  fputc('\n', to);
}

ShmFuncRequestBlock Requester() {
  ShmFuncRequestBlock req{};
  strncpy(req.name, "orvexcfg", sizeof req.name - 1);
  snprintf(req.detail, sizeof req.detail, "pid %d", static_cast<int>(getpid()));
  return req;
}

struct Assignment {
  Name name;
  std::string value;
};

int CmdSet(const std::vector<std::string>& args, const Options& o) {
  const int mode = o.mode;
  const int lockTimeout = o.lockTimeout;
  if (args.empty()) return UsageError("set needs SECTION.ITEM=VALUE");
  std::vector<Assignment> batch;
  for (const auto& a : args) {
    const size_t eq = a.find('=');
    Assignment as;
    if (eq == std::string::npos || !ParseName(a.substr(0, eq), false, as.name))
      return UsageError("not an assignment: " + a);
    as.value = a.substr(eq + 1);
    batch.push_back(as);
  }
  Session s;
  if (!s.Open(true)) {
    fprintf(stderr, "orvexcfg: the configuration cannot be changed (is ControlCenter running?)\n");
    return kExitFailed;
  }
  // The interface skips items without the writable bit silently; say so
  // instead of reporting a change that does not happen. Status and fixed
  // items are never saved to flash: even a privileged change of one would be
  // lost at the next boot, so it is refused as well.
  for (const auto& as : batch) {
    const ConfigRecord* r = ShmFunc_getIniElement(as.name.section.c_str(), as.name.item.c_str());
    if (r == nullptr) continue;  // the interface names the missing item
    if ((mode & SHMFUNC_MODE_PRIVILEGED) == 0 && (r->access & CONFIG_ACCESS_WRITE) == 0) {
      ReportError(Joined(as.name), SHMFUNC_READ_ONLY);
      return kExitFailed;
    }
    if ((r->flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) {
      fprintf(stderr, "orvexcfg: %s: a %s item is never saved, it cannot be set (nothing changed)\n",
              Joined(as.name).c_str(), (r->flags & CONFIG_FLAG_STATUS) != 0 ? "status" : "fixed");
      return kExitFailed;
    }
  }
  if (ShmFunc_lockConfigSettingEx(lockTimeout) < 0) {
    fprintf(stderr, "orvexcfg: the configuration is locked by another process\n");
    return kExitFailed;
  }
  std::string failedItem;
  int failure = 0;
  for (const auto& as : batch) {
    const int rc = ShmFunc_setConfigValue(as.name.section.c_str(), as.name.item.c_str(), as.value.c_str(), mode);
    if (rc < 0) {
      failedItem = Joined(as.name);
      failure = rc;
      break;
    }
  }
  // The hand-over also ends a refused batch: it releases the lock and logs.
  ShmFuncRequestBlock req = Requester();
  const int commit = HandOverBounded(&req);
  if (!failedItem.empty()) {
    ReportError(failedItem, failure);
    return kExitFailed;
  }
  if (commit < 0) {
    ReportError("Dependency", commit);
    PrintExtension(stderr, req);
    return kExitFailed;
  }
  if (o.verbosity >= 0) PrintExtension(stdout, req);
  return kExitOk;
}

int CmdDefault(const std::vector<std::string>& args, const Options& o) {
  const int lockTimeout = o.lockTimeout;
  Name n;
  if (args.size() != 1 || !ParseName(args[0], true, n)) return UsageError("default needs one SECTION or SECTION.ITEM");
  Session s;
  if (!s.Open(true)) {
    fprintf(stderr, "orvexcfg: the configuration cannot be changed (is ControlCenter running?)\n");
    return kExitFailed;
  }
  const char* item = n.item.empty() ? nullptr : n.item.c_str();
  if (ShmFunc_getIniElement(n.section.c_str(), item != nullptr ? item : "") == nullptr) {
    ReportError(Joined(n), SHMFUNC_ITEM_NOT_EXIST);
    return kExitFailed;
  }
  // The lock is taken here, so that a busy lock is reported instead of
  // ending as a success that restored nothing.
  if (ShmFunc_lockConfigSettingEx(lockTimeout) < 0) {
    fprintf(stderr, "orvexcfg: the configuration is locked by another process\n");
    return kExitFailed;
  }
  const int rc = ShmFunc_setConfigValueDefault(n.section.c_str(), item, 1);
  if (rc < 0) {
    ShmFunc_resetConfigLock();
    ReportError(Joined(n), rc);
    return kExitFailed;
  }
  ShmFuncRequestBlock req = Requester();
  const int commit = HandOverBounded(&req);
  if (commit < 0) {
    ReportError("Dependency", commit);
    PrintExtension(stderr, req);
    return kExitFailed;
  }
  if (o.verbosity >= 0) PrintExtension(stdout, req);
  return kExitOk;
}

int CmdType(const std::vector<std::string>& args, const Options&) {
  Name n;
  if (args.size() != 1 || !ParseName(args[0], false, n)) return UsageError("type needs one SECTION.ITEM");
  Session s;
  if (!s.Open(false)) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  if (ShmFunc_getIniElement(n.section.c_str(), n.item.c_str()) == nullptr) {
    ReportError(Joined(n), SHMFUNC_ITEM_NOT_EXIST);
    return kExitFailed;
  }
  char* text = nullptr;
  const int rc = ShmFunc_getValueTypeRange(n.section.c_str(), n.item.c_str(), 0, 0, &text);
  if (rc < 0 || text == nullptr) {
    free(text);
    fprintf(stderr, "orvexcfg: %s: the value type has no description\n", Joined(n).c_str());
    return kExitFailed;
  }
  fputs(text, stdout);
  free(text);
  return kExitOk;
}

int CmdDump(const std::vector<std::string>& args, const Options&) {
  if (!args.empty()) return UsageError("dump takes no arguments");
  Session s;
  if (!s.Open(false)) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  SystemConfigLib_Dump();
  VariableListLib_Dump();
  fflush(stdout);
  return kExitOk;
}


int CmdMediaRow(const std::vector<std::string>& args, const Options&) { return CmdMedia(args); }

// Options a command accepts besides the common ones (-p, -t, -w, -v, -q, -h).
enum : unsigned {
  kOptFormat = 1u << 0,   // --json, --uci
  kOptOutput = 1u << 1,   // -o FILE
  kOptImport = 1u << 2,   // --dry-run, --exclude
};

// The commands: one row each. The usage text, the set of commands that
// change the configuration (a signal then says the change may have been
// applied) and the dispatch all come from here. A new command is one row
// and its function.
struct Command {
  const char* name;
  const char* synopsis;
  const char* help;  // lines after the first start with "\n"
  bool changes;      // changes the configuration (media: only with ITEM=VALUE)
  unsigned options;
  CommandFn run;
};

const Command kCommands[] = {
    {"get", "SECTION.ITEM...", "print the items' values, one line each", false, kOptFormat, CmdGet},
    {"set", "SECTION.ITEM=VALUE...",
     "change items in one batch, applied by\n"
     "ControlCenter (all or nothing)",
     true, 0, CmdSet},
    {"show", "[SECTION|SECTION.ITEM|--all]",
     "the sections with their item counts, or\n"
     "SECTION.ITEM=VALUE lines, a pending change\n"
     "marked \"(pending: VALUE)\"; with --uci or\n"
     "--json every item unless names are given",
     false, kOptFormat, CmdShow},
    {"changes", "[SECTION...]",
     "items that differ from their defaults, are\n"
     "pending, or are not on flash yet, as\n"
     "section.item='value' lines",
     false, kOptFormat, CmdChanges},
    {"describe", "SECTION.ITEM|SECTION...",
     "each item in words: type, range or values\n"
     "with their labels, format of dates and\n"
     "times, default, value, access, secret",
     false, kOptFormat, CmdDescribe},
    {"watch", "[SECTION...]",
     "print section.item=value for each item that\n"
     "changes, as it changes, until interrupted\n"
     "(every section without one)",
     false, 0, CmdWatch},
    {"default", "SECTION[.ITEM]", "put the default value(s) back and apply", true, 0, CmdDefault},
    {"type", "SECTION.ITEM", "the item's value type and limits (JSON)", false, 0, CmdType},
    {"dump", "", "print the configuration segments and the\nvariable list", false, 0, CmdDump},
    {"media", "AREA ID [ITEM=VALUE...]",
     "print a media configuration record, or\n"
     "change items of it through its accessor",
     true, 0, CmdMediaRow},
    {"save", "", "write the current configuration to flash", false, 0, CmdSave},
    {"export", "[SECTION...] [-o FILE]",
     "the configuration as INI text (standard\n"
     "output, or FILE), its first line naming\n"
     "the camera; secrets as \";ITEM=***\" unless\n"
     "--privileged",
     false, kOptOutput, CmdExport},
    {"import", "FILE|- [-n] [-x LIST]",
     "check every value of FILE (\"-\": standard\n"
     "input), then apply them as one batch\n"
     "through ControlCenter (all or nothing);\n"
     "a file exported from another camera leaves\n"
     "out system,network,networkv6,dhcpv6client",
     true, kOptImport, CmdImport},
};

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

const char kUsageLine[] = "usage: orvexcfg [OPTIONS] COMMAND [ARGS]\n";

void PrintHelp(FILE* to) {
  fputs(kUsageLine, to);
  fputs("\nCommands:\n", to);
  for (const Command& c : kCommands) {
    const std::string head = std::string(c.name) + (c.synopsis[0] != '\0' ? " " : "") + c.synopsis;
    const std::string help = c.help;
    size_t start = 0;
    bool first = true;
    while (start <= help.size()) {
      size_t end = help.find('\n', start);
      if (end == std::string::npos) end = help.size();
      const std::string line = help.substr(start, end - start);
      if (first && head.size() < 35) {
        fprintf(to, "  %-35s%s\n", head.c_str(), line.c_str());
      } else {
        if (first) fprintf(to, "  %s\n", head.c_str());
        fprintf(to, "  %-35s%s\n", "", line.c_str());
      }
      first = false;
      start = end + 1;
    }
  }
  fputs("\n"
        "Options:\n"
        "  -p, --privileged                   also change items that are not writable;\n"
        "                                     export the secrets\n"
        "  -t, --lock-timeout MS              wait at most MS milliseconds for the\n"
        "                                     configuration lock (and, for save, the\n"
        "                                     savers' lock; default 3000; 0 waits\n"
        "                                     without limit)\n"
        "  -w, --wait MS                      wait at most MS milliseconds for\n"
        "                                     ControlCenter to apply a change (set,\n"
        "                                     default, import, media; default 10000;\n"
        "                                     0 waits without limit); when the time\n"
        "                                     runs out the lock is given back and the\n"
        "                                     exit status is 1, but ControlCenter may\n"
        "                                     still apply the change\n"
        "      --uci                          section.item='value' lines, quoted for sh\n"
        "                                     (get, show, changes, describe)\n"
        "      --json                         JSON (get, show, changes, describe)\n"
        "  -o, --output FILE                  export to FILE (\"-\": standard output)\n"
        "  -n, --dry-run                      import: list \"item: old -> new\" and\n"
        "                                     change nothing\n"
        "  -x, --exclude LIST                 import: leave out these sections\n"
        "                                     (comma-separated; \"none\": import all)\n"
        "  -v, --verbose                      also show the library's trace lines\n"
        "  -q, --quiet                        show errors only\n"
        "  -h, --help                         show this help\n"
        "      --version                      show the version\n"
        "Options may stand anywhere on the line; \"--\" ends them. A FILE may not\n"
        "start with '-' (write ./-NAME).\n"
        "\n"
        "Values of password items are shown as \"***\".\n"
        "Exit status: 0 success, 1 refused or failed, 2 usage error, 128+N ended by\n"
        "signal N (an open batch is abandoned and every lock given back).\n",
        to);
}

// Reads a number of milliseconds; false when it is not one.
bool ParseMs(const std::string& text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0 || v < 0 || v > 3600000) return false;
  out = static_cast<int>(v);
  return true;
}

// The options: long name, short letter (0: none), whether it takes a value,
// and which command option group it belongs to (0: every command).
struct OptionDef {
  const char* name;
  char letter;
  bool value;
  unsigned group;
};

const OptionDef kOptions[] = {
    {"privileged", 'p', false, 0}, {"lock-timeout", 't', true, 0},    {"wait", 'w', true, 0},
    {"verbose", 'v', false, 0},    {"quiet", 'q', false, 0},          {"help", 'h', false, 0},
    {"json", 0, false, kOptFormat}, {"uci", 0, false, kOptFormat},     {"output", 'o', true, kOptOutput},
    {"dry-run", 'n', false, kOptImport}, {"exclude", 'x', true, kOptImport},
};

// Applies one option; a usage problem in `problem`.
bool ApplyOption(const OptionDef& def, const std::string& value, Options& o, bool& help, std::string& problem) {
  const std::string name = def.name;
  if (name == "privileged") o.mode = SHMFUNC_MODE_PRIVILEGED;
  if (name == "help") help = true;
  if (name == "verbose") o.verbosity = 1;
  if (name == "quiet") o.verbosity = -1;
  if (name == "dry-run") o.dryRun = true;
  if (name == "json" || name == "uci") {
    const Format f = name == "json" ? Format::kJson : Format::kUci;
    if (o.formatGiven && o.format != f) {
      problem = "--json and --uci exclude each other";
      return false;
    }
    o.format = f;
    o.formatGiven = true;
  }
  if (name == "lock-timeout" && !ParseMs(value, o.lockTimeout)) problem = "bad --lock-timeout: " + value;
  if (name == "wait" && !ParseMs(value, o.waitMs)) problem = "bad --wait: " + value;
  if (name == "output") {
    if (!o.outFile.empty()) problem = "-o given twice";
    // A mistyped option must not become a file of that name.
    if (value.empty() || (value[0] == '-' && value != "-"))
      problem = "not a file name: " + value + " (write ./" + value + " for a file of that name)";
    o.outFile = value;
  }
  if (name == "exclude") {
    o.excludeGiven = true;
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(',', start);
      if (end == std::string::npos) end = value.size();
      const std::string section = value.substr(start, end - start);
      if (!section.empty() && section != "none") o.exclude.push_back(section);
      start = end + 1;
    }
  }
  return problem.empty();
}

}  // namespace

int UsageError(const std::string& problem) {
  fprintf(stderr, "orvexcfg: %s\n%s(orvexcfg --help lists the commands and options)\n", problem.c_str(), kUsageLine);
  return kExitUsage;
}

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  // Options are taken wherever they stand (before or after the command and
  // its arguments); "--" ends them. The command and its arguments keep their
  // order. "--all" is an argument of show, "-" (standard input) one of import.
  std::vector<std::string> words;
  unsigned groupsUsed = 0;
  std::string firstOfGroup[3];
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (optionsEnded || a.size() < 2 || a[0] != '-' || a == "--all") {
      words.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--version") {
      puts("orvexcfg (orvex) " ORVEX_VERSION_STRING);
      return kExitOk;
    }
    // Long options take their value as "--opt=V" or as the next word; short
    // ones as "-tV" or the next word; short flags may be grouped ("-pq").
    std::vector<std::pair<const OptionDef*, std::string>> found;  // option, its value
    if (a.compare(0, 2, "--") == 0) {
      const size_t eq = a.find('=');
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const OptionDef* def = nullptr;
      for (const OptionDef& d : kOptions)
        if (name == d.name) def = &d;
      if (def == nullptr) return UsageError("unknown option: " + a);
      if (!def->value && eq != std::string::npos) return UsageError("option takes no value: " + a);
      std::string value;
      if (def->value) {
        if (eq != std::string::npos) {
          value = a.substr(eq + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return UsageError("missing value for " + a);
        }
      }
      found.emplace_back(def, value);
    } else {
      for (size_t k = 1; k < a.size(); ++k) {
        const OptionDef* def = nullptr;
        for (const OptionDef& d : kOptions)
          if (d.letter != 0 && d.letter == a[k]) def = &d;
        if (def == nullptr) return UsageError("unknown option: " + a);
        if (!def->value) {
          found.emplace_back(def, "");
          continue;
        }
        std::string value;
        if (k + 1 < a.size()) {
          value = a.substr(k + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return UsageError("missing value for " + a);
        }
        found.emplace_back(def, value);
        break;
      }
    }
    for (const auto& [def, value] : found) {
      std::string problem;
      if (!ApplyOption(*def, value, options, help, problem)) return UsageError(problem);
      for (int g = 0; g < 3; ++g)
        if ((def->group & (1u << g)) != 0 && firstOfGroup[g].empty()) firstOfGroup[g] = a;
      groupsUsed |= def->group;
    }
  }
  if (help) {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (words.empty()) return UsageError("no command");
  const Command* command = FindCommand(words[0]);
  if (command == nullptr) return UsageError("unknown command: " + words[0]);
  const unsigned foreign = groupsUsed & ~command->options;
  for (int g = 0; g < 3; ++g)
    if ((foreign & (1u << g)) != 0) return UsageError(firstOfGroup[g] + " does not apply to " + command->name);
  const std::vector<std::string> args(words.begin() + 1, words.end());
  g_changing = command->changes && (words[0] != "media" || args.size() > 2);
  EndOnTerminatingSignals();
  g_waitMs = options.waitMs;
  g_quiet = options.verbosity < 0;
  // The library's trace (information and debug lines) only with -v, its
  // error lines unless -q.
  orvex::tools::RouteLibraryTrace(options.verbosity);
  return command->run(args, options);
}
