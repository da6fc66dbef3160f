// Internals of the variable list shared by its two halves (the loader's
// local list and publication in VariableListBuild.cpp, every process's
// reading in VariableList.cpp) and by the tests: the built-in character sets,
// the segment layout, and the pure check / JSON / lookup logic that works on
// any (record, data) pair.
#pragma once

#include <array>
#include <cstdint>

#include "config/ValueCheck.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/VariableListLib.h"

namespace orvex::varlist {

struct CharacterSet {
  const char* name;
  const char* text;
};

// The character sets every string item can name, registered before any other
// variable so that they receive the ids 13398..13413 in this order.
inline constexpr std::array<CharacterSet, 16> kCharacterSets{{
    {"BasicString", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
    {"ExtraBasicString", " !^*()_{}[]|:./?-"},
    {"ExtraHostAddressString", "._-"},
    {"NumberValidString", "0123456789"},
    {"ExtraUsernameString", "\"_.@-"},
    {"ExtraMailUsernameString", "!@#$%^&*()+_-=.{}[]|:;<>,?/~`"},
    {"ExtraPasswordString", " !^_-~`|@#$%^&*-;:,.<>[]{}()"},
    {"ExtraMailAddressString", "@._-"},
    {"ExtraFolderString", ":\\/_-"},
    {"ExtraFilePath", ":\\/_-."},
    {"ExtraUserAttributeString", "|"},
    {"ExtraURLString", "._-/:"},
    {"ExtraCGIString", "_-%+&="},
    {"HexString", "abcdefABCDEF0123456789"},
    {"CoordinateGroupString", "0123456789,()-"},
    {"OnvifTokenString", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ._-"},
}};

// Registers the character sets above with VariableListLib_InsertVariable, in
// order; results are not checked (a set already present stays as it is).
void RegisterCharacterSets();

// Layout of SHM_SYSTEM_VARIABLE_LIST.
inline constexpr uint32_t kSegmentHeaderSize = 4;
inline constexpr uint32_t kRecordSize = sizeof(VariableInfo);
// Largest data block one variable may have; bigger definitions are refused
// like a failed allocation (the segment size is a 32-bit number).
inline constexpr uint32_t kMaxVariableData = 1u << 20;
// Largest MaxLength of a string list in a definition file.
inline constexpr int kMaxStringLength = 65535;

inline constexpr uint32_t PaddedSize(uint32_t bytes) { return (bytes + 3u) & ~3u; }

// Data of a variable from VariableListLib_ParseVariable or of the local list.
const void* LocalData(const VariableInfo* variable);

// The process-local list (before publication): number of variables, the
// variable at `index` (null past the end), and release of the whole list.
uint32_t LocalCount();
const VariableInfo* LocalAt(uint32_t index);
void ResetLocal();

// Size of the segment that would hold the local list, 0 when its data sum is
// 0 or does not fit.
uint32_t LocalSegmentSize();
// Writes the local list into `base` (`size` bytes, at least LocalSegmentSize())
// with ids from 13398 and padded data blocks. Does not release the list.
void WriteLocalSegment(unsigned char* base, uint32_t size);

// Finds a record in a segment image. Exactly one of the keys is used: index
// (when name is null and byId false), name, or id. On success copies the
// record into `out` (data left as the offset) and returns true.
struct Key {
  uint32_t index = 0;
  const char* name = nullptr;
  bool byId = false;
  uint32_t id = 0;
};
bool FindInSegment(const unsigned char* base, uint32_t size, const Key& key, VariableInfo& out);
// Data of a segment record (offset form) if it lies inside the segment.
const void* SegmentData(const unsigned char* base, uint32_t size, const VariableInfo& record);

// Checks `value` against v1 and, when given, v2 (see
// VariableListLib_CheckValueRangeByID). 0 or -1.
int CheckAgainst(const config::VariableRef& v1, const config::VariableRef* v2, const void* value);

// Appends the JSON description of (info, data) to the heap string `*text`.
int AppendJson(const VariableInfo& info, const void* data, char** text);

// Prints one variable as VariableListLib_Dump does.
void DumpOne(const VariableInfo& info, const void* data);

// The task under which this module asks the registry for the segment.
TaskRecord& ListTask();
// Makes this process's lookups read the published segment `resource`
// through `base`, a mapping of it this process has: the one it attached, or,
// in the process that created the list, the creator's own (no second lookup
// and attachment).
void AdoptPublished(const ResourceRecord& resource, const unsigned char* base);

// Bytes of a variable's data.
inline uint64_t DataBytes(const VariableInfo& v) { return uint64_t{v.elementLength} * v.elementCount; }

}  // namespace orvex::varlist
