// A small configuration catalogue laid out byte for byte as the two
// configuration segments (definitions with defaults, and current/pending
// records), for tests and benchmarks that need segments with content.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "orvex/ConfigTypes.h"

namespace orvex::test {

// Builds a section header definition that has only the section flag, a name and access. The struct
// is zero-initialised and the copy stops one byte short of the array, so the name always stays
// zero-terminated, even when it is truncated.
inline ConfigItemDef Header(const char* name, uint8_t access = 0x3) {
  ConfigItemDef d{};
  d.flags = CONFIG_FLAG_SECTION;
  strncpy(d.name, name, sizeof d.name - 1);
  d.access = access;
  return d;
}

// Fills every definition field except the id, which BuildImage assigns from the item's position.
// Name and default value are truncated one byte short of their arrays, so the zeroed struct keeps
// them terminated.
inline ConfigItemDef Item(const char* name, uint16_t type, const char* value, int32_t p0 = 0, int32_t p1 = 0,
                          uint32_t flags = CONFIG_FLAG_ITEM, uint8_t access = 0x3, uint16_t allowEmpty = 0) {
  ConfigItemDef d{};
  d.flags = flags;
  strncpy(d.name, name, sizeof d.name - 1);
  strncpy(d.defaultValue, value, sizeof d.defaultValue - 1);
  d.valueType = type;
  d.access = access;
  d.params[0] = p0;
  d.params[1] = p1;
  d.allowEmpty = allowEmpty;
  d.classWord = 0x00030003;
  return d;
}

// Sections, each a header definition followed by its items.
using Catalogue = std::vector<std::vector<ConfigItemDef>>;

// Byte images of the two segments: `defaults` is the definitions segment and `current` is the
// records segment.
struct ConfigImage {
  std::vector<uint8_t> defaults;
  std::vector<uint8_t> current;
};

// First sizes both images, then fills them. The defaults image is the header, then for each
// section a DefaultConfigSection immediately followed by that section's definitions. The current
// image is one record per definition plus one trailing all-zero record, which is the terminator.
inline ConfigImage BuildImage(const Catalogue& sections) {
  ConfigImage img;
  size_t defSize = sizeof(DefaultConfigHeader);
  size_t records = 0;
  for (const auto& s : sections) {
    defSize += sizeof(DefaultConfigSection) + sizeof(ConfigItemDef) * s.size();
    records += s.size();
  }
  img.defaults.assign(defSize, 0);
  img.current.assign((records + 1) * sizeof(ConfigRecord), 0);

  // The first and last fields are the section count and the total size of the defaults image.
  DefaultConfigHeader h{static_cast<uint32_t>(sections.size()), 0, 16, static_cast<uint32_t>(defSize)};
  memcpy(img.defaults.data(), &h, sizeof h);
  size_t at = sizeof h;
  size_t rec = 0;
  for (size_t k = 0; k < sections.size(); ++k) {
    const auto& s = sections[k];
    // Offset of the next section entry. Example: if the header is 16 bytes and a section has 2
    // definitions, its entry is at 16, its definitions start at 16 + sizeof entry, and the next
    // entry sits after both definitions; the last section stores 0 instead.
    const size_t next = at + sizeof(DefaultConfigSection) + sizeof(ConfigItemDef) * s.size();
    DefaultConfigSection e{static_cast<uint32_t>(s.size()), static_cast<uint32_t>(at + sizeof e),
                           k + 1 < sections.size() ? static_cast<uint32_t>(next) : 0u};
    memcpy(img.defaults.data() + at, &e, sizeof e);
    at += sizeof e;
    const size_t headerIndex = rec;
    for (size_t i = 0; i < s.size(); ++i) {
      ConfigItemDef d = s[i];
      // The section number counts from 1, times 4096, plus the position within the section, with
      // the header at position 0. For example, the third item (i = 2) of the second section gets 2
      // * 4096 + 2 = 8194.
      d.id = static_cast<uint32_t>((k + 1) * 4096 + i);
      memcpy(img.defaults.data() + at, &d, sizeof d);
      at += sizeof d;
      ConfigRecord r{};
      r.flags = d.flags;
      r.access = d.access;
      memcpy(r.name, d.name, sizeof r.name);
      // The current value starts as the default. Every other record field, including pendingValue,
      // stays zero.
      memcpy(r.value, d.defaultValue, sizeof d.defaultValue);
      memcpy(img.current.data() + rec * sizeof r, &r, sizeof r);
      ++rec;
    }
    // The section's header record links to the record index of the next section's header. Example:
    // sections of 3 and 2 definitions give record 0 nextSection 3 and record 3 nextSection 0.
    auto* header = reinterpret_cast<ConfigRecord*>(img.current.data() + headerIndex * sizeof(ConfigRecord));
    header->nextSection = k + 1 < sections.size() ? static_cast<uint32_t>(rec) : 0u;
  }
  return img;
}

}  // namespace orvex::test
