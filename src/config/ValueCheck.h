// Validation of configuration values by their value type, and the small
// descriptions of a type (limits as JSON text, longest INI text).
//
// The checks see the variable list only through VariableSource, so they can
// run against the shared variable segment in production and against a small
// in-memory table in tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orvex/ConfigTypes.h"

namespace orvex::config {

// A variable found by a lookup: a copy of its record and the address of its
// data in this process (the record's own data field may hold an offset).
struct VariableRef {
  VariableInfo info{};
  const void* data = nullptr;

  // Whole data block read as one NUL-terminated text (character sets).
  std::string_view Text() const;
  // Number of fixed-size strings of a string list, and string i.
  uint32_t StringCount() const;
  std::string_view StringAt(uint32_t i) const;
  // Number of 32-bit integers of an integer list, and integer i.
  uint32_t IntCount() const;
  int32_t IntAt(uint32_t i) const;
  // Number of (min, max) pairs of a coordinate variable, and pair i.
  uint32_t PairCount() const;
  int32_t PairMin(uint32_t i) const;
  int32_t PairMax(uint32_t i) const;
};

// Where the checks look variables up.
class VariableSource {
 public:
  virtual ~VariableSource() = default;
  // True and `out` filled when a variable with this id / name exists.
  virtual bool FindById(uint32_t id, VariableRef& out) const = 0;
  virtual bool FindByName(const char* name, VariableRef& out) const = 0;
};

// Result of CheckValue for a type code that has no check; the exported
// wrapper writes its own line for it and reports SHMFUNC_VALUETYPE_NOT_EXIST.
inline constexpr int kUnknownValueType = SHMFUNC_VALUETYPE_NOT_EXIST;

// Checks `value` against the type and limits of `def`. `currentValue` is the
// item's current value (may be null); the local port types accept it without
// binding. The caller's text is never changed. Returns 0 or an error code.
int CheckValue(const ConfigItemDef& def, const char* value, const char* currentValue,
               const VariableSource& vars);

// Checks `value` for an item the way the access interface stores it:
//  - a value holding a carriage return or line feed is refused
//    (SHMFUNC_INVALID_STRING) whatever the type, since stored values are
//    written to the configuration file one line per item;
//  - a value equal to the item's own catalogue default is never refused for
//    its form, length, range or list membership (some catalogue defaults lie
//    outside their own limits, and restoring or importing the default must
//    work); a local port default is still refused when another socket holds
//    the port, unless it is the item's current value;
//  - any other value goes through CheckValue.
int CheckItemValue(const ConfigItemDef& def, const char* value, const char* currentValue,
                   const VariableSource& vars);

// True when the text holds a carriage return or a line feed.
bool HasLineBreak(std::string_view value);

// Appends the JSON description of the item's type and limits to `out`.
// `passwordMinLenCurrent` is the current value of accountpolicy/passwordminlen
// or null when that item does not exist. Returns 0, or -1 (nothing appended)
// for types without a description.
int AppendValueTypeRange(const ConfigItemDef& def, const char* passwordMinLenCurrent,
                         const VariableSource& vars, std::string& out);

// Longest text the item can hold, or 0 (with an error line) for types
// without a fixed maximum. `section` and `item` only name the item in the line.
int IniElementMaxLength(const ConfigItemDef& def, const char* section, const char* item);

// In-place removal of trailing, then leading blanks (tabs are kept).
void TrimBlanks(char* text);
std::string_view TrimBlanks(std::string_view text);

// Texts of the value types and error codes (never null).
const char* ValueTypeName(int type);
const char* ErrorText(int code);

}  // namespace orvex::config
