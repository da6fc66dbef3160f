// Thin C wrappers over System V message queues, each taking or returning the queue id: open an
// existing queue or create one by key, send, receive and remove it. Open, create and send log
// their failures.
#define ORVEX_MODULE "MessageQueue"
#include "orvex/MessageQueue.h"

#include <sys/ipc.h>
#include <sys/msg.h>

#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "runtime/IpcModes.h"

extern "C" int OpenMSG(key_t key) {
  // Flags 0 only opens a queue that already exists; a missing key fails here.
  const int id = msgget(key, 0);
  if (id < 0) {
    ORVEX_LOG_ERR("Warning : Open Message Error!!!\n");
    return -1;
  }
  return id;
}

extern "C" int CreateMSG(key_t key) {
  const int id = msgget(key, IPC_CREAT | orvex::kIpcMode);
  if (id < 0) {
    ORVEX_LOG_ERR("Warning : Create Message Error!!!\n");
    return -1;
  }
  return id;
}

extern "C" int TransmitMSGBuffer(int id, void* buffer, int size, int flags) {
  const int ret = msgsnd(id, buffer, static_cast<size_t>(size), flags);
  if (ret != 0) {
    // errno is saved and restored around the log line so that callers' EINTR retries still see
    // msgsnd's error.
    const int err = errno;
    ORVEX_LOG_ERR("Warning : ret=%d errno=%d %s\n", ret, err, strerror(err));
    errno = err;
    return ret;
  }
  return 0;
}

// Returns msgrcv's count of text bytes after the type, or -1.
extern "C" int ReceiveMSGBuffer(int id, long type, void* buffer, int size, int flags) {
  return static_cast<int>(msgrcv(id, buffer, static_cast<size_t>(size), type, flags));
}

extern "C" int RemoveMSG(int id) { return msgctl(id, IPC_RMID, nullptr); }
