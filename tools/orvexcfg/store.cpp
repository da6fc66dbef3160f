// orvexcfg save | export [FILE] | import FILE: the stored configuration.
//
// export writes every importable item (not status, not fixed) as INI text in
// the catalogue's order, the way the loader reads it; secret values become
// the comment line ";item=***" unless --privileged, so the text can be
// imported again without touching the secrets. FILE is replaced by a new
// file: mode 0600 when it holds the secrets (--privileged), else 0644. import checks every value of
// the file first (known item, importable, writable unless --privileged, valid
// for its type; a value equal to the current one is left out) and shows each
// refused item with its error; only a file without refusals is applied, as
// one batch through ControlCenter.
#include "store.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>

#include "config/ConfigFile.h"
#include "config/ConfigFileCheck.h"
#include "common/NewFile.h"
#include "config/ConfigSave.h"
#include "config/IniText.h"
#include "orvex/ConfigSave.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"
#include "orvex/inilib.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage(const char* problem) {
  fprintf(stderr, "orvexcfg: %s (see orvexcfg --help)\n", problem);
  return kExitUsage;
}

void ReportError(const std::string& what, int code) {
  const char* text = ShmFunc_getErrorString(code);
  if (text != nullptr && *text != '\0') {
    fprintf(stderr, "orvexcfg: %s: %s (%d)\n", what.c_str(), text, code);
  } else {
    fprintf(stderr, "orvexcfg: %s: error %d\n", what.c_str(), code);
  }
}

// The access interface for changes, ended on every way out.
class ChangeSession {
 public:
  bool Open() {
    ok_ = ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_getConfigShareMemory() != nullptr;
    return ok_;
  }
  ~ChangeSession() { ShmFunc_endConfigShareMemory(); }

 private:
  bool ok_ = false;
};

bool OpenForReading() { return ShmFunc_openSegments() == 0 && ShmFunc_getConfigShareMemory() != nullptr; }

}  // namespace

int CmdSave(const std::vector<std::string>& args, int lockTimeout) {
  if (!args.empty()) return Usage("save takes no arguments");
  ChangeSession s;
  if (!s.Open()) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  // The time-out bounds both waits: the configuration lock and the savers' lock.
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Under the configuration lock no batch is half applied while we read.
  if (ShmFunc_lockConfigSettingEx(lockTimeout) < 0) {
    fprintf(stderr, "orvexcfg: the configuration is locked by another process\n");
    return kExitFailed;
  }
  int saveTimeout = -1;  // a time-out of 0 waits without limit
  if (lockTimeout > 0) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long spent = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
    saveTimeout = spent >= lockTimeout ? 1 : static_cast<int>(lockTimeout - spent);
  }
  const int rc = orvex::config::SaveConfigFile(1, saveTimeout);
  ShmFunc_unlockConfigSetting();
  if (rc > 0) {
    fprintf(stderr, "orvexcfg: saved without %d item(s) whose values fail their checks now (named above)\n", rc);
    return kExitFailed;
  }
  if (rc != 0) {
    ReportError("save", rc);
    return kExitFailed;
  }
  return kExitOk;
}

int CmdExport(const std::vector<std::string>& args, bool privileged) {
  if (args.size() > 1) return Usage("export takes at most one FILE");
  // A mistyped option must not become a file of that name.
  if (!args.empty() && !args[0].empty() && args[0][0] == '-')
    return Usage(("not a file name: " + args[0] + " (write ./" + args[0] + " for a file of that name)").c_str());
  if (!OpenForReading()) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  orvex::config::TextOptions options;
  options.changedOnly = false;
  options.maskSecrets = !privileged;
  options.checkValues = false;  // show what is there, even a value boot would refuse
  std::string text;
  std::string refused;
  const int rc = orvex::config::BuildConfigText(options, text, refused);
  if (rc != 0) {
    ReportError(refused.empty() ? std::string("export") : refused, rc);
    return kExitFailed;
  }
  if (args.empty()) {
    // Straight to the descriptor, every byte, also on a pipe or after a
    // short write; a failed write is an error, not an empty success.
    fflush(stdout);
    size_t off = 0;
    while (off < text.size()) {
      const ssize_t n = write(STDOUT_FILENO, text.data() + off, text.size() - off);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fprintf(stderr, "orvexcfg: cannot write the export to standard output: %s\n", strerror(errno));
        return kExitFailed;
      }
      off += static_cast<size_t>(n);
    }
    return kExitOk;
  }
  // A new file renamed over FILE (never written through a link or a file
  // someone planted); with the secrets in it, readable by its owner only.
  std::string problem;
  const mode_t mode = privileged ? orvex::kSecretFileMode : orvex::kPublicFileMode;
  if (orvex::WriteNewFile(args[0].c_str(), text.data(), text.size(), mode, &problem) != 0) {
    fprintf(stderr, "orvexcfg: cannot write %s: %s\n", args[0].c_str(), problem.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

namespace {

struct Entry {
  std::string section;
  std::string item;
  std::string value;
};

// Why the entry cannot be imported (0: it can; 1: it changes nothing and is
// left out).
int CheckEntry(const Entry& e, int mode) {
  const ConfigItemDef* def = ShmFunc_getDefaultConfig(e.section.c_str(), e.item.c_str());
  const ConfigRecord* r = ShmFunc_getIniElement(e.section.c_str(), e.item.c_str());
  if (def == nullptr || r == nullptr || e.item.empty()) return SHMFUNC_ITEM_NOT_EXIST;
  const bool same = strncmp(r->value, e.value.c_str(), sizeof r->value) == 0 && e.value.size() < sizeof r->value;
  // The current value is already in effect: nothing to check or change (an
  // exported file imports again as it is).
  if (same) return 1;
  if ((r->flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) return SHMFUNC_READ_ONLY;
  if ((mode & SHMFUNC_MODE_PRIVILEGED) == 0 && (r->access & CONFIG_ACCESS_WRITE) == 0) return SHMFUNC_READ_ONLY;
  return ShmFunc_checkValueValid(e.section.c_str(), e.item.c_str(), e.value.c_str());
}

}  // namespace

int CmdImport(const std::vector<std::string>& args, int mode, int lockTimeout) {
  if (args.size() != 1) return Usage("import needs one FILE");
  // Only a regular file of bounded size is read: a FIFO or a device (for
  // example /dev/zero) is refused at once instead of blocking or never ending.
  std::string text;
  const auto read = orvex::config::ReadStoredFile(args[0].c_str(), orvex::config::kStoredConfigMax, text);
  if (read != orvex::config::StoredRead::kOk) {
    fprintf(stderr, "orvexcfg: cannot read %s: %s\n", args[0].c_str(), orvex::config::StoredReadText(read));
    return kExitFailed;
  }
  IniListInfo* ini = orvex::ini::ParseFileText(text.data(), text.size(), nullptr, "inilib_getIniList", args[0].c_str());
  if (ini == nullptr) {
    fprintf(stderr, "orvexcfg: cannot read %s as INI text\n", args[0].c_str());
    return kExitFailed;
  }
  std::vector<Entry> entries;
  for (const SectionList* s = ini->firstSection; s != nullptr; s = s->next) {
    for (const ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      entries.push_back({std::string(s->name, strnlen(s->name, sizeof s->name)),
                         std::string(it->name, strnlen(it->name, sizeof it->name)),
                         std::string(it->value != nullptr ? it->value : "", it->valueLength)});
    }
  }
  inilib_freeIniList(ini);
  // An empty file, or one of no INI text at all, changes nothing: that is no
  // configuration and must not pass for one.
  if (entries.empty()) {
    fprintf(stderr, "orvexcfg: %s holds no configuration item, nothing imported\n", args[0].c_str());
    return kExitFailed;
  }

  ChangeSession session;
  if (!session.Open()) {
    fprintf(stderr, "orvexcfg: the configuration cannot be changed (is ControlCenter running?)\n");
    return kExitFailed;
  }
  // Every value is checked before anything is written: all or nothing.
  std::vector<const Entry*> batch;
  int refused = 0;
  size_t unchanged = 0;
  for (const Entry& e : entries) {
    const int rc = CheckEntry(e, mode);
    if (rc == 1) {
      ++unchanged;
      continue;
    }
    if (rc != 0) {
      ReportError(e.section + "." + e.item, rc);
      ++refused;
      continue;
    }
    batch.push_back(&e);
  }
  if (refused > 0) {
    fprintf(stderr, "orvexcfg: %s not imported: %d value(s) refused, nothing changed\n", args[0].c_str(), refused);
    return kExitFailed;
  }
  if (ShmFunc_lockConfigSettingEx(lockTimeout) < 0) {
    fprintf(stderr, "orvexcfg: the configuration is locked by another process\n");
    return kExitFailed;
  }
  std::string failedItem;
  int failure = 0;
  for (const Entry* e : batch) {
    const int rc = ShmFunc_setConfigValue(e->section.c_str(), e->item.c_str(), e->value.c_str(), mode);
    if (rc < 0) {
      failedItem = e->section + "." + e->item;
      failure = rc;
      break;
    }
  }
  // The hand-over also ends a refused batch: it releases the lock.
  ShmFuncRequestBlock req{};
  strncpy(req.name, "orvexcfg", sizeof req.name - 1);
  snprintf(req.detail, sizeof req.detail, "import pid %d", static_cast<int>(getpid()));
  const int commit = HandOverBounded(&req);
  if (!failedItem.empty()) {
    ReportError(failedItem, failure);
    fprintf(stderr, "orvexcfg: %s not imported, nothing changed\n", args[0].c_str());
    return kExitFailed;
  }
  if (commit < 0) {
    ReportError("Dependency", commit);
    fprintf(stderr, "orvexcfg: %s not imported, nothing changed\n", args[0].c_str());
    return kExitFailed;
  }
  printf("imported %s: %zu value(s) changed, %zu unchanged\n", args[0].c_str(), batch.size(), unchanged);
  return kExitOk;
}
