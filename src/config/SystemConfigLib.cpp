// Attaches the two configuration segments built by the loader and reads them: the default segment
// with its header, section entries, item definitions and variable records, and the current segment
// with one ConfigRecord per definition. SystemConfigLib_Initial or AdoptSegments fills the
// module-wide g_segments, and every walker and C entry point reads only that state, so until one
// of them has run, the lookups find nothing. Default sections are chained through
// nextSectionOffset from the header's ConfigStartPos, bounded by ConfigCount and the segment size.
// In the current segment, a section header record is followed by its item records up to a zero
// flags word or the next header. The type cursor lets C callers step through definitions of one
// value type across calls.
#define ORVEX_MODULE "SystemConfigLib"
#include "orvex/SystemConfigLib.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

#include "common/Log.h"
#include "config/ConfigSegments.h"
#include "orvex/ShareMemoryTool.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr const char* kDefaultName = SHM_SYSTEM_DEFAULT_CONFIG_NAME;
constexpr const char* kCurrentName = SHM_SYSTEM_CONFIG_NAME;

// Module state of this process.
TaskRecord* g_owner = nullptr;
ResourceRecord g_default_resource{};
ResourceRecord g_current_resource{};
orvex::config::AttachedSegments g_segments;

// The value AttachShm's result is compared against as the shmat failure result, checked beside
// null.
void* const kAttachFailed = reinterpret_cast<void*>(-1);

// Asks the kernel for the segment's size through IPC_STAT, or returns 0 when that fails; a zero
// size then makes every later bounds check reject every offset.
size_t SegmentSize(int id) {
  shmid_ds ds{};
  if (shmctl(id, IPC_STAT, &ds) != 0) return 0;
  return ds.shm_segsz;
}

// Null unless a default segment is attached and is at least header-sized, so callers can read the
// header's fields with no further check.
const DefaultConfigHeader* DefaultHeader() {
  const auto& s = g_segments;
  if (s.defaultBase == nullptr || s.defaultSize < sizeof(DefaultConfigHeader)) return nullptr;
  return reinterpret_cast<const DefaultConfigHeader*>(s.defaultBase);
}

}  // namespace

namespace orvex::config {

const AttachedSegments& Segments() { return g_segments; }

// Installs segments that were mapped elsewhere in place of whatever is attached, first dropping
// the name index so that lookups made against the previous mapping are not reused.
void AdoptSegments(uint8_t* defaultBase, size_t defaultSize, ConfigRecord* records, size_t recordCapacity) {
  ForgetNameIndex();
  g_segments.defaultBase = defaultBase;
  g_segments.defaultSize = defaultSize;
  g_segments.records = records;
  g_segments.recordCapacity = recordCapacity;
}

// A zero flags word marks the end of the used records. For records [section, item, item, section],
// index 0 gives itemCount 2 and index 1 fails, because it is not a header.
bool CurrentSectionAt(size_t index, CurrentSection& out) {
  const auto& s = g_segments;
  if (s.records == nullptr || index >= s.recordCapacity) return false;
  ConfigRecord* header = &s.records[index];
  if ((header->flags & CONFIG_FLAG_SECTION) == 0) return false;
  out.header = header;
  out.firstItem = header + 1;
  size_t n = 0;
  for (size_t i = index + 1; i < s.recordCapacity; ++i) {
    const uint32_t f = s.records[i].flags;
    if (f == 0 || (f & CONFIG_FLAG_SECTION) != 0) break;
    ++n;
  }
  out.itemCount = n;
  return true;
}

// A null or empty item selects the header. If a section's name matches but the item is absent, the
// callback returns true and the walk goes on to later sections with the same name. `header` is
// written only when something is found.
ConfigRecord* WalkConfigRecord(const char* section, const char* item, ConfigRecord** header) {
  if (section == nullptr) return nullptr;
  ConfigRecord* found = nullptr;
  ForEachCurrentSection([&](const CurrentSection& sec) {
    if (!NameFieldIs(sec.header->name, sizeof sec.header->name, section)) return true;
    if (item == nullptr || item[0] == '\0') {
      found = sec.header;
    } else {
      for (size_t i = 0; i < sec.itemCount && found == nullptr; ++i) {
        ConfigRecord& r = sec.firstItem[i];
        if (NameFieldIs(r.name, sizeof r.name, item)) found = &r;
      }
    }
    if (found != nullptr && header != nullptr) *header = sec.header;
    return found == nullptr;
  });
  return found;
}

// The entry must lie wholly past the segment header, and its definitions are clipped to what fits.
// For example, a recordCount of 5 with room for only 3 definitions before the segment end gives
// count 3. No room at all fails.
bool DefaultSectionAt(uint32_t offset, DefaultSection& out) {
  const auto& s = g_segments;
  if (s.defaultBase == nullptr || offset < sizeof(DefaultConfigHeader) ||
      static_cast<size_t>(offset) + sizeof(DefaultConfigSection) > s.defaultSize)
    return false;
  const auto* entry = reinterpret_cast<const DefaultConfigSection*>(s.defaultBase + offset);
  const size_t first = entry->firstRecordOffset;
  if (first > s.defaultSize || entry->recordCount == 0) return false;
  const size_t fit = (s.defaultSize - first) / sizeof(ConfigItemDef);
  out.entryOffset = offset;
  out.entry = entry;
  out.defs = reinterpret_cast<ConfigItemDef*>(s.defaultBase + first);
  out.count = static_cast<uint32_t>(entry->recordCount < fit ? entry->recordCount : fit);
  return out.count > 0;
}

bool FirstDefaultSection(DefaultSection& out) {
  const DefaultConfigHeader* h = DefaultHeader();
  if (h == nullptr || h->ConfigCount == 0) return false;
  return DefaultSectionAt(h->ConfigStartPos, out);
}

// Unlike WalkConfigRecord, only a null item selects the header; an empty item is compared as a
// name. Counting visits against ConfigCount stops a chain whose offsets lead back to an earlier
// section.
ConfigItemDef* WalkDefaultItem(const char* section, const char* item) {
  if (section == nullptr) return nullptr;
  const DefaultConfigHeader* h = DefaultHeader();
  if (h == nullptr) return nullptr;
  DefaultSection sec;
  if (!FirstDefaultSection(sec)) return nullptr;
  // Only the first section with this name is searched.
  for (uint32_t visited = 0; visited < h->ConfigCount; ++visited) {
    if (NameFieldIs(sec.defs[0].name, sizeof sec.defs[0].name, section)) {
      if (item == nullptr) return &sec.defs[0];
      // Starts at 1 because defs[0] is the section's own header definition.
      for (uint32_t i = 1; i < sec.count; ++i) {
        if (NameFieldIs(sec.defs[i].name, sizeof sec.defs[i].name, item)) return &sec.defs[i];
      }
      return nullptr;
    }
    const uint32_t next = sec.entry->nextSectionOffset;
    if (next == 0 || !DefaultSectionAt(next, sec)) break;
  }
  return nullptr;
}

}  // namespace orvex::config

using orvex::config::DefaultSection;

// The default segment is attached before the current one, and each failure returns -2. If the
// current segment fails, the default segment stays attached and recorded in g_segments.
extern "C" int SystemConfigLib_Initial(TaskRecord* owner) {
  g_owner = owner;
  orvex::config::ForgetNameIndex();  // whatever follows, earlier lookups' results are stale

  g_default_resource = orvex::MakeResourceRecord(RESOURCE_SHM, kDefaultName);
  int ret = ResourceManagerLib_Get(g_owner, &g_default_resource);
  if (ret < 0) {
    ORVEX_LOG_ERR("[ResourceManagerLib_Get] %s Fail(%d)\n", kDefaultName, ret);
    // The identifier was never obtained: attaching it would hit another segment.
    ORVEX_LOG_ERR("[Get %s Buffer Fail...\n", kDefaultName);
    return -2;
  }
  void* base = AttachShm(static_cast<int>(g_default_resource.identifier));
  if (base == kAttachFailed || base == nullptr) {
    ORVEX_LOG_ERR("[Get %s Buffer Fail...\n", kDefaultName);
    g_segments.defaultBase = nullptr;
    g_segments.defaultSize = 0;
    return -2;
  }
  g_segments.defaultBase = static_cast<uint8_t*>(base);
  // The stored size is what DefaultSectionAt, the cursor and the variable lookups check every
  // offset against.
  g_segments.defaultSize = SegmentSize(static_cast<int>(g_default_resource.identifier));

  g_current_resource = orvex::MakeResourceRecord(RESOURCE_SHM, kCurrentName);
  ret = ResourceManagerLib_Get(g_owner, &g_current_resource);
  if (ret < 0) {
    ORVEX_LOG_ERR("%s Fail(%d)\n", kCurrentName, ret);
    ORVEX_LOG_ERR("Get %s Buffer Fail...\n", kCurrentName);
    return -2;
  }
  base = AttachShm(static_cast<int>(g_current_resource.identifier));
  if (base == kAttachFailed || base == nullptr) {
    ORVEX_LOG_ERR("Get %s Buffer Fail...\n", kCurrentName);
    g_segments.records = nullptr;
    g_segments.recordCapacity = 0;
    return -2;
  }
  g_segments.records = static_cast<ConfigRecord*>(base);
  // The capacity counts whole records only. A segment of 64 records' bytes plus a partial record
  // gives 64.
  g_segments.recordCapacity = SegmentSize(static_cast<int>(g_current_resource.identifier)) / sizeof(ConfigRecord);
  return 0;
}

// Both names null returns the start of the record array, and a null section with an item gives
// null.
extern "C" ConfigRecord* SystemConfigLib_GetConfigRecord(const char* section, const char* item) {
  if (section == nullptr && item == nullptr) {
    return g_segments.recordCapacity > 0 ? g_segments.records : nullptr;
  }
  if (section == nullptr) return nullptr;
  return orvex::config::FindConfigRecord(section, item, nullptr);
}

extern "C" ConfigItemDef* SystemConfigLib_GetDefaultItem(const char* section, const char* item) {
  return orvex::config::FindDefaultItem(section, item);
}

namespace {

// The cursor's position words hold addresses on a 32-bit build, as peers
// built for the camera read them (word 3 is the matching ConfigItemDef), and
// byte offsets into the default segment where a pointer does not fit.
constexpr bool kCursorHoldsAddresses = sizeof(void*) <= sizeof(uint32_t);

// On a 32-bit build, offset 0x40 becomes the address defaultBase+0x40. Otherwise the word is the
// offset itself.
uint32_t CursorWord(uint32_t offset) {
  if constexpr (kCursorHoldsAddresses) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_segments.defaultBase + offset));
  } else {
    return offset;
  }
}

// The segment offset a cursor word names; false when it lies outside the
// attached default segment.
bool CursorOffset(uint32_t word, uint32_t& offset) {
  if constexpr (kCursorHoldsAddresses) {
    const auto base = reinterpret_cast<uintptr_t>(g_segments.defaultBase);
    const auto address = static_cast<uintptr_t>(word);
    // An address exactly at the segment end passes here. The callers' own size checks reject it.
    if (g_segments.defaultBase == nullptr || address < base || address - base > g_segments.defaultSize) return false;
    offset = static_cast<uint32_t>(address - base);
  } else {
    offset = word;
  }
  return true;
}

}  // namespace

// Mode 0 clears the cursor and starts at the first section; mode 1 resumes from the stored section
// and index, and any other mode returns -1. Both return 0 even when the walk is exhausted, so
// callers test `done`. For example, with a header, then A (type 3), B (type 6) and C (type 3),
// type 3 yields index 1 and then index 3, and the next call moves on to the following section.
extern "C" int SystemConfigLib_GetDefaultTypeSeq(int mode, ConfigTypeCursor* cursor, int valueType) {
  if (cursor == nullptr) return -1;
  DefaultSection sec;
  if (mode == 0) {
    memset(cursor, 0, sizeof *cursor);
    cursor->magic = CONFIG_TYPE_CURSOR_MAGIC;
    if (!orvex::config::FirstDefaultSection(sec)) {
      cursor->done = 1;
      return 0;
    }
    cursor->section = CursorWord(sec.entryOffset);
  } else if (mode == 1) {
    if (cursor->magic != CONFIG_TYPE_CURSOR_MAGIC) return -1;
    if (cursor->done != 0) return 0;
    uint32_t at = 0;
    if (!CursorOffset(cursor->section, at) || !orvex::config::DefaultSectionAt(at, sec)) {
      cursor->done = 1;
      return 0;
    }
  } else {
    return -1;
  }

  const DefaultConfigHeader* h = DefaultHeader();
  const uint32_t maxSections = h != nullptr ? h->ConfigCount : 0;
  // At most ConfigCount+1 section visits, so a cyclic chain still ends with done set.
  for (uint32_t visited = 0; visited <= maxSections; ++visited) {
    if (cursor->index == 0) {
      cursor->sectionFirst = CursorWord(sec.entry->firstRecordOffset);
    }
    // Index 0 is the header, so the search starts past it or past the definition returned last
    // time.
    for (uint32_t i = cursor->index + 1; i < sec.count; ++i) {
      if (sec.defs[i].valueType == static_cast<uint32_t>(valueType)) {
        cursor->current =
            CursorWord(sec.entry->firstRecordOffset + i * static_cast<uint32_t>(sizeof(ConfigItemDef)));
        cursor->index = i;
        return 0;
      }
    }
    const uint32_t next = sec.entry->nextSectionOffset;
    // A zero or invalid next offset ends the walk; the loop exit then sets `done`.
    if (next == 0 || !orvex::config::DefaultSectionAt(next, sec)) break;
    cursor->section = CursorWord(next);
    cursor->index = 0;
  }
  cursor->done = 1;
  return 0;
}

// Offset 0 is rejected because it is the segment header, never a definition.
extern "C" ConfigItemDef* SystemConfigLib_CursorDefinition(const ConfigTypeCursor* cursor) {
  const auto& s = g_segments;
  uint32_t at = 0;
  if (cursor == nullptr || cursor->magic != CONFIG_TYPE_CURSOR_MAGIC || cursor->current == 0 ||
      s.defaultBase == nullptr || !CursorOffset(cursor->current, at) || at == 0 ||
      static_cast<size_t>(at) + sizeof(ConfigItemDef) > s.defaultSize)
    return nullptr;
  return reinterpret_cast<ConfigItemDef*>(s.defaultBase + at);
}

// The records are contiguous from VariableStartPos, and the first record with a matching id wins.
// Reading through memcpy means a record needs no particular alignment in the segment. Returns -1
// when a record would run past the segment end.
extern "C" int SystemConfigLib_GetVariableById(uint32_t id, DefaultConfigVariable* out) {
  const DefaultConfigHeader* h = DefaultHeader();
  if (h == nullptr || out == nullptr) return -1;
  const size_t start = h->VariableStartPos;
  for (uint32_t i = 0; i < h->VariableCount; ++i) {
    const size_t at = start + static_cast<size_t>(i) * sizeof(DefaultConfigVariable);
    if (at + sizeof(DefaultConfigVariable) > g_segments.defaultSize) return -1;
    DefaultConfigVariable v;
    memcpy(&v, g_segments.defaultBase + at, sizeof v);
    if (v.id != id) continue;
    if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
      // On a 32-bit build, dataOffset is turned into an address here, and
      // SystemConfigLib_VariableData turns it back into a pointer.
      v.dataOffset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_segments.defaultBase + v.dataOffset));
    }
    *out = v;
    return 0;
  }
  return -1;
}

// Expects a record filled by SystemConfigLib_GetVariableById. On wider builds, it returns null
// unless the whole data block lies inside the default segment.
extern "C" const void* SystemConfigLib_VariableData(const DefaultConfigVariable* variable) {
  if (variable == nullptr) return nullptr;
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(variable->dataOffset));
  } else {
    const auto& s = g_segments;
    if (s.defaultBase == nullptr || static_cast<size_t>(variable->dataOffset) + variable->dataLength > s.defaultSize)
      return nullptr;
    return s.defaultBase + variable->dataOffset;
  }
}

// Asks the resource manager for its local address of the current-segment resource that
// SystemConfigLib_Initial obtained.
extern "C" void* SystemConfigLib_GetConfigShareMemory(void) {
  return ResourceManagerLib_LocalAddress(&g_current_resource);
}

// Keeps only the bits in CONFIG_DEFINITION_MASK on each used record, up to the first zero flags
// word.
extern "C" void SystemConfigLib_ClearChangeMarks(void) {
  const auto& s = g_segments;
  if (s.records == nullptr) return;
  for (size_t i = 0; i < s.recordCapacity && s.records[i].flags != 0; ++i) {
    s.records[i].flags &= CONFIG_DEFINITION_MASK;
  }
}

// Detaches the default segment only. The current-record mapping and its g_segments fields stay as
// they were.
extern "C" int SystemConfigLib_Detach(void) {
  if (g_segments.defaultBase == nullptr) return 0;
  orvex::config::ForgetNameIndex();
  const int ret = DetachShm(g_segments.defaultBase);
  g_segments.defaultBase = nullptr;
  g_segments.defaultSize = 0;
  return ret;
}

// The default segment is printed first: the header, each section entry and its definitions,
// following the chain at most ConfigCount times. The current records follow, showing value and
// pending value. The precision limits bound each printed name and value.
extern "C" void SystemConfigLib_Dump(void) {
  const DefaultConfigHeader* h = DefaultHeader();
  if (h != nullptr) {
    printf("ConfigCount=%d VariableCount=%d ConfigStartPos=%d VariableStartPos=%d\n", static_cast<int>(h->ConfigCount),
           static_cast<int>(h->VariableCount), static_cast<int>(h->ConfigStartPos),
           static_cast<int>(h->VariableStartPos));
    DefaultSection sec;
    bool ok = orvex::config::FirstDefaultSection(sec);
    for (uint32_t k = 0; ok && k < h->ConfigCount; ++k) {
      printf("[%d] %d  %d  %d\n", static_cast<int>(k), static_cast<int>(sec.entry->recordCount),
             static_cast<int>(sec.entry->firstRecordOffset), static_cast<int>(sec.entry->nextSectionOffset));
      printf("[%.31s] ItemCount=%d ID=%08X\n", sec.defs[0].name, static_cast<int>(sec.entry->recordCount),
             sec.defs[0].id);
      for (uint32_t i = 1; i < sec.count; ++i) {
        const ConfigItemDef& d = sec.defs[i];
        printf("\t%.31s Default=%.103s ID=%08X ValueType=%04X\n", d.name, ConfigShownValue(d.defaultValue, &d, nullptr),
               d.id, d.valueType);
      }
      const uint32_t next = sec.entry->nextSectionOffset;
      ok = next != 0 && orvex::config::DefaultSectionAt(next, sec);
    }
  }
  const auto& s = g_segments;
  if (s.records == nullptr) return;
  // The definitions of the section being printed tell which values are secret.
  const char* sectionName = "";
  for (size_t i = 0; i < s.recordCapacity && s.records[i].flags != 0; ++i) {
    const ConfigRecord& r = s.records[i];
    if ((r.flags & CONFIG_FLAG_SECTION) != 0) {
      sectionName = r.name;
      printf("[%.31s]Flag = %08X\n", r.name, r.flags);
    } else if ((r.flags & CONFIG_FLAG_ITEM) != 0) {
      // The matching definition is passed to ConfigShownValue together with the record.
      const ConfigItemDef* d = SystemConfigLib_GetDefaultItem(sectionName, r.name);
      printf("\t%.31s Flag = %08X Value=%.207s ChangeValue=%.106s\n", r.name, r.flags,
             ConfigShownValue(r.value, d, &r), ConfigShownValue(r.pendingValue, d, &r));
    }
  }
}
