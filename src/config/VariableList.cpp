// The variable list as every process reads it: the published
// SHM_SYSTEM_VARIABLE_LIST, attached once per process, looked up by index,
// name or id, checked against and described as JSON. The loader's side (the
// local list, the definition files, the publication) is VariableListBuild.cpp.
#define ORVEX_MODULE "VariableList"
#include "config/VariableList.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/Log.h"
#include "orvex/OrvexMisc.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShareMemoryTool.h"
#include "runtime/RegistryRecords.h"

namespace orvex::varlist {
namespace {

// This process's attachment of the published segment.
struct Reader {
  // This becomes true only when AdoptPublished receives a non-null base.
  bool attached = false;
  // The manager's record for the segment, kept as it was received.
  ResourceRecord resource{};
  const unsigned char* base = nullptr;
  // Every record and data read is checked against this length, which is taken from IPC_STAT when
  // possible.
  uint32_t size = 0;
};
// One attachment per process; once set, it is never detached or reset in this file.
Reader g_reader;

}  // namespace

// Built once on the first call and then returned by reference to every later caller.
TaskRecord& ListTask() {
  // The registry does not transmit the owner; it only names the caller.
  static TaskRecord task = orvex::MakeTaskRecord("VariableList");
  return task;
}

// The segment starts with a 4-byte record count. Fixed-size records follow, beginning at
// kSegmentHeaderSize. With neither a name nor byId set, the key's index selects a record directly.
// A name takes precedence over an id.
bool FindInSegment(const unsigned char* base, uint32_t size, const Key& key, VariableInfo& out) {
  if (base == nullptr || size < kSegmentHeaderSize) return false;
  uint32_t count;
  memcpy(&count, base, 4);
  // The stored count is trusted only as far as whole records fit: a count of 100 in a segment with
  // room for 40 records gives 40.
  count = std::min(count, (size - kSegmentHeaderSize) / kRecordSize);
  const bool byName = key.name != nullptr;
  if (!byName && !key.byId) {
    if (key.index >= count) return false;
    memcpy(&out, base + kSegmentHeaderSize + kRecordSize * key.index, kRecordSize);
    return true;
  }
  // Records are compared where they lie; only the match is copied out.
  const size_t nameAt = offsetof(VariableInfo, name);
  const size_t idAt = offsetof(VariableInfo, id);
  const bool nameFits = byName && strlen(key.name) < sizeof out.name;
  // A key name that cannot fit in the field together with its terminator can never match, so the
  // search is refused before it starts.
  if (byName && !nameFits) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* at = base + kSegmentHeaderSize + size_t{kRecordSize} * i;
    bool match;
    if (byName) {
      const char* name = reinterpret_cast<const char*>(at + nameAt);
      // Comparing the first byte rejects most records cheaply. strncmp is bounded by the field
      // size, so a stored name that fills the whole field is never read past its end.
      match = name[0] == key.name[0] && strncmp(name, key.name, sizeof out.name) == 0;
    } else {
      uint32_t id;
      // The id is copied out rather than read in place because a record in the segment need not be
      // aligned for a uint32_t.
      memcpy(&id, at + idAt, sizeof id);
      match = id == key.id;
    }
    if (match) {
      memcpy(&out, at, kRecordSize);
      return true;
    }
  }
  return false;
}

const void* SegmentData(const unsigned char* base, uint32_t size, const VariableInfo& record) {
  if (base == nullptr) return nullptr;
  // record.data is an offset from base. The sum is taken in 64 bits so that a large offset plus
  // length cannot wrap around; for example, an offset of 64 with 80 bytes of data needs a segment
  // size of at least 144.
  const uint64_t end = uint64_t{record.data} + DataBytes(record);
  if (record.data < kSegmentHeaderSize || end > size) return nullptr;
  return base + record.data;
}

// Returns 0 when value is accepted and -1 when it is rejected or null. For VT_STRING, every
// character of the C string must appear in v1's set or v2's set, so an empty string passes.
// VT_ASSIGN_STRING needs an exact match with one element, and VT_ASSIGN_INTEGER compares the first
// 4 bytes of value as an int32. Every other type accepts any value.
int CheckAgainst(const config::VariableRef& v1, const config::VariableRef* v2, const void* value) {
  if (value == nullptr) return -1;
  switch (v1.info.type) {
    case VT_STRING: {
      const std::string_view set1 = v1.Text();
      const std::string_view set2 = v2 != nullptr ? v2->Text() : std::string_view{};
      for (const char* p = static_cast<const char*>(value); *p != '\0'; ++p) {
        if (set1.find(*p) == std::string_view::npos && set2.find(*p) == std::string_view::npos) return -1;
      }
      return 0;
    }
    case VT_ASSIGN_STRING: {
      const std::string_view text(static_cast<const char*>(value));
      for (uint32_t i = 0; i < v1.StringCount(); ++i) {
        if (v1.StringAt(i) == text) return 0;
      }
      return -1;
    }
    case VT_ASSIGN_INTEGER: {
      int32_t wanted;
      memcpy(&wanted, value, 4);
      for (uint32_t i = 0; i < v1.IntCount(); ++i) {
        if (v1.IntAt(i) == wanted) return 0;
      }
      return -1;
    }
    default:
      return 0;
  }
}

// Appends one JSON object to *text. A null data pointer gives an empty list, because VariableRef
// counts zero elements without data. An unsupported type still appends "{" and "}" around nothing
// and logs it. The result is always 0.
int AppendJson(const VariableInfo& info, const void* data, char** text) {
  const config::VariableRef v{info, data};
  OrvexMisc_AppendFormat(text, "{\n");
  switch (info.type) {
    case VT_ASSIGN_STRING: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_ASSIGN_STRING\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      for (uint32_t i = 0; i < v.StringCount(); ++i) {
        const std::string_view s = v.StringAt(i);
        if (i > 0) OrvexMisc_AppendFormat(text, ", ");
        OrvexMisc_AppendFormat(text, "\"%.*s\"", static_cast<int>(s.size()), s.data());
      }
      OrvexMisc_AppendFormat(text, "]\n");
      break;
    }
    case VT_ASSIGN_INTEGER: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_ASSIGN_INTEGER\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      for (uint32_t i = 0; i < v.IntCount(); ++i) {
        if (i > 0) OrvexMisc_AppendFormat(text, ", ");
        OrvexMisc_AppendFormat(text, "%d", v.IntAt(i));
      }
      OrvexMisc_AppendFormat(text, "]\n");
      break;
    }
    case VT_STRING: {
      OrvexMisc_AppendFormat(text, "\"type\":\"VT_STRING\",\n");
      OrvexMisc_AppendFormat(text, "\"arg\":[\n");
      const std::string_view s = v.Text();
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

// Prints to stdout without flushing; VariableListLib_Dump flushes once after the last record.
void DumpOne(const VariableInfo& info, const void* data) {
  const config::VariableRef v{info, data};
  printf("Name=%.*s ID=%d %p\n", static_cast<int>(strnlen(info.name, sizeof info.name)), info.name,
         static_cast<int>(info.id), data);
  printf("\tElementLength=%d\n", static_cast<int>(info.elementLength));
  printf("\tElementCount=%d\n", static_cast<int>(info.elementCount));
  switch (info.type) {
    case VT_STRING: {
      printf("\tVariableType=VT_STRING");
      printf("\tContent:\n\t");
      const std::string_view s = v.Text();
      printf("%.*s", static_cast<int>(s.size()), s.data());
      break;
    }
    case VT_ASSIGN_INTEGER: {
      printf("\tVariableType=VT_ASSIGN_INTEGER");
      printf("\tContent:\n\t");
      for (uint32_t i = 0; i < v.IntCount(); ++i) printf("%d ", v.IntAt(i));
      printf("\n");
      break;
    }
    case VT_ASSIGN_STRING: {
      printf("\tVariableType=VT_ASSIGN_STRING");
      printf("\tContent:\n\t");
      for (uint32_t i = 0; i < v.StringCount(); ++i) {
        const std::string_view s = v.StringAt(i);
        printf("%.*s ", static_cast<int>(s.size()), s.data());
      }
      printf("\n");
      break;
    }
    case VT_COORDINATE: {
      printf("\tVariableType=VT_COORDINATE");
      printf("\tContent:\n\t");
      for (uint32_t i = 0; i < v.PairCount(); ++i)
        printf("Axis %d = (%d, %d)", static_cast<int>(i), v.PairMin(i), v.PairMax(i));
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
  // Only success is remembered: after a failed attach, the next call tries again.
  if (g_reader.attached) return 0;
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, VARIABLE_LIST_SHM_NAME);
  const int ret = ResourceManagerLib_Get(&ListTask(), &r);
  if (ret < 0) return ret;
  const void* base = ResourceManagerLib_LocalAddress(&r);
  if (base == nullptr) return -1;
  AdoptPublished(r, static_cast<const unsigned char*>(base));
  return 0;
}

}  // namespace

void AdoptPublished(const ResourceRecord& resource, const unsigned char* base) {
  // The whole segment, which may be larger than the record says (one left by
  // an earlier run).
  shmid_ds ds{};
  uint32_t size = resource.size;
  // The stat size is used when IPC_STAT succeeds; otherwise the record's own size bounds the
  // reads.
  if (shmctl(static_cast<int>(resource.identifier), IPC_STAT, &ds) == 0) size = static_cast<uint32_t>(ds.shm_segsz);
  g_reader.resource = resource;
  g_reader.base = base;
  g_reader.size = size;
  g_reader.attached = base != nullptr;
}

namespace {

int Lookup(const Key& key, VariableInfo* out) {
  if (out == nullptr) return -1;
  // The record is zeroed first, so every failure leaves id 0, which VariableListLib_GetData then
  // refuses.
  memset(out, 0, sizeof *out);
  const int ret = AttachReader();
  if (ret < 0) return ret;
  VariableInfo found;
  if (!FindInSegment(g_reader.base, g_reader.size, key, found)) return -1;
  // On builds with 32-bit pointers, the offset is turned into an absolute address;
  // VariableListLib_GetData turns it back into an offset. On 64-bit builds, the record keeps the
  // offset.
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    // A 32-bit camera: the record carries the absolute data address.
    found.data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_reader.base + found.data));
  }
  *out = found;
  return 0;
}

// A looked-up variable with its data, or false (with the not-found line).
bool RefById(uint32_t id, config::VariableRef& ref, const char* func) {
  // The lookup goes through the public functions, so the record gets the same address handling,
  // and a miss is logged under the caller's function name.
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

}  // namespace orvex::varlist

using namespace orvex::varlist;

// An index at or past the number of records that fit returns -1; VariableListLib_Dump relies on
// this to stop.
extern "C" int VariableListLib_GetVariableByIndex(uint32_t index, VariableInfo* out) {
  Key key;
  key.index = index;
  return Lookup(key, out);
}

extern "C" int VariableListLib_GetVariableByName(const char* name, VariableInfo* out) {
  if (name == nullptr) {
    // The caller's record is zeroed here too, matching what Lookup leaves on any failure.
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
  // Id 0 is what a failed lookup leaves behind, so data is never given out for a record that was
  // not found.
  if (variable == nullptr || variable->id == 0) return nullptr;
  if (AttachReader() != 0) return nullptr;
  VariableInfo record = *variable;
  if constexpr (sizeof(void*) <= sizeof(uint32_t)) {
    const auto address = static_cast<uintptr_t>(variable->data);
    const auto base = reinterpret_cast<uintptr_t>(g_reader.base);
    // An address below the segment base cannot be an offset into it.
    if (address < base) return nullptr;
    record.data = static_cast<uint32_t>(address - base);
  }
  return SegmentData(g_reader.base, g_reader.size, record);
}

extern "C" int VariableListLib_CheckValueRangeByID(uint32_t id1, uint32_t id2, const void* value) {
  orvex::config::VariableRef v1, v2;
  if (!RefById(id1, v1, __func__)) return -1;
  // An id2 of 0 means no second character set; a non-zero id2 that is not found fails the whole
  // check.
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
  // The data may be null, for example for an id-0 record, and AppendJson then writes the object
  // with empty contents.
  return AppendJson(*variable, VariableListLib_GetData(variable), text);
}

extern "C" int VariableListLib_GenJsonByID(uint32_t id, char** text) {
  orvex::config::VariableRef v;
  // A failed lookup or a null text returns 0 here, while VariableListLib_GenJson returns -1 for
  // its null arguments.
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
  // Walks the indexes from 0 and stops at the first failed lookup, which is either the end of the
  // records or a failed attach.
  for (uint32_t i = 0; VariableListLib_GetVariableByIndex(i, &v) == 0; ++i) {
    DumpOne(v, VariableListLib_GetData(&v));
  }
  fflush(stdout);
}
