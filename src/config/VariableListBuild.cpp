// The loader's side of the variable list: the process-local list that the
// built-in registrations and the definition files fill, and its publication
// in SHM_SYSTEM_VARIABLE_LIST. Other processes only read the published list
// (VariableList.cpp).
#define ORVEX_MODULE "VariableList"
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "config/IniText.h"
#include "config/VariableList.h"
#include "orvex/CList.h"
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
  // Walked node by node in place; the first character rules out most names
  // before a full comparison.
  for (CListNode* n = list_first_node(g_local); n != nullptr; n = n->next) {
    auto* v = static_cast<LocalVariable*>(n->data);
    if (v->info.name[0] == name[0] && strcmp(v->info.name, name) == 0) return v;
  }
  return nullptr;
}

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

namespace {

// "VT_STRING": the text of "Content" with its terminator, one element.
bool ParseText(const SectionList* section, LocalVariable* v, const char* name) {
  const ItemList* content = inilib_getItem(const_cast<SectionList*>(section), "Content");
  if (content == nullptr) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] \"Content\" Not Found...\n", name);
    return false;
  }
  const uint64_t length = strlen(content->value) + 1;
  if (!AllocBlock(v, length)) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] Alloc Fail...\n", name);
    return false;
  }
  memcpy(v->block, content->value, static_cast<size_t>(length));
  v->info.type = VT_STRING;
  v->info.elementLength = static_cast<uint32_t>(length);
  v->info.elementCount = 1;
  return true;
}

// "VT_ASSIGN_INTEGER" / "VT_ASSIGN_INTEGER_HEX": the comma-separated numbers
// of "Content" (decimal or hexadecimal), as 32-bit integers.
bool ParseIntegers(const SectionList* section, LocalVariable* v, const char* name, bool hex) {
  const ItemList* content = inilib_getItem(const_cast<SectionList*>(section), "Content");
  if (content == nullptr) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] \"Content\" Not Found...\n", name);
    return false;
  }
  // The pieces between commas; empty pieces are skipped as strtok would.
  std::vector<int32_t> values;
  std::string_view rest(content->value);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    if (!piece.empty()) {
      if (uint64_t{values.size() + 1} * 4 > kMaxVariableData) {
        ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] Alloc Fail...\n", name);
        return false;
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
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] Alloc Fail...\n", name);
    return false;
  }
  if (!values.empty()) memcpy(v->block, values.data(), values.size() * 4);
  return true;
}

// "VT_ASSIGN_STRING": "Content1" .. "Content<Count>", each shorter than
// MaxLength + 1, in slots of MaxLength + 1 bytes.
bool ParseStrings(const SectionList* section, LocalVariable* v, const char* name) {
  v->info.type = VT_ASSIGN_STRING;
  const ItemList* countItem = inilib_getItem(const_cast<SectionList*>(section), "Count");
  if (countItem == nullptr) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] \"Count\" Not Found...\n", name);
    return false;
  }
  const ItemList* maxItem = inilib_getItem(const_cast<SectionList*>(section), "MaxLength");
  if (maxItem == nullptr) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] \"MaxLength\" Not Found...\n", name);
    return false;
  }
  const int32_t count = ParseInteger(countItem->value, false);
  const int32_t maxLength = ParseInteger(maxItem->value, false);
  if (maxLength < 0 || maxLength > kMaxStringLength) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] \"MaxLength\" Invalid...\n", name);
    return false;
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
  std::stable_sort(strings.begin(), strings.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  strings.erase(std::unique(strings.begin(), strings.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                strings.end());
  for (const auto& [i, item] : strings) {
    if (strlen(item->value) >= width) return false;
  }
  if (!AllocBlock(v, uint64_t{width} * strings.size())) {
    ORVEX_LOG_ERR_AT("VariableListLib_ParseVariable", "[%s] Alloc Fail...\n", name);
    return false;
  }
  for (size_t k = 0; k < strings.size(); ++k) {
    memcpy(v->block + width * k, strings[k].second->value, strlen(strings[k].second->value));
  }
  v->info.elementCount = static_cast<uint32_t>(strings.size());
  return true;
}

}  // namespace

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
  const ItemList* type = inilib_getItem(section, "Type");
  if (type == nullptr) {
    ORVEX_LOG_ERR("[%s] \"Type\" Not Found...\n", sectionName);
    FreeLocal(v);
    return nullptr;
  }
  const std::string_view typeName(type->value != nullptr ? type->value : "");
  bool ok = true;
  if (typeName == "VT_STRING") {
    ok = ParseText(section, v, sectionName);
  } else if (typeName == "VT_ASSIGN_INTEGER" || typeName == "VT_ASSIGN_INTEGER_HEX") {
    ok = ParseIntegers(section, v, sectionName, typeName == "VT_ASSIGN_INTEGER_HEX");
  } else if (typeName == "VT_ASSIGN_STRING") {
    ok = ParseStrings(section, v, sectionName);
  }
  // Any other type: a variable of type 0 with no elements.
  if (!ok) {
    FreeLocal(v);
    return nullptr;
  }
  return &v->info;
}

extern "C" void VariableListLib_FreeVariable(VariableInfo* variable) { FreeLocal(AsLocal(variable)); }

extern "C" int VariableListLib_ImportFromFile(void) {
  if (!EnsureLocalList()) {
    ORVEX_LOG_ERR("pVarList Create Fail...\n");
    return 0;
  }
  for (const char* path : {VARIABLE_LIST_USER_FILE, VARIABLE_LIST_CONFIG_FILE}) {
    // A missing file is skipped silently; one that is there but no regular
    // file (a FIFO would block the boot) or cannot be read is skipped too,
    // with the reason.
    orvex::config::StoredRead why = orvex::config::StoredRead::kOk;
    IniListInfo* ini = orvex::ini::LoadFile(path, nullptr, &why);
    if (ini == nullptr) {
      if (why != orvex::config::StoredRead::kOk && why != orvex::config::StoredRead::kMissing)
        ORVEX_LOG_ERR("%s: %s, Skip\n", path, orvex::config::StoredReadText(why));
      continue;
    }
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
  const int ret = ResourceManagerLib_Create(&ListTask(), &r, ZeroNewSegment, nullptr);
  auto* base = static_cast<unsigned char*>(ResourceManagerLib_LocalAddress(&r));
  if ((ret < 0 && ret != REGISTRY_ALREADY_EXISTS) || base == nullptr) {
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
  // This process's own lookups (the catalogue's, in the loader) read the
  // list through this mapping.
  AdoptPublished(r, base);
  return 0;
}
