// Stand-in for the camera's Syslog task.
//
// It registers the task "Syslog" (state ready), makes sure the log resources
// exist (SysLogLib_Initial: SysLogFileControlSem, SysLogControlSem and the
// queue SysLogAppMsg) and drains SysLogAppMsg until SIGTERM/SIGINT. Each
// record it takes goes into the ring files through SysLogLib_WriteLog, as the
// camera's Syslog task does; a record posted without a time gets the camera's
// local time of its arrival there. Each record, as it was received, is also
// kept for inspection:
//
//   --records PATH  one readable line per record (default /tmp/simcam/Syslog.records):
//                   "time=<YYYY-MM-DD HH:MM:SS|none> category=<n> level=<n> name=[..] detail=[..] text=[..]"
//   --raw PATH      the 308-byte records back to back (default /tmp/simcam/Syslog.raw)
//
//   Syslog [--ready-file PATH] [--records PATH] [--raw PATH]
//
// Both files are flushed after every record, so a test may read them as soon
// as the poster's send has returned and the stand-in has had its turn.
#define ORVEX_MODULE "Syslog"
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "../common/StandIn.h"
#include "common/Log.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SysLogLib.h"
#include "orvex/SysTimeLib.h"
#include "orvex/SystemConfigLib.h"
#include "platform/SysLogLibState.h"

namespace {


// A fixed-size text field as a bounded string (the record may come from any
// process; never read past the field).
std::string Field(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

std::string TimeText(const SysLogTime& t) {
  static const SysLogTime kZero{};
  if (memcmp(&t, &kZero, sizeof t) == 0) return "none";
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
           t.tm_min, t.tm_sec);
  return buf;
}

void Keep(const SysLogRecord& r, FILE* records, FILE* raw) {
  if (records != nullptr) {
    fprintf(records, "time=%s category=%d level=%d name=[%s] detail=[%s] text=[%s]\n", TimeText(r.time).c_str(),
            r.category, r.level, Field(r.originName, sizeof r.originName).c_str(),
            Field(r.originDetail, sizeof r.originDetail).c_str(), Field(r.message, sizeof r.message).c_str());
    fflush(records);
  }
  if (raw != nullptr) {
    fwrite(&r, sizeof r, 1, raw);
    fflush(raw);
  }
}

// Appends a record to the ring, stamped with the local time when it has none.
// The zone comes from the configuration once its segments exist (the
// loader may build them after this task started); until then UTC.
void ToRing(SysLogRecord r, TaskRecord* task) {
  static bool configAttached = false;
  static const SysLogTime kZero{};
  if (memcmp(&r.time, &kZero, sizeof kZero) == 0) {
    if (!configAttached) configAttached = SystemConfigLib_Initial(task) == 0;
    struct tm now {};
    if (SysTimeLib_GetLocalTime(nullptr, &now, 0) == 0) SysLogLib_TimeFromTm(&now, &r.time);
  }
  SysLogLib_WriteLog(&r);
}

}  // namespace

int main(int argc, char** argv) {
  const char* ready_file = nullptr;
  const char* records_path = "/tmp/simcam/Syslog.records";
  const char* raw_path = "/tmp/simcam/Syslog.raw";
  if (!orvex::sim::ParsePathOptions(argc, argv, {{"--ready-file", &ready_file}, {"--records", &records_path}, {"--raw", &raw_path}})) {
    fprintf(stderr, "usage: Syslog [--ready-file PATH] [--records PATH] [--raw PATH]\n");
    return 2;
  }
  orvex::sim::InstallStopHandlers();

  TaskRecord task{};
  strncpy(task.name, "Syslog", sizeof task.name - 1);
  strncpy(task.version, "V1.0", sizeof task.version - 1);
  strncpy(task.description, "System log stand-in", sizeof task.description - 1);
  const int reg = ResourceManagerLib_RegisterTask(&task);
  if (reg < 0 && reg != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("register failed (%d)\n", reg);
    return 1;
  }
  const int init = SysLogLib_Initial();
  if (init < 0) {
    ORVEX_LOG_ERR("log resources not available (%d)\n", init);
    return 1;
  }
  const int queue = static_cast<int>(orvex::syslog::GetResources().appMsg.identifier);
  ResourceManagerLib_UpdateTaskState(&task, TASK_STATE_READY);

  FILE* records = fopen(records_path, "a");
  FILE* raw = fopen(raw_path, "ab");
  if (records == nullptr || raw == nullptr) ORVEX_LOG_ERR("cannot open the record files: %s\n", strerror(errno));

  orvex::sim::MarkReady(ready_file);
  ORVEX_LOG_INFO("draining SysLogAppMsg (id %d)\n", queue);

  while (!orvex::sim::g_stop) {
    SysLogMessage msg{};
    const ssize_t n = msgrcv(queue, &msg, sizeof msg.record, 0, MSG_NOERROR);
    if (n < 0) {
      if (errno == EINTR) continue;
      ORVEX_LOG_ERR("receive failed: %s\n", strerror(errno));
      break;
    }
    if (msg.type != SYSLOG_MESSAGE_TYPE || n != static_cast<ssize_t>(sizeof msg.record)) {
      ORVEX_LOG_ERR("dropped a message of type %ld and %zd bytes\n", msg.type, n);
      continue;
    }
    ToRing(msg.record, &task);
    Keep(msg.record, records, raw);
  }
  if (records != nullptr) fclose(records);
  if (raw != nullptr) fclose(raw);
  ResourceManagerLib_UnRegisterTask(&task);
  return 0;
}
