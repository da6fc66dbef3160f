#define ORVEX_MODULE "SystemConfig"
#include "config/ConfigImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "config/ConfigSegments.h"
#include "config/ShmFuncState.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "orvex/inilib.h"

namespace {

// Sets every importable item the file holds. 0, or the first negative result.
int ApplyFile(IniListInfo* ini) {
  int result = 0;
  const bool walked = orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    char section[sizeof sec.header->name + 1] = {};
    memcpy(section, sec.header->name, sizeof sec.header->name);
    SectionList* const fileSection = inilib_getSection(ini, section);  // once, not once per item
    for (size_t i = 0; fileSection != nullptr && i < sec.itemCount; ++i) {
      const ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) continue;
      char item[sizeof r.name + 1] = {};
      memcpy(item, r.name, sizeof r.name);
      const ItemList* found = inilib_getItem(fileSection, item);
      if (found == nullptr || found->value == nullptr) continue;
      result = ShmFunc_setConfigValue(section, item, found->value, SHMFUNC_MODE_PRIVILEGED);
      if (result < 0) {
        const ConfigItemDef* def = ShmFunc_getDefaultConfig(section, item);
        ORVEX_LOG_ERR("Error....  %d  %s %s %s\n", result, section, item,
                      orvex::shmfunc::LoggableValue(found->value, def, &r));
        return false;
      }
    }
    return true;
  });
  return walked ? result : SHMFUNC_INTERNAL_ERROR;
}

// Copies the pending value of every marked item over its current value.
void CommitMarkedValues() {
  orvex::config::ForEachCurrentSection([](const orvex::config::CurrentSection& sec) {
    for (size_t i = 0; i < sec.itemCount; ++i) {
      ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & CONFIG_STATE_CHANGED) == 0) continue;
      memset(r.value, 0, sizeof r.value);
      memcpy(r.value, r.pendingValue, strnlen(r.pendingValue, sizeof r.pendingValue));
    }
    return true;
  });
}

}  // namespace

bool CheckBackupFirst() {
  const int fd = open(CONFIG_BACKUP_MARKER, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[257] = {};
  ssize_t n;
  do {
    n = read(fd, text, 256);
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n <= 0) return false;
  constexpr size_t kMainLength = sizeof CONFIG_MAIN_FILE - 1;  // 34
  return strncmp(text, CONFIG_MAIN_FILE, kMainLength) != 0;
}

int ExportSystemConfigFile() {
  // Without the segments no value can be set: nothing may be reported as
  // imported.
  if (ShmFunc_openSegments() != 0 || ShmFunc_getConfigShareMemory() == nullptr) {
    ORVEX_LOG_ERR("Config Segments Not Available....Config File Not Imported\n");
    return -1;
  }
  const char* candidates[2] = {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE};
  if (CheckBackupFirst()) {
    candidates[0] = CONFIG_BACKUP_FILE;
    candidates[1] = CONFIG_MAIN_FILE;
  }

  const char* accepted = nullptr;
  for (const char* path : candidates) {
    IniListInfo* ini = inilib_getIniList(path, nullptr);
    if (ini == nullptr) {
      ORVEX_LOG_ERR("~~~~~~Flash issue~~~~~~ : Config File [%s] is NULL!\n", path);
      continue;
    }
    ORVEX_LOG_INFO("Load %s Success..\n", path);
    ShmFunc_resetPendingError();
    int result = ApplyFile(ini);
    inilib_freeIniList(ini);
    ORVEX_LOG_INFO("Ret=%d\n", result);
    if (result < 0) {
      ShmFunc_clearChangeMarks();
      ORVEX_LOG_ERR("%s Check Fail..1\n", path);
      continue;
    }
    result = ShmFunc_checkPendingError();
    ORVEX_LOG_INFO("Ret=%d\n", result);
    if (result >= 0) {
      accepted = path;
      break;
    }
    ShmFunc_clearChangeMarks();
    ORVEX_LOG_ERR("%s Check Fail..2\n", path);
  }

  if (accepted == nullptr) {
    ORVEX_LOG_ERR(" No available config file.\n");
    return 0;
  }
  CommitMarkedValues();
  ShmFunc_clearChangeMarks();
  ORVEX_LOG_INFO("Config File %s Check Success..\n", accepted);
  return 0;
}
