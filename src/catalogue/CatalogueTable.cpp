// Turns catalogue rows into fixed-size definition records and hands them to the configuration
// builder. It also registers the named value lists, label lists and character classes that rows
// refer to in the variable list library. MakeItem resolves a row's variable names to ids at the
// time it builds the record, so registrations have to run before the rows that use them. A section
// goes in as one group, header first; extra items go in one record at a time, and the loop stops
// at the first negative result. Read helpers look up optional variables without logging, and
// WarningBox frames a message on standard error.
#define ORVEX_MODULE "CatalogueTable"
#include "catalogue/CatalogueTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Log.h"
#include "config/SystemConfig.h"
#include "orvex/VariableListLib.h"

namespace orvex::catalogue {

int32_t VariableId(const char* name) {
  VariableInfo info;
  // The library reports a hit as 0. Any other result is treated as not found: the name is logged
  // and 0 becomes the parameter slot, and the record is still built.
  if (VariableListLib_GetVariableByName(name, &info) == 0) return static_cast<int32_t>(info.id);
  ORVEX_LOG_ERR("VarName[%s] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", name);
  return 0;
}

namespace {

// `text` cut to the field (as "%s" through snprintf would), NUL-terminated;
// the rest of the field stays as it was (zero in a fresh record).
template <size_t N>
void CopyCut(char (&field)[N], const char* text) {
  // strnlen reads at most N - 1 bytes, so the text never needs a terminator within the field. For
  // example, with N = 32 a 40-character text copies 31 bytes and puts the NUL at index 31.
  const size_t n = strnlen(text, N - 1);
  memcpy(field, text, n);
  field[n] = '\0';
}

}  // namespace

ConfigItemDef MakeItem(const Row& row, const char* name) {
  // Value-initialising zeroes every field and every byte past the copied texts, so the stored
  // record is fully defined.
  ConfigItemDef d{};
  d.flags = row.flags;
  // A given name replaces the row's name (numbered items); a null value becomes an empty default.
  CopyCut(d.name, name != nullptr ? name : row.name);
  CopyCut(d.defaultValue, row.value != nullptr ? row.value : "");
  d.valueType = row.type;
  d.access = row.access;
  for (int i = 0; i < 4; ++i) {
    const Param& p = row.params[i];
    // In each of the four slots a variable name takes precedence over the number. For example,
    // {"HTTPMode", "HTTPModeStr"} becomes two variable ids, while {1, 3600} stays as the numbers 1
    // and 3600.
    d.params[i] = p.variable != nullptr ? VariableId(p.variable) : p.number;
  }
  // A row can only give 0 or 1 here; areas that need another value set it on the record
  // afterwards.
  d.allowEmpty = row.allowEmpty ? 1 : 0;
  d.classWord = row.classWord;
  return d;
}

ConfigItemDef MakeHeader(const char* name, uint8_t access, uint32_t classWord) {
  ConfigItemDef d{};
  // A header carries only flags, name, access and class word. Its value, type and params stay
  // zero.
  d.flags = CONFIG_FLAG_SECTION;
  CopyCut(d.name, name);
  d.access = access;
  d.classWord = classWord;
  return d;
}

int AddSection(SystemConfig& config, const char* name, uint8_t access, std::span<const Row> rows,
               uint32_t headerClassWord) {
  std::vector<ConfigItemDef> records;
  // One extra slot is reserved for the header, which always comes first. An empty row span yields
  // a header-only group, which later AddItems calls can extend.
  records.reserve(rows.size() + 1);
  records.push_back(MakeHeader(name, access, headerClassWord));
  for (const Row& row : rows) records.push_back(MakeItem(row));
  return config.AddDefaultConfigGroup(records.data(), static_cast<int>(records.size()));
}

int AddItems(SystemConfig& config, const char* section, std::span<const Row> rows) {
  for (const Row& row : rows) {
    const ConfigItemDef record = MakeItem(row);
    // Rows added before a failure stay added, since nothing is rolled back. Non-negative results
    // are ignored, and the function returns 0.
    const int ret = config.AddDefaultConfig(section, &record);
    if (ret < 0) return ret;
  }
  return 0;
}

int AddNumbered(SystemConfig& config, const char* section, const Row& row, const char* format, int first,
                int last) {
  // The range is inclusive, and first > last adds nothing. For example, "cgievent%02d" with 1..5
  // gives cgievent01 through cgievent05. snprintf cuts a longer name to 31 characters.
  for (int n = first; n <= last; ++n) {
    char name[32];
    snprintf(name, sizeof name, format, n);
    const ConfigItemDef record = MakeItem(row, name);
    const int ret = config.AddDefaultConfig(section, &record);
    if (ret < 0) return ret;
  }
  return 0;
}

int RegisterIntegers(const char* name, std::span<const int32_t> values) {
  // Each element is 4 bytes wide, and the element count is the number of values.
  return VariableListLib_InsertVariable(name, VT_ASSIGN_INTEGER, sizeof(int32_t),
                                        static_cast<uint32_t>(values.size()), values.data());
}

int RegisterStrings(const char* name, uint32_t width, std::span<const char* const> texts) {
  // The buffer is zero-filled at width × count bytes. For example, width 10 with "Close" leaves
  // the slot as the five letters followed by five zero bytes.
  std::vector<char> slots(static_cast<size_t>(width) * texts.size(), '\0');
  for (size_t i = 0; i < texts.size(); ++i) {
    // Each label fills at most width - 1 bytes and keeps its terminator.
    strncpy(slots.data() + i * width, texts[i], width - 1);
  }
  return VariableListLib_InsertVariable(name, VT_ASSIGN_STRING, width, static_cast<uint32_t>(texts.size()),
                                        slots.data());
}

int RegisterStrings(const char* name, uint32_t width, std::initializer_list<const char*> texts) {
  // The initializer list's backing array lives until the end of this full expression, which covers
  // the call.
  return RegisterStrings(name, width, std::span<const char* const>(texts.begin(), texts.size()));
}

int RegisterEnum(const char* valuesName, const char* labelsName, uint32_t labelWidth,
                 std::span<const EnumEntry> entries) {
  std::vector<int32_t> values;
  std::vector<const char*> labels;
  for (const EnumEntry& e : entries) {
    values.push_back(e.value);
    labels.push_back(e.label);
  }
  // Values and labels are paired by position. If the label list fails, the value list stays
  // registered. On success the label registration's own result is returned.
  int ret = RegisterIntegers(valuesName, values);
  if (ret < 0) return ret;
  return RegisterStrings(labelsName, labelWidth, labels);
}

int RegisterEnum(const char* valuesName, const char* labelsName, uint32_t labelWidth,
                 std::initializer_list<EnumEntry> entries) {
  return RegisterEnum(valuesName, labelsName, labelWidth, std::span<const EnumEntry>(entries.begin(), entries.size()));
}

int RegisterCharacters(const char* name, const char* characters) {
  // One element of strlen + 1 bytes, including the terminator. For example, "_-/" registers 4
  // bytes.
  return VariableListLib_InsertVariable(name, VT_STRING, static_cast<uint32_t>(strlen(characters) + 1), 1,
                                        characters);
}

// A lookup that is not an error when the variable is absent (optional lists).
namespace {
bool FindVariable(const char* name, VariableInfo* info) {
  // Unlike VariableId, a miss here logs nothing.
  return VariableListLib_GetVariableByName(name, info) == 0;
}
}  // namespace

bool VariableExists(const char* name) {
  VariableInfo info;
  return FindVariable(name, &info);
}

// The integers of a value list (empty when absent or of another type).
std::vector<int32_t> Integers(const char* name) {
  VariableInfo info;
  std::vector<int32_t> values;
  // Only value lists qualify. Elements are read with memcpy at a 4-byte stride, so no alignment is
  // assumed, and a null data pointer yields an empty vector.
  if (!FindVariable(name, &info) || info.type != VT_ASSIGN_INTEGER) return values;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&info));
  for (uint32_t i = 0; data != nullptr && i < info.elementCount; ++i) {
    int32_t v;
    memcpy(&v, data + 4 * static_cast<size_t>(i), sizeof v);
    values.push_back(v);
  }
  return values;
}

// The first entry of a value list or string list, as a default text; empty
// when the list is absent or empty.
std::string FirstEntry(const char* name) {
  VariableInfo info;
  if (!FindVariable(name, &info) || info.elementCount == 0) return {};
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&info));
  if (data == nullptr) return {};
  // An integer list gives its first value in decimal, for example 1883 becomes "1883". A string
  // list gives its first slot, read up to elementLength bytes without relying on a terminator.
  if (info.type == VT_ASSIGN_INTEGER) {
    int32_t v;
    memcpy(&v, data, sizeof v);
    return std::to_string(v);
  }
  if (info.type == VT_ASSIGN_STRING) return std::string(data, strnlen(data, info.elementLength));
  return {};
}

void WarningBox(const char* module, const char* operation, bool error, std::initializer_list<const char*> lines) {
  constexpr int kBoxWidth = 56;
  const std::string rule(kBoxWidth, '*');
  auto emit = [&](const std::string& line) {
    // __LINE__ is expanded here, so every line of one box shows the same number.
    orvex::LogWrite(stderr, error ? "[%s|%s|%d|Error]%s\n" : "[%s|%s|%d]%s\n", module, operation, __LINE__,
                    line.c_str());
  };
  emit(rule);
  for (const char* text : lines) {
    std::string line = "*";
    line += text;
    // Pads to 55 characters, and the closing asterisk makes 56. For example, "abc" becomes "*abc",
    // then 51 spaces, then "*". Longer text is not cut, so its line runs past the frame.
    if (line.size() < kBoxWidth - 1) line.resize(kBoxWidth - 1, ' ');
    line += '*';
    emit(line);
  }
  emit(rule);
}

}  // namespace orvex::catalogue
