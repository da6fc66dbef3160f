#define ORVEX_MODULE "ShmFunc"
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Log.h"
#include "config/ChangeLog.h"
#include "config/ConfigFile.h"
#include "config/ConfigSegments.h"
#include "config/ConfigWatch.h"
#include "config/ShmFuncState.h"
#include "orvex/MessageQueue.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"

using orvex::shmfunc::Module;

namespace {

constexpr const char kValueErrorText[] = "Configuration value error.";
constexpr int kPollMicros = 100000;

int LockId() { return static_cast<int>(Module().lock.identifier); }
int QueueId() { return static_cast<int>(Module().queue.identifier); }

// The lock and the hand-over need the identifiers that only a successful
// set-up obtains.
bool InterfaceReady(const char* func) {
  if (Module().ready) return true;
  ORVEX_LOG_ERR_AT(func, "ShmFunc Not Initialized....\n");
  return false;
}

// The lock alone is also open to a process that has only the reader side
// (readers re-read their values under it): its semaphore is looked up by
// name through the registry once, never taken as System V id 0.
bool LockKnown(const char* func) {
  auto& st = Module();
  if (st.ready || st.lockFound) return true;
  TaskRecord reader = orvex::MakeTaskRecord("ShmFuncReader");
  ResourceRecord lock = orvex::MakeResourceRecord(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME);
  if (ResourceManagerLib_Get(&reader, &lock) > 0) {
    st.lock = lock;
    st.lockFound = true;
    return true;
  }
  ORVEX_LOG_ERR_AT(func, "ShmFunc Not Initialized....\n");
  return false;
}

// Values are set in segments this process has attached (ShmFunc_initConfigShareMemory
// or, in the loader, ShmFunc_openSegments).
bool SegmentsAttached() {
  const auto& s = orvex::config::Segments();
  return s.records != nullptr && s.recordCapacity > 0 && s.defaultBase != nullptr;
}

bool ValueChanges(const ConfigItemDef& def, const ConfigRecord& record, const char* value) {
  if (def.valueType == VT_FILE) {
    const std::string before = orvex::config::ConfigFileMd5(record.value);
    const std::string after = orvex::config::ConfigFileMd5(value);
    // Two unreadable files both have an empty digest: then the names decide,
    // so that clearing the path of a missing file is still a change.
    if (!before.empty() && !after.empty()) return before != after;
  }
  return strncmp(record.value, value, sizeof record.value) != 0;
}

// Records a refused value: the pending error, the result block and no marks.
int RefuseBatch(int error) {
  auto& st = Module();
  st.pendingError = error;
  st.result.code = error;
  memset(st.result.text, 0, sizeof st.result.text);
  memcpy(st.result.text, kValueErrorText, sizeof kValueErrorText);
  st.result.length = sizeof kValueErrorText;
  SystemConfigLib_ClearChangeMarks();
  return error;
}

void MarkChange(ConfigRecord& header, ConfigRecord& item, const orvex::config::CurrentSection& section, bool changed,
                int mode) {
  if (changed) {
    header.flags |= CONFIG_STATE_CHANGED;
    item.flags = (item.flags & CONFIG_DEFINITION_MASK) | CONFIG_STATE_CHANGED |
                 ((mode & SHMFUNC_MODE_SETTER) ? CONFIG_STATE_SETTER : 0u);
    return;
  }
  item.flags &= CONFIG_DEFINITION_MASK;
  for (size_t i = 0; i < section.itemCount; ++i) {
    if ((section.firstItem[i].flags & CONFIG_STATE_CHANGED) != 0) return;
  }
  header.flags &= CONFIG_DEFINITION_MASK;
}

void CopyField(char* to, size_t size, const char* from) {
  memset(to, 0, size);
  if (from != nullptr) memcpy(to, from, strnlen(from, size - 1));
}

// Marks left by a holder that died or gives the lock back as it ends. A batch
// never handed over is dropped: no later batch may carry its items to
// ControlCenter. The marks of a request already delivered are ControlCenter's
// (it applies them when it serves the request, and the next taker of the lock
// waits for that), so they stay. Plain memory only: also run from signal
// handlers.
void AbandonBatchMarks() {
  if (!orvex::shmfunc::RequestInFlightNow()) SystemConfigLib_ClearChangeMarks();
}

// Whether any record of the current segment carries a change mark.
bool AnyChangeMark() {
  const auto& s = orvex::config::Segments();
  if (s.records == nullptr) return false;
  for (size_t i = 0; i < s.recordCapacity && s.records[i].flags != 0; ++i) {
    if ((__atomic_load_n(&s.records[i].flags, __ATOMIC_ACQUIRE) & ~CONFIG_DEFINITION_MASK) != 0) return true;
  }
  return false;
}

// ---- the hand-over ----------------------------------------------------------
//
// Every way out of a hand-over decides about the change marks:
//  - refused batch, or a request ControlCenter never got (the send failed,
//    ControlCenter's task number is unknown, there is no task number to wait
//    for a reply under): the marks are cleared, so that no later batch of any
//    process carries these items to ControlCenter;
//  - a request that was delivered: the marks are ControlCenter's, which
//    applies the pending values and clears them, whatever happens to the reply;
//  - a request whose ControlCenter ended or was replaced while we waited: the
//    request will never be applied (a new ControlCenter drops it), so the
//    marks are cleared;
//  - nothing changed: the marks are cleared (there are none worth keeping).
// Every way out then ends in FinishHandOver, which releases the lock.

void ClearRequestResult(ShmFuncRequestBlock* request) {
  if (request == nullptr) return;
  request->result = 0;
  request->length = 0;
  memset(request->data, 0, sizeof request->data);
}

// Outcome of the batch into the caller's block (extension cut to its field).
void StoreResult(ShmFuncRequestBlock* request, int result, uint32_t length, const char* data) {
  if (request == nullptr) return;
  request->result = result;
  const uint32_t n = std::min<uint32_t>(length, sizeof request->data);
  request->length = n;
  if (n > 0 && data != nullptr) memcpy(request->data, data, n);
}

void PostLog(const ShmFuncRequestBlock* request, const char* text) {
  char name[CONTROLCENTER_NAME_SIZE] = {};
  char detail[CONTROLCENTER_DETAIL_SIZE] = {};
  if (request != nullptr) {
    CopyField(name, sizeof name, request->name);
    CopyField(detail, sizeof detail, request->detail);
  }
  orvex::config::PostChangeLog(request != nullptr ? name : nullptr, request != nullptr ? detail : nullptr, text);
}

// Walks the sections: whether any is marked, and whether the batch needs a
// log entry (a marked section whose first marked item is neither a status
// item nor flagged "no log"). `sections` receives the header record indexes
// of the marked sections.
void InspectMarks(bool& changed, bool& logged, std::vector<uint32_t>& sections) {
  changed = false;
  logged = false;
  sections.clear();
  const ConfigRecord* first = orvex::config::Segments().records;
  orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    if ((sec.header->flags & CONFIG_STATE_CHANGED) == 0) return true;
    changed = true;
    sections.push_back(static_cast<uint32_t>(sec.header - first));
    for (size_t i = 0; i < sec.itemCount; ++i) {
      const ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & CONFIG_STATE_CHANGED) == 0) continue;
      if ((r.flags & CONFIG_FLAG_STATUS) == 0 && (r.access & CONFIG_ACCESS_NOLOG) == 0) logged = true;
      break;
    }
    return true;
  });
}

// Removes every message of `type` from ControlCenter's queue without
// blocking; returns how many there were.
int DrainQueue(long type) {
  ControlCenterExtension any{};
  int removed = 0;
  for (;;) {
    if (ReceiveMSGBuffer(QueueId(), type, &any, static_cast<int>(sizeof any.data), IPC_NOWAIT | MSG_NOERROR) >= 0) {
      ++removed;
    } else if (errno != EINTR) {
      return removed;
    }
  }
}

// ControlCenter's task number, asked of the registry before every hand-over:
// a ControlCenter started again since the last batch serves under a new
// number, and one that has ended is no longer registered. When the registry
// cannot be reached the number known before is kept. 0 when unknown.
uint32_t ControlCenterType() {
  auto& st = Module();
  TaskRecord cc = orvex::MakeTaskRecord("ControlCenter");
  const int ret = ResourceManagerLib_GetTaskInfo("ControlCenter", &cc);
  if (ret == REGISTRY_OK) {
    st.controlCenter = cc;
  } else if (ret != REGISTRY_FAILED) {
    st.controlCenter.taskNumber = 0;  // not registered (any more)
  }
  return st.controlCenter.taskNumber;
}

// How a wait for ControlCenter's answer ended.
enum class WaitEnd { kReceived, kReceiveError, kControlCenterGone };

// While a requester waits, ControlCenter's task is checked with the registry
// about once a second: a ControlCenter that ended or was started again (under
// a fresh task number) will never answer a request sent to the old number.
class ControlCenterWatch {
 public:
  explicit ControlCenterWatch(uint32_t servedBy) : servedBy_(servedBy) {}

  // Called once per empty poll; false once ControlCenter no longer serves
  // under the number the request went to.
  bool StillServing(const char* func) {
    if (++polls_ % kPollsPerCheck != 0) return true;
    // Keeps the number known before while the registry cannot be reached:
    // that says nothing about ControlCenter.
    const uint32_t now = ControlCenterType();
    if (now == servedBy_) return true;
    if (now == 0) {
      ORVEX_LOG_ERR_AT(func, "ControlCenter Task %u Gone\n", servedBy_);
      return false;
    }
    ORVEX_LOG_ERR_AT(func, "ControlCenter Task Number Changed %u -> %u\n", servedBy_, now);
    // Nobody serves the old number any more: what is queued for it would stay.
    DrainQueue(static_cast<long>(servedBy_));
    return false;
  }

 private:
  static constexpr int kPollsPerCheck = 10;  // at 100 ms per poll
  uint32_t servedBy_;
  int polls_ = 0;
};

// Polls for a message of `type` every 100 ms while ControlCenter serves.
// `received` is set to the bytes received. With `waitingFunc` each empty poll
// is logged under that function's name.
WaitEnd PollReceive(ControlCenterWatch& watch, const char* func, long type, void* buffer, int size,
                    const char* waitingFunc, int& received) {
  for (;;) {
    const int n = ReceiveMSGBuffer(QueueId(), type, buffer, size, IPC_NOWAIT | MSG_NOERROR);
    if (n >= 0) {
      received = n;
      return WaitEnd::kReceived;
    }
    if (errno == EINTR) continue;
    if (errno != ENOMSG) return WaitEnd::kReceiveError;
    if (waitingFunc != nullptr) ORVEX_LOG_ERR_AT(waitingFunc, "Wait Reply Ext Message...%d\n", n);
    if (!watch.StillServing(func)) return WaitEnd::kControlCenterGone;
    usleep(kPollMicros);
  }
}

// Step 1: the request on ControlCenter's queue (message type `ccType`),
// without blocking. 0 when it was delivered, -1 when it was not.
int SendRequest(const char* func, const ShmFuncRequestBlock* request, uint32_t ccType, uint32_t replyType) {
  ControlCenterRequest msg{};
  msg.type = static_cast<long>(ccType);
  msg.body.command = CONTROLCENTER_COMMAND_APPLY;
  if (request != nullptr) {
    CopyField(msg.body.name, sizeof msg.body.name, request->name);
    CopyField(msg.body.detail, sizeof msg.body.detail, request->detail);
  }
  msg.body.replyType = replyType;
  ORVEX_LOG_INFO_AT(func, "-----2 g_ControlCenterControlQueue.ID=%d\n", QueueId());
  if (msg.type <= 0) return -1;
  return TransmitMSGBuffer(QueueId(), &msg, sizeof msg.body, IPC_NOWAIT) == 0 ? 0 : -1;
}

// Step 2: the 152-byte reply of our task number; longer or shorter messages
// of that type are not replies and are dropped.
WaitEnd AwaitReply(ControlCenterWatch& watch, const char* func, uint32_t myType, ControlCenterRequestBody& reply) {
  // One byte of room beyond a reply, so that a longer message is recognised
  // (and dropped) instead of being cut to reply size.
  struct {
    long type;
    ControlCenterRequestBody body;
    char beyond[1];
  } incoming{};
  constexpr int kRoom = static_cast<int>(sizeof incoming.body + sizeof incoming.beyond);
  static_assert(offsetof(decltype(incoming), body) == sizeof(long));
  for (;;) {
    int n = 0;
    const WaitEnd end = PollReceive(watch, func, static_cast<long>(myType), &incoming, kRoom, nullptr, n);
    if (end != WaitEnd::kReceived) return end;
    if (n == static_cast<int>(sizeof incoming.body)) {
      reply = incoming.body;
      return WaitEnd::kReceived;
    }
  }
}

// Step 3: the extension message the reply announced, cut to its field;
// `length` is set when it arrived.
WaitEnd AwaitExtension(ControlCenterWatch& watch, const char* func, uint32_t myType, uint32_t announced,
                       ControlCenterExtension& ext, uint32_t& length) {
  ORVEX_LOG_INFO_AT(func, "-------------Wait Message Content\n");
  int n = 0;
  const WaitEnd end =
      PollReceive(watch, func, static_cast<long>(myType), &ext, static_cast<int>(sizeof ext.data), func, n);
  if (end == WaitEnd::kReceived) length = std::min<uint32_t>(announced, static_cast<uint32_t>(n));
  return end;
}

// Step 4: the outcome into the caller's block, the log entry, the lock.
int FinishHandOver(ShmFuncRequestBlock* request, int result, const ControlCenterExtension* ext, uint32_t extLength,
                   bool logged) {
  StoreResult(request, result, extLength, ext != nullptr ? ext->data : nullptr);
  // The lock goes back before the log entry: posting waits for the log's own
  // lock, which must never keep every configuration change waiting.
  orvex::GiveLock(LockId(), 0);
  if (logged) PostLog(request, result < 0 ? "Configuration change fail." : "Configuration change success.");
  return result;
}

// A batch with a refused value: ControlCenter is not contacted.
int FinishRefusedBatch(ShmFuncRequestBlock* request) {
  auto& st = Module();
  // A value refused by ShmFunc_checkValueValid left the marks of the batch's
  // earlier sets in place: none may stay behind for a later batch.
  RefuseBatch(st.pendingError);
  ClearRequestResult(request);
  StoreResult(request, st.result.code, st.result.length, st.result.text);
  orvex::GiveLock(LockId(), 0);
  PostLog(request, kValueErrorText);
  return st.pendingError;
}

// The hand-over of the startProcess family; `func` names the public
// operation in its log lines.
int HandOver(const char* func, ShmFuncRequestBlock* request, bool wait) {
  if (!InterfaceReady(func)) return -1;  // no lock known to release, no batch of ours
  auto& st = Module();
  if (st.pendingError != 0) return FinishRefusedBatch(request);
  ClearRequestResult(request);

  bool changed = false;
  bool logged = false;
  std::vector<uint32_t> sections;
  InspectMarks(changed, logged, sections);
  if (!changed) {
    SystemConfigLib_ClearChangeMarks();
    return FinishHandOver(request, 0, nullptr, 0, logged);
  }

  const uint32_t myType = st.task != nullptr ? st.task->taskNumber : 0;
  if (wait && myType == 0) {
    // A reply of type 0 would be any message on the queue, ControlCenter's
    // own requests included: nothing is sent.
    ORVEX_LOG_ERR_AT(func, "No Task Number To Wait For A Reply....\n");
    SystemConfigLib_ClearChangeMarks();
    return FinishHandOver(request, -1, nullptr, 0, logged);
  }
  if (wait) {
    // Messages of our own type left from before are not answers to this
    // request: a process that had our task number before us (task names are
    // process ids, and ids are reused) may have left its reply behind.
    const int stale = DrainQueue(static_cast<long>(myType));
    if (stale > 0) ORVEX_LOG_ERR_AT(func, "Stale Reply Dropped (%d)\n", stale);
  }
  const uint32_t ccType = ControlCenterType();
  int sent = -1;
  {
    // The record goes first: a sender killed right after its request was
    // delivered must leave it behind for the next taker of the lock.
    // The request and its record in the shared place are one step for this
    // process's signal handlers.
    orvex::SignalsBlocked held;
    if (ccType != 0) orvex::shmfunc::NoteRequestInFlight(ccType);
    sent = SendRequest(func, request, ccType, wait ? myType : 0);
    if (sent != 0) {
      orvex::shmfunc::NoteRequestSettled();
      SystemConfigLib_ClearChangeMarks();  // never delivered
    }
  }
  if (sent != 0) return FinishHandOver(request, -1, nullptr, 0, logged);
  // Not waiting: the request stays recorded as in flight, and the next taker
  // of the lock waits until ControlCenter has served it.
  if (!wait) return FinishHandOver(request, 0, nullptr, 0, logged);

  // Delivered: from here on the marks are ControlCenter's, unless it ends or
  // is replaced before answering.
  ControlCenterWatch watch(ccType);
  ControlCenterRequestBody reply{};
  WaitEnd end = AwaitReply(watch, func, myType, reply);
  ControlCenterExtension ext{};
  uint32_t extLength = 0;
  if (end == WaitEnd::kReceived && reply.extensionLength != 0)
    end = AwaitExtension(watch, func, myType, reply.extensionLength, ext, extLength);
  if (end == WaitEnd::kReceived) {
    orvex::shmfunc::NoteRequestSettled();  // answered: served
    // Applied: the sections' waiters wake now, also when ControlCenter does
    // not advance the serials itself (one that does has left nothing to do).
    if (reply.result >= 0) orvex::config::watch::MarkSectionsAt(sections);
    return FinishHandOver(request, reply.result, reply.extensionLength != 0 ? &ext : nullptr, extLength,
                          logged);
  }
  if (end == WaitEnd::kControlCenterGone) {
    orvex::shmfunc::NoteRequestSettled();  // withdrawn: nobody will serve it
    SystemConfigLib_ClearChangeMarks();
  }
  // A receive error leaves the request in flight: ControlCenter may still
  // serve it, and the next taker of the lock waits for that.
  return FinishHandOver(request, -1, nullptr, 0, logged);
}

// ---- a request in flight at the time the lock is taken ----------------------

// How long a delivered request may stay unserved before the next taker of the
// lock withdraws it: far beyond any batch ControlCenter serves, so that only a
// ControlCenter that no longer reads its queue, or a sender killed between its
// record and its send, runs into it.
constexpr long long kInFlightBoundMs = 20000;
constexpr long long kRegistryCheckMs = 1000;
constexpr useconds_t kSettlePollMicros = 10000;

// Called with the lock just taken. While a request that an earlier holder
// delivered is not yet served, the lock is not really ours: its marks are that
// request's, and ControlCenter would apply ours with it. Waits until
// ControlCenter has served it (no mark left), or until it can never be served
// (ControlCenter ended or replaced: what is queued for it is removed) or the
// bound passed (withdrawn from the queue). Returns 0 when the lock is free of
// it, -1 when `timeoutMs` (> 0) ran out first.
int SettleRequestInFlight(int timeoutMs) {
  using namespace orvex::shmfunc;
  auto& st = Module();
  if (!RequestInFlightNow() || !SegmentsAttached()) return 0;
  const RequestInFlight* r = InFlightRecord();
  const long long start = RequestAgeMs();  // the waits below count from here
  long long nextCheck = 0;
  bool told = false;
  for (long long waited = 0;; waited = RequestAgeMs() - start) {
    if (!AnyChangeMark()) {
      NoteRequestSettled();  // served (or nothing of it left to apply)
      return 0;
    }
    if (!told) {
      ORVEX_LOG_INFO("Waiting For The Request Of Process %d (Task %u) To Be Served\n", r->senderPid,
                     r->controlCenterType);
      told = true;
    }
    if (st.ready && waited >= nextCheck) {
      nextCheck = waited + kRegistryCheckMs;
      const uint32_t now = ControlCenterType();
      if (now != r->controlCenterType) {
        const int removed = DrainQueue(static_cast<long>(r->controlCenterType));
        ORVEX_LOG_ERR("ControlCenter Task %u Gone Before Serving The Request Of Process %d: %d Removed\n",
                      r->controlCenterType, r->senderPid, removed);
        SystemConfigLib_ClearChangeMarks();
        NoteRequestSettled();
        return 0;
      }
    }
    if (RequestAgeMs() >= kInFlightBoundMs) {
      const int removed = st.ready ? DrainQueue(static_cast<long>(r->controlCenterType)) : 0;
      ORVEX_LOG_ERR("Request Of Process %d Not Served Within %lld ms: %d Withdrawn\n", r->senderPid,
                    kInFlightBoundMs, removed);
      SystemConfigLib_ClearChangeMarks();
      NoteRequestSettled();
      return 0;
    }
    if (timeoutMs > 0 && waited >= timeoutMs) return -1;
    usleep(kSettlePollMicros);
  }
}

}  // namespace

namespace orvex::config {
namespace {
ChangeLogPoster g_changeLogPoster = nullptr;
}  // namespace

void SetChangeLogPoster(ChangeLogPoster poster) { g_changeLogPoster = poster; }

void PostChangeLog(const char* originName, const char* originDetail, const char* text) {
  if (g_changeLogPoster != nullptr) g_changeLogPoster(originName, originDetail, text);
}
}  // namespace orvex::config

namespace orvex::shmfunc {

bool HoldsConfigLock() {
  const auto& st = Module();
  return (st.ready || st.lockFound) && orvex::HoldsLock(LockId(), 0);
}

}  // namespace orvex::shmfunc

extern "C" int ShmFunc_lockConfigSetting(void) { return ShmFunc_lockConfigSettingEx(1000); }

extern "C" int ShmFunc_lockConfigSettingEx(int timeoutMs) {
  if (!LockKnown(__func__)) return -1;
  // Attached before the lock is taken: the repairs below read it, also from
  // a signal handler.
  orvex::shmfunc::InFlightRecord();
  // A time-out below 1 waits without limit. A holder that died is recovered
  // within the wait: the marks of its batch are cleared, so that no later
  // batch carries them to ControlCenter, unless its request was delivered.
  timespec begin{};
  clock_gettime(CLOCK_MONOTONIC, &begin);
  int ret = orvex::TakeLock(LockId(), 0, timeoutMs < 1 ? 0 : timeoutMs, SEM_SYSTEM_CONFIG_NAME,
                            AbandonBatchMarks, AbandonBatchMarks);
  if (ret == 0) {
    int left = 0;
    if (timeoutMs >= 1) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const long long spent = (now.tv_sec - begin.tv_sec) * 1000LL + (now.tv_nsec - begin.tv_nsec) / 1000000;
      left = static_cast<int>(std::max<long long>(1, timeoutMs - spent));
    }
    if (SettleRequestInFlight(left) != 0) {
      ORVEX_LOG_ERR("Request Of Another Process Still In Flight\n");
      orvex::GiveLock(LockId(), 0);
      ret = -1;
    }
  }
  if (ret != 0) {
    ORVEX_LOG_INFO("SEM_BUSY ************************************************ %d\n", static_cast<int>(getpid()));
    return -1;
  }
  auto& st = Module();
  st.result = {};
  st.pendingError = 0;
  return 0;
}

extern "C" int ShmFunc_unlockConfigSetting(void) {
  if (!LockKnown(__func__)) return -1;
  return orvex::GiveLock(LockId(), 0);
}

extern "C" int ShmFunc_resetConfigLock(void) {
  // Without a set-up this process holds no lock and no batch: the marks may
  // be another process's.
  if (!InterfaceReady(__func__)) return -1;
  SystemConfigLib_ClearChangeMarks();
  return orvex::GiveLock(LockId(), 0);
}

namespace {

// An item a caller has already found: its definition, its section's header
// record and its own record.
struct FoundItem {
  const ConfigItemDef* def;
  ConfigRecord* header;
  ConfigRecord* record;
};

// ShmFunc_setConfigValue, with the item looked up by name unless `found`
// already names it. Its log lines name the interface's function.
constexpr const char* kSetFunc = "ShmFunc_setConfigValue";
int SetConfigValue(const char* section, const char* item, const char* value, int mode, const FoundItem* found) {
  auto& st = Module();
  if (st.pendingError != 0) return st.pendingError;
  if (section == nullptr || item == nullptr || value == nullptr) {
    const ConfigItemDef* def =
        (section != nullptr && item != nullptr) ? ShmFunc_getDefaultConfig(section, item) : nullptr;
    ORVEX_LOG_ERR_AT(kSetFunc, " Invalid parameter: SectionName=%s, ItemName=%s, Value=%s\n",
                     section != nullptr ? section : "(null)", item != nullptr ? item : "(null)",
                     orvex::shmfunc::LoggableValue(value, def, nullptr));
    return SHMFUNC_INVALID_PARAMETER;
  }
  if (!SegmentsAttached()) {
    ORVEX_LOG_ERR_AT(kSetFunc, "ShmFunc Not Initialized....\n");
    return SHMFUNC_INTERNAL_ERROR;
  }

  // A value too long for the pending field is an error only for an item
  // this call may change; it is acted on after the access test.
  char copy[ORVEX_CONFIG_VALUE_MAX + 1];
  const size_t len = strnlen(value, ORVEX_CONFIG_VALUE_MAX + 1);
  const bool tooLong = len > ORVEX_CONFIG_VALUE_MAX;
  const size_t kept = tooLong ? ORVEX_CONFIG_VALUE_MAX : len;
  memcpy(copy, value, kept);
  copy[kept] = '\0';

  FoundItem at{};
  if (found != nullptr) {
    at = *found;
  } else {
    at.def = ShmFunc_getDefaultConfig(section, item);
    at.record = at.def != nullptr ? orvex::config::FindConfigRecord(section, item, &at.header) : nullptr;
  }
  const ConfigItemDef* def = at.def;
  ConfigRecord* header = at.header;
  ConfigRecord* record = at.record;
  if (record == nullptr || header == nullptr || record == header)
    return RefuseBatch(tooLong ? SHMFUNC_INVALID_LENGTH : SHMFUNC_ITEM_NOT_EXIST);

  if ((def->access & CONFIG_ACCESS_WRITE) == 0 && (mode & SHMFUNC_MODE_PRIVILEGED) == 0) return 0;
  if (tooLong) return RefuseBatch(SHMFUNC_INVALID_LENGTH);

  const int ret = orvex::config::CheckItemValue(*def, copy, record->value, orvex::shmfunc::ListVariables());
  if (ret != 0) {
    if (ret == orvex::config::kUnknownValueType) {
      ORVEX_LOG_ERR_AT(kSetFunc, "SectionName = %s ItemName = %s Value = %s\n\n", section, item,
                       orvex::shmfunc::LoggableValue(copy, def, record));
    }
    return RefuseBatch(ret);
  }

  orvex::config::CurrentSection sec;
  orvex::config::CurrentSectionAt(static_cast<size_t>(header - orvex::config::Segments().records), sec);
  const bool changed = ValueChanges(*def, *record, copy);
  // The pending value is in place before its mark: whoever sees the mark
  // (ControlCenter, in another process) copies this value, never an older one.
  memset(record->pendingValue, 0, sizeof record->pendingValue);
  memcpy(record->pendingValue, copy, len);
  __atomic_thread_fence(__ATOMIC_RELEASE);
  MarkChange(*header, *record, sec, changed, mode);
  return 0;
}

}  // namespace

extern "C" int ShmFunc_setConfigValue(const char* section, const char* item, const char* value, int mode) {
  return SetConfigValue(section, item, value, mode, nullptr);
}

int orvex::shmfunc::SetFoundConfigValue(const char* section, const char* item, const ConfigItemDef& def,
                                        ConfigRecord& header, ConfigRecord& record, const char* value, int mode) {
  const FoundItem found{&def, &header, &record};
  return SetConfigValue(section, item, value, mode, &found);
}

extern "C" int ShmFunc_setConfigValueInt(const char* section, const char* item, int number, int mode) {
  char text[16];
  snprintf(text, sizeof text, "%d", number);
  return ShmFunc_setConfigValue(section, item, text, mode);
}

extern "C" int ShmFunc_setConfigValueUInt(const char* section, const char* item, unsigned int number, int mode) {
  char text[16];
  snprintf(text, sizeof text, "%u", number);
  return ShmFunc_setConfigValue(section, item, text, mode);
}

extern "C" int ShmFunc_setConfigValueDefault(const char* section, const char* item, int alreadyLocked) {
  ConfigRecord* header = nullptr;
  const bool wholeSection = item == nullptr;
  if (section == nullptr) return 0;
  ConfigRecord* record = orvex::config::FindConfigRecord(section, wholeSection ? "" : item, &header);
  if (record == nullptr) return 0;
  if (!alreadyLocked && !InterfaceReady(__func__)) return -1;
  // A busy lock leaves everything as it is, and says so: nothing was restored.
  if (!alreadyLocked && ShmFunc_lockConfigSettingEx(1000) != 0) return -1;

  int ret = 0;
  auto restore = [&](const char* name) {
    const ConfigItemDef* def = ShmFunc_getDefaultConfig(section, name);
    if (def != nullptr && (def->flags & CONFIG_FLAG_ITEM) != 0) {
      ret = ShmFunc_setConfigValue(section, name, def->defaultValue, SHMFUNC_MODE_PRIVILEGED);
    }
  };
  if (!wholeSection) {
    restore(item);
  } else {
    orvex::config::CurrentSection sec;
    if (orvex::config::CurrentSectionAt(static_cast<size_t>(header - orvex::config::Segments().records), sec)) {
      for (size_t i = 0; i < sec.itemCount && ret == 0; ++i) {
        char name[sizeof sec.firstItem[i].name + 1] = {};
        memcpy(name, sec.firstItem[i].name, sizeof sec.firstItem[i].name);
        restore(name);
      }
    }
  }
  if (alreadyLocked) return ret;
  if (ret != 0) {
    ShmFunc_resetConfigLock();
    return ret;
  }
  return ShmFunc_startProcess();
}

extern "C" int ShmFunc_startProcess(void) { return HandOver(__func__, nullptr, true); }

extern "C" int ShmFunc_startProcess_NoWait(void) { return HandOver(__func__, nullptr, false); }

extern "C" int ShmFunc_startProcessEx(ShmFuncRequestBlock* request) { return HandOver(__func__, request, true); }

extern "C" int ShmFunc_resetPendingError(void) {
  Module().pendingError = 0;
  return 0;
}

extern "C" int ShmFunc_clearChangeMarks(void) {
  SystemConfigLib_ClearChangeMarks();
  return 0;
}

extern "C" int ShmFunc_checkPendingError(void) {
  if (Module().pendingError == 0) return 0;
  SystemConfigLib_ClearChangeMarks();
  return SHMFUNC_BATCH_ERROR;
}
