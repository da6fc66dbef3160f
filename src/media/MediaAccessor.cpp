// The media accessor engine: one implementation of reading, caching,
// writing and committing for every module table.
#include "media/MediaAccessor.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "orvex/ConfigWatch.h"
#include "orvex/ShmFuncLib.h"

namespace orvex::media {
namespace {

// LockRetrying waits this long between failed lock attempts.
constexpr useconds_t kLockRetryUs = 100 * 1000;
// This timeout applies to the lock taken by SetConfig when the caller does not already hold it.
constexpr int kSetConfigLockMs = 3000;
// Item names fit a record name field (31 characters and the terminator).
constexpr size_t kItemNameSize = 32;

// Parsing is base 10 and yields 0 for empty or non-numeric text.
int32_t Decimal(const char* text) { return static_cast<int32_t>(strtol(text, nullptr, 10)); }

}  // namespace

// At most size - 1 bytes are copied and the result is always terminated. Size 0 writes nothing,
// and a null text gives "". For example, size 4 with "mode" gives "mod".
void CopyText(char* dst, size_t size, const char* text) {
  if (size == 0) return;
  if (text == nullptr) text = "";
  size_t n = strnlen(text, size - 1);
  memcpy(dst, text, n);
  dst[n] = '\0';
}

// Two of the interface pointers stand in for the whole set.
bool InterfaceBound(const char* module, const char* function) {
  // ShmFuncLib_Open sets all pointers or none.
  if (ShmFuncLib::ShmFunc_getIniElement != nullptr && ShmFuncLib::ShmFunc_lockConfigSettingEx != nullptr)
    return true;
  orvex::LogWrite(stderr,
                  "[%s|%s|%d|Error] Configuration interface not bound: call ShmFuncLib_Open() first\n",
                  module, function, __LINE__);
  return false;
}

// There is no timeout, so this blocks until the lock is won.
void LockRetrying() {
  while (ShmFuncLib::ShmFunc_lockConfigSetting() != 0) usleep(kLockRetryUs);
}

// Each id gets readItems_ + 1 element slots: slot 0 for the section, then one slot per non-Derived
// field in table order.
Accessor::Accessor(const ModuleTable& table) : table_(table), id_(Identity(table.naming)) {
  for (const FieldRow& f : table_.fields)
    if (f.kind != FieldKind::Derived) ++readItems_;
}

int Accessor::CheckId(const char* function, int id) const {
  return orvex::media::CheckId(table_.naming, function, id);
}

// The interface check runs before the built_ test, so an unbound interface fails calls even after
// a successful build.
bool Accessor::Build(const char* function) {
  if (!InterfaceBound(id_.module, function)) return false;
  if (built_) return true;
  if (ShmFuncLib::ShmFunc_getConfigShareMemory() == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error] Configuration segments not attached\n", id_.module, function,
                    __LINE__);
    return false;
  }
  // The cache holds one record per id, stored back to back. For example, maxId 4 with recordSize
  // 200 gives 800 bytes.
  const size_t ids = static_cast<size_t>(id_.maxId);
  cache_.assign(ids * table_.recordSize, 0);
  elements_.assign(ids * (readItems_ + 1), nullptr);
  for (int id = 1; id <= id_.maxId; ++id) {
    auto* header = static_cast<RecordHeader*>(Cached(id));
    // Every record begins with a RecordHeader. Its id and section name are set once, here, and
    // reads never overwrite them.
    header->id = id;
    DefaultName(table_.naming, function, NameKind::Section, id, header->sectionName,
                static_cast<int>(sizeof header->sectionName));
    ConfigRecord** table = Elements(id);
    table[0] = ShmFuncLib::ShmFunc_getIniElement(header->sectionName, nullptr);
    size_t k = 1;
    // Update and Element walk the fields in this same order, skipping Derived, so slot k always
    // belongs to the same field.
    for (const FieldRow& f : table_.fields)
      if (f.kind != FieldKind::Derived) table[k++] = ShmFuncLib::ShmFunc_getIniElement(header->sectionName, f.item);
  }
  built_ = true;
  return true;
}

bool Accessor::Update(const char* function, bool lockHeld) {
  if (!Build(function)) return false;
  // With lockHeld set, the caller already holds the lock and also keeps it afterwards.
  if (!lockHeld) LockRetrying();
  // Taken before the values: a change while they are read leaves the cache stale.
  serials_.assign(static_cast<size_t>(id_.maxId), 0);
  serialsKnown_ = true;
  for (int id = 1; id <= id_.maxId; ++id) {
    const auto* header = static_cast<const RecordHeader*>(Cached(id));
    // If any section's serial cannot be read, CacheStale reports the cache as stale until the next
    // successful Update.
    if (ConfigWatch_GetSerial(header->sectionName, &serials_[static_cast<size_t>(id - 1)]) != 0) serialsKnown_ = false;
  }
  for (int id = 1; id <= id_.maxId; ++id) {
    void* record = Cached(id);
    ConfigRecord** table = Elements(id);
    size_t k = 1;
    for (const FieldRow& f : table_.fields) {
      if (f.kind == FieldKind::Derived) continue;
      const ConfigRecord* element = table[k++];
      // A missing element reads as empty text, so Text fields become "" and Int fields become 0.
      const char* text = element != nullptr ? element->value : "";
      if (f.kind == FieldKind::Text)
        CopyText(TextAt(record, f), f.size, text);
      else
        *IntAt(record, f) = Decimal(text);
    }
    // The hook runs once per record, with the lock still held.
    if (table_.afterRead != nullptr) table_.afterRead(id, record);
  }
  if (!lockHeld) ShmFuncLib::ShmFunc_unlockConfigSetting();
  return true;
}

// A zero-length wait per section: any outcome other than a timeout, whether a change or an error,
// counts as stale.
bool Accessor::CacheStale() {
  if (!built_ || !serialsKnown_) return true;
  for (int id = 1; id <= id_.maxId; ++id) {
    const auto* header = static_cast<const RecordHeader*>(Cached(id));
    uint32_t serial = serials_[static_cast<size_t>(id - 1)];
    if (ConfigWatch_Wait(header->sectionName, &serial, 0) != CONFIGWATCH_TIMEOUT) return true;
  }
  return false;
}

// This always re-reads every record, whatever CacheStale would report.
void* Accessor::Fresh(const char* function, int id) {
  if (!Update(function, false)) return nullptr;
  return Cached(id);
}

int Accessor::GetConfig(const char* function, int id, void* out) {
  if (CheckId(function, id) != id_.success) return id_.invalid;
  if (out == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid parameter\n", id_.module, function, __LINE__);
    return id_.invalid;
  }
  const void* record = Fresh(function, id);
  // A build failure is reported with the module's access-failed code, not its invalid code.
  if (record == nullptr) return table_.accessFailed;
  memcpy(out, record, table_.recordSize);
  return id_.success;
}

int Accessor::IdByToken(const char* function, const char* token) {
  // 0 means "not found"; this is unambiguous because ids start at 1.
  if (token == nullptr || token[0] == '\0') return 0;
  const FieldRow* tokenField = nullptr;
  for (const FieldRow& f : table_.fields)
    if (f.kind == FieldKind::Text && strcmp(f.item, "token") == 0) tokenField = &f;
  if (tokenField == nullptr || !Update(function, false)) return 0;
  // The lowest id holding the token wins.
  for (int id = 1; id <= id_.maxId; ++id)
    if (strcmp(TextAt(Cached(id), *tokenField), token) == 0) return id;
  return 0;
}

const ConfigRecord* Accessor::Element(const char* function, int id, const char* item) {
  // Element uses only the pointers fixed at build time and never re-reads values. An unknown item
  // or a Derived field gives nullptr.
  if (item == nullptr || id < 1 || id > id_.maxId || !Build(function)) return nullptr;
  size_t k = 1;
  for (const FieldRow& f : table_.fields) {
    if (f.kind == FieldKind::Derived) continue;
    if (strcmp(f.item, item) == 0) return Elements(id)[k];
    ++k;
  }
  return nullptr;
}

int Accessor::WriteItems(const char* function, const void* record, char* itemName, size_t itemNameSize,
                         void (*onResult)(const char* function, const char* item, int result)) {
  char section[32];
  const int id = static_cast<const RecordHeader*>(record)->id;
  // The section is rebuilt from the record's id, so the header's sectionName text plays no part in
  // the write, and the id is not range-checked here.
  DefaultName(table_.naming, function, NameKind::Section, id, section, static_cast<int>(sizeof section));
  int ret = 0;
  for (const FieldRow& f : table_.fields) {
    if ((f.flags & kWrite) == 0 || f.kind == FieldKind::Derived) continue;
    // The name is set before each write, so after a failure it names the refused item.
    CopyText(itemName, itemNameSize, f.item);
    if (f.kind == FieldKind::Text) {
      // The record's text may fill its field without a terminator.
      char value[ORVEX_CONFIG_VALUE_MAX + 2];
      // The copy is bounded at f.size + 1 bytes so a full, unterminated field keeps all its
      // characters. For example, f.size 64 copies at most 64 characters, within the limit of the
      // local buffer.
      CopyText(value, f.size + 1 < sizeof value ? f.size + 1 : sizeof value, TextAt(record, f));
      ret = ShmFuncLib::ShmFunc_setConfigValue(section, f.item, value, 0);
    } else {
      ret = ShmFuncLib::ShmFunc_setConfigValueInt(section, f.item, *IntAt(record, f), 0);
    }
    // The callback also runs for the failing item, before the loop stops.
    if (onResult != nullptr) onResult(function, f.item, ret);
    if (ret < 0) {
      if (table_.logFailedItem)
        orvex::LogWrite(stderr, "[%s|%s|%d|Error]Error Item=%s\n", id_.module, function, __LINE__, f.item);
      break;
    }
  }
  // The return value is the last item's result: 0 if nothing was writable, otherwise the first
  // negative result or the final item's result.
  return ret;
}

int Accessor::SetConfig(const char* function, const void* record, char* itemName, ShmFuncRequestBlock* request,
                        int lockHeld) {
  char local[kItemNameSize] = {};
  char* names = itemName != nullptr ? itemName : local;
  if (record == nullptr) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid parameter\n", id_.module, function, __LINE__);
    return -1;
  }
  // Parameter, id, binding and lock failures all return -1 rather than the module's codes.
  if (CheckId(function, static_cast<const RecordHeader*>(record)->id) != id_.success) return -1;
  if (!InterfaceBound(id_.module, function)) return -1;
  if (!lockHeld && ShmFuncLib::ShmFunc_lockConfigSettingEx(kSetConfigLockMs) != 0) return -1;
  int ret = WriteItems(function, record, names, kItemNameSize, nullptr);
  if (!lockHeld) {
    // Hands the batch over and releases the lock; a refused write is still
    // pending in the batch, so nothing of it is applied.
    const int commit = ShmFuncLib::ShmFunc_startProcessEx(request);
    if (commit < 0) {
      // When every item was accepted but the commit refused the batch, "Dependency" replaces the
      // last item's name, which did not fail.
      if (ret >= 0) CopyText(names, kItemNameSize, "Dependency");
      ret = commit;
    }
  }
  return ret;
}

// Secret fields print masked. Text fields print at most f.size characters, so an unterminated
// field is still bounded.
void Accessor::Print(const void* record, FILE* out) const {
  const auto* header = static_cast<const RecordHeader*>(record);
  fprintf(out, "[%.*s] id=%d\n", static_cast<int>(sizeof header->sectionName), header->sectionName, header->id);
  for (const FieldRow& f : table_.fields) {
    if ((f.flags & kSecret) != 0) {
      fprintf(out, "%s=***\n", f.item);
    } else if (f.kind == FieldKind::Text) {
      fprintf(out, "%s=%.*s\n", f.item, static_cast<int>(f.size), TextAt(record, f));
    } else {
      fprintf(out, "%s=%d\n", f.item, *IntAt(record, f));
    }
  }
}

}  // namespace orvex::media
