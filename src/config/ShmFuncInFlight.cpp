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

#include <cerrno>

#include <cstddef>
#include <ctime>

#include "common/Log.h"
#include "config/ShmFuncState.h"
#include "orvex/ResourceManagerLib.h"
#include "runtime/RegistryRecords.h"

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

// Set when the record was looked up and not found: the next look waits a
// second (a lock call must not ask the registry every time on a camera whose
// loader predates the record).
long long g_lastMissMs = -1;

// Attaches the record's segment; null when it cannot be.
RequestInFlight* Attach(uint32_t identifier) {
  void* at = shmat(static_cast<int>(identifier), nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) return nullptr;
  g_record = static_cast<RequestInFlight*>(at);
  return g_record;
}

}  // namespace

// Found by name through the registry, like every shared object of the
// camera: the loader creates it, so no other user can make or open it first.
RequestInFlight* InFlightRecord() {
  if (g_record != nullptr) return g_record;
  const long long now = MonotonicMs();
  if (g_lastMissMs >= 0 && now - g_lastMissMs < 1000) return nullptr;
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, kRequestInFlightName);
  if (orvex::RegistryLookUpQuietly(&r) != 0 || r.size < sizeof(RequestInFlight)) {
    if (g_lastMissMs < 0) ORVEX_LOG_ERR("Request record %s not available\n", kRequestInFlightName);
    g_lastMissMs = now;
    return nullptr;
  }
  return Attach(r.identifier);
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

int ForgetRequestInFlight(TaskRecord* owner) {
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, kRequestInFlightName, sizeof(RequestInFlight));
  const int ret = ResourceManagerLib_Create(owner, &r, nullptr, nullptr);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[%s] Create Fail....\n", kRequestInFlightName);
    return -1;
  }
  RequestInFlight* rec = g_record != nullptr ? g_record : Attach(r.identifier);
  if (rec == nullptr) return -1;
  __atomic_store_n(&rec->state, kRequestNone, __ATOMIC_RELEASE);
  rec->magic = kRequestInFlightMagic;
  rec->senderPid = 0;
  rec->controlCenterType = 0;
  rec->sentAtMs = 0;
  return 0;
}

long long RequestAgeMs() {
  const RequestInFlight* r = g_record;
  if (r == nullptr) return 0;
  return MonotonicMs() - static_cast<long long>(r->sentAtMs);
}

}  // namespace orvex::shmfunc
