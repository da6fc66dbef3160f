// A synthetic catalogue of 80 sections and 1,500 items of mixed value types,
// shared by the boot-time benchmark's loader and its harness (which writes a
// configuration file setting every item to a non-default value).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support/ConfigImage.h"
#include "orvex/ConfigTypes.h"

namespace orvex::bench {

inline constexpr int kSyntheticSections = 80;
inline constexpr int kSyntheticItems = 1500;

struct SyntheticItem {
  std::string section, name;
  uint16_t type;
  std::string defaultValue, fileValue;
};

inline std::vector<SyntheticItem> SyntheticItems() {
  std::vector<SyntheticItem> items;
  int left = kSyntheticItems;
  for (int s = 0; s < kSyntheticSections; ++s) {
    const int n = left / (kSyntheticSections - s);
    left -= n;
    for (int i = 0; i < n; ++i) {
      SyntheticItem it{"section" + std::to_string(s), "item" + std::to_string(i), VT_INTEGER, "", ""};
      switch (i % 4) {
        case 0:
          it.type = VT_INTEGER;
          it.defaultValue = "10";
          it.fileValue = std::to_string(20 + i);
          break;
        case 1:
          it.type = VT_STRING;
          it.defaultValue = "camera";
          it.fileValue = "camera-" + std::to_string(s) + "-" + std::to_string(i);
          break;
        case 2:
          it.type = VT_IP;
          it.defaultValue = "192.168.0.1";
          it.fileValue = "10.0." + std::to_string(s) + "." + std::to_string(i + 1);
          break;
        default:
          it.type = VT_BOOLEAN;
          it.defaultValue = "0";
          it.fileValue = "1";
          break;
      }
      items.push_back(std::move(it));
    }
  }
  return items;
}

inline ConfigItemDef SyntheticDefinition(const SyntheticItem& it) {
  // Integers in 0..100000; strings of 1..63 characters, any characters.
  const int32_t min = it.type == VT_STRING ? 1 : 0;
  const int32_t max = it.type == VT_INTEGER ? 100000 : it.type == VT_STRING ? 63 : 0;
  return orvex::test::Item(it.name.c_str(), it.type, it.defaultValue.c_str(), min, max);
}

inline ConfigItemDef SyntheticHeader(const std::string& section) { return orvex::test::Header(section.c_str()); }

// The configuration file text that sets every item to its file value.
inline std::string SyntheticConfigFile() {
  std::string text, section;
  for (const auto& it : SyntheticItems()) {
    if (it.section != section) {
      section = it.section;
      text += "[" + section + "]\n";
    }
    text += it.name + "=" + it.fileValue + "\n";
  }
  return text;
}

}  // namespace orvex::bench
