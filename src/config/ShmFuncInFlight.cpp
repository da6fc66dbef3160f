// The change request in flight: a small shared record, beside the
// configuration segments, that says a request was delivered to ControlCenter
// and may not have been served yet.
//
// ControlCenter applies every marked item when it serves a request, whoever
// marked it. A request whose sender gave the lock back before ControlCenter
// served it (a NoWait hand-over, or a holder ended by a signal or killed
// after sending) would otherwise apply the marks of the next holder's batch.
// With this record the next taker of the lock first waits until that request
// is served (ControlCenter clears every mark when it serves one), and the
// repairs of an abandoned or dead holder leave the marks of a delivered
// request to ControlCenter instead of clearing them.
#define ORVEX_MODULE "ShmFunc"
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstddef>
#include <ctime>

#include "common/Log.h"
#include "config/ShmFuncState.h"
#include "runtime/IpcModes.h"

namespace orvex::shmfunc {

static_assert(sizeof(RequestInFlight) == 32);
static_assert(offsetof(RequestInFlight, magic) == 0);
static_assert(offsetof(RequestInFlight, state) == 4);
static_assert(offsetof(RequestInFlight, senderPid) == 8);
static_assert(offsetof(RequestInFlight, controlCenterType) == 12);
static_assert(offsetof(RequestInFlight, sentAtMs) == 16);
static_assert(offsetof(RequestInFlight, sequence) == 24);

namespace {

// Set once per process; read by signal handlers (plain pointer read).
RequestInFlight* volatile g_record = nullptr;

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

RequestInFlight* InFlightRecord() {
  if (g_record != nullptr) return g_record;
  const int id = shmget(kRequestInFlightKey, sizeof(RequestInFlight), IPC_CREAT | orvex::kIpcMode);
  if (id < 0) {
    ORVEX_LOG_ERR("Request record 0x%x not available\n", static_cast<unsigned>(kRequestInFlightKey));
    return nullptr;
  }
  void* at = shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) return nullptr;
  auto* record = static_cast<RequestInFlight*>(at);
  // A new segment is zeroed: no request in flight.
  g_record = record;
  return record;
}

void NoteRequestInFlight(uint32_t controlCenterType) {
  RequestInFlight* r = InFlightRecord();
  if (r == nullptr) return;
  r->magic = kRequestInFlightMagic;
  r->senderPid = static_cast<int32_t>(getpid());
  r->controlCenterType = controlCenterType;
  r->sentAtMs = static_cast<uint64_t>(MonotonicMs());
  r->sequence = r->sequence + 1;
  __atomic_store_n(&r->state, kRequestDelivered, __ATOMIC_RELEASE);
}

void NoteRequestSettled() {
  RequestInFlight* r = g_record;
  if (r != nullptr) __atomic_store_n(&r->state, kRequestNone, __ATOMIC_RELEASE);
}

bool RequestInFlightNow() {
  const RequestInFlight* r = g_record;
  return r != nullptr && __atomic_load_n(&r->state, __ATOMIC_ACQUIRE) == kRequestDelivered &&
         r->magic == kRequestInFlightMagic;
}

void ForgetRequestInFlight() {
  RequestInFlight* r = InFlightRecord();
  if (r == nullptr) return;
  __atomic_store_n(&r->state, kRequestNone, __ATOMIC_RELEASE);
  r->senderPid = 0;
  r->controlCenterType = 0;
  r->sentAtMs = 0;
}

long long RequestAgeMs() {
  const RequestInFlight* r = g_record;
  if (r == nullptr) return 0;
  return MonotonicMs() - static_cast<long long>(r->sentAtMs);
}

}  // namespace orvex::shmfunc
