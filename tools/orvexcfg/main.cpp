// orvexcfg: read and change the camera's configuration from a shell.
//
//   orvexcfg [OPTIONS] get SECTION.ITEM
//   orvexcfg [OPTIONS] set SECTION.ITEM=VALUE [SECTION.ITEM=VALUE ...]
//   orvexcfg [OPTIONS] show [SECTION | SECTION.ITEM | --all]
//   orvexcfg [OPTIONS] default SECTION[.ITEM]
//   orvexcfg [OPTIONS] type SECTION.ITEM
//   orvexcfg [OPTIONS] dump
//   orvexcfg media AREA ID [ITEM=VALUE ...]   (media.cpp)
//   orvexcfg [OPTIONS] save | export [FILE] | import FILE   (store.cpp)
//   orvexcfg watch [SECTION ...]   (watch.cpp)
//
// All assignments of one `set` form one batch: the configuration lock is
// taken, the values are written in the order given (the first refusal ends
// the batch) and the batch is handed to ControlCenter. An item that is not
// writable is refused before anything is written (unless --privileged). Values of password
// items are shown as "***". Exit status: 0 success, 1 refused or failed,
// 2 usage, 128+N when ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGQUIT),
// after giving back every lock the tool held.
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
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "orvex/VariableListLib.h"
#include "config/ShmFuncState.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"
#include "media.h"
#include "store.h"
#include "watch.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr const char* kSecretText = CONFIG_SECRET_TEXT;

const char kUsage[] =
    "usage: orvexcfg [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  get SECTION.ITEM                 print the item's current value\n"
    "  set SECTION.ITEM=VALUE ...       change items in one batch, applied by ControlCenter\n"
    "  show                             list the sections with their item counts\n"
    "  show SECTION | --all             list SECTION.ITEM=VALUE lines of one or every section;\n"
    "  show SECTION.ITEM                the line of that one item\n"
    "                                   pending changes are marked \"(pending: VALUE)\"\n"
    "  default SECTION[.ITEM]           put the default value(s) back and apply\n"
    "  type SECTION.ITEM                describe the item's value type and limits (JSON)\n"
    "  dump                             print the configuration segments and the variable list\n"
    "  watch [SECTION ...]              print SECTION.ITEM=VALUE for each item that changes, as it\n"
    "                                   changes, until interrupted (every section without one)\n"
    "  media AREA ID [ITEM=VALUE ...]   print a media configuration record, or change\n"
    "                                   items of it through the area's accessor\n"
    "  save                             write the current configuration to flash now\n"
    "  export [FILE]                    the configuration as INI text (to FILE or standard\n"
    "                                   output); secrets as \";ITEM=***\" unless --privileged\n"
    "  import FILE                      check every value of FILE, then apply them as one\n"
    "                                   batch through ControlCenter (all or nothing)\n"
    "\n"
    "Options:\n"
    "  -p, --privileged                 also change items that are not writable\n"
    "  -t, --lock-timeout MS            wait at most MS milliseconds for the\n"
    "                                   configuration lock (and, for save, the\n"
    "                                   savers' lock; default 3000; 0 waits\n"
    "                                   without limit)\n"
    "  -w, --wait MS                    wait at most MS milliseconds for ControlCenter\n"
    "                                   to apply a change (set, default, import,\n"
    "                                   media; default 10000; 0 waits without\n"
    "                                   limit); when the time runs out the lock is\n"
    "                                   given back and the exit status is 1, but\n"
    "                                   ControlCenter may still apply the change\n"
    "  -h, --help                       show this help\n"
    "Options may stand anywhere on the line; \"--\" ends them. A FILE may not\n"
    "start with '-' (write ./-NAME).\n"
    "\n"
    "Values of password items are shown as \"***\".\n"
    "Exit status: 0 success, 1 refused or failed, 2 usage error, 128+N ended by\n"
    "signal N (an open batch is abandoned and every lock given back).\n";

// ---- ending by a signal -----------------------------------------------------
//
// A tool stopped by Ctrl-C, a time-out or a service manager must not leave
// the configuration lock (or the registry's lock, mid-exchange) taken: every
// process of the camera would wait for it. The handler abandons an open batch
// (its marks cleared, as ShmFunc_resetConfigLock does), gives back every lock
// and ends the process. Async-signal-safe: semaphore operations, plain memory
// and write only.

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
  const bool batchOpen = orvex::shmfunc::HoldsConfigLock();
  orvex::ReleaseHeldLocks();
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
  orvex::ReleaseHeldLocks();
  WriteStderr(g_waitGiveUp);
  _exit(kExitFailed);
}

}  // namespace

BoundedWait::BoundedWait() {
  if (g_waitMs <= 0) return;
  snprintf(g_waitNotice, sizeof g_waitNotice,
           "orvexcfg: waiting for ControlCenter to apply the change (at most %d ms, see --wait)\n", g_waitMs);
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

int Usage(const char* problem) {
  if (problem != nullptr) fprintf(stderr, "orvexcfg: %s\n", problem);
  fputs(kUsage, stderr);
  return kExitUsage;
}

struct Name {
  std::string section;
  std::string item;  // empty for a whole section
};

// Splits "SECTION.ITEM" at the first dot. The item part is required unless
// `itemOptional`.
bool ParseName(const std::string& text, bool itemOptional, Name& out) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) {
    out.section = text;
    out.item.clear();
    return itemOptional && !text.empty();
  }
  out.section = text.substr(0, dot);
  out.item = text.substr(dot + 1);
  return !out.section.empty() && !out.item.empty();
}

std::string Joined(const Name& n) { return n.item.empty() ? n.section : n.section + "." + n.item; }

// Password items and items marked secret never show their values.
bool IsSecret(const char* section, const char* item, const ConfigRecord* record) {
  return ConfigValueIsSecret(ShmFunc_getDefaultConfig(section, item), record) != 0;
}

std::string Bounded(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

void ReportError(const std::string& what, int code) {
  const char* text = ShmFunc_getErrorString(code);
  if (text != nullptr && *text != '\0') {
    fprintf(stderr, "orvexcfg: %s: %s (%d)\n", what.c_str(), text, code);
  } else {
    fprintf(stderr, "orvexcfg: %s: error %d\n", what.c_str(), code);
  }
}

// The session with the configuration: the access interface set up for this
// process, ended on every way out.
class Session {
 public:
  // Changing needs the whole interface (ControlCenter's queue and the lock);
  // reading only needs the segments.
  bool Open(bool forChanges) {
    if (!forChanges) return ShmFunc_openSegments() == 0 && ShmFunc_getConfigShareMemory() != nullptr;
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) {
      ShmFunc_endConfigShareMemory();
      return false;
    }
    full_ = true;
    return ShmFunc_getConfigShareMemory() != nullptr;
  }
  ~Session() {
    if (full_) ShmFunc_endConfigShareMemory();
  }

 private:
  bool full_ = false;
};

int CmdGet(const std::vector<std::string>& args) {
  Name n;
  if (args.size() != 1 || !ParseName(args[0], false, n)) return Usage("get needs one SECTION.ITEM");
  Session s;
  if (!s.Open(false)) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  const ConfigRecord* r = ShmFunc_getIniElement(n.section.c_str(), n.item.c_str());
  if (r == nullptr) {
    ReportError(Joined(n), SHMFUNC_ITEM_NOT_EXIST);
    return kExitFailed;
  }
  if (IsSecret(n.section.c_str(), n.item.c_str(), r)) {
    printf("%s\n", kSecretText);
  } else {
    printf("%s\n", Bounded(r->value, sizeof r->value).c_str());
  }
  return kExitOk;
}

// Number of records the current segment can hold, from its registry record.
size_t RecordCapacity() {
  TaskRecord me = orvex::MakeTaskRecord("orvexcfg");
  ResourceRecord shm = orvex::MakeResourceRecord(RESOURCE_SHM, SHM_SYSTEM_CONFIG_NAME);
  if (ResourceManagerLib_Get(&me, &shm) < 0) return 0;
  return shm.size / sizeof(ConfigRecord);
}

void ShowRecord(const std::string& section, const ConfigRecord& item) {
  const std::string name = Bounded(item.name, sizeof item.name);
  const bool secret = IsSecret(section.c_str(), name.c_str(), &item);
  const std::string value = secret ? kSecretText : Bounded(item.value, sizeof item.value);
  printf("%s.%s=%s", section.c_str(), name.c_str(), value.c_str());
  if ((item.flags & CONFIG_STATE_CHANGED) != 0) {
    const std::string pending = secret ? kSecretText : Bounded(item.pendingValue, sizeof item.pendingValue);
    printf(" (pending: %s)", pending.c_str());
  }
  printf("\n");
}

// "show": the sections with their item counts; "show SECTION": its items;
// "show --all": every item of every section.
int CmdShow(const std::vector<std::string>& args) {
  if (args.size() > 1) return Usage("show takes at most one SECTION or SECTION.ITEM");
  const bool all = !args.empty() && args[0] == "--all";
  const bool sectionsOnly = args.empty();
  Session s;
  if (!s.Open(false)) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  // "show SECTION.ITEM": that one item, as its line of "show SECTION".
  Name one;
  if (!all && !sectionsOnly && args[0].find('.') != std::string::npos) {
    if (!ParseName(args[0], false, one)) return Usage("show needs SECTION or SECTION.ITEM");
    const ConfigRecord* r = ShmFunc_getIniElement(one.section.c_str(), one.item.c_str());
    if (r == nullptr) {
      ReportError(Joined(one), SHMFUNC_ITEM_NOT_EXIST);
      return kExitFailed;
    }
    ShowRecord(one.section, *r);
    return kExitOk;
  }
  const ConfigRecord* records = ShmFunc_getConfigShareMemory();
  const size_t capacity = RecordCapacity();
  const std::string only = sectionsOnly || all ? std::string() : args[0];
  bool found = only.empty();
  // Along the section ring from record 0; every step stays inside the segment.
  size_t header = 0;
  for (size_t steps = 0; steps < capacity && header < capacity; ++steps) {
    const ConfigRecord& h = records[header];
    if ((h.flags & CONFIG_FLAG_SECTION) == 0) break;
    if (sectionsOnly) {
      size_t count = 0;
      for (size_t i = header + 1; i < capacity; ++i, ++count) {
        if (records[i].flags == 0 || (records[i].flags & CONFIG_FLAG_SECTION) != 0) break;
      }
      printf("%s %zu\n", Bounded(h.name, sizeof h.name).c_str(), count);
    } else if (only.empty() || Bounded(h.name, sizeof h.name) == only) {
      found = true;
      for (size_t i = header + 1; i < capacity; ++i) {
        const ConfigRecord& item = records[i];
        if (item.flags == 0 || (item.flags & CONFIG_FLAG_SECTION) != 0) break;
        ShowRecord(Bounded(h.name, sizeof h.name), item);
      }
    }
    header = h.nextSection;
    if (header == 0) break;
  }
  if (!found) {
    ReportError(only, SHMFUNC_ITEM_NOT_EXIST);
    return kExitFailed;
  }
  return kExitOk;
}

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

int CmdSet(const std::vector<std::string>& args, int mode, int lockTimeout) {
  if (args.empty()) return Usage("set needs SECTION.ITEM=VALUE");
  std::vector<Assignment> batch;
  for (const auto& a : args) {
    const size_t eq = a.find('=');
    Assignment as;
    if (eq == std::string::npos || !ParseName(a.substr(0, eq), false, as.name))
      return Usage(("not an assignment: " + a).c_str());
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
  PrintExtension(stdout, req);
  return kExitOk;
}

int CmdDefault(const std::vector<std::string>& args, int lockTimeout) {
  Name n;
  if (args.size() != 1 || !ParseName(args[0], true, n)) return Usage("default needs one SECTION or SECTION.ITEM");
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
  PrintExtension(stdout, req);
  return kExitOk;
}

int CmdType(const std::vector<std::string>& args) {
  Name n;
  if (args.size() != 1 || !ParseName(args[0], false, n)) return Usage("type needs one SECTION.ITEM");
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

int CmdDump(const std::vector<std::string>& args) {
  if (!args.empty()) return Usage("dump takes no arguments");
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

}  // namespace

// Reads a number of milliseconds for `option`; false when it is not one.
bool ParseMs(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < 0 || v > 3600000) return false;
  out = static_cast<int>(v);
  return true;
}

int main(int argc, char** argv) {
  int mode = 0;
  int lockTimeout = 3000;
  int waitMs = kDefaultWaitMs;
  // Options are taken wherever they stand (before or after the command and
  // its arguments); "--" ends them. The command and its arguments keep their
  // order. "--all" is an argument of show.
  std::vector<std::string> words;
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
    // Long options take their value as "--opt=V" or as the next word; short
    // ones as "-tV" or the next word; short flags may be grouped ("-ph").
    std::string name;
    std::string value;
    bool hasValue = false;
    if (a.compare(0, 2, "--") == 0) {
      const size_t eq = a.find('=');
      name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        hasValue = true;
      }
      if (name == "privileged") name = "p";
      else if (name == "lock-timeout") name = "t";
      else if (name == "wait") name = "w";
      else if (name == "help") name = "h";
      else return Usage(("unknown option: " + a).c_str());
      if ((name == "p" || name == "h") && hasValue) return Usage(("option takes no value: " + a).c_str());
    } else {
      for (size_t k = 1; k < a.size(); ++k) {
        const char f = a[k];
        if (f == 'p') {
          mode = SHMFUNC_MODE_PRIVILEGED;
        } else if (f == 'h') {
          fputs(kUsage, stdout);
          return kExitOk;
        } else if (f == 't' || f == 'w') {
          name = std::string(1, f);
          if (k + 1 < a.size()) {
            value = a.substr(k + 1);
            hasValue = true;
          }
          break;
        } else {
          return Usage(("unknown option: " + a).c_str());
        }
      }
      if (name.empty()) continue;
    }
    if (name == "p") {
      mode = SHMFUNC_MODE_PRIVILEGED;
      continue;
    }
    if (name == "h") {
      fputs(kUsage, stdout);
      return kExitOk;
    }
    if (!hasValue) {
      if (i + 1 >= argc) return Usage(("missing value for " + a).c_str());
      value = argv[++i];
    }
    if (name == "t" && !ParseMs(value.c_str(), lockTimeout)) return Usage("bad --lock-timeout");
    if (name == "w" && !ParseMs(value.c_str(), waitMs)) return Usage("bad --wait");
  }
  if (words.empty()) return Usage("no command");
  const std::string cmd = words[0];
  const std::vector<std::string> args(words.begin() + 1, words.end());
  g_changing = cmd == "set" || cmd == "default" || cmd == "import" || (cmd == "media" && args.size() > 2);
  EndOnTerminatingSignals();
  g_waitMs = waitMs;
  if (cmd == "get") return CmdGet(args);
  if (cmd == "set") return CmdSet(args, mode, lockTimeout);
  if (cmd == "show") return CmdShow(args);
  if (cmd == "default") return CmdDefault(args, lockTimeout);
  if (cmd == "type") return CmdType(args);
  if (cmd == "dump") return CmdDump(args);
  if (cmd == "media") return CmdMedia(args);
  if (cmd == "save") return CmdSave(args, lockTimeout);
  if (cmd == "export") return CmdExport(args, mode == SHMFUNC_MODE_PRIVILEGED);
  if (cmd == "import") return CmdImport(args, mode, lockTimeout);
  if (cmd == "watch") return CmdWatch(args);
  return Usage(("unknown command: " + cmd).c_str());
}
