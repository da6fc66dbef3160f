// The two configuration segments as this process attached them, and the
// walks over them shared by the reader library, the access interface and the
// import. Every walk stays inside the attached size, so a damaged ring or
// offset ends a lookup instead of reading beyond the segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orvex/ConfigTypes.h"

namespace orvex::config {

// Whether a name field of `size` bytes holds `name` whole, terminated within
// the field (a field without terminator matches nothing).
inline bool NameFieldIs(const char* field, size_t size, const char* name) {
  return strnlen(field, size) < size && strcmp(field, name) == 0;
}

struct AttachedSegments {
  uint8_t* defaultBase = nullptr;  // SHM_SYSTEM_DEFAULT_CONFIG
  size_t defaultSize = 0;
  ConfigRecord* records = nullptr;  // SHM_SYSTEM_CONFIG
  size_t recordCapacity = 0;        // records that fit in the segment
};

const AttachedSegments& Segments();

// A section of the current segment: its header and the items after it.
struct CurrentSection {
  ConfigRecord* header = nullptr;
  ConfigRecord* firstItem = nullptr;
  size_t itemCount = 0;
};

// Calls fn(const CurrentSection&) for each section along the next-section
// ring from record 0; fn returns false to stop. Returns false when nothing is
// attached.
template <typename Fn>
bool ForEachCurrentSection(Fn&& fn);

// The section of the current segment whose header is record `index`.
bool CurrentSectionAt(size_t index, CurrentSection& out);

// Item record (or, with item null/empty, the header) of the first section in
// ring order that holds it; `header` receives the section's header. Looked up
// in the name index (below).
ConfigRecord* FindConfigRecord(const char* section, const char* item, ConfigRecord** header);

// Definition of an item (item null: the section's header definition) in the
// first section of the default segment with that name, or null. Looked up in
// the name index.
ConfigItemDef* FindDefaultItem(const char* section, const char* item);

// Drops the name index; the next lookup builds it from the segments then
// attached. Called whenever this process attaches, adopts or detaches
// segments, since new segments may land at the addresses of earlier ones.
void ForgetNameIndex();

// The same two lookups by walking the segments, name by name. They define
// the results: the name index answers exactly as they do (first match on
// duplicate names, null or empty item, names that do not fit a name field),
// and tests compare the two.
ConfigRecord* WalkConfigRecord(const char* section, const char* item, ConfigRecord** header);
ConfigItemDef* WalkDefaultItem(const char* section, const char* item);

// A section entry of the default segment, checked against the segment size.
struct DefaultSection {
  uint32_t entryOffset = 0;
  const DefaultConfigSection* entry = nullptr;
  ConfigItemDef* defs = nullptr;  // header definition, then the items
  uint32_t count = 0;             // defs usable (record count, bounded by the segment)
};

// The section entry at `offset`, or false when it does not fit the segment.
bool DefaultSectionAt(uint32_t offset, DefaultSection& out);
// The first section entry, or false when there are none.
bool FirstDefaultSection(DefaultSection& out);

// ---- implementation of the template -----------------------------------------

template <typename Fn>
bool ForEachCurrentSection(Fn&& fn) {
  const AttachedSegments& s = Segments();
  if (s.records == nullptr || s.recordCapacity == 0) return false;
  size_t index = 0;
  // Each header is visited at most once per walk even if the ring is damaged.
  for (size_t steps = 0; steps < s.recordCapacity; ++steps) {
    CurrentSection section;
    if (!CurrentSectionAt(index, section)) break;
    if (!fn(static_cast<const CurrentSection&>(section))) break;
    index = section.header->nextSection;
    if (index == 0) break;
  }
  return true;
}

}  // namespace orvex::config

namespace orvex::config {

// Makes this process's lookups use segments laid out elsewhere (process
// memory in tests and benchmarks) instead of those attached by name.
void AdoptSegments(uint8_t* defaultBase, size_t defaultSize, ConfigRecord* records, size_t recordCapacity);

}  // namespace orvex::config
