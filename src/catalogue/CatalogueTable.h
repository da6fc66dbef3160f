// The catalogue's tables: one row per item, reading like the catalogue's
// own tables, and the few operations that turn rows into definition records
// and hand them to the builder. Every area source writes its sections as
// constexpr arrays of rows and its prose rules as code beside them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "config/ItemRow.h"
#include "orvex/ConfigTypes.h"

class SystemConfig;

namespace orvex::catalogue {

// The row types and the named access bits and flags (config/ItemRow.h). A
// table reads like the catalogue's own:
//   {.name = "httpmode", .type = VT_ASSIGN_INTEGER, .value = "2", .params = {"HTTPMode", "HTTPModeStr"},
//    .access = kReadWrite, .flags = kItem}
//   {.name = "router", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty}
using config::ItemRow;
using config::kAccessOther;
using config::kAccessNoLog;
using config::kAccessPeer;
using config::kAccessPeerHigh;
using config::kAccessSecret;
using config::kAccessWrite;
using config::kFixed;
using config::kItem;
using config::kItemClass;
using config::kMayBeEmpty;
using config::kNoAccess;
using config::kReadOnly;
using config::kReadWrite;
using config::kStatus;
using config::Param;
using Row = config::ItemRow;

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

// ---- Optional variables (lists a variable file may define) ------------------

// Whether the variable is registered (its absence is not an error).
bool VariableExists(const char* name);

// The integers of a value list (empty when absent or of another type).
std::vector<int32_t> Integers(const char* name);

// The first entry of a value list or string list as a default text; empty
// when the list is absent or empty.
std::string FirstEntry(const char* name);

// A box of text lines on standard error that makes a missing definition
// stand out in the boot log (an error line or an information line each, of
// `module` and `operation`): 56 asterisks, "*text...*" padded to 56, 56
// asterisks.
void WarningBox(const char* module, const char* operation, bool error, std::initializer_list<const char*> lines);

}  // namespace orvex::catalogue
