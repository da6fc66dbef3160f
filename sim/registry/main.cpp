// Stand-in for the camera's task and resource registry service.
//
// It owns the key-2000 lock (one semaphore, value 1) and the key-3000 queue,
// serves the nine registry commands, creates each named resource on its first
// request and answers later requests for the same name with -2 and the
// existing record. It runs until SIGTERM/SIGINT and removes every object it
// created on the way out.
//
//   registry [--ready-file PATH] [--state-file PATH]
//
// Each task belongs to the process that registered it (the last sender on
// the queue when the register request is taken: clients exchange one at a
// time under the key-2000 lock). A task whose process has ended, or whose
// process id now belongs to another process, counts as not registered: asked
// for, it is not found; registered again, it gets a fresh task number.
//
// With --state-file it keeps a readable list of the tasks and resources it
// holds in PATH, rewritten after every request, with the number of requests
// served so far (the simulated camera uses /tmp/simcam/registry.state).
#define ORVEX_MODULE "registry"
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "../common/StandIn.h"
#include "common/Log.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SocWrapLib.h"
#include "runtime/IpcModes.h"
#include "runtime/LockRecovery.h"

namespace {


// First task number handed out: far from the message types 1 and 2 that the
// registry and change-request protocols use.
constexpr uint32_t kFirstTaskNumber = 100;

// Results the service sends for its own failures.
constexpr int32_t kResultAlreadyExists = REGISTRY_ALREADY_EXISTS;
constexpr int32_t kResultFailure = REGISTRY_FAILED;
constexpr int32_t kResultNotFound = REGISTRY_NOT_FOUND;
constexpr int32_t kResultBadRequest = REGISTRY_BAD_REQUEST;

// A process, told apart from a later one with the same id by its start time.
struct Process {
  pid_t pid = 0;
  uint64_t startTime = 0;  // clock ticks after boot, field 22 of /proc/PID/stat
};

Process Identify(pid_t pid) {
  Process p;
  p.pid = pid;
  orvex::ProcessStartTime(pid, &p.startTime);
  return p;
}

// True while the process runs (one that has ended, a zombie, has not).
bool Lives(const Process& p) {
  if (p.pid <= 0) return true;  // owner unknown: never taken for dead
  uint64_t startTime = 0;
  return !orvex::ProcessGone(p.pid) && orvex::ProcessStartTime(p.pid, &startTime) && startTime == p.startTime;
}

struct Task {
  TaskRecord record;
  Process owner;
};

struct Resource {
  ResourceRecord record;
  bool complete;  // creation finished (command 4 seen)
};

class Registry {
 public:
  bool Start() {
    sem_id_ = semget(REGISTRY_SEM_KEY, 1, IPC_CREAT | IPC_EXCL | orvex::kIpcMode);
    if (sem_id_ < 0) {
      ORVEX_LOG_ERR("cannot create the registry semaphore (key %d): %s\n", REGISTRY_SEM_KEY, strerror(errno));
      return false;
    }
    if (semctl(sem_id_, 0, SETVAL, 1) < 0) return false;
    msg_id_ = msgget(REGISTRY_MSG_KEY, IPC_CREAT | IPC_EXCL | orvex::kIpcMode);
    if (msg_id_ < 0) {
      ORVEX_LOG_ERR("cannot create the registry queue (key %d): %s\n", REGISTRY_MSG_KEY, strerror(errno));
      return false;
    }
    return true;
  }

  void set_state_file(const char* path) { state_file_ = path; }

  void Serve() {
    WriteState();
    while (!orvex::sim::g_stop) {
      RegistryMessage msg{};
      const ssize_t n = msgrcv(msg_id_, &msg, sizeof msg.body, REGISTRY_REQUEST_TYPE, MSG_NOERROR);
      if (n < 0) {
        if (errno == EINTR) continue;
        ORVEX_LOG_ERR("receive failed: %s\n", strerror(errno));
        return;
      }
      ++requests_;
      sender_ = LastSender();
      Handle(msg, static_cast<size_t>(n));
      WriteState();
    }
  }

  // The process that sent the request just taken.
  pid_t LastSender() const {
    msqid_ds ds{};
    return msgctl(msg_id_, IPC_STAT, &ds) == 0 ? ds.msg_lspid : 0;
  }

  ~Registry() {
    for (auto& [name, res] : resources_) Remove(res.record);
    if (msg_id_ >= 0) msgctl(msg_id_, IPC_RMID, nullptr);
    if (sem_id_ >= 0) semctl(sem_id_, 0, IPC_RMID);
  }

 private:
  void Handle(RegistryMessage& msg, size_t size) {
    if (size < REGISTRY_NOTICE_SIZE) {
      ORVEX_LOG_ERR("short request of %zu bytes ignored\n", size);
      return;
    }
    const uint32_t command = msg.body.command;
    if (command == REGISTRY_CMD_NOTICE) {
      ORVEX_LOG_INFO("notice received\n");
      return;
    }
    // The creator holds the registry lock from the first creation phase to
    // the second; any other request after a first phase means the creator
    // gave up (its initialisation failed), so the half-made resource goes.
    if (command != REGISTRY_CMD_CREATE_DONE) DropIncomplete();

    const bool task_command = command >= REGISTRY_CMD_REGISTER_TASK && command != REGISTRY_CMD_NOTICE &&
                              command <= REGISTRY_CMD_UPDATE_TASK_STATE;
    const bool resource_command = command >= REGISTRY_CMD_CREATE && command <= REGISTRY_CMD_CREATE_DONE;
    int reply_size = REGISTRY_NOTICE_SIZE;
    if (!task_command && !resource_command) {
      ORVEX_LOG_ERR("unknown command %u\n", command);
      msg.body.result = kResultBadRequest;
    } else if (task_command && size < static_cast<size_t>(REGISTRY_TASK_SIZE)) {
      ORVEX_LOG_ERR("task command %u with %zu bytes\n", command, size);
      msg.body.result = kResultBadRequest;
    } else if (resource_command && size < static_cast<size_t>(REGISTRY_RESOURCE_SIZE)) {
      ORVEX_LOG_ERR("resource command %u with %zu bytes\n", command, size);
      msg.body.result = kResultBadRequest;
    } else if (task_command) {
      msg.body.payload.task.name[sizeof msg.body.payload.task.name - 1] = '\0';
      msg.body.result = HandleTask(command, msg.body.payload.task);
      reply_size = REGISTRY_TASK_SIZE;
    } else {
      msg.body.payload.resource.name[sizeof msg.body.payload.resource.name - 1] = '\0';
      msg.body.result = HandleResource(command, msg.body.payload.resource);
      reply_size = REGISTRY_RESOURCE_SIZE;
    }
    Reply(msg, reply_size);
  }

  void Reply(RegistryMessage& msg, int size) {
    if (msg.body.replyType == 0) return;  // the sender wants no reply
    msg.type = static_cast<long>(msg.body.replyType);
    while (msgsnd(msg_id_, &msg, static_cast<size_t>(size), 0) < 0) {
      if (errno != EINTR || orvex::sim::g_stop) {
        ORVEX_LOG_ERR("reply failed: %s\n", strerror(errno));
        return;
      }
    }
  }

  int32_t HandleTask(uint32_t command, TaskRecord& task) {
    const std::string name(task.name);
    auto it = tasks_.find(name);
    if (it != tasks_.end() && !Lives(it->second.owner)) {
      ORVEX_LOG_INFO("[%s] task %u: process %d has ended, task dropped\n", name.c_str(), it->second.record.taskNumber,
                     static_cast<int>(it->second.owner.pid));
      tasks_.erase(it);
      it = tasks_.end();
    }
    switch (command) {
      case REGISTRY_CMD_REGISTER_TASK:
        if (it != tasks_.end()) {
          task = it->second.record;
          return kResultAlreadyExists;
        }
        task.taskNumber = next_task_number_++;
        task.state = 0;
        tasks_[name] = Task{task, Identify(sender_)};
        return 0;
      case REGISTRY_CMD_UNREGISTER_TASK:
        if (it == tasks_.end()) return kResultNotFound;
        task = it->second.record;
        tasks_.erase(it);
        return 0;
      case REGISTRY_CMD_GET_TASK:
        if (it == tasks_.end()) return kResultNotFound;
        task = it->second.record;
        return 0;
      case REGISTRY_CMD_UPDATE_TASK_STATE: {
        if (it == tasks_.end()) return kResultNotFound;
        const uint32_t state = task.state;
        it->second.record.state = state;
        task = it->second.record;
        return 0;
      }
      default:
        return kResultBadRequest;
    }
  }

  int32_t HandleResource(uint32_t command, ResourceRecord& record) {
    const std::string name(record.name);
    auto it = resources_.find(name);
    switch (command) {
      case REGISTRY_CMD_CREATE:
        if (it != resources_.end()) {
          record = it->second.record;
          return kResultAlreadyExists;
        }
        if (!Make(record)) return kResultFailure;
        resources_[name] = Resource{record, false};
        return 0;
      case REGISTRY_CMD_CREATE_DONE:
        if (it == resources_.end()) return kResultNotFound;
        it->second.complete = true;
        record = it->second.record;
        return 0;
      case REGISTRY_CMD_GET:
        if (it == resources_.end() || !it->second.complete) return kResultNotFound;
        record = it->second.record;
        return 0;
      case REGISTRY_CMD_DESTROY:
        if (it == resources_.end()) return kResultNotFound;
        Remove(it->second.record);
        record = it->second.record;
        resources_.erase(it);
        return 0;
      default:
        return kResultBadRequest;
    }
  }

  // Creates the System V object or window that a record asks for and stores
  // its identifier in the record.
  static bool Make(ResourceRecord& record) {
    record.localAddress = 0;  // meaningful only inside each client
    memset(record.unused, 0, sizeof record.unused);
    int id = -1;
    switch (record.kind) {
      case RESOURCE_SHM:
        if (record.size == 0) return false;
        id = shmget(IPC_PRIVATE, record.size, IPC_CREAT | orvex::kIpcMode);
        break;
      case RESOURCE_SEM:
        if (record.size == 0) return false;
        id = semget(IPC_PRIVATE, static_cast<int>(record.size), IPC_CREAT | orvex::kIpcMode);
        break;
      case RESOURCE_MSG:
        id = msgget(IPC_PRIVATE, IPC_CREAT | orvex::kIpcMode);
        break;
      case RESOURCE_PHYS_MEM: {
        const uint32_t phys = SocWrapLib_CreateMMAP_Revert(record.size, 0);
        if (phys == 0) return false;
        record.identifier = phys;
        return true;
      }
      default:
        ORVEX_LOG_ERR("[%s] unknown resource kind %u\n", record.name, record.kind);
        return false;
    }
    if (id < 0) {
      ORVEX_LOG_ERR("[%s] creation failed: %s\n", record.name, strerror(errno));
      return false;
    }
    record.identifier = static_cast<uint32_t>(id);
    return true;
  }

  static void Remove(const ResourceRecord& record) {
    const int id = static_cast<int>(record.identifier);
    switch (record.kind) {
      case RESOURCE_SHM:
        shmctl(id, IPC_RMID, nullptr);
        break;
      case RESOURCE_SEM:
        semctl(id, 0, IPC_RMID);
        break;
      case RESOURCE_MSG:
        msgctl(id, IPC_RMID, nullptr);
        break;
      default:
        break;  // windows live until the camera (the sandbox) goes away
    }
  }

  void DropIncomplete() {
    for (auto it = resources_.begin(); it != resources_.end();) {
      if (!it->second.complete) {
        ORVEX_LOG_INFO("[%s] creation abandoned, removed\n", it->first.c_str());
        Remove(it->second.record);
        it = resources_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void WriteState() const {
    if (state_file_ == nullptr) return;
    const std::string tmp = std::string(state_file_) + ".new";
    FILE* f = fopen(tmp.c_str(), "w");
    if (f == nullptr) return;
    fprintf(f, "requests: %llu\n", requests_);
    fprintf(f, "tasks:\n");
    for (const auto& [name, task] : tasks_) {
      const TaskRecord& t = task.record;
      fprintf(f, "  %-32s number=%u state=%u version=%s pid=%d%s\n", name.c_str(), t.taskNumber, t.state, t.version,
              static_cast<int>(task.owner.pid), Lives(task.owner) ? "" : " (ended)");
    }
    fprintf(f, "resources:\n");
    static const char* const kKinds[] = {"?", "shm", "sem", "msg", "phys"};
    for (const auto& [name, res] : resources_) {
      const ResourceRecord& r = res.record;
      fprintf(f, "  %-32s kind=%s size=%u id=%u%s", name.c_str(), r.kind <= 4 ? kKinds[r.kind] : "?", r.size,
              r.identifier, res.complete ? "" : " (creating)");
      if (r.kind == RESOURCE_SEM) {
        fprintf(f, " values=");
        for (uint32_t i = 0; i < r.size && i < 16; ++i)
          fprintf(f, "%s%d", i ? "," : "", semctl(static_cast<int>(r.identifier), static_cast<int>(i), GETVAL));
      }
      fprintf(f, "\n");
    }
    fclose(f);
    rename(tmp.c_str(), state_file_);
  }

  const char* state_file_ = nullptr;
  int sem_id_ = -1;
  int msg_id_ = -1;
  uint32_t next_task_number_ = kFirstTaskNumber;
  unsigned long long requests_ = 0;
  pid_t sender_ = 0;
  std::map<std::string, Task> tasks_;
  std::map<std::string, Resource> resources_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* ready_file = nullptr;
  const char* state_file = nullptr;
  if (!orvex::sim::ParsePathOptions(argc, argv, {{"--ready-file", &ready_file}, {"--state-file", &state_file}})) {
    fprintf(stderr, "usage: registry [--ready-file PATH] [--state-file PATH]\n");
    return 2;
  }
  orvex::sim::InstallStopHandlers();

  Registry registry;
  registry.set_state_file(state_file);
  if (!registry.Start()) return 1;
  orvex::sim::MarkReady(ready_file);
  registry.Serve();
  return 0;
}
