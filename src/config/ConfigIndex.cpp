// Name lookups in the configuration segments through a per-process hash
// index. The segments never change their layout once the loader has built
// them, so the index is built once, on the first lookup after this process
// attached them, by walking them exactly as the reference walks do; a lookup
// then costs one hash of the two names and, usually, one comparison,
// whatever the size of the catalogue and wherever the item lies in it.
#include <cstring>
#include <vector>

#include "config/ConfigSegments.h"

namespace orvex::config {

namespace {

// Names in the segments fit a 32-byte field with its terminator; a longer
// wanted name (or a field without terminator) never matches.
constexpr size_t kNameField = 32;

enum class Kind : uint8_t { kItem = 0, kHeader = 1 };

inline uint64_t Mix(uint64_t h) {
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

inline uint64_t HashBytes(const char* p, size_t n, uint64_t h) {
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    h = Mix(h ^ w);
  }
  if (n > 0) {
    uint64_t w = 0;
    memcpy(&w, p, n);
    h = Mix(h ^ w ^ (uint64_t{n} << 59));
  }
  return h;
}

// A wanted (or stored) name pair. Lengths are below kNameField.
struct Key {
  const char* section;
  const char* item;
  uint8_t sectionLength;
  uint8_t itemLength;
  Kind kind;

  uint64_t Hash() const {
    uint64_t h = Mix(0x243F6A8885A308D3ull ^ (uint64_t{sectionLength} | uint64_t{itemLength} << 8) ^
                     (static_cast<uint64_t>(kind) << 16));
    h = HashBytes(section, sectionLength, h);
    return HashBytes(item, itemLength, h);
  }
  bool operator==(const Key& o) const {
    return kind == o.kind && sectionLength == o.sectionLength && itemLength == o.itemLength &&
           memcmp(section, o.section, sectionLength) == 0 && memcmp(item, o.item, itemLength) == 0;
  }
};

// Length of a name below kNameField, or false.
inline bool BoundedLength(const char* s, uint8_t& length) {
  const size_t n = strnlen(s, kNameField);
  if (n >= kNameField) return false;
  length = static_cast<uint8_t>(n);
  return true;
}

// The key a lookup asks for: a header when the item is null (or, for the
// current segment, empty). False when no stored name can match.
inline bool WantedKey(const char* section, const char* item, bool emptyItemIsHeader, Key& key) {
  if (section == nullptr || !BoundedLength(section, key.sectionLength)) return false;
  key.section = section;
  if (item == nullptr || (emptyItemIsHeader && item[0] == '\0')) {
    key.item = "";
    key.itemLength = 0;
    key.kind = Kind::kHeader;
    return true;
  }
  key.item = item;
  key.kind = Kind::kItem;
  return BoundedLength(item, key.itemLength);
}

// Open-addressing table of (section, item) -> (record, its section header),
// keeping the first record inserted under a key.
template <typename Record>
class NameIndex {
 public:
  void Clear() {
    entries_.clear();
    slots_.clear();
    mask_ = 0;
  }

  void Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity <<= 1;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    entries_.reserve(count);
  }

  // Adds `record` under the names of `header` and `record` (a header under
  // its own name) unless the key is taken. Names without terminator are
  // never looked up and are left out.
  bool InsertIfAbsent(Record* header, Record* record, Kind kind) {
    Key key{};
    if (!BoundedLength(header->name, key.sectionLength)) return false;
    key.section = header->name;
    key.kind = kind;
    if (kind == Kind::kHeader) {
      key.item = "";
    } else {
      if (!BoundedLength(record->name, key.itemLength)) return false;
      key.item = record->name;
    }
    if (entries_.size() * 2 >= slots_.size()) Grow();
    const uint64_t h = key.Hash();
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.entry == 0) {
        entries_.push_back(Entry{key, record, header});
        slot.tag = static_cast<uint32_t>(h >> 32);
        slot.entry = static_cast<uint32_t>(entries_.size());
        return true;
      }
      const Entry& e = entries_[slot.entry - 1];
      if (slot.tag == static_cast<uint32_t>(h >> 32) && e.key == key) return false;
    }
  }

  Record* Find(const Key& key, Record** header) const {
    if (slots_.empty()) return nullptr;
    const uint64_t h = key.Hash();
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == 0) return nullptr;
      if (slot.tag != tag) continue;
      const Entry& e = entries_[slot.entry - 1];
      if (e.key == key) {
        if (header != nullptr) *header = e.header;
        return e.record;
      }
    }
  }

 private:
  struct Slot {
    uint32_t tag = 0;    // high half of the key's hash
    uint32_t entry = 0;  // index into entries_ + 1; 0 for a free slot
  };
  struct Entry {
    Key key;  // names point into the segment
    Record* record;
    Record* header;
  };

  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    Reserve(old.size() + 1 > 8 ? old.size() * 2 : 16);
    for (const Entry& e : old) {
      const uint64_t h = e.key.Hash();
      for (size_t i = h & mask_;; i = (i + 1) & mask_) {
        if (slots_[i].entry != 0) continue;
        entries_.push_back(e);
        slots_[i] = Slot{static_cast<uint32_t>(h >> 32), static_cast<uint32_t>(entries_.size())};
        break;
      }
    }
  }

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

struct Index {
  bool built = false;
  uint64_t generation = 0;
  NameIndex<ConfigRecord> current;
  NameIndex<ConfigItemDef> defaults;
};

Index g_index;

// Current segment: every section along the ring, in ring order; a section
// name that occurs twice is searched in each occurrence, so the first
// record under a key wins.
void BuildCurrent(NameIndex<ConfigRecord>& index) {
  const AttachedSegments& s = Segments();
  index.Clear();
  index.Reserve(s.recordCapacity);
  ForEachCurrentSection([&](const CurrentSection& sec) {
    index.InsertIfAbsent(sec.header, sec.header, Kind::kHeader);
    for (size_t i = 0; i < sec.itemCount; ++i) index.InsertIfAbsent(sec.header, &sec.firstItem[i], Kind::kItem);
    return true;
  });
}

// Default segment: only the first section of a name is ever searched.
void BuildDefaults(NameIndex<ConfigItemDef>& index) {
  const AttachedSegments& s = Segments();
  index.Clear();
  DefaultSection sec;
  if (s.defaultBase == nullptr || s.defaultSize < sizeof(DefaultConfigHeader) || !FirstDefaultSection(sec)) return;
  DefaultConfigHeader h;
  memcpy(&h, s.defaultBase, sizeof h);
  index.Reserve(s.defaultSize / sizeof(ConfigItemDef));
  for (uint32_t visited = 0; visited < h.ConfigCount; ++visited) {
    ConfigItemDef* header = &sec.defs[0];
    if (index.InsertIfAbsent(header, header, Kind::kHeader)) {
      for (uint32_t i = 1; i < sec.count; ++i) index.InsertIfAbsent(header, &sec.defs[i], Kind::kItem);
    }
    const uint32_t next = sec.entry->nextSectionOffset;
    if (next == 0 || !DefaultSectionAt(next, sec)) break;
  }
}

const Index& CurrentIndex() {
  const AttachedSegments& s = Segments();
  if (!g_index.built || g_index.generation != s.generation) {
    BuildCurrent(g_index.current);
    BuildDefaults(g_index.defaults);
    g_index.generation = s.generation;
    g_index.built = true;
  }
  return g_index;
}

}  // namespace

ConfigRecord* FindConfigRecord(const char* section, const char* item, ConfigRecord** header) {
  Key key{};
  if (!WantedKey(section, item, true, key)) return nullptr;
  return CurrentIndex().current.Find(key, header);
}

ConfigItemDef* FindDefaultItem(const char* section, const char* item) {
  Key key{};
  if (!WantedKey(section, item, false, key)) return nullptr;
  return CurrentIndex().defaults.Find(key, nullptr);
}

}  // namespace orvex::config
