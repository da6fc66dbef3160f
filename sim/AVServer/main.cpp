// Stand-in for the camera's AV server: the receiving side of the on-screen
// display notifications.
//
// At start it registers the task "AVServer" and creates, through the
// registry, the queue "AVSERVERMediaSALMsg" and the semaphore set
// "AVSERVERMediaSALControlSem". It answers every type-1 message with one
// type-2 message (command 10, no argument) on the same queue.
//
//   AVServer [--ready-file PATH] [--control PATH] [--messages PATH]
//
// Control file (default /tmp/simcam/AVServer.ctl), read before every
// message, one directive per line ('#' starts a comment):
//   delay-ms N    wait N milliseconds before answering
//   silent        record the message but send no answer
//
// Every message received is recorded as one line in the messages file
// (default /tmp/simcam/AVServer.messages):
//   "command=N argument=N osdindex=N" and, for command 4, the decoded OSD
//   record: " index=N section=[..] token=[..] name=[..] source=[..] type=N
//   display=N position=N x=N y=N dateformat=N timeformat=N showdate=N
//   showtime=N showtext=N text=[..]"
#define ORVEX_MODULE "AVServer"
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../common/StandIn.h"
#include "common/Log.h"
#include "orvex/IFAVServer.h"
#include "orvex/ResourceManagerLib.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr int32_t kReplyDone = 10;

struct Steering {
  long delayMs = 0;
  bool silent = false;
};

Steering ReadSteering(const char* path) {
  Steering s;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("delay-ms ", 0) == 0)
      s.delayMs = atol(line.c_str() + 9);
    else if (line == "silent")
      s.silent = true;
    else
      ORVEX_LOG_ERR("control file: unknown directive [%s]\n", line.c_str());
  }
  return s;
}

std::string Field(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

void Record(const char* path, const AVServerMessageBody& body) {
  FILE* f = fopen(path, "a");
  if (f == nullptr) return;
  fprintf(f, "command=%d argument=%d osdindex=%d", body.command, body.argument,
          body.args[AVSRV_IF_ARG_OSD_INDEX]);
  if (body.command == AVSRV_IF_CMD_CONFIG_CHANGED) {
    const OsdConfigRecord& o = body.osdConfig;
    fprintf(f,
            " index=%d section=[%s] token=[%s] name=[%s] source=[%s] type=%d display=%d position=%d x=%d y=%d"
            " dateformat=%d timeformat=%d showdate=%d showtime=%d showtext=%d text=[%s]",
            o.index, Field(o.sectionName, sizeof o.sectionName).c_str(), Field(o.token, sizeof o.token).c_str(),
            Field(o.name, sizeof o.name).c_str(), Field(o.sourcecfgtoken, sizeof o.sourcecfgtoken).c_str(), o.type,
            o.display, o.position, o.posx, o.posy, o.dateformat, o.timeformat, o.showdate, o.showtime, o.showtext,
            Field(o.text, sizeof o.text).c_str());
  }
  fputc('\n', f);
  fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  const char* ready_file = nullptr;
  const char* control = "/tmp/simcam/AVServer.ctl";
  const char* messages = "/tmp/simcam/AVServer.messages";
  if (!orvex::sim::ParsePathOptions(argc, argv,
                                    {{"--ready-file", &ready_file}, {"--control", &control}, {"--messages", &messages}})) {
    fprintf(stderr, "usage: AVServer [--ready-file PATH] [--control PATH] [--messages PATH]\n");
    return 2;
  }
  orvex::sim::InstallStopHandlers();

  TaskRecord task = orvex::MakeTaskRecord("AVServer", "V1.0", "AV server stand-in");
  const int reg = ResourceManagerLib_RegisterTask(&task);
  if (reg < 0 && reg != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("register failed (%d)\n", reg);
    return 1;
  }
  ResourceRecord queue = orvex::MakeResourceRecord(RESOURCE_MSG, AVSRV_IF_QUEUE_NAME);
  ResourceRecord sem = orvex::MakeResourceRecord(RESOURCE_SEM, AVSRV_IF_SEM_NAME, 1);
  const int q = ResourceManagerLib_Create(&task, &queue, nullptr, nullptr);
  const int s = ResourceManagerLib_Create(&task, &sem, nullptr, nullptr);
  if ((q < 0 && q != REGISTRY_ALREADY_EXISTS) || (s < 0 && s != REGISTRY_ALREADY_EXISTS)) {
    ORVEX_LOG_ERR("queue or semaphore creation failed (%d, %d)\n", q, s);
    ResourceManagerLib_UnRegisterTask(&task);
    return 1;
  }
  const int id = static_cast<int>(queue.identifier);
  ResourceManagerLib_UpdateTaskState(&task, TASK_STATE_READY);
  ORVEX_LOG_INFO("serving on queue %d\n", id);
  orvex::sim::MarkReady(ready_file);

  while (!orvex::sim::g_stop) {
    AVServerMessage msg;
    memset(&msg, 0, sizeof msg);
    const ssize_t n = msgrcv(id, &msg, AVSRV_IF_BODY_SIZE, AVSRV_IF_REQUEST, MSG_NOERROR);
    if (n < 0) {
      if (errno == EINTR) continue;
      ORVEX_LOG_ERR("receive failed: %s\n", strerror(errno));
      break;
    }
    const Steering steer = ReadSteering(control);
    Record(messages, msg.body);
    if (steer.delayMs > 0) usleep(static_cast<useconds_t>(steer.delayMs) * 1000);
    if (steer.silent) continue;
    AVServerMessage reply;
    memset(&reply, 0, sizeof reply);
    reply.type = AVSRV_IF_REPLY;
    reply.body.command = kReplyDone;
    while (msgsnd(id, &reply, AVSRV_IF_BODY_SIZE, 0) != 0 && errno == EINTR && !orvex::sim::g_stop) {
    }
  }
  ResourceManagerLib_UnRegisterTask(&task);
  return 0;
}
