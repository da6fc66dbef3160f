// The variable list: built-in and file-defined variables collected in a
// process-local list, published once in SHM_SYSTEM_VARIABLE_LIST, then looked
// up, checked against and described by every process.
#define ORVEX_MODULE "VariableList"
#include "config/VariableList.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "orvex/CList.h"
#include "orvex/OrvexMisc.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShareMemoryTool.h"
#include "runtime/RegistryRecords.h"

namespace orvex::varlist {
namespace {

// A variable of the process-local list. The record comes first so that a
// LocalVariable* can be handed out as a VariableInfo*; its `data` field stays
// 0 because a heap address does not fit it on a 64-bit host.
struct LocalVariable {
  VariableInfo info;
  unsigned char* block;  // elementLength x elementCount bytes, or null when empty
};
static_assert(offsetof(LocalVariable, info) == 0);

LocalVariable* AsLocal(VariableInfo* v) { return reinterpret_cast<LocalVariable*>(v); }
const LocalVariable* AsLocal(const VariableInfo* v) { return reinterpret_cast<const LocalVariable*>(v); }

// The builder's list before publication (created on first use).
CList* g_local = nullptr;

// This process's attachment of the published segment.
struct Reader {
  bool attached = false;
  ResourceRecord resource{};
  const unsigned char* base = nullptr;
  uint32_t size = 0;
};
Reader g_reader;

TaskRecord& ModuleTask() {
  // The registry does not transmit the owner; it only names the caller.
  static TaskRecord task = [] {
    return orvex::MakeTaskRecord("VariableList");
  }();
  return task;
}

void CopyName(char (&dst)[64], const char* src) {
  const size_t n = strnlen(src, sizeof dst - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

LocalVariable* NewLocal(const char* name) {
  auto* v = static_cast<LocalVariable*>(calloc(1, sizeof(LocalVariable)));
  if (v != nullptr) CopyName(v->info.name, name);
  return v;
}

void FreeLocal(LocalVariable* v) {
  if (v == nullptr) return;
  free(v->block);
  free(v);
}

bool EnsureLocalList() {
  if (g_local == nullptr) g_local = list_create();
  return g_local != nullptr;
}

LocalVariable* FindLocal(const char* name) {
  if (g_local == nullptr) return nullptr;
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = list_next_node(g_local, n)) {
    auto* v = static_cast<LocalVariable*>(n->data);
    if (strcmp(v->info.name, name) == 0) return v;
  }
  return nullptr;
}

// Bytes of a variable's data, 0 when it would not fit a 32-bit size.
uint64_t DataBytes(const VariableInfo& v) { return uint64_t{v.elementLength} * v.elementCount; }

// Integer of a definition-file text: decimal as atoi reads it, clamped to the
// 32-bit range; hexadecimal taken modulo 2^32 so that "ffffffff" reads -1.
int32_t ParseInteger(const char* text, bool hex) {
  errno = 0;
  const long long v = strtoll(text, nullptr, hex ? 16 : 10);
  if (hex) return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The number i of an item named "Content<i>" with i written as "%d" would
// write it (no sign, no leading zero), or 0.
long long ContentNumber(const char* name) {
  constexpr std::string_view kPrefix = "Content";
  const std::string_view n(name);
  if (n.size() <= kPrefix.size() || n.substr(0, kPrefix.size()) != kPrefix) return 0;
  const std::string_view digits = n.substr(kPrefix.size());
  if (digits[0] == '0' || digits.size() > 10) return 0;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Allocates the data block of `bytes` bytes for `v`; false when it is too big
// or memory is short.
bool AllocBlock(LocalVariable* v, uint64_t bytes) {
  if (bytes == 0) return true;
  if (bytes > kMaxVariableData) return false;
  v->block = static_cast<unsigned char*>(calloc(1, static_cast<size_t>(bytes)));
  return v->block != nullptr;
}

std::string_view TextOf(const config::VariableRef& v) {
  if (v.data == nullptr) return {};
  const auto* p = static_cast<const char*>(v.data);
  const uint64_t total = DataBytes(v.info);
  return {p, strnlen(p, static_cast<size_t>(total))};
}

std::string_view StringAt(const VariableInfo& info, const void* data, uint32_t i) {
  const char* slot = static_cast<const char*>(data) + size_t{info.elementLength} * i;
  return {slot, strnlen(slot, info.elementLength)};
}

int32_t IntAt(const void* data, uint32_t i) {
  int32_t v;
  memcpy(&v, static_cast<const unsigned char*>(data) + size_t{4} * i, 4);
  return v;
}

// Number of whole elements of `width` bytes the data holds.
uint32_t Elements(const VariableInfo& info, const void* data, uint32_t width) {
  if (data == nullptr || width == 0 || info.elementLength < width) return 0;
  return info.elementCount;
}

}  // namespace

void RegisterCharacterSets() {
  for (const auto& set : kCharacterSets) {
    const auto length = static_cast<uint32_t>(strlen(set.text) + 1);
    VariableListLib_InsertVariable(set.name, VT_STRING, length, 1, set.text);
  }
}

const void* LocalData(const VariableInfo* variable) {
  return variable == nullptr ? nullptr : AsLocal(variable)->block;
}

uint32_t LocalCount() { return g_local == nullptr ? 0 : g_local->count; }

const VariableInfo* LocalAt(uint32_t index) {
  if (g_local == nullptr) return nullptr;
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = list_next_node(g_local, n)) {
    if (index-- == 0) return &static_cast<LocalVariable*>(n->data)->info;
  }
  return nullptr;
}

void ResetLocal() {
  if (g_local == nullptr) return;
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = list_next_node(g_local, n)) {
    FreeLocal(static_cast<LocalVariable*>(n->data));
  }
  list_delete(g_local);
  g_local = nullptr;
}

uint32_t LocalSegmentSize() {
  if (g_local == nullptr) return 0;
  uint64_t sum = 0;
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = list_next_node(g_local, n)) {
    sum += PaddedSize(static_cast<uint32_t>(DataBytes(static_cast<LocalVariable*>(n->data)->info)));
  }
  if (sum == 0) return 0;
  const uint64_t size = kSegmentHeaderSize + uint64_t{kRecordSize} * g_local->count + sum;
  return size > INT32_MAX ? 0 : static_cast<uint32_t>(size);
}

void WriteLocalSegment(unsigned char* base, uint32_t size) {
  const uint32_t count = LocalCount();
  memcpy(base, &count, 4);
  uint32_t record = kSegmentHeaderSize;
  uint32_t data = kSegmentHeaderSize + kRecordSize * count;
  uint32_t id = VARIABLE_ID_BASE;
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = list_next_node(g_local, n)) {
    const auto* v = static_cast<LocalVariable*>(n->data);
    VariableInfo out = v->info;
    out.id = id++;
    out.data = data;
    memcpy(base + record, &out, kRecordSize);
    record += kRecordSize;
    const auto bytes = static_cast<uint32_t>(DataBytes(v->info));
    const uint32_t padded = PaddedSize(bytes);
    if (bytes > 0) memcpy(base + data, v->block, bytes);
    memset(base + data + bytes, 0, padded - bytes);
    data += padded;
  }
  (void)size;
}

bool FindInSegment(const unsigned char* base, uint32_t size, const Key& key, VariableInfo& out) {
  if (base == nullptr || size < kSegmentHeaderSize) return false;
  uint32_t count;
  memcpy(&count, base, 4);
  count = std::min(count, (size - kSegmentHeaderSize) / kRecordSize);
  const bool byName = key.name != nullptr;
  if (!byName && !key.byId) {
    if (key.index >= count) return false;
    memcpy(&out, base + kSegmentHeaderSize + kRecordSize * key.index, kRecordSize);
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) {
    VariableInfo r;
    memcpy(&r, base + kSegmentHeaderSize + kRecordSize * i, kRecordSize);
    const bool match = byName
                           ? strncmp(r.name, key.name, sizeof r.name) == 0 && strlen(key.name) < sizeof r.name
                           : r.id == key.id;
    if (match) {
      out = r;
      return true;
    }
  }
  return false;
}

const void* SegmentData(const unsigned char* base, uint32_t size, const VariableInfo& record) {
  if (base == nullptr) return nullptr;
  const uint64_t end = uint64_t{record.data} + DataBytes(record);
  if (record.data < kSegmentHeaderSize || end > size) return nullptr;
  return base + record.data;
}

int CheckAgainst(const config::VariableRef& v1, const config::VariableRef* v2, const void* value) {
  if (value == nullptr) return -1;
  switch (v1.info.type) {
    case VT_STRING: {
      const std::string_view set1 = TextOf(v1);
      const std::string_view set2 = v2 != nullptr ? TextOf(*v2) : std::string_view{};
      for (const char* p = static_cast<const char*>(value); *p != '\0'; ++p) {
        if (set1.find(*p) == std::string_view::npos && set2.find(*p) == std::string_view::npos) return -1;
      }
      return 0;
    }
    case VT_ASSIGN_STRING: {
      const std::string_view text(static_cast<const char*>(value));
      const uint32_t n = Elements(v1.info, v1.data, 1);
      for (uint32_t i = 0; i < n; ++i) {
        if (StringAt(v1.info, v1.data, i) == text) return 0;
      }
      return -1;
    }
    case VT_ASSIGN_INTEGER: {
      int32_t wanted;
      memcpy(&wanted, value, 4);
      const uint32_t n = Elements(v1.info, v1.data, 4);
      for (uint32_t i = 0; i < n; ++i) {
        if (IntAt(v1.data, i) == wanted) return 0;
      }
      return -1;
    }
    default:
      return 0;
  }
}

int AppendJson(const VariableInfo& info, const void* data, char** text) {
  OrvexMisc_AppendFormat(text, "{\n");
  switch (info.type) {
    case VT_ASSIGN_STRING: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_ASSIGN_STRING\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      const uint32_t n = Elements(info, data, 1);
      for (uint32_t i = 0; i < n; ++i) {
        const std::string_view s = StringAt(info, data, i);
        if (i > 0) OrvexMisc_AppendFormat(text, ", ");
        OrvexMisc_AppendFormat(text, "\"%.*s\"", static_cast<int>(s.size()), s.data());
      }
      OrvexMisc_AppendFormat(text, "]\n");
      break;
    }
    case VT_ASSIGN_INTEGER: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_ASSIGN_INTEGER\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      const uint32_t n = Elements(info, data, 4);
      for (uint32_t i = 0; i < n; ++i) {
        if (i > 0) OrvexMisc_AppendFormat(text, ", ");
        OrvexMisc_AppendFormat(text, "%d", IntAt(data, i));
      }
      OrvexMisc_AppendFormat(text, "]\n");
      break;
    }
    case VT_STRING: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_STRING\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      const std::string_view s = TextOf(config::VariableRef{info, data});
      OrvexMisc_AppendFormat(text, "\"%.*s\"", static_cast<int>(s.size()), s.data());
      OrvexMisc_AppendFormat(text, "]\n");
      break;
    }
    default:
      ORVEX_LOG_ERR_AT("VariableListLib_GenJson", "VariableType=%d NotSupport\n",
                       static_cast<int>(info.type));
      break;
  }
  OrvexMisc_AppendFormat(text, "}\n");
  return 0;
}

void DumpOne(const VariableInfo& info, const void* data) {
  printf("Name=%.*s ID=%d %p\n", static_cast<int>(strnlen(info.name, sizeof info.name)), info.name,
         static_cast<int>(info.id), data);
  printf("\tElementLength=%d\n", static_cast<int>(info.elementLength));
  printf("\tElementCount=%d\n", static_cast<int>(info.elementCount));
  switch (info.type) {
    case VT_STRING: {
      printf("\tVariableType=VT_STRING");
      printf("\tContent:\n\t");
      const std::string_view s = TextOf(config::VariableRef{info, data});
      printf("%.*s", static_cast<int>(s.size()), s.data());
      break;
    }
    case VT_ASSIGN_INTEGER: {
      printf("\tVariableType=VT_ASSIGN_INTEGER");
      printf("\tContent:\n\t");
      const uint32_t n = Elements(info, data, 4);
      for (uint32_t i = 0; i < n; ++i) printf("%d ", IntAt(data, i));
      printf("\n");
      break;
    }
    case VT_ASSIGN_STRING: {
      printf("\tVariableType=VT_ASSIGN_STRING");
      printf("\tContent:\n\t");
      const uint32_t n = Elements(info, data, 1);
      for (uint32_t i = 0; i < n; ++i) {
        const std::string_view s = StringAt(info, data, i);
        printf("%.*s ", static_cast<int>(s.size()), s.data());
      }
      printf("\n");
      break;
    }
    case VT_COORDINATE: {
      printf("\tVariableType=VT_COORDINATE");
      printf("\tContent:\n\t");
      const uint32_t n = Elements(info, data, 8);
      for (uint32_t i = 0; i < n; ++i)
        printf("Axis %d = (%d, %d)", static_cast<int>(i), IntAt(data, 2 * i), IntAt(data, 2 * i + 1));
      printf("\n");
      break;
    }
    default:
      printf("\tVariableType=0x%04X\n", info.type);
      printf("\tNot Define");
      break;
  }
}

namespace {

// Attaches the published segment once per process; 0 or the negative result.
int AttachReader() {
  if (g_reader.attached) return 0;
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, VARIABLE_LIST_SHM_NAME);
  const int ret = ResourceManagerLib_Get(&ModuleTask(), &r);
  if (ret < 0) return ret;
  const void* base = ResourceManagerLib_LocalAddress(&r);
  if (base == nullptr) return -1;
  shmid_ds ds{};
  uint32_t size = r.size;
  if (shmctl(static_cast<int>(r.identifier), IPC_STAT, &ds) == 0) size = static_cast<uint32_t>(ds.shm_segsz);
  g_reader.resource = r;
  g_reader.base = static_cast<const unsigned char*>(base);
  g_reader.size = size;
  g_reader.attached = true;
  return 0;
}

int Lookup(const Key& key, VariableInfo* out) {
  if (out == nullptr) return -1;
  memset(out, 0, sizeof *out);
  const int ret = AttachReader();
  if (ret < 0) return ret;
  VariableInfo found;
  if (!FindInSegment(g_reader.base, g_reader.size, key, found)) return -1;
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    // A 32-bit camera: the record carries the absolute data address.
    found.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_reader.base + found.data));
  }
  *out = found;
  return 0;
}

// A looked-up variable with its data, or false (with the not-found line).
bool RefById(uint32_t id, config::VariableRef& ref, const char* func) {
  if (VariableListLib_GetVariableByID(id, &ref.info) != 0) {
    ORVEX_LOG_ERR_AT(func, "ID[%d] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", static_cast<int>(id));
    return false;
  }
  ref.data = VariableListLib_GetData(&ref.info);
  return true;
}

bool RefByName(const char* name, config::VariableRef& ref, const char* func) {
  if (VariableListLib_GetVariableByName(name, &ref.info) != 0) {
    ORVEX_LOG_ERR_AT(func, "VarName[%s] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n",
                     name != nullptr ? name : "(null)");
    return false;
  }
  ref.data = VariableListLib_GetData(&ref.info);
  return true;
}

}  // namespace

bool SharedVariables::FindById(uint32_t id, config::VariableRef& out) const {
  if (VariableListLib_GetVariableByID(id, &out.info) != 0) return false;
  out.data = VariableListLib_GetData(&out.info);
  return true;
}

bool SharedVariables::FindByName(const char* name, config::VariableRef& out) const {
  if (VariableListLib_GetVariableByName(name, &out.info) != 0) return false;
  out.data = VariableListLib_GetData(&out.info);
  return true;
}

}  // namespace orvex::varlist

using namespace orvex::varlist;

extern "C" int VariableListLib_InsertVariable(const char* name, uint32_t type, uint32_t elementLength,
                                              uint32_t elementCount, const void* data) {
  if (name == nullptr) return -1;
  if (!EnsureLocalList()) {
    ORVEX_LOG_ERR("pVarList Create Fail...\n");
    return -1;
  }
  if (FindLocal(name) != nullptr) {
    ORVEX_LOG_ERR("%s already Exist....\n", name);
    return -1;
  }
  const uint64_t bytes = uint64_t{elementLength} * elementCount;
  if (bytes > 0 && data == nullptr) return -1;
  LocalVariable* v = NewLocal(name);
  if (v == nullptr) {
    ORVEX_LOG_ERR("pVariableInfo Alloc Faile....\n");
    return -1;
  }
  v->info.type = type;
  v->info.elementLength = elementLength;
  v->info.elementCount = elementCount;
  if (!AllocBlock(v, bytes)) {
    ORVEX_LOG_ERR("pVariableInfo Buffer Alloc Faile....\n");
    FreeLocal(v);
    return -1;
  }
  if (bytes > 0) memcpy(v->block, data, static_cast<size_t>(bytes));
  if (list_append(g_local, v) != 0) {
    ORVEX_LOG_ERR("pVariableInfo Alloc Faile....\n");
    FreeLocal(v);
    return -1;
  }
  return 0;
}

extern "C" VariableInfo* VariableListLib_ParseVariable(SectionList* section) {
  if (section == nullptr) return nullptr;
  char sectionName[INILIB_NAME_SIZE];
  snprintf(sectionName, sizeof sectionName, "%.*s",
           static_cast<int>(strnlen(section->name, INILIB_NAME_SIZE - 1)), section->name);
  LocalVariable* v = NewLocal(sectionName);
  if (v == nullptr) {
    ORVEX_LOG_ERR("pVariableInfo Alloc Faile....\n");
    return nullptr;
  }
  auto fail = [v]() -> VariableInfo* {
    FreeLocal(v);
    return nullptr;
  };
  const ItemList* type = inilib_getItem(section, "Type");
  if (type == nullptr) {
    ORVEX_LOG_ERR("[%s] \"Type\" Not Found...\n", sectionName);
    return fail();
  }
  const std::string_view typeName(type->value != nullptr ? type->value : "");
  const bool hex = typeName == "VT_ASSIGN_INTEGER_HEX";
  if (typeName == "VT_STRING") {
    const ItemList* content = inilib_getItem(section, "Content");
    if (content == nullptr) {
      ORVEX_LOG_ERR("[%s] \"Content\" Not Found...\n", sectionName);
      return fail();
    }
    const uint64_t length = strlen(content->value) + 1;
    if (!AllocBlock(v, length)) {
      ORVEX_LOG_ERR("[%s] Alloc Fail...\n", sectionName);
      return fail();
    }
    memcpy(v->block, content->value, static_cast<size_t>(length));
    v->info.type = VT_STRING;
    v->info.elementLength = static_cast<uint32_t>(length);
    v->info.elementCount = 1;
  } else if (hex || typeName == "VT_ASSIGN_INTEGER") {
    const ItemList* content = inilib_getItem(section, "Content");
    if (content == nullptr) {
      ORVEX_LOG_ERR("[%s] \"Content\" Not Found...\n", sectionName);
      return fail();
    }
    // The pieces between commas; empty pieces are skipped as strtok would.
    std::vector<int32_t> values;
    std::string_view rest(content->value);
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view piece = rest.substr(0, comma);
      if (!piece.empty()) {
        if (uint64_t{values.size() + 1} * 4 > kMaxVariableData) {
          ORVEX_LOG_ERR("[%s] Alloc Fail...\n", sectionName);
          return fail();
        }
        values.push_back(ParseInteger(std::string(piece).c_str(), hex));
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    v->info.type = VT_ASSIGN_INTEGER;
    v->info.elementLength = 4;
    v->info.elementCount = static_cast<uint32_t>(values.size());
    if (!AllocBlock(v, uint64_t{values.size()} * 4)) {
      ORVEX_LOG_ERR("[%s] Alloc Fail...\n", sectionName);
      return fail();
    }
    if (!values.empty()) memcpy(v->block, values.data(), values.size() * 4);
  } else if (typeName == "VT_ASSIGN_STRING") {
    v->info.type = VT_ASSIGN_STRING;
    const ItemList* countItem = inilib_getItem(section, "Count");
    if (countItem == nullptr) {
      ORVEX_LOG_ERR("[%s] \"Count\" Not Found...\n", sectionName);
      return fail();
    }
    const ItemList* maxItem = inilib_getItem(section, "MaxLength");
    if (maxItem == nullptr) {
      ORVEX_LOG_ERR("[%s] \"MaxLength\" Not Found...\n", sectionName);
      return fail();
    }
    const int32_t count = ParseInteger(countItem->value, false);
    const int32_t maxLength = ParseInteger(maxItem->value, false);
    if (maxLength < 0 || maxLength > kMaxStringLength) {
      ORVEX_LOG_ERR("[%s] \"MaxLength\" Invalid...\n", sectionName);
      return fail();
    }
    const uint32_t width = static_cast<uint32_t>(maxLength) + 1;
    v->info.elementLength = width;
    // "Content1" .. "Content<Count>" in number order, the first item of each
    // name counting; absent numbers leave no hole. Scanning the items instead
    // of every number keeps a huge Count cheap.
    std::vector<std::pair<long long, const ItemList*>> strings;
    for (const ItemList* it = section->firstItem; it != nullptr; it = it->next) {
      const long long i = ContentNumber(it->name);
      if (i >= 1 && i <= count) strings.emplace_back(i, it);
    }
    std::stable_sort(strings.begin(), strings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    strings.erase(std::unique(strings.begin(), strings.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  strings.end());
    for (const auto& [i, item] : strings) {
      if (strlen(item->value) >= width) return fail();
    }
    if (!AllocBlock(v, uint64_t{width} * strings.size())) {
      ORVEX_LOG_ERR("[%s] Alloc Fail...\n", sectionName);
      return fail();
    }
    for (size_t k = 0; k < strings.size(); ++k) {
      memcpy(v->block + width * k, strings[k].second->value, strlen(strings[k].second->value));
    }
    v->info.elementCount = static_cast<uint32_t>(strings.size());
  }
  // Any other type: a variable of type 0 with no elements.
  return &v->info;
}

extern "C" void VariableListLib_FreeVariable(VariableInfo* variable) { FreeLocal(AsLocal(variable)); }

extern "C" int VariableListLib_ImportFromFile(void) {
  if (!EnsureLocalList()) {
    ORVEX_LOG_ERR("pVarList Create Fail...\n");
    return 0;
  }
  for (const char* path : {VARIABLE_LIST_USER_FILE, VARIABLE_LIST_CONFIG_FILE}) {
    IniListInfo* ini = inilib_getIniList(path, nullptr);
    if (ini == nullptr) continue;
    for (SectionList* s = ini->firstSection; s != nullptr; s = s->next) {
      VariableInfo* parsed = VariableListLib_ParseVariable(s);
      if (parsed == nullptr) {
        ORVEX_LOG_ERR("[%s] Parse Fail.....Skip\n", s->name);
        continue;
      }
      LocalVariable* existing = FindLocal(parsed->name);
      if (existing == nullptr) {
        if (list_append(g_local, AsLocal(parsed)) != 0) VariableListLib_FreeVariable(parsed);
      } else if (existing->info.type == parsed->type) {
        list_replace(g_local, existing, AsLocal(parsed));
        FreeLocal(existing);
      } else {
        ORVEX_LOG_ERR("%s Type Mismatch.....Skip\n", parsed->name);
        VariableListLib_FreeVariable(parsed);
      }
    }
    inilib_freeIniList(ini);
  }
  return 0;
}

namespace {

int ZeroNewSegment(ResourceRecord* resource, void*) {
  void* base = ResourceManagerLib_LocalAddress(resource);
  if (base != nullptr) memset(base, 0, resource->size);
  return 0;
}

}  // namespace

extern "C" int VariableListLib_CreateShm(void) {
  VariableListLib_ImportFromFile();
  const uint32_t size = LocalSegmentSize();
  if (size == 0) {
    ResetLocal();
    return -1;
  }
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, VARIABLE_LIST_SHM_NAME, size);
  const int ret = ResourceManagerLib_Create(&ModuleTask(), &r, ZeroNewSegment, nullptr);
  auto* base = static_cast<unsigned char*>(ResourceManagerLib_LocalAddress(&r));
  if ((ret < 0 && ret != -2) || base == nullptr) {
    ORVEX_LOG_ERR("[%s] Create Fail....\n\n", r.name);
    ResetLocal();
    return -1;
  }
  // A segment left from an earlier run is reused only when the list fits it.
  shmid_ds ds{};
  if (shmctl(static_cast<int>(r.identifier), IPC_STAT, &ds) == 0 && ds.shm_segsz < size) {
    ORVEX_LOG_ERR("[%s] Size %u Too Small For %u\n", r.name, static_cast<unsigned>(ds.shm_segsz), size);
    DetachShm(base);
    ResetLocal();
    return -1;
  }
  WriteLocalSegment(base, size);
  ResetLocal();
  return 0;
}

extern "C" int VariableListLib_GetVariableByIndex(uint32_t index, VariableInfo* out) {
  Key key;
  key.index = index;
  return Lookup(key, out);
}

extern "C" int VariableListLib_GetVariableByName(const char* name, VariableInfo* out) {
  if (name == nullptr) {
    if (out != nullptr) memset(out, 0, sizeof *out);
    return -1;
  }
  Key key;
  key.name = name;
  return Lookup(key, out);
}

extern "C" int VariableListLib_GetVariableByID(uint32_t id, VariableInfo* out) {
  Key key;
  key.byId = true;
  key.id = id;
  return Lookup(key, out);
}

extern "C" const void* VariableListLib_GetData(const VariableInfo* variable) {
  if (variable == nullptr || variable->id == 0) return nullptr;
  if (AttachReader() != 0) return nullptr;
  VariableInfo record = *variable;
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    const auto address = static_cast<uintptr_t>(variable->data);
    const auto base = reinterpret_cast<uintptr_t>(g_reader.base);
    if (address < base) return nullptr;
    record.data = static_cast<uint32_t>(address - base);
  }
  return SegmentData(g_reader.base, g_reader.size, record);
}

extern "C" int VariableListLib_CheckValueRangeByID(uint32_t id1, uint32_t id2, const void* value) {
  orvex::config::VariableRef v1, v2;
  if (!RefById(id1, v1, __func__)) return -1;
  if (id2 != 0 && !RefById(id2, v2, __func__)) return -1;
  return CheckAgainst(v1, id2 != 0 ? &v2 : nullptr, value);
}

extern "C" int VariableListLib_CheckValueRangeByName(const char* name1, const char* name2,
                                                     const void* value) {
  orvex::config::VariableRef v1, v2;
  if (!RefByName(name1, v1, __func__)) return -1;
  if (name2 != nullptr && !RefByName(name2, v2, __func__)) return -1;
  return CheckAgainst(v1, name2 != nullptr ? &v2 : nullptr, value);
}

extern "C" int VariableListLib_GenJson(const VariableInfo* variable, char** text) {
  if (variable == nullptr || text == nullptr) return -1;
  return AppendJson(*variable, VariableListLib_GetData(variable), text);
}

extern "C" int VariableListLib_GenJsonByID(uint32_t id, char** text) {
  orvex::config::VariableRef v;
  if (!RefById(id, v, __func__) || text == nullptr) return 0;
  return AppendJson(v.info, v.data, text);
}

extern "C" int VariableListLib_GenJsonByName(const char* name, char** text) {
  orvex::config::VariableRef v;
  if (!RefByName(name, v, __func__) || text == nullptr) return 0;
  return AppendJson(v.info, v.data, text);
}

extern "C" void VariableListLib_Dump(void) {
  VariableInfo v;
  for (uint32_t i = 0; VariableListLib_GetVariableByIndex(i, &v) == 0; ++i) {
    DumpOne(v, VariableListLib_GetData(&v));
  }
  fflush(stdout);
}
