// Test support: boot the loader with the real catalogue inside the simulated
// camera and read back what it built: a section's items in segment order
// (through orvexcfg), item definitions (through the reader API) and the
// published variables.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"
#include "support/Process.h"

namespace orvex::test {

// Runs the loader and attaches this process to the segments it built (a
// later boot rebuilds them in place: forced, since this process has them
// attached); the loader's standard error.
inline std::string BootLoader() {
  const RunResult run = RunProgram({"OrvexLoader", "--force"});
  EXPECT_EQ(run.status, 1) << run.err;
  static bool attached = false;
  if (!attached) {
    attached = ShmFunc_openSegments() == 0;
    EXPECT_TRUE(attached);
  }
  return run.err;
}

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The items of `section` in segment order with their current values
// ("orvexcfg show"; passwords read "***"). Empty when the section is absent.
inline NamedValues SectionItems(const std::string& section) {
  const RunResult r = RunProgram({"orvexcfg", "show", section});
  NamedValues items;
  if (r.status != 0) return items;
  size_t pos = 0;
  while (pos < r.out.size()) {
    size_t end = r.out.find('\n', pos);
    if (end == std::string::npos) end = r.out.size();
    const std::string line = r.out.substr(pos, end - pos);
    pos = end + 1;
    const size_t dot = line.find('.');
    const size_t eq = line.find('=');
    if (dot == std::string::npos || eq == std::string::npos || line.compare(0, dot, section) != 0) continue;
    items.emplace_back(line.substr(dot + 1, eq - dot - 1), line.substr(eq + 1));
  }
  return items;
}

inline std::vector<std::string> Names(const NamedValues& items) {
  std::vector<std::string> names;
  for (const auto& [name, value] : items) names.push_back(name);
  return names;
}

// The definition of an item (or of a section header when item is null).
inline ConfigItemDef Definition(const char* section, const char* item) {
  const ConfigItemDef* d = ShmFunc_getDefaultConfig(section, item);
  EXPECT_NE(d, nullptr) << section << "." << (item ? item : "(header)");
  return d != nullptr ? *d : ConfigItemDef{};
}

inline bool HasDefinition(const char* section, const char* item) {
  return ShmFunc_getDefaultConfig(section, item) != nullptr;
}

// The published id of a variable, or 0 when it is absent.
inline int32_t PublishedId(const char* name) {
  VariableInfo v;
  return VariableListLib_GetVariableByName(name, &v) == 0 ? static_cast<int32_t>(v.id) : 0;
}

inline VariableInfo Published(const char* name) {
  VariableInfo v{};
  EXPECT_EQ(VariableListLib_GetVariableByName(name, &v), 0) << name;
  return v;
}

inline std::vector<int32_t> PublishedInts(const char* name) {
  const VariableInfo v = Published(name);
  std::vector<int32_t> out;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&v));
  for (uint32_t i = 0; data != nullptr && v.type == VT_ASSIGN_INTEGER && i < v.elementCount; ++i) {
    int32_t x;
    memcpy(&x, data + 4 * i, 4);
    out.push_back(x);
  }
  return out;
}

inline std::vector<std::string> PublishedTexts(const char* name) {
  const VariableInfo v = Published(name);
  std::vector<std::string> out;
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&v));
  for (uint32_t i = 0; data != nullptr && i < v.elementCount; ++i) {
    const char* slot = data + static_cast<size_t>(i) * v.elementLength;
    out.emplace_back(slot, strnlen(slot, v.elementLength));
  }
  return out;
}

}  // namespace orvex::test
