#define ORVEX_MODULE "ConfigSave"
#include "config/ConfigSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/Log.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileCheck.h"
#include "runtime/LockFile.h"
#include "config/ConfigImport.h"
#include "config/ConfigSegments.h"
#include "config/ShmFuncState.h"
#include "config/ValueCheck.h"
#include "orvex/ConfigSave.h"
#include "orvex/ShmFunc.h"
#include "orvex/inilib.h"

namespace orvex::config {
namespace {

constexpr unsigned kMarkerMode = 0644;  // a path, no secret

SaveStepHook g_hook = nullptr;
int g_step = 0;

void Step(const char* what) {
  ++g_step;
  if (g_hook != nullptr) g_hook(g_step, what);
}

std::string Bounded(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

// Names and values must come back unchanged from the INI grammar: a section
// line ends at ']', an item line at the first '=', lines at CR or LF, and a
// line starting with '[' or ';' is no item.
bool FitsIni(const std::string& section, const std::string& item, const std::string& value) {
  if (section.empty() || item.empty()) return false;
  if (section.find_first_of("]\r\n") != std::string::npos) return false;
  if (item.find_first_of("=\r\n") != std::string::npos || item[0] == '[' || item[0] == ';') return false;
  if (item.size() > 31) return false;
  return value.find_first_of("\r\n") == std::string::npos;
}

struct Line {
  std::string section;
  std::string item;
  std::string value;
};

// Parses `text` with the INI library and compares it with `lines`.
bool ParsesBack(const std::string& text, const std::vector<Line>& lines) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  IniListInfo* ini = inilib_getIniListFromMem(copy.data(), nullptr);
  if (ini == nullptr) return lines.empty() && text.empty();
  bool same = true;
  size_t items = 0;
  for (SectionList* s = ini->firstSection; s != nullptr; s = s->next) items += s->itemCount;
  if (items != lines.size()) same = false;
  for (const Line& l : lines) {
    if (!same) break;
    const ItemList* it = inilib_getSectionItem(ini, l.section.c_str(), l.item.c_str());
    same = it != nullptr && it->value != nullptr && std::string(it->value, it->valueLength) == l.value;
  }
  inilib_freeIniList(ini);
  return same;
}

// The whole of a stored file; false when it is missing, not a regular file or
// cannot be read (it then counts as different from anything new).
bool ReadWhole(const char* path, std::string& out) {
  return ReadStoredFile(path, kStoredConfigMax, out) == StoredRead::kOk;
}

// The file holds `data` with permission bits `mode`.
bool Holds(const char* path, const std::string& data, unsigned mode) {
  struct stat st {};
  std::string old;
  return ReadWhole(path, old) && old == data && stat(path, &st) == 0 && (st.st_mode & 07777) == mode;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string DirectoryOf(const char* path) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) return ".";
  if (slash == path) return "/";
  return std::string(path, static_cast<size_t>(slash - path));
}

int SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int rc = fsync(fd);
  close(fd);
  return rc;
}

// File of the savers' lock in the root-only lock folder.
constexpr const char* kSaversLock = "config-save";

}  // namespace

const SavePaths& CameraSavePaths() {
  static const SavePaths paths{CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE, CONFIG_BACKUP_MARKER};
  return paths;
}

void SetSaveStepHook(SaveStepHook hook) { g_hook = hook; }

int BuildConfigText(const TextOptions& options, std::string& text, std::string& refused) {
  text.clear();
  refused.clear();
  std::vector<Line> lines;
  int result = 0;
  int leftOut = 0;
  const bool attached = ForEachCurrentSection([&](const CurrentSection& sec) {
    const std::string section = Bounded(sec.header->name, sizeof sec.header->name);
    bool opened = false;
    for (size_t i = 0; i < sec.itemCount; ++i) {
      const ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) continue;
      const std::string item = Bounded(r.name, sizeof r.name);
      const std::string value = Bounded(r.value, sizeof r.value);
      const ConfigItemDef* def = ShmFunc_getDefaultConfig(section.c_str(), item.c_str());
      if (def == nullptr) continue;  // boot would not know it either
      if (options.changedOnly && value == Bounded(def->defaultValue, sizeof def->defaultValue)) continue;

      const bool secret = ConfigValueIsSecret(def, &r) != 0;
      if (options.maskSecrets && secret) {
        if (!opened) text += "[" + section + "]\n";
        opened = true;
        text += ";" + item + "=***\n";  // a comment: importing the text leaves the secret alone
        continue;
      }
      int rc = 0;
      if (value.size() > ORVEX_CONFIG_VALUE_MAX) {
        rc = SHMFUNC_INVALID_LENGTH;
      } else if (options.checkValues) {
        // The current value stands for itself: a local port in use by its
        // own service is not "taken".
        rc = CheckItemValue(*def, value.c_str(), value.c_str(), orvex::shmfunc::ListVariables());
      }
      if (rc == 0 && !FitsIni(section, item, value)) rc = SHMFUNC_INVALID_STRING;
      if (rc != 0 && options.leaveOutRefused) {
        // The value passed its check when it was set; failing now, the cause
        // lies outside it (a file that vanished, a narrowed character set).
        // The rest of the configuration is still saved; the value is not
        // logged (it may be a secret).
        ORVEX_LOG_ERR("%s.%s: value fails its check now (%d), left out of the saved configuration\n",
                      section.c_str(), item.c_str(), rc);
        if (!refused.empty()) refused += " ";
        refused += section + "." + item;
        ++leftOut;
        continue;
      }
      if (rc != 0) {
        refused = section + "." + item;
        ORVEX_LOG_ERR("%s.%s: value refused (%d), not saved: %s\n", section.c_str(), item.c_str(), rc,
                      orvex::shmfunc::LoggableValue(value.c_str(), def, &r));
        result = rc < 0 ? rc : -1;
        return false;
      }
      if (!opened) text += "[" + section + "]\n";
      opened = true;
      text += item + "=" + value + "\n";
      lines.push_back({section, item, value});
    }
    return true;
  });
  if (!attached) {
    ORVEX_LOG_ERR("configuration segments not attached\n");
    return -1;
  }
  if (result != 0) return result;
  if (!ParsesBack(text, lines)) {
    ORVEX_LOG_ERR("the configuration text does not parse back to its values; not saved\n");
    refused = "(text)";
    return -1;
  }
  return leftOut;
}

int WriteFileDurably(const char* path, const std::string& data, unsigned mode) {
  if (Holds(path, data, mode)) return 0;
  // The copies' folders belong to root alone, so a fixed temporary name is
  // safe once whatever stands there (a file left by a cut save, a link) is
  // removed: the new file is created exclusively and never through a link.
  const std::string tmp = std::string(path) + ".tmp";
  if (unlink(tmp.c_str()) != 0 && errno != ENOENT) {
    ORVEX_LOG_ERR("remove %s: %s\n", tmp.c_str(), strerror(errno));
    return -1;
  }
  const int fd =
      open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    ORVEX_LOG_ERR("open %s: %s\n", tmp.c_str(), strerror(errno));
    return -1;
  }
  // The umask may have narrowed the mode: set it before any content goes in.
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    ORVEX_LOG_ERR("chmod %s: %s\n", tmp.c_str(), strerror(errno));
    close(fd);
    unlink(tmp.c_str());
    return -1;
  }
  const size_t half = data.size() / 2;
  bool ok = WriteAll(fd, data.data(), half);
  if (ok) Step("temporary file half written");
  ok = ok && WriteAll(fd, data.data() + half, data.size() - half);
  if (ok) Step("temporary file written");
  ok = ok && fsync(fd) == 0;
  const int err = errno;
  ok = (close(fd) == 0) && ok;
  if (!ok) {
    ORVEX_LOG_ERR("write %s: %s\n", tmp.c_str(), strerror(err));
    unlink(tmp.c_str());
    return -1;
  }
  Step("temporary file synced");
  if (rename(tmp.c_str(), path) != 0) {
    ORVEX_LOG_ERR("rename %s: %s\n", tmp.c_str(), strerror(errno));
    unlink(tmp.c_str());
    return -1;
  }
  Step("renamed");
  if (SyncDirectory(DirectoryOf(path)) != 0) {
    ORVEX_LOG_ERR("sync of the directory of %s: %s\n", path, strerror(errno));
    return -1;
  }
  Step("directory synced");
  return 0;
}

int WriteConfigFiles(const SavePaths& paths, const std::string& text) {
  // Nothing new: leave the flash alone.
  if (Holds(paths.mainFile, text, kCopyMode) && Holds(paths.backupFile, text, kCopyMode) &&
      Holds(paths.marker, paths.mainFile, kMarkerMode))
    return 0;
  // Backup first: boot tries the main copy (or, after a save cut short, the
  // backup copy, which is then replaced whole by the new one).
  if (WriteFileDurably(paths.backupFile, text, kCopyMode) != 0) return -1;
  if (WriteFileDurably(paths.marker, paths.backupFile, kMarkerMode) != 0) return -1;
  if (WriteFileDurably(paths.mainFile, text, kCopyMode) != 0) return -1;
  if (WriteFileDurably(paths.marker, paths.mainFile, kMarkerMode) != 0) return -1;
  return 0;
}

int SaveConfigTo(const SavePaths& paths, int lockTimeoutMs) {
  g_step = 0;
  // The values are read under the savers' lock too: a saver that read before
  // another one wrote must not overwrite the newer values with its older ones.
  orvex::FileLock lock;
  if (lock.Take(kSaversLock, lockTimeoutMs) != 0) {
    ORVEX_LOG_ERR("configuration not saved: the savers' lock was not obtained\n");
    return -1;
  }
  std::string text;
  std::string refused;
  TextOptions options;
  options.leaveOutRefused = true;
  const int leftOut = BuildConfigText(options, text, refused);
  if (leftOut < 0) return -1;
  // Lets boot tell this copy whole from one damaged on flash.
  text += IntegrityLine(text);
  if (WriteConfigFiles(paths, text) != 0) return -1;
  return leftOut;
}

int SaveConfigFile(int alreadyLocked, int lockTimeoutMs) {
  if (ShmFunc_getConfigShareMemory() == nullptr && ShmFunc_openSegments() != 0) {
    ORVEX_LOG_ERR("configuration segments not available\n");
    return -1;
  }
  if (alreadyLocked == 0 && ShmFunc_lockConfigSettingEx(kSaveLockTimeoutMs) < 0) return -1;
  const int rc = SaveConfigTo(CameraSavePaths(), lockTimeoutMs);
  if (alreadyLocked == 0) ShmFunc_unlockConfigSetting();
  if (rc == 0) ORVEX_LOG_INFO("configuration saved\n");
  if (rc > 0) ORVEX_LOG_ERR("configuration saved without %d item(s) whose values fail their checks now\n", rc);
  return rc;
}

}  // namespace orvex::config

extern "C" int ShmFunc_saveConfigFile(int alreadyLocked) {
  return orvex::config::SaveConfigFile(alreadyLocked, orvex::config::kSaveLockTimeoutMs);
}
