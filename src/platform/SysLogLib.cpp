#define ORVEX_MODULE "SysLogLib"
#include "orvex/SysLogLib.h"

#include <sys/ipc.h>
#include <sys/msg.h>

#include <cstring>
#include <string_view>

#include "common/Log.h"
#include "config/ChangeLog.h"
#include "orvex/MessageQueue.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "platform/SysLogLibState.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr const char* kSyslogTask = "Syslog";
constexpr const char* kFileControlSem = "SysLogFileControlSem";
constexpr const char* kControlSem = "SysLogControlSem";
constexpr const char* kAppMsg = "SysLogAppMsg";

// Process-wide state of the library.
struct State {
  bool syslogFound = false;      // the registry knows the task "Syslog"
  bool resourcesCreated = false; // the three resources exist and are known here
  TaskRecord owner{};            // identifies this library to the registry
  orvex::syslog::Resources res{};
};
State g_state;

// A new posting or file semaphore starts free.
int InitSemCallback(ResourceRecord* record, void*) {
  const std::string_view name(record->name);
  if (name == kFileControlSem || name == kControlSem) SetSemVal(static_cast<int>(record->identifier), 0, 1);
  return 0;
}

// Creates one resource; an existing one (REGISTRY_ALREADY_EXISTS) is as good as a new one.
int CreateOne(ResourceRecord& record, ResourceCreateCallback callback) {
  const int rc = ResourceManagerLib_Create(&g_state.owner, &record, callback, nullptr);
  if (rc < 0 && rc != REGISTRY_ALREADY_EXISTS) return rc;
  return 0;
}

}  // namespace

namespace orvex::syslog {
const Resources& GetResources() { return g_state.res; }
}  // namespace orvex::syslog

extern "C" int SysLogLib_Initial(void) {
  if (!g_state.syslogFound) {
    TaskRecord task = orvex::MakeTaskRecord(kSyslogTask);
    if (ResourceManagerLib_GetTaskInfo("SysLogLib", &task) == 0) {
      g_state.syslogFound = true;
    } else {
      ORVEX_LOG_ERR("Task[%s] Is Not Ready...\n", kSyslogTask);
    }
  }
  if (g_state.resourcesCreated) return 0;

  if (g_state.owner.name[0] == '\0') strncpy(g_state.owner.name, "SysLogLib", sizeof g_state.owner.name - 1);
  orvex::syslog::Resources res{};
  res.fileControlSem = orvex::MakeResourceRecord(RESOURCE_SEM, kFileControlSem, 1);
  res.controlSem = orvex::MakeResourceRecord(RESOURCE_SEM, kControlSem, 1);
  res.appMsg = orvex::MakeResourceRecord(RESOURCE_MSG, kAppMsg);
  int rc = CreateOne(res.fileControlSem, InitSemCallback);
  if (rc < 0) return rc;
  rc = CreateOne(res.controlSem, InitSemCallback);
  if (rc < 0) return rc;
  rc = CreateOne(res.appMsg, nullptr);
  if (rc < 0) return rc;
  g_state.res = res;
  g_state.resourcesCreated = true;
  return 0;
}

extern "C" int SysLogLib_SendLog(const char* originName, const char* originDetail, const SysLogTime* time, int level,
                                 int category, const char* message) {
  if (SysLogLib_Initial() < 0) return -1;
  const int semId = static_cast<int>(g_state.res.controlSem.identifier);
  const int msgId = static_cast<int>(g_state.res.appMsg.identifier);
  if (orvex::TakeLock(semId, 0, 0, kControlSem) < 0) return -1;

  SysLogMessage msg{};
  if (time != nullptr) memcpy(&msg.record.time, time, sizeof msg.record.time);
  if (originName != nullptr) strncpy(msg.record.originName, originName, sizeof msg.record.originName - 1);
  if (originDetail != nullptr) strncpy(msg.record.originDetail, originDetail, sizeof msg.record.originDetail - 1);
  msg.record.category = category;
  msg.record.level = level;
  if (message != nullptr) strncpy(msg.record.message, message, sizeof msg.record.message - 1);
  msg.type = SYSLOG_MESSAGE_TYPE;

  const int rc = TransmitMSGBuffer(msgId, &msg, static_cast<int>(sizeof msg.record), IPC_NOWAIT);
  orvex::GiveLock(semId, 0);
  return rc;
}

// The configuration's change entries are posted here: the access interface
// reaches the log only through the hook this installs when the module loads.
namespace {
void PostConfigurationChange(const char* originName, const char* originDetail, const char* text) {
  SysLogLib_SendLog(originName, originDetail, nullptr, SYSLOG_LEVEL_CONFIG, SYSLOG_CATEGORY_CONFIG, text);
}
}  // namespace

// Referenced by name from the link of every program of the static library
// (CMakeLists.txt), so that this module and its hook come with the access
// interface there as in the shared library.
extern "C" const bool orvex_hook_change_log = (orvex::config::SetChangeLogPoster(PostConfigurationChange), true);
