// Process-wide state of the configuration access interface, shared by its
// sources (set-up and reading, change batches).
#pragma once

#include <cstdint>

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
  TaskRecord controlCenter{};
  ResourceRecord queue{};
  ResourceRecord lock{};
  int pendingError = 0;
  ResultBlock result;
};

State& Module();

// Variables seen by the value checks: the published variable list.
const orvex::config::VariableSource& ListVariables();

// True when the item's value must never appear in a log line or dump.
bool IsSecret(const ConfigItemDef* def, const ConfigRecord* record);

// Value as it may be written to a log line: "***" for secrets, "(null)" for null.
const char* LoggableValue(const char* value, const ConfigItemDef* def, const ConfigRecord* record);

}  // namespace orvex::shmfunc
