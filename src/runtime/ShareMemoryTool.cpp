// Wraps System V shared memory: create or open a segment by key, attach, detach and remove it,
// with -1 on failure.
#define ORVEX_MODULE "ShareMemoryTool"
#include "orvex/ShareMemoryTool.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "common/Log.h"
#include "runtime/IpcModes.h"

extern "C" int OpenShm(key_t key, int size) {
  const int id = shmget(key, static_cast<size_t>(size), 0);
  if (id < 0) {
    ORVEX_LOG_ERR("OpenShm Error!!!\n");
    return -1;
  }
  return id;
}

extern "C" int CreateShm(key_t key, int size) {
  // IPC_EXCL makes a second creation of the same key fail.
  const int id = shmget(key, static_cast<size_t>(size), IPC_CREAT | IPC_EXCL | orvex::kIpcMode);
  if (id < 0) {
    ORVEX_LOG_ERR("CreateShm Error!!!\n\n");
    return -1;
  }
  return id;
}

extern "C" void* AttachShm(int id) { return shmat(id, nullptr, 0); }

extern "C" int DetachShm(const void* address) { return shmdt(address); }

// The segment goes away once the last process detaches.
extern "C" int RemoveShm(int id) { return shmctl(id, IPC_RMID, nullptr); }
