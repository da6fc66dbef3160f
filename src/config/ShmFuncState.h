// Process-wide state of the configuration access interface, shared by its
// sources (set-up and reading, change batches).
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "common/LogValue.h"
#include "config/ValueCheck.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"

namespace orvex::shmfunc {

// Outcome of the current change batch as it is handed back to a caller.
struct ResultBlock {
  int32_t code = 0;
  uint32_t length = 0;  // text bytes including the terminator
  char text[SHMFUNC_RESULT_TEXT_SIZE] = {};
};

struct State {
  TaskRecord* task = nullptr;
  bool ownTask = false;
  // True once ShmFunc_initConfigShareMemory has obtained the queue, the lock
  // and the segments. Until then the resource records hold no identifier, and
  // System V id 0 belongs to someone else (in the camera: the registry's own
  // semaphore set and queue), so the lock and the hand-over refuse to run.
  bool ready = false;
  // True once the lock's semaphore was found by name for a process that has
  // only the reader side (lock and unlock work; changes still need set-up).
  bool lockFound = false;
  TaskRecord controlCenter{};
  ResourceRecord queue{};
  ResourceRecord lock{};
  int pendingError = 0;
  ResultBlock result;
};

State& Module();

// True while this process holds the configuration lock (a batch is open, or
// values are being read under it). Async-signal-safe.
bool HoldsConfigLock();

// Points the ShmFuncLib function pointers at this copy's own functions, for
// a program linked with the library's internals (one copy of the interface
// in the process, so that its signal handling sees every lock); Unbind ends
// the interface and clears them, as ShmFuncLib_Close does.
void BindLinked();
void UnbindLinked();

// ---- the change request in flight (ShmFuncInFlight.cpp) ---------------------
//
// One record per camera in a System V segment of its own, 32 bytes, created
// by the loader and found through the registry by name. It is written
// only by the holder of the configuration lock; signal handlers and the
// recovery of a dead holder only read it.
inline constexpr const char* kRequestInFlightName = "SHM_CONFIG_REQUEST_IN_FLIGHT";
inline constexpr uint32_t kRequestInFlightMagic = 0x52514946;  // "RQIF"
inline constexpr uint32_t kRequestNone = 0;
inline constexpr uint32_t kRequestDelivered = 1;

struct RequestInFlight {
  uint32_t magic;
  uint32_t state;              // kRequestNone or kRequestDelivered
  int32_t senderPid;           // the process that sent it
  uint32_t controlCenterType;  // the task number it was sent to
  uint64_t sentAtMs;           // CLOCK_MONOTONIC, milliseconds
  uint32_t sequence;           // counts requests sent
  uint32_t reserved;
};

// The record, attached on first use; null when it cannot be had (the
// interface then works as if no request were ever in flight).
RequestInFlight* InFlightRecord();
// A request is about to be sent to `controlCenterType` (before the send, so
// that a sender killed right after it leaves the record behind).
void NoteRequestInFlight(uint32_t controlCenterType);
// The request was answered, withdrawn or never delivered.
void NoteRequestSettled();
// Whether a delivered request may still be unserved. Async-signal-safe once
// the record is attached.
bool RequestInFlightNow();
// A new database: no request of the one before can be in flight. The loader
// creates the record through the registry (owned by `owner`) and clears it.
// 0 or -1.
int ForgetRequestInFlight(TaskRecord* owner);
// Milliseconds since the request in flight was sent.
long long RequestAgeMs();

// ShmFunc_setConfigValue for an item the caller has found itself (`def` in
// the default segment, `record` in the section headed by `header` of the
// current segment): the same checks and marks, without the name lookups. For
// walkers of the whole database, the boot import.
int SetFoundConfigValue(const char* section, const char* item, const ConfigItemDef& def, ConfigRecord& header,
                        ConfigRecord& record, const char* value, int mode);

// Variables seen by the value checks: the published variable list.
const orvex::config::VariableSource& ListVariables();

// Value as it may be written to a log line: "***" for secrets, "(null)" for
// null, a long value cut to a bounded length (common/LogValue.h).
inline const char* LoggableValue(const char* value, const ConfigItemDef* def, const ConfigRecord* record) {
  if (value == nullptr) return "(null)";
  return ConfigValueIsSecret(def, record) ? CONFIG_SECRET_TEXT : orvex::BoundedLogValue(value);
}

}  // namespace orvex::shmfunc
