// The catalogue's tables: one row per item, reading like the catalogue's
// own tables, and the few operations that turn rows into definition records
// and hand them to the builder. Every area source writes its sections as
// constexpr arrays of rows and its prose rules as code beside them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "orvex/ConfigTypes.h"

class SystemConfig;

namespace orvex::catalogue {

// Class word of every item unless its table gives another one.
inline constexpr uint32_t kItemClass = 0x00030003;
// The allow-empty flag ("may be empty").
inline constexpr bool kMayBeEmpty = true;

// One parameter slot of a row: a number (limit or length) or the name of a
// variable (value list, label list, character class) whose id is looked up
// when the area runs.
struct Param {
  int32_t number = 0;
  const char* variable = nullptr;
  constexpr Param() = default;
  constexpr Param(int32_t n) : number(n) {}
  constexpr Param(const char* name) : variable(name) {}
};

// One item of a section table.
//   {"hostname", VT_STRING, "Orvex", {0, 80, "BasicString", "ExtraBasicString"}, 0x3, 0x2, 0x3}
//   {"httpmode", VT_ASSIGN_INTEGER, "2", {"HTTPMode", "HTTPModeStr"}, 0x3, 0x2}
//   {"router", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty}
struct Row {
  const char* name;
  uint16_t type;
  const char* value;
  Param params[4];
  uint8_t access;
  uint16_t flags;
  uint32_t classWord = kItemClass;
  bool allowEmpty = false;
};

// The record of a row. Variables are looked up by name in the variable list;
// one that is not registered is reported ("VarName[...] Not Found") and its
// slot stays 0. `name`, when given, replaces the row's name (numbered items).
ConfigItemDef MakeItem(const Row& row, const char* name = nullptr);

// A section header record: flags 0x1, the access byte, the class word.
ConfigItemDef MakeHeader(const char* name, uint8_t access, uint32_t classWord = 0);

// Adds a section (header, then the rows in order) as one group through
// SystemConfig::AddDefaultConfigGroup. Its result.
int AddSection(SystemConfig& config, const char* name, uint8_t access, std::span<const Row> rows,
               uint32_t headerClassWord = 0);

// Adds rows one by one to an existing section (SystemConfig::AddDefaultConfig),
// stopping at the first failure. 0 or its result.
int AddItems(SystemConfig& config, const char* section, std::span<const Row> rows);

// Adds `row` once per number first..last under the name formed with `format`
// ("%02d" style) from the number. 0 or the first failure.
int AddNumbered(SystemConfig& config, const char* section, const Row& row, const char* format, int first,
                int last);

// ---- Variable registrations ------------------------------------------------

// A value with its label, for the enumerations (value list + label list).
struct EnumEntry {
  int32_t value;
  const char* label;
};

// Registers `valuesName` (VT_ASSIGN_INTEGER, 4-byte integers) and `labelsName`
// (VT_ASSIGN_STRING, labels in slots of `labelWidth` bytes), paired by
// position. 0, or the first negative result.
int RegisterEnum(const char* valuesName, const char* labelsName, uint32_t labelWidth,
                 std::span<const EnumEntry> entries);
int RegisterEnum(const char* valuesName, const char* labelsName, uint32_t labelWidth,
                 std::initializer_list<EnumEntry> entries);

// Registers a value list without labels (VT_ASSIGN_INTEGER).
int RegisterIntegers(const char* name, std::span<const int32_t> values);

// Registers a list of texts (VT_ASSIGN_STRING) in slots of `width` bytes.
int RegisterStrings(const char* name, uint32_t width, std::span<const char* const> texts);
int RegisterStrings(const char* name, uint32_t width, std::initializer_list<const char*> texts);

// Registers a character class (VT_STRING, one text, length + 1 bytes).
int RegisterCharacters(const char* name, const char* characters);

// The id of a registered variable, or 0 with the "Not Found" message.
int32_t VariableId(const char* name);

}  // namespace orvex::catalogue
