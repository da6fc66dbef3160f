// IFAVServer: the client side of the AV server's message queue.
#define ORVEX_MODULE "IFAVServer"
#include "orvex/IFAVServer.h"

#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "orvex/ResourceManagerLib.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr long kPollNs = 10L * 1000 * 1000;

struct AvServerLink {
  bool ready = false;
  int queue = -1;
  int semaphore = -1;
};

AvServerLink g_link;

long ElapsedMs(const timespec& since) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

void Pause() {
  timespec pause{0, kPollNs};
  nanosleep(&pause, nullptr);
}

// Removes every reply (type 2) waiting on the queue; returns how many.
int DrainLateReplies() {
  AVServerMessage stale;
  int removed = 0;
  for (;;) {
    if (msgrcv(g_link.queue, &stale, AVSRV_IF_BODY_SIZE, AVSRV_IF_REPLY, IPC_NOWAIT | MSG_NOERROR) >= 0) {
      ++removed;
    } else if (errno != EINTR) {
      return removed;
    }
  }
}

}  // namespace

extern "C" {

int AVSRV_IF_initResource(void) {
  if (g_link.ready) return 0;
  ResourceRecord queue = orvex::MakeResourceRecord(RESOURCE_MSG, AVSRV_IF_QUEUE_NAME);
  if (ResourceManagerLib_Get(nullptr, &queue) < 0) return -1;
  ORVEX_LOG_INFO("QueueID=%d\n", static_cast<int>(queue.identifier));
  ResourceRecord sem = orvex::MakeResourceRecord(RESOURCE_SEM, AVSRV_IF_SEM_NAME);
  if (ResourceManagerLib_Get(nullptr, &sem) < 0) return -1;
  g_link.queue = static_cast<int>(queue.identifier);
  g_link.semaphore = static_cast<int>(sem.identifier);
  g_link.ready = true;
  return 0;
}

int AVSRV_IF_postMsg(AVServerMessage* msg) {
  if (msg == nullptr || AVSRV_IF_initResource() != 0) return -1;
  const int pid = static_cast<int>(getpid());
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Replies left on the queue answer earlier posts whose wait ran out: taken
  // as the answer to this one, they would report an outcome the AV server
  // never gave for it.
  const int late = DrainLateReplies();
  if (late > 0) ORVEX_LOG_ERR(" PID[%d] %d late repl%s dropped\n", pid, late, late == 1 ? "y" : "ies");
  msg->type = AVSRV_IF_REQUEST;
  // The send and the wait share one limit: a full queue of a dead AV server
  // must not block the caller either.
  while (msgsnd(g_link.queue, msg, AVSRV_IF_BODY_SIZE, IPC_NOWAIT) != 0) {
    const int err = errno;
    if ((err == EAGAIN || err == EINTR) && ElapsedMs(start) < AVSRV_IF_REPLY_TIMEOUT_MS) {
      Pause();
      continue;
    }
    ORVEX_LOG_ERR(" PID[%d] msgsnd(%d) failed: %s\n", pid, g_link.queue, strerror(err));
    if (err == EIDRM || err == EINVAL) g_link.ready = false;  // looked up again next time
    return -1;
  }
  for (;;) {
    const ssize_t n = msgrcv(g_link.queue, msg, AVSRV_IF_BODY_SIZE, AVSRV_IF_REPLY, IPC_NOWAIT);
    if (n >= 0) return static_cast<int>(n);
    const int err = errno;
    if (err != ENOMSG && err != EINTR) {
      ORVEX_LOG_ERR(" PID[%d] msgrcv(%d) failed: %s\n", pid, g_link.queue, strerror(err));
      if (err == EIDRM || err == EINVAL) g_link.ready = false;
      return -1;
    }
    if (ElapsedMs(start) >= AVSRV_IF_REPLY_TIMEOUT_MS) {
      ORVEX_LOG_ERR(" PID[%d] no reply on queue %d within %d ms\n", pid, g_link.queue, AVSRV_IF_REPLY_TIMEOUT_MS);
      return -1;
    }
    Pause();
  }
}

int AVSRV_IF_RetMsg(AVServerMessage* msg) {
  if (msg == nullptr || AVSRV_IF_initResource() != 0) return -1;
  msg->type = AVSRV_IF_REPLY;
  if (msgsnd(g_link.queue, msg, AVSRV_IF_BODY_SIZE, IPC_NOWAIT) != 0) {
    ORVEX_LOG_ERR(" PID[%d] msgsnd(%d) failed: (%s)\n", static_cast<int>(getpid()), g_link.queue, strerror(errno));
    return -1;
  }
  return 0;
}

int AVSRV_IF_ConfigChanged(AVServerMessage* msg) {
  if (msg == nullptr) {
    ORVEX_LOG_ERR(" PID[%d]\n", static_cast<int>(getpid()));
    return -1;
  }
  msg->type = AVSRV_IF_REQUEST;
  msg->body.command = AVSRV_IF_CMD_CONFIG_CHANGED;
  return AVSRV_IF_postMsg(msg);
}

}  // extern "C"
