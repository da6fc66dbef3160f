// The configuration builder: collects the catalogue in tracked blocks, then
// writes the two configuration segments in one pass each with fixed strides,
// so that readers index records by arithmetic alone.
#define ORVEX_MODULE "SystemConfig"
#include "config/SystemConfig.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/Log.h"
#include "config/ConfigWatch.h"
#include "config/IniText.h"
#include "config/ShmFuncState.h"
#include "config/VariableList.h"
#include "orvex/OrvexMem.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShareMemoryTool.h"
#include "orvex/VariableListLib.h"
#include "orvex/inilib.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr uint32_t kHeaderSize = sizeof(DefaultConfigHeader);
constexpr uint32_t kEntrySize = sizeof(DefaultConfigSection);
constexpr uint32_t kDefSize = sizeof(ConfigItemDef);
constexpr uint32_t kVariableSize = sizeof(DefaultConfigVariable);
constexpr uint32_t kRecordSize = sizeof(ConfigRecord);
constexpr uint64_t kMaxSegment = 0x7FFFFFFF;

template <size_t N>
void FillText(char (&field)[N], const char* text) {
  const size_t n = strnlen(text, N - 1);
  memcpy(field, text, n);
  field[n] = '\0';
}

// Names in records are compared within their 32-byte field.
bool SameName(const char* a, const char* b) { return strncmp(a, b, sizeof(ConfigItemDef::name)) == 0; }

// Copies a caller's definition, keeping the fields NUL-terminated so that
// every reader of the segments finds the end of each text.
void CopyDefinition(ConfigItemDef* dst, const ConfigItemDef* src) {
  memcpy(dst, src, sizeof *dst);
  dst->name[sizeof dst->name - 1] = '\0';
  dst->defaultValue[sizeof dst->defaultValue - 1] = '\0';
}

// Makes the new configuration lock free.
int ConfigSemCallback(ResourceRecord* resource, void*) {
  SetSemVal(static_cast<int>(resource->identifier), 0, 1);
  return 0;
}

template <typename T>
T ReadAt(const unsigned char* base, uint32_t offset) {
  T v;
  memcpy(&v, base + offset, sizeof v);
  return v;
}

}  // namespace

// Open addressing with linear probing over (scope, name) keys: a section is
// kept under a null scope, an item under its section's group. A key points to
// the name field of its definition block, which stays in place until the
// destructor. Without it every added item would walk all sections before it
// and every item of its own section (the catalogue has about 1,100 items).
class SystemConfig::NameIndex {
 public:
  ~NameIndex() { free(m_slots); }

  void* Find(const void* scope, const char* name) const {
    const size_t len = strnlen(name, sizeof(ConfigItemDef::name));
    if (len == sizeof(ConfigItemDef::name) || m_slots == nullptr) return nullptr;  // no stored name is that long
    for (size_t i = Hash(scope, name, len) & m_mask;; i = (i + 1) & m_mask) {
      const Slot& slot = m_slots[i];
      if (slot.name == nullptr) return nullptr;
      if (slot.scope == scope && SameName(slot.name, name)) return slot.value;
    }
  }

  // False when the table cannot grow; the caller then has nothing indexed
  // that it could not find again by walking (see Usable).
  bool Add(const void* scope, const char* name, void* value) {
    if ((m_count + 1) * 2 > m_capacity && !Grow()) {
      m_broken = true;
      return false;
    }
    Put(Slot{scope, name, value});
    return true;
  }

  // False after a failed growth: lookups must then walk the lists.
  bool Usable() const { return !m_broken; }

 private:
  struct Slot {
    const void* scope;
    const char* name;  // null: free
    void* value;
  };

  // The name a word at a time (a name is at most 31 bytes), then its tail.
  static size_t Hash(const void* scope, const char* name, size_t len) {
    uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(scope)) ^ len) * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
      uint64_t w;
      memcpy(&w, name + i, 8);
      h = (h ^ w) * 0xC2B2AE3D27D4EB4Full;
      h ^= h >> 31;
    }
    // The last bytes: a word ending at the name's end when the name is that
    // long (it may overlap the words above), else in pieces of 4, 2 and 1.
    uint64_t tail = 0;
    if (i < len && len >= 8) {
      memcpy(&tail, name + len - 8, 8);
    } else if (i < len) {
      const char* p = name + i;
      if ((len & 4) != 0) {
        uint32_t v;
        memcpy(&v, p, 4);
        tail = v;
        p += 4;
      }
      if ((len & 2) != 0) {
        uint16_t v;
        memcpy(&v, p, 2);
        tail = (tail << 16) | v;
        p += 2;
      }
      if ((len & 1) != 0) tail = (tail << 8) | static_cast<unsigned char>(*p);
    }
    // Every input bit reaches the low bits that pick the slot.
    h = (h ^ tail) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h ^ (h >> 33));
  }

  void Put(const Slot& slot) {
    size_t i = Hash(slot.scope, slot.name, strnlen(slot.name, sizeof(ConfigItemDef::name))) & m_mask;
    while (m_slots[i].name != nullptr) i = (i + 1) & m_mask;
    m_slots[i] = slot;
    ++m_count;
  }

  bool Grow() {
    const size_t capacity = m_capacity == 0 ? 2048 : m_capacity * 2;  // the camera's catalogue fits at once
    auto* fresh = static_cast<Slot*>(calloc(capacity, sizeof(Slot)));
    if (fresh == nullptr) return false;
    Slot* old = m_slots;
    const size_t oldCapacity = m_capacity;
    m_slots = fresh;
    m_capacity = capacity;
    m_mask = capacity - 1;
    m_count = 0;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (old[i].name != nullptr) Put(old[i]);
    }
    free(old);
    return true;
  }

  Slot* m_slots = nullptr;
  size_t m_capacity = 0;
  size_t m_count = 0;
  size_t m_mask = 0;
  bool m_broken = false;
};

SystemConfig::SystemConfig() {
  // Without the index (no memory for it) every lookup walks the lists.
  m_names = new (std::nothrow) NameIndex();
  list_init(&m_variableList);
  m_task = orvex::MakeTaskRecord("SystemConfigClass", "V1.0", "Nothing");
  m_configResource = orvex::MakeResourceRecord(RESOURCE_SHM, SHM_SYSTEM_CONFIG_NAME);
  m_defaultResource = orvex::MakeResourceRecord(RESOURCE_SHM, SHM_SYSTEM_DEFAULT_CONFIG_NAME);
  m_semResource = orvex::MakeResourceRecord(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME);
  m_semResource.size = 1;
}

SystemConfig::~SystemConfig() {
  delete m_names;
  m_names = nullptr;
  for (SectionGroup* g = m_firstGroup; g != nullptr;) {
    SectionGroup* next = g->next;
    // The list goes with its nodes; only the blocks need releasing one by one.
    for (CListNode* n = list_first_node(g->list); n != nullptr; n = list_next_node(g->list, n)) {
      OrvexMem_Free(n->data);
    }
    list_delete(g->list);
    OrvexMem_Free(g);
    g = next;
  }
  m_firstGroup = m_lastGroup = nullptr;
  for (CListNode* n = list_first_node(&m_variableList); n != nullptr;
       n = list_next_node(&m_variableList, n)) {
    auto* v = static_cast<Variable*>(n->data);
    if (v->data != nullptr) OrvexMem_Free(v->data);
    OrvexMem_Free(v);
  }
  list_destroy(&m_variableList);
  if (m_currentAddress != nullptr) orvex::config::watch::Adopt(nullptr, 0, nullptr, 0);  // they go with it
  if (m_defaultAddress != nullptr) DetachShm(m_defaultAddress);
  if (m_currentAddress != nullptr) DetachShm(m_currentAddress);
  m_defaultAddress = m_currentAddress = nullptr;
  // Only a task that Initial registered is unregistered.
  if (m_registered && ResourceManagerLib_UnRegisterTask(&m_task) < 0) {
    ORVEX_LOG_ERR("[SystemConfig::~SystemConfig] UnRegister Fail....\n\n");
  }
}

void SystemConfig::SetCatalogue(std::span<const orvex::config::CatalogueStep> registrations,
                                std::span<const orvex::config::CatalogueStep> areas) {
  m_registrations = registrations;
  m_areas = areas;
}

int SystemConfig::Initial() {
  int ret = ResourceManagerLib_RegisterTask(&m_task);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[SystemConfig:Initial] Register Fail....\n\n");
    return -1;
  }
  m_registered = true;

  ret = ResourceManagerLib_Create(&m_task, &m_semResource, ConfigSemCallback, nullptr);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[SystemConfig] Create Resource [%s] Fail (%d)\n\n", m_semResource.name, ret);
    return -1;
  }

  orvex::varlist::RegisterCharacterSets();
  for (const auto& step : m_registrations) {
    if (step.run(*this) < 0) {
      ORVEX_LOG_ERR("%s Error\n", step.name);
      return -1;
    }
  }
  VariableListLib_CreateShm();

  // A failing area is reported and the rest still run: the camera boots on
  // what the other areas built rather than on nothing.
  for (const auto& step : m_areas) {
    if (step.run(*this) < 0) ORVEX_LOG_ERR("%s Error\n", step.name);
  }

  if (BuildSegment(m_defaultResource, DefaultSegmentSize(), m_defaultAddress) < 0) return -1;
  WriteDefaultSegment(static_cast<unsigned char*>(m_defaultAddress));
  if (BuildSegment(m_configResource, CurrentSegmentSize(), m_currentAddress) < 0) return -1;
  WriteCurrentSegment(static_cast<unsigned char*>(m_currentAddress));
  // A new database: no request sent against the one before can be in flight.
  // Without the record the interface works as if none ever were.
  orvex::shmfunc::ForgetRequestInFlight(&m_task);
  // The change serials of the new database; without them waiters are told
  // so and callers re-read as before.
  orvex::config::watch::CreateSerials(&m_task, static_cast<const ConfigRecord*>(m_currentAddress),
                                      CurrentSegmentSize() / sizeof(ConfigRecord));
  return 0;
}

orvex::config::AttachedSegments SystemConfig::LaidOut() const {
  if (m_defaultAddress == nullptr || m_currentAddress == nullptr) return {};
  return {static_cast<uint8_t*>(m_defaultAddress), DefaultSegmentSize(), static_cast<ConfigRecord*>(m_currentAddress),
          CurrentSegmentSize() / sizeof(ConfigRecord)};
}

// Obtains a segment of `size` bytes for `resource`. A segment left by an
// earlier run keeps the size it was created with; it is used only when the
// layout fits in it.
int SystemConfig::BuildSegment(ResourceRecord& resource, uint32_t size, void*& address) {
  if (size == 0) {
    ORVEX_LOG_ERR("[%s] Create Fail....\n\n", resource.name);
    return -1;
  }
  resource.size = size;
  void* base = GetMemoryBuffer(&resource);
  if (base == nullptr) return -1;
  shmid_ds ds{};
  if (shmctl(static_cast<int>(resource.identifier), IPC_STAT, &ds) == 0 && ds.shm_segsz < size) {
    ORVEX_LOG_ERR("[%s] Size %u Too Small For %u\n", resource.name, static_cast<unsigned>(ds.shm_segsz),
                  size);
    DetachShm(base);
    return -1;
  }
  // Every page is written next: mapped in one call rather than a fault each
  // (ignored where the kernel does not know the advice).
#ifdef MADV_POPULATE_WRITE
  madvise(base, size, MADV_POPULATE_WRITE);
#endif
  address = base;
  return 0;
}

SystemConfig::SectionGroup* SystemConfig::FindSection(const char* name, int* error) const {
  if (m_names != nullptr && m_names->Usable()) {
    auto* g = static_cast<SectionGroup*>(m_names->Find(nullptr, name));
    if (g != nullptr && list_first_node(g->list) == nullptr) {
      ORVEX_LOG_ERR_AT("AddDefaultConfig", "[SystemConfig::AddDefaultConfig] Empty Group...\n");
      if (error != nullptr) *error = -1;
      return nullptr;
    }
    return g;
  }
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next) {
    auto* header = static_cast<ConfigItemDef*>(list_first(g->list));
    if (header == nullptr) {
      ORVEX_LOG_ERR_AT("AddDefaultConfig", "[SystemConfig::AddDefaultConfig] Empty Group...\n");
      if (error != nullptr) *error = -1;
      return nullptr;
    }
    if (SameName(header->name, name)) return g;
  }
  return nullptr;
}

int SystemConfig::AddDefaultConfig(const char* section, const ConfigItemDef* record) {
  if (record == nullptr) return -1;
  const bool isHeader = (record->flags & CONFIG_FLAG_SECTION) != 0;
  if (section == nullptr && !isHeader) return -1;
  if (section != nullptr && isHeader && !SameName(record->name, section)) return -1;

  int error = 0;
  SectionGroup* group = FindSection(section != nullptr ? section : record->name, &error);
  if (error < 0) return -1;

  if (!isHeader) {
    if (group == nullptr) return -1;
    // The item of that name, if the section has one, and the id a new item
    // gets: the last record's id plus one.
    ConfigItemDef* existing = nullptr;
    uint32_t nextId = 0;
    if (m_names != nullptr && m_names->Usable()) {
      existing = static_cast<ConfigItemDef*>(m_names->Find(group, record->name));
      nextId = static_cast<ConfigItemDef*>(group->list->tail->data)->id + 1;
    } else {
      for (CListNode* n = list_first_node(group->list); n != nullptr; n = list_next_node(group->list, n)) {
        auto* def = static_cast<ConfigItemDef*>(n->data);
        nextId = def->id + 1;
        if (n != group->list->head && SameName(def->name, record->name)) {
          existing = def;
          break;
        }
      }
    }
    if (existing != nullptr) {
      const uint32_t id = existing->id;
      CopyDefinition(existing, record);
      existing->id = id;
      return 0;
    }
    auto* def = static_cast<ConfigItemDef*>(ORVEX_MALLOC(kDefSize, "AddDefaultConfig"));
    if (def == nullptr) {
      ORVEX_LOG_ERR("[SystemConfig::AddDefaultConfig] Alloc DefaultConfig Memory Fail...\n");
      return -1;
    }
    CopyDefinition(def, record);
    def->id = nextId;
    if (list_append(group->list, def) != 0) {
      OrvexMem_Free(def);
      return -1;
    }
    group->recordCount++;
    Index(group, def);
    return 0;
  }

  if (group != nullptr) {
    auto* header = static_cast<ConfigItemDef*>(list_first(group->list));
    const uint32_t id = header->id;
    CopyDefinition(header, record);
    header->id = id;
    return 0;
  }
  auto* newGroup = static_cast<SectionGroup*>(ORVEX_MALLOC(sizeof(SectionGroup), "AddDefaultConfig"));
  if (newGroup == nullptr) {
    ORVEX_LOG_ERR("[SystemConfig::AddDefaultConfig] Alloc DefaultConfigGroup Memory Fail...\n");
    return -1;
  }
  memset(newGroup, 0, sizeof *newGroup);
  newGroup->list = list_create();
  auto* def = static_cast<ConfigItemDef*>(ORVEX_MALLOC(kDefSize, "AddDefaultConfig"));
  if (newGroup->list == nullptr || def == nullptr) {
    ORVEX_LOG_ERR("[SystemConfig::AddDefaultConfig] Alloc DefaultConfig Memory Fail...\n");
    if (def != nullptr) OrvexMem_Free(def);
    if (newGroup->list != nullptr) list_delete(newGroup->list);
    OrvexMem_Free(newGroup);
    return -1;
  }
  CopyDefinition(def, record);
  def->id = m_nextSectionNumber << 12;
  if (list_append(newGroup->list, def) != 0) {
    OrvexMem_Free(def);
    list_delete(newGroup->list);
    OrvexMem_Free(newGroup);
    return -1;
  }
  m_nextSectionNumber++;
  newGroup->recordCount = 1;
  if (m_lastGroup == nullptr) {
    m_firstGroup = newGroup;
  } else {
    m_lastGroup->next = newGroup;
  }
  m_lastGroup = newGroup;
  m_sectionCount++;
  Index(nullptr, def, newGroup);
  return 0;
}

// Adds a new section (scope null, value its group) or item to the name index.
void SystemConfig::Index(const void* scope, ConfigItemDef* def, void* value) {
  if (m_names != nullptr) m_names->Add(scope, def->name, value != nullptr ? value : def);
}

int SystemConfig::AddDefaultConfigGroup(const ConfigItemDef* records, int count) {
  if (records == nullptr || count < 1 || (records[0].flags & CONFIG_FLAG_SECTION) == 0) return -1;
  AddDefaultConfig(nullptr, &records[0]);
  char section[sizeof records[0].name];
  FillText(section, records[0].name);
  int ret = 0;
  for (int i = 1; i < count; ++i) {
    ret = AddDefaultConfig(section, &records[i]);
    if (ret < 0) break;
  }
  return ret;
}

ConfigItemDef* SystemConfig::GetDefaultConfigItem(const char* section, const char* item) {
  if (section == nullptr) return nullptr;
  if (m_names != nullptr && m_names->Usable()) {
    auto* g = static_cast<SectionGroup*>(m_names->Find(nullptr, section));
    if (g == nullptr) return nullptr;
    CListNode* n = list_first_node(g->list);
    if (n == nullptr) return nullptr;
    if (item == nullptr) return static_cast<ConfigItemDef*>(n->data);
    return static_cast<ConfigItemDef*>(m_names->Find(g, item));
  }
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next) {
    CListNode* n = list_first_node(g->list);
    if (n == nullptr) continue;
    auto* header = static_cast<ConfigItemDef*>(n->data);
    if (!SameName(header->name, section)) continue;
    if (item == nullptr) return header;
    for (n = list_next_node(g->list, n); n != nullptr; n = list_next_node(g->list, n)) {
      auto* def = static_cast<ConfigItemDef*>(n->data);
      if (SameName(def->name, item)) return def;
    }
    return nullptr;
  }
  return nullptr;
}

int SystemConfig::LoadDefaultValue(const char* fileName) {
  if (fileName == nullptr) return 0;
  char path[512];
  snprintf(path, sizeof path, "%s/%s", SYSTEM_CONFIG_OVERLAY_DIR, fileName);
  ORVEX_LOG_INFO("%s\n", path);
  orvex::config::StoredRead why = orvex::config::StoredRead::kOk;
  IniListInfo* ini = orvex::ini::LoadFile(path, nullptr, &why);
  if (ini == nullptr) {
    // Only a regular file is read: a FIFO here must not block the boot.
    if (why != orvex::config::StoredRead::kOk && why != orvex::config::StoredRead::kMissing)
      ORVEX_LOG_ERR("%s: %s, Skip\n", path, orvex::config::StoredReadText(why));
    return 0;
  }
  for (SectionList* s = ini->firstSection; s != nullptr; s = s->next) {
    for (ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      ConfigItemDef* def = GetDefaultConfigItem(s->name, it->name);
      if (def != nullptr) FillText(def->defaultValue, it->value != nullptr ? it->value : "");
    }
  }
  inilib_freeIniList(ini);
  return 0;
}

int SystemConfig::AddVariable(const char* name, uint32_t id, uint32_t type, uint32_t dataLength,
                              uint32_t count, const void* data) {
  const uint32_t kind = type & 0xFFFFu;
  if (kind != VT_STRING && kind != VT_ASSIGN_STRING && kind != VT_ASSIGN_INTEGER) return -1;
  if (name == nullptr || (dataLength > 0 && data == nullptr)) return -1;
  auto* v = static_cast<Variable*>(ORVEX_MALLOC(sizeof(Variable), "AddVariable"));
  if (v == nullptr) return -1;
  memset(v, 0, sizeof *v);
  if (dataLength > 0) {
    v->data = ORVEX_MALLOC(dataLength, "AddVariable");
    if (v->data == nullptr) {
      OrvexMem_Free(v);
      return -1;
    }
    memcpy(v->data, data, dataLength);
  }
  FillText(v->record.name, name);
  v->record.id = id;
  v->record.type = static_cast<uint16_t>(kind);
  v->record.dataLength = dataLength;
  v->record.count = count;
  if (list_append(&m_variableList, v) != 0) {
    if (v->data != nullptr) OrvexMem_Free(v->data);
    OrvexMem_Free(v);
    return -1;
  }
  m_variableCount++;
  return 0;
}

void* SystemConfig::GetMemoryBuffer(ResourceRecord* resource) {
  if (resource == nullptr) return nullptr;
  const int ret = ResourceManagerLib_Create(&m_task, resource, nullptr, nullptr);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[%s] Create Fail....\n\n", resource->name);
    return nullptr;
  }
  void* address = ResourceManagerLib_LocalAddress(resource);
  if (address == nullptr) {
    ORVEX_LOG_ERR("Get %s Buffer Fail...\n\n", resource->name);
    return nullptr;
  }
  return address;
}

uint32_t SystemConfig::DefaultSegmentSize() const {
  uint64_t size = kHeaderSize;
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next)
    size += kEntrySize + uint64_t{kDefSize} * g->recordCount;
  for (CListNode* n = list_first_node(const_cast<CList*>(&m_variableList)); n != nullptr;
       n = list_next_node(const_cast<CList*>(&m_variableList), n)) {
    size += kVariableSize + uint64_t{static_cast<Variable*>(n->data)->record.dataLength};
  }
  return size > kMaxSegment ? 0 : static_cast<uint32_t>(size);
}

void SystemConfig::WriteDefaultSegment(unsigned char* base) const {
  uint32_t pos = kHeaderSize;
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next)
    pos += kEntrySize + kDefSize * g->recordCount;
  const uint32_t variableStart = pos;

  DefaultConfigHeader header{m_sectionCount, m_variableCount, kHeaderSize, variableStart};
  memcpy(base, &header, sizeof header);

  pos = kHeaderSize;
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next) {
    const uint32_t next = pos + kEntrySize + kDefSize * g->recordCount;
    DefaultConfigSection entry{g->recordCount, pos + kEntrySize, g->next != nullptr ? next : 0};
    memcpy(base + pos, &entry, sizeof entry);
    pos += kEntrySize;
    for (CListNode* n = list_first_node(g->list); n != nullptr; n = list_next_node(g->list, n)) {
      memcpy(base + pos, n->data, kDefSize);
      pos += kDefSize;
    }
  }

  CList* vars = const_cast<CList*>(&m_variableList);
  uint32_t dataPos = variableStart + kVariableSize * m_variableCount;
  for (CListNode* n = list_first_node(vars); n != nullptr; n = list_next_node(vars, n)) {
    const auto* v = static_cast<Variable*>(n->data);
    DefaultConfigVariable record = v->record;
    record.dataOffset = dataPos;
    memcpy(base + pos, &record, sizeof record);
    pos += kVariableSize;
    if (record.dataLength > 0) memcpy(base + dataPos, v->data, record.dataLength);
    dataPos += record.dataLength;
  }
}

uint32_t SystemConfig::CurrentSegmentSize() const {
  uint64_t records = 0;
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next) records += g->recordCount;
  const uint64_t size = (records + 1) * kRecordSize;
  return size > kMaxSegment ? 0 : static_cast<uint32_t>(size);
}

void SystemConfig::WriteCurrentSegment(unsigned char* base) const {
  // Every record is written whole below; only the terminator needs clearing.
  const uint32_t size = CurrentSegmentSize();
  if (size >= kRecordSize) memset(base + size - kRecordSize, 0, kRecordSize);
  uint32_t index = 0;
  for (SectionGroup* g = m_firstGroup; g != nullptr; g = g->next) {
    const uint32_t headerIndex = index;
    for (CListNode* n = list_first_node(g->list); n != nullptr; n = list_next_node(g->list, n)) {
      const auto* def = static_cast<const ConfigItemDef*>(n->data);
      // Written in place: cleared, then the fields that are not zero.
      unsigned char* out = base + size_t{kRecordSize} * index;
      memset(out, 0, kRecordSize);
      memcpy(out + offsetof(ConfigRecord, flags), &def->flags, sizeof def->flags);
      out[offsetof(ConfigRecord, access)] = def->access;
      memcpy(out + offsetof(ConfigRecord, name), def->name, strnlen(def->name, sizeof ConfigRecord::name - 1));
      memcpy(out + offsetof(ConfigRecord, value), def->defaultValue,
             strnlen(def->defaultValue, sizeof ConfigRecord::value - 1));
      ++index;
    }
    const uint32_t next = g->next != nullptr ? index : 0;
    memcpy(base + size_t{kRecordSize} * headerIndex + offsetof(ConfigRecord, nextSection), &next, 4);
  }
}

void SystemConfig::DumpDefaultConfig() {
  const auto* base = static_cast<const unsigned char*>(m_defaultAddress);
  if (base == nullptr) return;
  const auto header = ReadAt<DefaultConfigHeader>(base, 0);
  printf("ConfigCount=%d VariableCount=%d ConfigStartPos=%d VariableStartPos=%d\n",
         static_cast<int>(header.ConfigCount), static_cast<int>(header.VariableCount),
         static_cast<int>(header.ConfigStartPos), static_cast<int>(header.VariableStartPos));
  uint32_t pos = header.ConfigStartPos;
  for (uint32_t s = 0; s < header.ConfigCount; ++s) {
    const auto entry = ReadAt<DefaultConfigSection>(base, pos);
    printf("[%d] %d  %d  %d\n", static_cast<int>(s), static_cast<int>(entry.recordCount),
           static_cast<int>(entry.firstRecordOffset), static_cast<int>(entry.nextSectionOffset));
    for (uint32_t i = 0; i < entry.recordCount; ++i) {
      const auto def = ReadAt<ConfigItemDef>(base, entry.firstRecordOffset + kDefSize * i);
      if (i == 0) {
        printf("[%s] ItemCount=%d ID=%08X\n", def.name, static_cast<int>(entry.recordCount), def.id);
      } else {
        printf("\t%s Default=%s ID=%08X\n", def.name, ConfigShownValue(def.defaultValue, &def, nullptr), def.id);
      }
    }
    pos = entry.nextSectionOffset;
  }
  for (uint32_t k = 0; k < header.VariableCount; ++k) {
    const auto v = ReadAt<DefaultConfigVariable>(base, header.VariableStartPos + kVariableSize * k);
    const auto* data = reinterpret_cast<const char*>(base + v.dataOffset);
    printf("ID=%08X  Name=%.*s ", v.id, static_cast<int>(strnlen(v.name, sizeof v.name)), v.name);
    if (v.type == VT_ASSIGN_STRING) {
      printf("TYPE=VT_ASSIGN_STRING\t");
      printf("[");
      const uint32_t slot = v.count > 0 ? v.dataLength / v.count : 0;
      for (uint32_t i = 0; slot > 0 && i < v.count; ++i) {
        const char* s = data + size_t{slot} * i;
        printf("[%.*s], ", static_cast<int>(strnlen(s, slot)), s);
      }
      printf("]\n");
    } else if (v.type == VT_ASSIGN_INTEGER) {
      printf("TYPE=VT_ASSIGN_INTEGER\t");
      printf("[");
      for (uint32_t i = 0; i < v.dataLength / 4; ++i)
        printf("%d, ", ReadAt<int32_t>(base, v.dataOffset + 4 * i));
      printf("]\n");
    } else if (v.type == VT_STRING) {
      printf("TYPE=VT_STRING\t\t");
      printf("[%.*s]\n", static_cast<int>(strnlen(data, v.dataLength)), data);
    }
  }
  fflush(stdout);
}
