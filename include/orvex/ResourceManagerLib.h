/* Client of the camera's task and resource registry. Every process announces
 * itself as a task and obtains its named shared objects by name. */
#ifndef ORVEX_RESOURCEMANAGERLIB_H
#define ORVEX_RESOURCEMANAGERLIB_H
#include <stddef.h>
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define REGISTRY_SEM_KEY 2000
#define REGISTRY_MSG_KEY 3000
#define REGISTRY_REQUEST_TYPE 2
#define REGISTRY_REPLY_TYPE 1

enum RegistryCommand {
  REGISTRY_CMD_CREATE = 1,
  REGISTRY_CMD_GET = 2,
  REGISTRY_CMD_DESTROY = 3,
  REGISTRY_CMD_CREATE_DONE = 4,
  REGISTRY_CMD_REGISTER_TASK = 5,
  REGISTRY_CMD_UNREGISTER_TASK = 6,
  REGISTRY_CMD_GET_TASK = 7,
  REGISTRY_CMD_NOTICE = 8,
  REGISTRY_CMD_UPDATE_TASK_STATE = 9
};

enum ResourceKind {
  RESOURCE_SHM = 1,
  RESOURCE_SEM = 2,
  RESOURCE_MSG = 3,
  RESOURCE_PHYS_MEM = 4
};

/* Results of registry operations. The service answers 0, -2 or an error of
 * its own (handed to the caller unchanged); the client library returns -1
 * for its own failures (registry not reachable, send or receive failed). */
enum RegistryResult {
  REGISTRY_OK = 0,
  /* The client's own failure; the camera's registry also answers it when it
   * cannot create a resource. */
  REGISTRY_FAILED = -1,
  /* The resource exists already, or the task is registered already: every
   * caller counts this as success. */
  REGISTRY_ALREADY_EXISTS = -2,
  /* The camera's registry: no such task or resource (a task whose process
   * has ended counts as not registered). */
  REGISTRY_NOT_FOUND = -3,
  /* The camera's registry: a request too short for its command, or an
   * unknown command. */
  REGISTRY_BAD_REQUEST = -4
};

#define TASK_STATE_READY 1u

/* What a task tells the registry about itself (216 bytes). */
typedef struct TaskRecord {
  char name[64];
  char version[16];
  char description[128];
  uint32_t taskNumber; /* assigned by the registry; the task's private reply message type */
  uint32_t state;      /* 1 = ready */
} TaskRecord;

/* A named shared object (88 bytes). */
typedef struct ResourceRecord {
  uint32_t kind;
  char name[64];
  uint32_t size;       /* bytes (kinds 1, 4) or number of semaphores (kind 2) */
  uint32_t identifier; /* System V id (kinds 1-3) or physical address (kind 4) */
  uint8_t unused[8];
  /* Where the segment is attached or the window mapped in this process. On a
   * 32-bit camera this is the address itself; on a 64-bit host it is a handle
   * of this process: use ResourceManagerLib_LocalAddress to get the address. */
  uint32_t localAddress;
} ResourceRecord;

/* Registry message body (after the `long` type word). */
typedef struct RegistryMessageBody {
  uint32_t command;
  uint32_t replyType;
  int32_t result;
  union {
    TaskRecord task;
    ResourceRecord resource;
  } payload;
} RegistryMessageBody;

typedef struct RegistryMessage {
  long type;
  RegistryMessageBody body;
} RegistryMessage;

#define REGISTRY_NOTICE_SIZE 12
#define REGISTRY_RESOURCE_SIZE (12 + (int)sizeof(ResourceRecord))
#define REGISTRY_TASK_SIZE (12 + (int)sizeof(TaskRecord))

typedef int (*ResourceCreateCallback)(ResourceRecord* resource, void* argument);

int ResourceManagerLib_Initial(void);
int ResourceManagerLib_RegisterTask(TaskRecord* task);
int ResourceManagerLib_UnRegisterTask(TaskRecord* task);
int ResourceManagerLib_GetTaskInfo(const char* label, TaskRecord* task);
int ResourceManagerLib_UpdateTaskState(TaskRecord* task, uint32_t state);
int ResourceManagerLib_Create(TaskRecord* owner, ResourceRecord* resource, ResourceCreateCallback callback,
                              void* argument);
int ResourceManagerLib_Get(TaskRecord* owner, ResourceRecord* resource);
int ResourceManagerLib_Destroy(TaskRecord* owner, ResourceRecord* resource);
int ResourceManagerLib_WaitTaskReady(const char* taskName, uint32_t timeoutSeconds);
int ResourceManagerLib_PostNotice(void);
int GetMmapShm(ResourceRecord* resource);

/* The address at which `resource` is attached or mapped in this process, or null. */
void* ResourceManagerLib_LocalAddress(const ResourceRecord* resource);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(TaskRecord) == 216);
static_assert(offsetof(TaskRecord, version) == 64);
static_assert(offsetof(TaskRecord, description) == 80);
static_assert(offsetof(TaskRecord, taskNumber) == 208);
static_assert(offsetof(TaskRecord, state) == 212);
static_assert(sizeof(ResourceRecord) == 88);
static_assert(offsetof(ResourceRecord, name) == 4);
static_assert(offsetof(ResourceRecord, size) == 68);
static_assert(offsetof(ResourceRecord, identifier) == 72);
static_assert(offsetof(ResourceRecord, unused) == 76);
static_assert(offsetof(ResourceRecord, localAddress) == 84);
static_assert(offsetof(RegistryMessageBody, command) == 0);
static_assert(offsetof(RegistryMessageBody, replyType) == 4);
static_assert(offsetof(RegistryMessageBody, result) == 8);
static_assert(offsetof(RegistryMessageBody, payload) == 12);
static_assert(sizeof(RegistryMessageBody) == 228);
static_assert(REGISTRY_TASK_SIZE == 228);
static_assert(REGISTRY_RESOURCE_SIZE == 100);
static_assert(REGISTRY_NOTICE_SIZE == 12);
static_assert(offsetof(RegistryMessage, body) == sizeof(long));
#endif
ORVEX_API_END
#endif
