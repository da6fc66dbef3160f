// The engine behind every media accessor module.
//
// A module is described by data: its naming row (section names, id range,
// status codes), the layout of its record and the items that fill it. One
// piece of code reads a section into the record, keeps a per-process cache
// of all ids with an element table of shared-memory records, writes a record
// back item by item inside the configuration lock and commits the batch.
//
// The configuration interface is reached only through the process-wide
// pointers of the dynamic binding (ShmFuncLib_Open); a process that has not
// bound it gets an error line and the module's failure code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "media/DefaultNames.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"

namespace orvex::media {

// Every record begins with this header: the 1-based id and the section name.
struct RecordHeader {
  int32_t id;
  char sectionName[32];
};

enum class FieldKind : uint8_t {
  Text,     // char[size], the item's text
  Int,      // int32, the item's decimal value
  Derived,  // int32 the module computes; printed, never read or written
};

enum FieldFlag : uint8_t {
  kWrite = 0x1,   // written by SetConfig, in table order
  kSecret = 0x2,  // a password or key: printed as "***"
};

struct FieldRow {
  const char* item;  // item name (the printed label of a derived field); null: the name of its row
  FieldKind kind;
  uint32_t offset;
  uint32_t size;
  uint8_t flags;
};

#define ORVEX_TEXT_FIELD(Record, member, item, flags) \
  ::orvex::media::FieldRow { item, ::orvex::media::FieldKind::Text, offsetof(Record, member), sizeof(Record::member), flags }
#define ORVEX_INT_FIELD(Record, member, item, flags) \
  ::orvex::media::FieldRow { item, ::orvex::media::FieldKind::Int, offsetof(Record, member), sizeof(int32_t), flags }
#define ORVEX_DERIVED_FIELD(Record, member, label) \
  ::orvex::media::FieldRow { label, ::orvex::media::FieldKind::Derived, offsetof(Record, member), sizeof(int32_t), 0 }

struct ModuleTable {
  NamingModule naming;
  size_t recordSize;
  std::span<const FieldRow> fields;
  // Code for a failed configuration access (an item missing, the interface
  // not bound): base + 2 for modules with a code base, else the invalid code.
  int accessFailed;
  // SetConfig writes "Error Item=%s" on a failed write.
  bool logFailedItem;
  // Called for every id after its items are read (caller holds the lock).
  void (*afterRead)(int id, void* record);
};

// The per-process state of one module: built on first use.
class Accessor {
 public:
  explicit Accessor(const ModuleTable& table);

  const ModuleTable& table() const { return table_; }
  ModuleIdentity identity() const { return id_; }
  size_t readItemCount() const { return readItems_; }

  // Success code, or the invalid code after the module's id message.
  int CheckId(const char* function, int id) const;

  // The cache and the element table, built once per process. False (with an
  // error line) when the interface is not bound or the segments are not
  // attached.
  bool Build(const char* function);

  // Refreshes every cached record from the current values. Unless the caller
  // holds the configuration lock it is taken (retrying every 100 ms) and
  // released here.
  bool Update(const char* function, bool lockHeld);

  // Whether any section of the module may have changed since the cache was
  // last refreshed, by the change serials (orvex/ConfigWatch.h) taken as
  // Update began: false only when every section is known unchanged (its
  // values compared with the digest of its latest serial), true also when
  // the cache was never filled or the camera has no serials. A process
  // that keeps records can skip a refresh while this is false.
  bool CacheStale();

  // Build + Update, then the cached record of `id` (no id check).
  void* Fresh(const char* function, int id);
  void* Cached(int id) { return cache_.data() + static_cast<size_t>(id - 1) * table_.recordSize; }

  // Copy of the fresh record of `id` into `out`: success, invalid (bad id or
  // null out) or accessFailed.
  int GetConfig(const char* function, int id, void* out);

  // The first id whose "token" item equals `token`, or 0 (none, empty text).
  int IdByToken(const char* function, const char* token);

  // The element table of `id`: the section's record, then one per read item.
  ConfigRecord** Elements(int id) { return elements_.data() + static_cast<size_t>(id - 1) * (readItems_ + 1); }
  ConfigRecord** AllElements() { return elements_.data(); }

  // The shared-memory record of `item` of `id` from the element table,
  // without taking the configuration lock (callers may hold it): null for a
  // bad id, an item the module does not read, or no access.
  const ConfigRecord* Element(const char* function, int id, const char* item);

  // Writes the record's items in table order into its section and commits
  // the batch (see WriteItems and Commit). The function names the public
  // operation in log lines.
  int SetConfig(const char* function, const void* record, char* itemName, ShmFuncRequestBlock* request,
                int lockHeld);

  // Writes the writable fields of `record` into the section of its id,
  // stopping at the first negative result; `itemName` holds the item being
  // written. `onResult` (optional) sees every result. Returns the last
  // result.
  int WriteItems(const char* function, const void* record, char* itemName, size_t itemNameSize,
                 void (*onResult)(const char* function, const char* item, int result));

  // The record as "[section] id=N" and one "item=value" line per field.
  void Print(const void* record, FILE* out) const;

 private:
  const ModuleTable& table_;
  ModuleIdentity id_;
  size_t readItems_ = 0;
  bool built_ = false;
  std::vector<unsigned char> cache_;
  std::vector<ConfigRecord*> elements_;
  std::vector<uint32_t> serials_;  // per id: its section's serial as the cache was last refreshed
  bool serialsKnown_ = false;
};

// True when ShmFuncLib_Open has bound the configuration interface; an error
// line naming `module` and `function` otherwise.
bool InterfaceBound(const char* module, const char* function);

// Takes the configuration lock with ShmFunc_lockConfigSetting, retrying
// every 100 ms until it is obtained.
void LockRetrying();

// Field access into a record.
inline int32_t* IntAt(void* record, const FieldRow& f) {
  return reinterpret_cast<int32_t*>(static_cast<unsigned char*>(record) + f.offset);
}
inline const int32_t* IntAt(const void* record, const FieldRow& f) {
  return reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(record) + f.offset);
}
inline char* TextAt(void* record, const FieldRow& f) {
  return reinterpret_cast<char*>(static_cast<unsigned char*>(record) + f.offset);
}
inline const char* TextAt(const void* record, const FieldRow& f) {
  return reinterpret_cast<const char*>(static_cast<const unsigned char*>(record) + f.offset);
}

// Copies `text` into `dst` of `size` bytes, cut and terminated.
void CopyText(char* dst, size_t size, const char* text);

}  // namespace orvex::media
