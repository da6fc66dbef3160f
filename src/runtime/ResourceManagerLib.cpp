#define ORVEX_MODULE "ResourceManagerLib"
#include "orvex/ResourceManagerLib.h"

#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/Log.h"
#include "orvex/MessageQueue.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShareMemoryTool.h"
#include "orvex/SocWrapLib.h"
#include "runtime/LockRecovery.h"

namespace {

// Registry ids of this process, opened lazily and kept for its whole life.
std::mutex g_init_mutex;
int g_sem_id = -1;
int g_msg_id = -1;

// Pause between the rounds of a wait for a task with a time-out.
constexpr useconds_t kWaitRoundPauseMicros = 10000;

// Local addresses of attached segments and mapped windows. A 64-bit address
// does not fit the record's 32-bit field, so the field holds a 1-based index
// into this table there; on a 32-bit camera it holds the address itself.
std::mutex g_local_mutex;
std::vector<void*> g_local_addresses;

uint32_t StoreLocalAddress(void* address) {
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
  } else {
    std::lock_guard<std::mutex> lock(g_local_mutex);
    g_local_addresses.push_back(address);
    return static_cast<uint32_t>(g_local_addresses.size());
  }
}

void RunIpcs() {
  // Lists the IPC objects on the console to help diagnose a broken registry.
  if (system("ipcs") == -1) ORVEX_LOG_ERR("ipcs could not be run\n");
}

// Holds the key-2000 registry lock for one request/reply pair (or, during a
// creation, for both of its phases). The wait has no limit while the holder
// lives; a holder that died inside its exchange is recovered.
class RegistryLock {
 public:
  RegistryLock() { taken_ = orvex::TakeLock(g_sem_id, 0, 0, "registry (key 2000)") == 0; }
  ~RegistryLock() {
    if (taken_) orvex::GiveLock(g_sem_id, 0);
  }
  bool taken() const { return taken_; }

 private:
  bool taken_;
};

// Every reply on the key-3000 queue carries type 1, whoever it is for. One
// that a client died before reading stays there and would be read by the
// next client as its own answer; the helpers below keep such replies apart.

bool IsTaskCommand(uint32_t command) {
  return command >= REGISTRY_CMD_REGISTER_TASK && command <= REGISTRY_CMD_UPDATE_TASK_STATE &&
         command != REGISTRY_CMD_NOTICE;
}

// The name a request or reply is about: the task's for task commands, the
// resource's for resource commands.
const char* SubjectName(const RegistryMessageBody& body) {
  return IsTaskCommand(body.command) ? body.payload.task.name : body.payload.resource.name;
}

// True when `reply` answers `request`: the service repeats the command and
// the record it was sent. A reply shorter than the request (a service that
// answers some failures with the header alone) is judged by its command.
bool Answers(const RegistryMessageBody& request, const RegistryMessageBody& reply, int received, int size) {
  if (received < REGISTRY_NOTICE_SIZE || reply.command != request.command) return false;
  if (received < size) return true;
  const char* want = SubjectName(request);
  const char* got = SubjectName(reply);
  // The service may terminate a name that filled its whole field.
  return strncmp(want, got, sizeof request.payload.task.name - 1) == 0;
}

// Removes every reply already waiting. Called with the registry lock held, so
// none of them can be for a request still in progress: each was left by a
// client that died (or gave up) before reading it.
void DrainStaleReplies(const char* func) {
  RegistryMessage stale{};
  for (;;) {
    const int n = ReceiveMSGBuffer(g_msg_id, REGISTRY_REPLY_TYPE, &stale, static_cast<int>(sizeof stale.body),
                                   IPC_NOWAIT | MSG_NOERROR);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // ENOMSG: none left (other errors show at the exchange itself)
    }
    ORVEX_LOG_ERR_AT(func, "Stale Registry Reply Dropped (command %u, %d bytes)\n", stale.body.command, n);
  }
}

// Sends the request in `msg` and reads its reply into it. Returns the bytes
// received (at most `size`), or -1 after the diagnostic line and "ipcs".
int Exchange(RegistryMessage& msg, uint32_t command, int size, const char* func, const char* name) {
  msg.type = REGISTRY_REQUEST_TYPE;
  msg.body.command = command;
  msg.body.replyType = REGISTRY_REPLY_TYPE;
  msg.body.result = 0;
  DrainStaleReplies(func);
  int ret;
  do {
    ret = TransmitMSGBuffer(g_msg_id, &msg, size, 0);
  } while (ret != 0 && errno == EINTR);
  if (ret != 0) {
    const int err = errno;
    ORVEX_LOG_INFO_AT(func, "[%s]Result=%d errorno = %d %s\n", name, ret, err, strerror(err));
    RunIpcs();
    return -1;
  }
  // The reply is read into a buffer that holds any reply, so that a longer
  // one left for another request cannot fail the receive; replies that do not
  // answer this request are dropped. A signal must not abandon our own reply
  // in the queue, where the next client would find it.
  for (;;) {
    RegistryMessage reply{};
    ret = ReceiveMSGBuffer(g_msg_id, REGISTRY_REPLY_TYPE, &reply, static_cast<int>(sizeof reply.body), MSG_NOERROR);
    if (ret < 0 && errno == EINTR) continue;
    if (ret < 1) {
      const int err = errno;
      ORVEX_LOG_INFO_AT(func, "[%s]Result=%d errorno = %d %s\n", name, ret, err, strerror(err));
      RunIpcs();
      return -1;
    }
    if (Answers(msg.body, reply.body, ret, size)) {
      msg = reply;
      return ret < size ? ret : size;
    }
    ORVEX_LOG_ERR_AT(func, "[%s]Reply For Another Request Dropped (command %u, %d bytes)\n", name, reply.body.command,
                     ret);
  }
}

RegistryMessage TaskMessage(const TaskRecord* task) {
  RegistryMessage msg{};
  msg.body.payload.task = *task;
  return msg;
}

RegistryMessage ResourceMessage(const ResourceRecord* resource) {
  RegistryMessage msg{};
  msg.body.payload.resource = *resource;
  return msg;
}

// Attaches a segment or maps a window named by a reply's record.
int AttachLocal(ResourceRecord* resource) {
  if (resource->kind == RESOURCE_SHM) {
    void* address = AttachShm(static_cast<int>(resource->identifier));
    if (address == reinterpret_cast<void*>(-1)) return -1;
    resource->localAddress = StoreLocalAddress(address);
  } else if (resource->kind == RESOURCE_PHYS_MEM) {
    if (GetMmapShm(resource) != 0) return -1;
  }
  return 0;
}

// A whole task command: lock, exchange, and the reply copied into `msg`.
// Returns the bytes received or -1.
int TaskTransaction(RegistryMessage& msg, uint32_t command, const char* func, const char* name) {
  if (ResourceManagerLib_Initial() != 0) return -1;
  RegistryLock lock;
  if (!lock.taken()) return -1;
  return Exchange(msg, command, REGISTRY_TASK_SIZE, func, name);
}

}  // namespace

extern "C" int ResourceManagerLib_Initial(void) {
  std::lock_guard<std::mutex> lock(g_init_mutex);
  if (g_sem_id < 0) {
    g_sem_id = OpenSem(REGISTRY_SEM_KEY, 1);
    if (g_sem_id < 0) {
      ORVEX_LOG_ERR("[ResourceManagerLib_Initial] Get Semaphore ID Fail...\n\n");
      return -1;
    }
  }
  if (g_msg_id < 0) {
    g_msg_id = OpenMSG(REGISTRY_MSG_KEY);
    if (g_msg_id < 0) {
      ORVEX_LOG_ERR("[ResourceManagerLib_Initial] Get MessageQueue ID Fail...\n\n");
      return -1;
    }
  }
  return 0;
}

extern "C" int ResourceManagerLib_RegisterTask(TaskRecord* task) {
  if (task == nullptr) return -1;
  RegistryMessage msg = TaskMessage(task);
  if (TaskTransaction(msg, REGISTRY_CMD_REGISTER_TASK, __func__, task->name) < 0) return -1;
  *task = msg.body.payload.task;
  return msg.body.result;
}

extern "C" int ResourceManagerLib_UnRegisterTask(TaskRecord* task) {
  if (task == nullptr) return -1;
  RegistryMessage msg = TaskMessage(task);
  const int received = TaskTransaction(msg, REGISTRY_CMD_UNREGISTER_TASK, __func__, task->name);
  if (received < 0) return -1;
  if (msg.body.result != 0) return msg.body.result;
  *task = msg.body.payload.task;
  return received;
}

extern "C" int ResourceManagerLib_GetTaskInfo(const char* label, TaskRecord* task) {
  if (task == nullptr) return -1;
  RegistryMessage msg = TaskMessage(task);
  if (TaskTransaction(msg, REGISTRY_CMD_GET_TASK, __func__, label != nullptr ? label : task->name) < 0) return -1;
  if (msg.body.result == 0) *task = msg.body.payload.task;
  return msg.body.result;
}

extern "C" int ResourceManagerLib_UpdateTaskState(TaskRecord* task, uint32_t state) {
  if (task == nullptr) return -1;
  RegistryMessage msg = TaskMessage(task);
  msg.body.payload.task.state = state;
  const int received = TaskTransaction(msg, REGISTRY_CMD_UPDATE_TASK_STATE, __func__, task->name);
  if (received < 0) return -1;
  if (msg.body.result != 0) return msg.body.result;
  *task = msg.body.payload.task;
  return received;
}

extern "C" int ResourceManagerLib_Create(TaskRecord* owner, ResourceRecord* resource, ResourceCreateCallback callback,
                                         void* argument) {
  (void)owner;  // identifies the caller; only the resource record travels
  if (resource == nullptr) return -1;
  if (ResourceManagerLib_Initial() != 0) return -1;
  RegistryLock lock;
  if (!lock.taken()) return -1;

  RegistryMessage msg = ResourceMessage(resource);
  if (Exchange(msg, REGISTRY_CMD_CREATE, REGISTRY_RESOURCE_SIZE, __func__, resource->name) < 0) return -1;
  const int result = msg.body.result;
  if (result != 0 && result != REGISTRY_ALREADY_EXISTS) return result;

  ResourceRecord created = msg.body.payload.resource;
  if (AttachLocal(&created) != 0) return -1;
  if (result == REGISTRY_ALREADY_EXISTS) {
    *resource = created;
    return REGISTRY_ALREADY_EXISTS;
  }
  if (callback != nullptr) {
    const int cb = callback(&created, argument);
    if (cb < 0) return cb;
  }
  msg = ResourceMessage(&created);
  const int received = Exchange(msg, REGISTRY_CMD_CREATE_DONE, REGISTRY_RESOURCE_SIZE, __func__, created.name);
  if (received < 0) return -1;
  if (msg.body.result != 0) return msg.body.result;
  *resource = created;
  return received;
}

extern "C" int ResourceManagerLib_Get(TaskRecord* owner, ResourceRecord* resource) {
  (void)owner;
  if (resource == nullptr) return -1;
  if (ResourceManagerLib_Initial() != 0) {
    ORVEX_LOG_ERR("ResourceManagerLib_Initial Error\n");
    return -1;
  }
  // The lock stays held until the segment is attached, so that a destroy
  // from another process cannot slip between the reply and the attach.
  RegistryLock lock;
  if (!lock.taken()) return -1;
  RegistryMessage msg = ResourceMessage(resource);
  const int received = Exchange(msg, REGISTRY_CMD_GET, REGISTRY_RESOURCE_SIZE, __func__, resource->name);
  if (received < 0) return -1;
  if (msg.body.result != 0) {
    ORVEX_LOG_ERR("[%s]Reply Error Result=%d\n", resource->name, msg.body.result);
    return msg.body.result;
  }
  ResourceRecord found = msg.body.payload.resource;
  if (AttachLocal(&found) != 0) {
    ORVEX_LOG_ERR("[%s] Get Buffer Error\n", resource->name);
    return -1;
  }
  *resource = found;
  return received;
}

namespace orvex {

int RegistryLookUpQuietly(ResourceRecord* resource) {
  if (resource == nullptr || ResourceManagerLib_Initial() != 0) return -1;
  RegistryLock lock;
  if (!lock.taken()) return -1;
  RegistryMessage msg = ResourceMessage(resource);
  const int received = Exchange(msg, REGISTRY_CMD_GET, REGISTRY_RESOURCE_SIZE, __func__, resource->name);
  if (received < 0) return -1;
  if (msg.body.result != 0) return msg.body.result;
  *resource = msg.body.payload.resource;
  resource->localAddress = 0;
  return 0;
}

}  // namespace orvex

extern "C" int ResourceManagerLib_Destroy(TaskRecord* owner, ResourceRecord* resource) {
  (void)owner;
  if (resource == nullptr) return -1;
  if (ResourceManagerLib_Initial() != 0) return -1;
  RegistryLock lock;
  if (!lock.taken()) return -1;
  RegistryMessage msg = ResourceMessage(resource);
  const int received = Exchange(msg, REGISTRY_CMD_DESTROY, REGISTRY_RESOURCE_SIZE, __func__, resource->name);
  if (received < 0) return -1;
  return msg.body.result != 0 ? msg.body.result : received;
}

extern "C" int ResourceManagerLib_WaitTaskReady(const char* taskName, uint32_t timeoutSeconds) {
  if (taskName == nullptr) return 0;
  const uint32_t start = GetTicksSinceBoot() / GetTicksPerSec();
  if (ResourceManagerLib_Initial() != 0) return 0;
  for (;;) {
    TaskRecord task{};
    strncpy(task.name, taskName, sizeof task.name - 1);
    if (ResourceManagerLib_GetTaskInfo(taskName, &task) == 0 && task.state == TASK_STATE_READY) {
      ORVEX_LOG_INFO("Task %s Ready\n", taskName);
      return 1;
    }
    if (timeoutSeconds == 0) {
      usleep(100000);
      continue;
    }
    const uint32_t now = GetTicksSinceBoot() / GetTicksPerSec();
    const uint32_t elapsed = now >= start ? now - start : now - start - 1;
    if (elapsed > timeoutSeconds) {
      ORVEX_LOG_INFO("Get %s Ready State Timeout\n", taskName);
      return 2;
    }
    // A short pause between rounds: without it the wait would keep the
    // registry (and its lock) busy for the whole time-out.
    usleep(kWaitRoundPauseMicros);
  }
}

extern "C" int ResourceManagerLib_PostNotice(void) {
  int msg_id;
  {
    std::lock_guard<std::mutex> lock(g_init_mutex);
    if (g_msg_id < 0) g_msg_id = OpenMSG(REGISTRY_MSG_KEY);
    msg_id = g_msg_id;
  }
  if (msg_id < 0) return -1;
  RegistryMessage msg{};
  msg.type = REGISTRY_REQUEST_TYPE;
  msg.body.command = REGISTRY_CMD_NOTICE;
  msg.body.replyType = 0;
  return TransmitMSGBuffer(msg_id, &msg, REGISTRY_NOTICE_SIZE, 0) == 0 ? 0 : -1;
}

extern "C" int GetMmapShm(ResourceRecord* resource) {
  if (resource == nullptr) return -1;
  ORVEX_LOG_INFO("Name:[%s] PhyAddr: 0x%08X VirtAddr: 0x%08X %08X\n", resource->name, resource->identifier, 0u,
                 resource->size);
  void* address = SocWrapLib_GetMMAP_P2V(resource->identifier, resource->size);
  if (address == nullptr) {
    ORVEX_LOG_ERR("GetMemory Fail....\n");
    return -1;
  }
  resource->localAddress = StoreLocalAddress(address);
  ORVEX_LOG_INFO("PhyAddr: 0x%08X VirtAddr: 0x%08X\n", resource->identifier,
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
  return 0;
}

extern "C" void* ResourceManagerLib_LocalAddress(const ResourceRecord* resource) {
  if (resource == nullptr || resource->localAddress == 0) return nullptr;
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(resource->localAddress));
  } else {
    std::lock_guard<std::mutex> lock(g_local_mutex);
    const size_t index = resource->localAddress - 1;
    return index < g_local_addresses.size() ? g_local_addresses[index] : nullptr;
  }
}
