// Keeps the interface's shared state and implements its set-up, tear-down and read side: attaching
// a task, the ControlCenter queue and the configuration semaphore, looking up current records and
// defaults, reading file-valued items, checking candidate values and describing their ranges. The
// batch code reaches the same State through Module(), and its lock and hand-over need ready, which
// only a complete ShmFunc_initConfigShareMemory sets. Value checks see the published variable list
// through ListVariables().
#define ORVEX_MODULE "ShmFunc"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "config/ConfigFile.h"
#include "config/ConfigSegments.h"
#include "config/ShmFuncState.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "orvex/VariableListLib.h"
#include "runtime/RegistryRecords.h"

namespace orvex::shmfunc {

namespace {

// The single module state; Module() hands it to the batch code, so pendingError, result and the
// identifiers set here are read there.
State g_state;

// The value checks' view of the published variable list.
class ListVariableSource final : public orvex::config::VariableSource {
 public:
  // Clears `out` first, so a failed lookup never leaves a partial reference; a variable that is
  // found but has no data counts as not found.
  bool FindById(uint32_t id, orvex::config::VariableRef& out) const override {
    out = {};
    if (VariableListLib_GetVariableByID(id, &out.info) != 0) return false;
    out.data = VariableListLib_GetData(&out.info);
    return out.data != nullptr;
  }
  bool FindByName(const char* name, orvex::config::VariableRef& out) const override {
    out = {};
    if (name == nullptr || VariableListLib_GetVariableByName(name, &out.info) != 0) return false;
    out.data = VariableListLib_GetData(&out.info);
    return out.data != nullptr;
  }
};

const ListVariableSource g_variables;

}  // namespace

State& Module() { return g_state; }

const orvex::config::VariableSource& ListVariables() { return g_variables; }

}  // namespace orvex::shmfunc

using orvex::shmfunc::Module;

namespace {

// Copy of a value of at most ORVEX_CONFIG_VALUE_MAX characters; false when
// the value is longer.
bool CopyValue(const char* value, char (&copy)[ORVEX_CONFIG_VALUE_MAX + 1]) {
  // strnlen stops at MAX+1, so an overlong value is measured without reading past that point: for
  // a value of MAX+5 characters n is MAX+1, MAX characters are kept, the copy is terminated and
  // false is returned.
  const size_t n = strnlen(value, ORVEX_CONFIG_VALUE_MAX + 1);
  memcpy(copy, value, n > ORVEX_CONFIG_VALUE_MAX ? ORVEX_CONFIG_VALUE_MAX : n);
  copy[n > ORVEX_CONFIG_VALUE_MAX ? ORVEX_CONFIG_VALUE_MAX : n] = '\0';
  return n <= ORVEX_CONFIG_VALUE_MAX;
}

}  // namespace

// A caller's task is used as given and is not owned; with no task, one is allocated and named
// after the process id, and a later call with null reuses a task this module already owns.
extern "C" int ShmFunc_initConfigShareMemory(TaskRecord* task) {
  auto& st = Module();
  st.ready = false;
  if (task != nullptr) {
    st.task = task;
    st.ownTask = false;
  } else if (st.task == nullptr || !st.ownTask) {
    auto* own = static_cast<TaskRecord*>(calloc(1, sizeof(TaskRecord)));
    if (own == nullptr) return -1;
    snprintf(own->name, sizeof own->name, "%d", static_cast<int>(getpid()));
    const int ret = ResourceManagerLib_RegisterTask(own);
    // An already registered name is accepted and the task is kept; any other negative result frees
    // it.
    if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
      free(own);
      return -1;
    }
    st.task = own;
    st.ownTask = true;
  }

  // A failed ControlCenter lookup is only logged and set-up goes on; the batch code asks the
  // registry again before each hand-over.
  memset(&st.controlCenter, 0, sizeof st.controlCenter);
  strncpy(st.controlCenter.name, "ControlCenter", sizeof st.controlCenter.name - 1);
  int ret = ResourceManagerLib_GetTaskInfo("ControlCenter", &st.controlCenter);
  if (ret != 0) ORVEX_LOG_ERR(" ResourceManagerLib_GetTaskInfo(%s) Error (%d)\n", "ControlCenter", ret);

  // The queue and the semaphore are both required; either failure returns -1 with ready still
  // false.
  st.queue = orvex::MakeResourceRecord(RESOURCE_MSG, CONTROLCENTER_QUEUE_NAME);
  ret = ResourceManagerLib_Get(st.task, &st.queue);
  if (ret < 0) {
    ORVEX_LOG_ERR(" ResourceManagerLib_Get(%s) Error (%d)\n", CONTROLCENTER_QUEUE_NAME, ret);
    return -1;
  }
  st.lock = orvex::MakeResourceRecord(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME);
  ret = ResourceManagerLib_Get(st.task, &st.lock);
  if (ret < 0) {
    ORVEX_LOG_ERR(" ResourceManagerLib_Get(%s) Error (%d)\n", SEM_SYSTEM_CONFIG_NAME, ret);
    return -1;
  }
  // Without the segments nothing can be read or changed: that is no set-up.
  if (SystemConfigLib_Initial(st.task) != 0) return -1;
  st.ready = true;
  return 0;
}

// Only a task this module allocated is unregistered and freed; a caller's task stays the caller's,
// and ready is left as it is.
extern "C" int ShmFunc_endConfigShareMemory(void) {
  auto& st = Module();
  if (st.ownTask && st.task != nullptr) {
    ResourceManagerLib_UnRegisterTask(st.task);
    free(st.task);
    st.task = nullptr;
    st.ownTask = false;
  }
  return 0;
}

extern "C" int ShmFunc_openSegments(void) { return SystemConfigLib_Initial(nullptr); }

extern "C" ConfigRecord* ShmFunc_getConfigShareMemory(void) {
  return static_cast<ConfigRecord*>(SystemConfigLib_GetConfigShareMemory());
}

namespace {

// SystemConfigLib_GetConfigRecord without the hop through the exported name.
ConfigRecord* CurrentRecord(const char* section, const char* item) {
  // A null section is passed on only together with a null item; a null section with an item yields
  // null.
  if (section == nullptr) return item == nullptr ? SystemConfigLib_GetConfigRecord(nullptr, nullptr) : nullptr;
  return orvex::config::FindConfigRecord(section, item, nullptr);
}

}  // namespace

extern "C" ConfigRecord* ShmFunc_getIniElement(const char* section, const char* item) {
  return CurrentRecord(section, item);
}

extern "C" ConfigRecord* ShmFunc_getConfigValueExist(const char* section, const char* item) {
  return CurrentRecord(section, item);
}

extern "C" const char* ShmFunc_getConfigValue(const char* section, const char* item, int /*reserved*/,
                                              const char* fallback) {
  const ConfigRecord* r = CurrentRecord(section, item);
  return r != nullptr ? r->value : fallback;
}

extern "C" ConfigItemDef* ShmFunc_getDefaultConfig(const char* section, const char* item) {
  return orvex::config::FindDefaultItem(section, item);
}

extern "C" int ShmFunc_getDefaultConfigTypeSeq(int mode, ConfigTypeCursor* iterator, int valueType) {
  return SystemConfigLib_GetDefaultTypeSeq(mode, iterator, valueType);
}

extern "C" int ShmFunc_getVariableItem(uint32_t id, VariableInfo* out) {
  if (out == nullptr) return -1;
  return VariableListLib_GetVariableByID(id, out) == 0 ? 0 : -1;
}

extern "C" int ShmFunc_getConfigFileContent(const char* section, const char* item, ContentBuffer* buffer,
                                            const char* defaultPath) {
  // The buffer is zeroed before anything else, so on each later return it is empty, freed, or
  // holds what was read.
  if (buffer == nullptr) return SHMFUNC_INVALID_PARAMETER;
  memset(buffer, 0, sizeof *buffer);
  int result = 0;
  const char* path = nullptr;
  const ConfigItemDef* def = (section != nullptr && item != nullptr) ? ShmFunc_getDefaultConfig(section, item) : nullptr;
  const ConfigRecord* record = def != nullptr ? SystemConfigLib_GetConfigRecord(section, item) : nullptr;
  if (def != nullptr && record != nullptr) {
    // An item that exists but is not file-valued is refused without falling back to the default
    // path.
    if (def->valueType != VT_FILE) return SHMFUNC_VALUETYPE_NOT_EXIST;
    path = record->value;
    ORVEX_LOG_ERR("%s %s FileName=[%s]\n", section, item, orvex::shmfunc::LoggableValue(path, def, record));
  } else {
    ORVEX_LOG_ERR("%s %s Not Exist.....Use Default File\n", section != nullptr ? section : "(null)",
                  item != nullptr ? item : "(null)");
    // A missing item read from the default path still returns SHMFUNC_ITEM_NOT_EXIST, so the
    // caller can tell that the fallback was used.
    result = SHMFUNC_ITEM_NOT_EXIST;
    if (defaultPath == nullptr) return SHMFUNC_ITEM_NOT_EXIST;
    path = defaultPath;
  }
  // Only a regular file within the size limit is read, and a read error is
  // an error rather than the end of the file.
  const int read = orvex::config::ReadConfigFile(path, 128, [buffer](const char* chunk, size_t n) {
    ORVEX_LOG_INFO_AT("ShmFunc_getConfigFileContent", "ret = %d\n", static_cast<int>(n));
    return OrvexMisc_AppendBuffer(buffer, chunk, static_cast<uint32_t>(n)) == 0;
  });
  // A read error frees whatever was appended and returns that error instead of the item result.
  if (read != 0) {
    OrvexMisc_FreeBuffer(buffer);
    return read;
  }
  return result;
}

// Only a missing argument or an overlong value sets pendingError, which makes the next hand-over
// refuse the batch; an unknown item or a failed check only returns its code.
extern "C" int ShmFunc_checkValueValid(const char* section, const char* item, const char* value) {
  auto& st = Module();
  const ConfigItemDef* def = (section != nullptr && item != nullptr) ? ShmFunc_getDefaultConfig(section, item) : nullptr;
  if (section == nullptr || item == nullptr || value == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter: SectionName=%s, ItemName=%s, Value=%s\n", section != nullptr ? section : "(null)",
                  item != nullptr ? item : "(null)", orvex::shmfunc::LoggableValue(value, def, nullptr));
    st.pendingError = SHMFUNC_INVALID_PARAMETER;
    return SHMFUNC_INVALID_PARAMETER;
  }
  char copy[ORVEX_CONFIG_VALUE_MAX + 1];
  if (!CopyValue(value, copy)) {
    st.pendingError = SHMFUNC_INVALID_LENGTH;
    return SHMFUNC_INVALID_LENGTH;
  }
  if (def == nullptr) return SHMFUNC_ITEM_NOT_EXIST;
  const ConfigRecord* record = SystemConfigLib_GetConfigRecord(section, item);
  // The current value, or null when the item has no record, is given to the check alongside the
  // candidate.
  const int ret = orvex::config::CheckItemValue(*def, copy, record != nullptr ? record->value : nullptr,
                                                orvex::shmfunc::ListVariables());
  if (ret == orvex::config::kUnknownValueType) {
    ORVEX_LOG_ERR("SectionName = %s ItemName = %s Value = %s\n\n", section, item,
                  orvex::shmfunc::LoggableValue(copy, def, record));
  }
  return ret;
}

extern "C" int ShmFunc_getValueTypeRange(const char* section, const char* item, int /*reserved1*/,
                                         int /*reserved2*/, char** text) {
  if (section == nullptr || item == nullptr || text == nullptr) return -1;
  const ConfigItemDef* def = ShmFunc_getDefaultConfig(section, item);
  if (def == nullptr) return -1;
  // The current passwordminlen record of accountpolicy is handed to every range description,
  // whatever the item.
  const ConfigRecord* minLen = SystemConfigLib_GetConfigRecord("accountpolicy", "passwordminlen");
  std::string out;
  if (orvex::config::AppendValueTypeRange(*def, minLen != nullptr ? minLen->value : nullptr,
                                          orvex::shmfunc::ListVariables(), out) != 0)
    return -1;
  if (!out.empty() && OrvexMisc_AppendString(text, out.c_str()) < 0) return -1;
  return 0;
}

extern "C" int ShmFunc_getIniElementMaxLength(const char* section, const char* item) {
  const ConfigItemDef* def =
      (section != nullptr && item != nullptr) ? ShmFunc_getDefaultConfig(section, item) : nullptr;
  // An unknown item, or a null name, is logged to stderr and returns SHMFUNC_ITEM_NOT_EXIST.
  if (def == nullptr) {
    orvex::LogWrite(stderr, "%s_%s Not Exist...\n", section != nullptr ? section : "(null)",
                    item != nullptr ? item : "(null)");
    return SHMFUNC_ITEM_NOT_EXIST;
  }
  return orvex::config::IniElementMaxLength(*def, section, item);
}
