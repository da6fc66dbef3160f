// Name lookups in the configuration segments through a per-process hash
// index. The segments never change their layout once the loader has built
// them, so the index is built once, on the first lookup after this process
// attached them, by walking them exactly as the reference walks do; a lookup
// then costs one hash of the two names and, usually, one comparison,
// whatever the size of the catalogue and wherever the item lies in it.
#include <sys/mman.h>

#include <bit>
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

// Names are compared a word at a time against words packed byte by byte.
static_assert(std::endian::native == std::endian::little);

inline uint64_t Load8(const char* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return w;
}

// The `count` (1..7) bytes at `p` as a little-endian word, zero above them.
inline uint64_t LoadPartial(const char* p, size_t count) {
  uint64_t w = 0;
  unsigned shift = 0;
  if ((count & 4) != 0) {
    uint32_t v;
    memcpy(&v, p, 4);
    w = v;
    p += 4;
    shift = 32;
  }
  if ((count & 2) != 0) {
    uint16_t v;
    memcpy(&v, p, 2);
    w |= uint64_t{v} << shift;
    p += 2;
    shift += 16;
  }
  if ((count & 1) != 0) w |= uint64_t{static_cast<unsigned char>(*p)} << shift;
  return w;
}

// Bytes of a name packed into little-endian words, zero beyond its end.
struct PackedName {
  uint64_t words[kNameField / 8];
  uint8_t length;

  // False when the name has kNameField characters or more: no name field
  // holds it.
  bool Pack(const char* s) {
    const size_t n = strnlen(s, kNameField);
    if (n >= kNameField) return false;
    // Loaded straight from the text in whole words (not copied byte-wise
    // into place first, which would stall the word loads that follow).
    const size_t full = n / 8;
    for (size_t k = 0; k < kNameField / 8; ++k) words[k] = k < full ? Load8(s + 8 * k) : 0;
    if (n % 8 != 0) words[full] = LoadPartial(s + 8 * full, n % 8);
    length = static_cast<uint8_t>(n);
    return true;
  }
  void Clear() {
    memset(words, 0, sizeof words);
    length = 0;
  }
  // Whether a terminated name field of the same length holds this name; the
  // field's bytes beyond the name are not looked at.
  bool Matches(const char* field) const {
    const size_t full = length / 8u;
    for (size_t k = 0; k < full; ++k) {
      if (Load8(field + 8 * k) != words[k]) return false;
    }
    if (const size_t rest = length % 8u; rest != 0) {
      const uint64_t mask = (uint64_t{1} << (8 * rest)) - 1;
      if ((Load8(field + 8 * full) & mask) != words[full]) return false;
    }
    return true;
  }
};

// A wanted (or stored) pair of names.
struct Key {
  PackedName section;
  PackedName item;  // empty for a header
  Kind kind;

  // Every word through its own multiplier, so the products do not wait for
  // each other; then one final mix.
  uint64_t Hash() const {
    static constexpr uint64_t kMul[8] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                         0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                                         0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};
    uint64_t h = 0x243F6A8885A308D3ull ^ section.length ^ (uint64_t{item.length} << 8) ^
                 (static_cast<uint64_t>(kind) << 16);
    for (size_t k = 0; k < 4; ++k) h += (section.words[k] ^ (k + 1)) * kMul[k];
    for (size_t k = 0; k < 4; ++k) h += (item.words[k] ^ (k + 5)) * kMul[4 + k];
    return Mix(Mix(h));
  }
};

// The key a lookup asks for: a header when the item is null (or, for the
// current segment, empty). False when no stored name can match.
inline bool WantedKey(const char* section, const char* item, bool emptyItemIsHeader, Key& key) {
  if (section == nullptr || !key.section.Pack(section)) return false;
  if (item == nullptr || (emptyItemIsHeader && item[0] == '\0')) {
    key.item.Clear();
    key.kind = Kind::kHeader;
    return true;
  }
  key.kind = Kind::kItem;
  return key.item.Pack(item);
}

// A name field: its text when it is terminated inside the field.
inline bool PackField(const char (&field)[kNameField], PackedName& out) {
  if (strnlen(field, kNameField) >= kNameField) return false;
  return out.Pack(field);
}

// Open-addressing table of (section, item) -> (record, its section header),
// keeping the first record inserted under a key.
template <typename Record>
class NameIndex {
 public:
  bool Empty() const { return entries_.empty(); }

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
  // never looked up and are left out. True when added.
  bool InsertIfAbsent(Record* header, Record* record, Kind kind) {
    Key key;
    key.kind = kind;
    key.item.Clear();
    if (!PackField(header->name, key.section)) return false;
    if (kind == Kind::kItem && !PackField(record->name, key.item)) return false;
    if (entries_.size() * 2 >= slots_.size()) Grow();
    const uint64_t h = key.Hash();
    if (Locate(key, h) != nullptr) return false;
    Place(Entry{h, record, header, key.section.length, key.item.length, kind});
    return true;
  }

  Record* Find(const Key& key, Record** header) const {
    const Entry* e = Locate(key, key.Hash());
    if (e == nullptr) return nullptr;
    if (header != nullptr) *header = e->header;
    return e->record;
  }

 private:
  struct Slot {
    uint32_t tag = 0;    // high half of the key's hash
    uint32_t entry = 0;  // index into entries_ + 1; 0 for a free slot
  };
  struct Entry {
    uint64_t hash;
    Record* record;
    Record* header;  // its names are the key (the item's own for kItem)
    uint8_t sectionLength;
    uint8_t itemLength;
    Kind kind;
  };

  bool Same(const Entry& e, const Key& key) const {
    return e.kind == key.kind && e.sectionLength == key.section.length && e.itemLength == key.item.length &&
           key.section.Matches(e.header->name) && (e.kind == Kind::kHeader || key.item.Matches(e.record->name));
  }

  const Entry* Locate(const Key& key, uint64_t h) const {
    if (slots_.empty()) return nullptr;
    const auto tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == 0) return nullptr;
      if (slot.tag != tag) continue;
      const Entry& e = entries_[slot.entry - 1];
      if (e.hash == h && Same(e, key)) return &e;
    }
  }

  void Place(const Entry& e) {
    for (size_t i = e.hash & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].entry != 0) continue;
      entries_.push_back(e);
      slots_[i] = Slot{static_cast<uint32_t>(e.hash >> 32), static_cast<uint32_t>(entries_.size())};
      return;
    }
  }

  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    Reserve(old.size() + 1 > 8 ? old.size() * 2 : 16);
    for (const Entry& e : old) Place(e);
  }

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

struct Index {
  bool built = false;
  NameIndex<ConfigRecord> current;
  NameIndex<ConfigItemDef> defaults;
};

// Built at most a few times per process and never destroyed: freeing its
// tables at exit only cost every process time (the loader spent a fiftieth of
// its boot there, merging the heap's free chunks).
union NeverDestroyed {
  Index index;
  constexpr NeverDestroyed() : index() {}
  ~NeverDestroyed() {}
};
constinit NeverDestroyed g_indexHolder;
Index& g_index = g_indexHolder.index;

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

// Building the index touches every page of both segments: one call maps
// them all instead of a fault per page. Done here rather than on attaching:
// a process that attaches and never looks anything up (the loader) does not
// pay for it. Without MADV_POPULATE_READ (kernels before 5.14) the pages
// fault in one by one.
void MapAllPages(const AttachedSegments& s) {
#ifdef MADV_POPULATE_READ
  if (s.defaultBase != nullptr && s.defaultSize > 0) madvise(s.defaultBase, s.defaultSize, MADV_POPULATE_READ);
  if (s.records != nullptr && s.recordCapacity > 0)
    madvise(s.records, s.recordCapacity * sizeof(ConfigRecord), MADV_POPULATE_READ);
#else
  (void)s;
#endif
}

inline const Index& CurrentIndex() {
  if (!g_index.built) {
    MapAllPages(Segments());
    BuildCurrent(g_index.current);
    BuildDefaults(g_index.defaults);
    // Segments without any section (none attached yet, or attached before
    // the loader filled them) are looked at again on the next lookup.
    g_index.built = !g_index.current.Empty() && !g_index.defaults.Empty();
  }
  return g_index;
}

}  // namespace

void ForgetNameIndex() {
  g_index.built = false;
  g_index.current.Clear();
  g_index.defaults.Clear();
}

ConfigRecord* FindConfigRecord(const char* section, const char* item, ConfigRecord** header) {
  Key key;
  if (!WantedKey(section, item, true, key)) return nullptr;
  return CurrentIndex().current.Find(key, header);
}

ConfigItemDef* FindDefaultItem(const char* section, const char* item) {
  Key key;
  if (!WantedKey(section, item, false, key)) return nullptr;
  return CurrentIndex().defaults.Find(key, nullptr);
}

}  // namespace orvex::config
