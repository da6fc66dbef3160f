// orvexcfg save | export [SECTION...] [-o FILE] | import FILE|-: the stored
// configuration.
//
// export writes every importable item (not status, not fixed) of the camera,
// or of the sections named, as INI text in the catalogue's order, the way the
// loader reads it; secret values become the comment line ";item=***" unless
// --privileged, so the text can be imported again without touching the
// secrets. Its first line is a comment naming the camera it comes from
// ("; orvexcfg export of camera macaddress=..."). FILE is replaced by a new
// file: mode 0600 when it holds the secrets (--privileged), else 0644.
//
// import checks every value of the file first (known item, importable,
// writable unless --privileged, valid for its type; a value equal to the
// current one is left out) and shows each refused item with its error; only
// a file without refusals is applied, as one batch through ControlCenter. A
// file exported from another camera (its first line names another MAC
// address) leaves out the sections that make a camera itself (identity and
// network), so that a configuration moved to a second camera does not make
// it a clone of the first; --exclude names other sections to leave out, or
// "none".
#include "store.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

#include "../ToolLines.h"
#include "orvex/ConfigSave.h"
#include "orvex/ConfigTypes.h"
#include "orvex/NewFile.h"
#include "orvex/ShmFunc.h"
#include "orvex/StoredConfig.h"
#include "orvex/inilib.h"
#include "cli.h"

namespace {

// The access interface for changes, ended on every way out.
class ChangeSession {
 public:
  bool Open() {
    tried_ = true;
    ok_ = ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_getConfigShareMemory() != nullptr;
    return ok_;
  }
  ~ChangeSession() {
    if (tried_) ShmFunc_endConfigShareMemory();
  }

 private:
  bool tried_ = false;
  bool ok_ = false;
};

bool OpenForReading() { return ShmFunc_openSegments() == 0 && ShmFunc_getConfigShareMemory() != nullptr; }

}  // namespace

int CmdSave(const std::vector<std::string>& args, const Options& o) {
  const int lockTimeout = o.lockTimeout;
  if (!args.empty()) return UsageError("save takes no arguments");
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
  const int rc = ShmFunc_saveConfigFileEx(1, saveTimeout);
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

namespace {

// The first line of an export: which camera the values come from.
constexpr char kExportHead[] = "; orvexcfg export";
constexpr char kCameraKey[] = "macaddress=";

// This camera's MAC address (system.macaddress), or empty.
std::string CameraMac() {
  const ConfigRecord* r = ShmFunc_getIniElement("system", "macaddress");
  return r != nullptr ? std::string(r->value, strnlen(r->value, sizeof r->value)) : std::string();
}

// The camera an export names in its first line, or empty (no such line: a
// file written by hand or by an older export).
std::string ExportedFrom(const std::string& text) {
  const std::string first = text.substr(0, text.find('\n'));
  if (first.compare(0, sizeof kExportHead - 1, kExportHead) != 0) return {};
  const size_t at = first.find(kCameraKey);
  if (at == std::string::npos) return {};
  const size_t start = at + sizeof kCameraKey - 1;
  return first.substr(start, first.find_first_of(" \t\r", start) - start);
}

// The sections of the INI `text` named in `keep`, each whole, in order.
std::string SectionsOf(const std::string& text, const std::vector<std::string>& keep) {
  std::string out;
  bool kept = false;
  for (const std::string& line : orvex::tools::Lines(text, true)) {
    if (!line.empty() && line[0] == '[') {
      const std::string name = line.substr(1, line.find(']') - 1);
      kept = std::find(keep.begin(), keep.end(), name) != keep.end();
    }
    if (kept) out += line;
  }
  return out;
}

bool SectionExists(const std::string& name) {
  return ShmFunc_getIniElement(name.c_str(), "") != nullptr;
}

bool WriteAllToStdout(const std::string& text) {
  // Straight to the descriptor, every byte, also on a pipe or after a short
  // write; a failed write is an error, not an empty success.
  fflush(stdout);
  size_t off = 0;
  while (off < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + off, text.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fprintf(stderr, "orvexcfg: cannot write the export to standard output: %s\n", strerror(errno));
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// export [SECTION...] [-o FILE]. A single word with a dot or a slash is the
// FILE of the older form "export FILE" (no section name has either).
int CmdExport(const std::vector<std::string>& args, const Options& o) {
  std::vector<std::string> sections;
  std::string file = o.outFile;
  for (const auto& a : args) {
    if (a.empty() || a[0] == '-')
      return UsageError("not a section or file name: " + a + " (write ./" + a + " for a file of that name)");
    if (a.find_first_of("./") != std::string::npos) {
      if (!file.empty()) return UsageError("export writes one FILE (" + a + ")");
      file = a;
      continue;
    }
    sections.push_back(a);
  }
  if (!OpenForReading()) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  for (const auto& name : sections) {
    if (!SectionExists(name)) {
      ReportError(name, SHMFUNC_ITEM_NOT_EXIST);
      return kExitFailed;
    }
  }
  const bool privileged = o.mode == SHMFUNC_MODE_PRIVILEGED;
  // Every item, unchecked: show what is there, even a value boot would refuse.
  const unsigned flags = CONFIGTEXT_EVERY_ITEM | CONFIGTEXT_UNCHECKED | (privileged ? 0u : CONFIGTEXT_MASK_SECRETS);
  char* built = nullptr;
  size_t builtSize = 0;
  char* refused = nullptr;
  const int rc = ShmFunc_buildConfigText(flags, &built, &builtSize, &refused);
  if (rc != 0) {
    ReportError(refused == nullptr ? std::string("export") : std::string(refused), rc);
    free(refused);
    return kExitFailed;
  }
  std::string body(built, builtSize);
  free(built);
  if (!sections.empty()) body = SectionsOf(body, sections);
  const std::string mac = CameraMac();
  std::string text = kExportHead;
  if (!mac.empty()) text += std::string(" of camera ") + kCameraKey + mac;
  text += "\n" + body;
  if (file.empty() || file == "-") return WriteAllToStdout(text) ? kExitOk : kExitFailed;
  // A new file renamed over FILE (never written through a link or a file
  // someone planted); with the secrets in it, readable by its owner only.
  char problem[NEWFILE_PROBLEM_SIZE];
  const unsigned mode = privileged ? NEWFILE_MODE_SECRET : NEWFILE_MODE_PUBLIC;
  if (NewFile_Write(file.c_str(), text.data(), text.size(), mode, problem, sizeof problem) != 0) {
    fprintf(stderr, "orvexcfg: cannot write %s: %s\n", file.c_str(), problem);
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

bool KnownItem(const std::string& section, const std::string& item) {
  return !item.empty() && ShmFunc_getDefaultConfig(section.c_str(), item.c_str()) != nullptr;
}

// Lines ";item=***" of an export: secrets it left out. Counted when the
// catalogue knows the item, so that the summary says what was not imported.
size_t MaskedSecrets(const std::string& text) {
  size_t count = 0;
  std::string section;
  const std::string masked = std::string("=") + CONFIG_SECRET_TEXT;
  for (std::string line : orvex::tools::Lines(text, false)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    if (line.size() <= 1 + masked.size() || line[0] != ';') continue;
    if (line.compare(line.size() - masked.size(), masked.size(), masked) != 0) continue;
    if (KnownItem(section, line.substr(1, line.size() - 1 - masked.size()))) ++count;
  }
  return count;
}

// Standard input, at most `limit` bytes.
bool ReadStdin(size_t limit, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > limit) return false;
  }
}

// Sections that make a camera itself: left out of a file from another camera.
const std::vector<std::string>& IdentitySections() {
  static const std::vector<std::string> kSections = {"system", "network", "networkv6", "dhcpv6client"};
  return kSections;
}

std::string JoinedList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

}  // namespace

int CmdImport(const std::vector<std::string>& args, const Options& o) {
  const int mode = o.mode;
  if (args.size() != 1) return UsageError("import needs one FILE (\"-\" for standard input)");
  const std::string& source = args[0];
  const std::string shown = source == "-" ? std::string("standard input") : source;
  std::string text;
  if (source == "-") {
    if (!ReadStdin(STOREDCONFIG_SIZE_MAX, text)) {
      fprintf(stderr, "orvexcfg: cannot read standard input (a read error, or more than %zu bytes)\n",
              static_cast<size_t>(STOREDCONFIG_SIZE_MAX));
      return kExitFailed;
    }
  } else {
    // Only a regular file of bounded size is read: a FIFO or a device (for
    // example /dev/zero) is refused at once instead of blocking or never ending.
    char* data = nullptr;
    size_t size = 0;
    const int read = StoredConfig_Read(source.c_str(), &data, &size);
    if (read != STOREDCONFIG_OK) {
      fprintf(stderr, "orvexcfg: cannot read %s: %s\n", source.c_str(), StoredConfig_ReadText(read));
      return kExitFailed;
    }
    text.assign(data, size);
    free(data);
  }
  IniListInfo* ini = inilib_parseFileText(text.data(), text.size(), nullptr, shown.c_str());
  if (ini == nullptr) {
    fprintf(stderr, "orvexcfg: cannot read %s as INI text\n", shown.c_str());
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
    fprintf(stderr, "orvexcfg: %s holds no configuration item, nothing imported\n", shown.c_str());
    return kExitFailed;
  }

  // Checking needs the whole interface only when something will be applied.
  ChangeSession session;
  if (o.dryRun ? !OpenForReading() : !session.Open()) {
    fprintf(stderr, "orvexcfg: the configuration cannot be changed (is ControlCenter running?)\n");
    return kExitFailed;
  }
  // A file of some other system (or of another product) is not a
  // configuration of this camera.
  const bool anyKnown =
      std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return KnownItem(e.section, e.item); });
  if (!anyKnown) {
    fprintf(stderr, "orvexcfg: %s holds no item this camera knows, nothing imported\n", shown.c_str());
    return kExitFailed;
  }
  // The sections left out: those named with --exclude, else, for a file
  // exported from another camera, the camera's identity and network.
  std::vector<std::string> excluded = o.exclude;
  const std::string from = ExportedFrom(text);
  const std::string here = CameraMac();
  if (!o.excludeGiven && !from.empty() && !here.empty() && from != here) {
    excluded = IdentitySections();
    Note(o, "%s was exported from camera %s (this is %s): leaving out sections %s (--exclude none imports them)\n",
         shown.c_str(), from.c_str(), here.c_str(), JoinedList(excluded).c_str());
  }
  const std::set<std::string> leaveOut(excluded.begin(), excluded.end());
  // Every value is checked before anything is written: all or nothing.
  std::vector<const Entry*> batch;
  int refused = 0;
  size_t unchanged = 0;
  size_t leftOut = 0;
  for (const Entry& e : entries) {
    if (leaveOut.count(e.section) != 0) {
      ++leftOut;
      continue;
    }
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
  const size_t masked = MaskedSecrets(text);
  std::string summary = std::to_string(batch.size()) + " value(s) " + (o.dryRun ? "would change" : "changed") +
                        ", " + std::to_string(unchanged) + " unchanged";
  if (masked > 0) summary += ", " + std::to_string(masked) + " masked secret(s) skipped";
  if (leftOut > 0) summary += ", " + std::to_string(leftOut) + " left out (" + JoinedList(excluded) + ")";
  if (o.dryRun) {
    for (const Entry* e : batch) {
      const ConfigRecord* r = ShmFunc_getIniElement(e->section.c_str(), e->item.c_str());
      const bool secret = ConfigValueIsSecret(ShmFunc_getDefaultConfig(e->section.c_str(), e->item.c_str()), r) != 0;
      const std::string old = secret ? CONFIG_SECRET_TEXT : std::string(r->value, strnlen(r->value, sizeof r->value));
      printf("%s.%s: %s -> %s\n", e->section.c_str(), e->item.c_str(), old.c_str(),
             secret ? CONFIG_SECRET_TEXT : e->value.c_str());
    }
    if (refused > 0) {
      fprintf(stderr, "orvexcfg: %s would not be imported: %d value(s) refused\n", shown.c_str(), refused);
      return kExitFailed;
    }
    if (o.verbosity >= 0) printf("dry run of %s: %s; nothing changed\n", shown.c_str(), summary.c_str());
    return kExitOk;
  }
  if (refused > 0) {
    fprintf(stderr, "orvexcfg: %s not imported: %d value(s) refused, nothing changed\n", shown.c_str(), refused);
    return kExitFailed;
  }
  if (ShmFunc_lockConfigSettingEx(o.lockTimeout) < 0) {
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
    fprintf(stderr, "orvexcfg: %s not imported, nothing changed\n", shown.c_str());
    return kExitFailed;
  }
  if (commit < 0) {
    ReportError("Dependency", commit);
    fprintf(stderr, "orvexcfg: %s not imported, nothing changed\n", shown.c_str());
    return kExitFailed;
  }
  if (o.verbosity >= 0) printf("imported %s: %s\n", shown.c_str(), summary.c_str());
  return kExitOk;
}
