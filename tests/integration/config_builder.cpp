// The configuration builder and the variable list in the simulated camera:
// the loader's boot sequence with an empty catalogue, variable definition files, and
// a small test catalogue read back byte by byte.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/VariableList.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/VariableListLib.h"
#include "support/Process.h"
#include "support/SegmentExpect.h"

using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// A copy of a segment as the registry hands it out; empty when it does not exist.
std::vector<unsigned char> ReadSegment(const char* name) {
  // Registers under its own task name and asks the registry for the shared-memory segment by name.
  // The registry's stderr is captured and thrown away, so a lookup that misses does not clutter
  // the test output. A return of zero or less means no such segment, and the result is then empty.
  TaskRecord me{};
  strcpy(me.name, "SegmentReader");
  ResourceRecord r{};
  r.kind = RESOURCE_SHM;
  // The record is zero-initialised, so copying at most size-1 bytes always leaves a terminator at
  // the end of the name.
  strncpy(r.name, name, sizeof r.name - 1);
  testing::internal::CaptureStderr();
  const int ret = ResourceManagerLib_Get(&me, &r);
  testing::internal::GetCapturedStderr();
  if (ret <= 0) return {};
  shmid_ds ds{};
  // The size comes from the kernel's segment size, not from any layout header. The copy therefore
  // covers the whole segment, including any bytes that a smaller layout leaves unused.
  if (shmctl(static_cast<int>(r.identifier), IPC_STAT, &ds) != 0) return {};
  const auto* base = static_cast<const unsigned char*>(ResourceManagerLib_LocalAddress(&r));
  std::vector<unsigned char> copy(base, base + ds.shm_segsz);
  // The segment is detached only after its bytes have been copied, so the returned vector stays
  // valid on its own.
  shmdt(base);
  return copy;
}

// Reads four bytes in host byte order through memcpy, so unaligned offsets are allowed. There is
// no bounds check: off + 4 must lie inside the buffer.
uint32_t U32(const std::vector<unsigned char>& b, size_t off) {
  uint32_t v;
  memcpy(&v, b.data() + off, 4);
  return v;
}

// Reads up to the first NUL byte; the string must be terminated inside the buffer.
std::string Text(const std::vector<unsigned char>& b, size_t off) {
  return reinterpret_cast<const char*>(b.data() + off);
}

// The text of a variable looked up by name through the public interface.
std::string VariableText(const char* name) {
  // Returns "<missing>" when the name is unknown and "<no data>" when the record has no data.
  // Otherwise strnlen caps the text at elementLength, so a value that fills its slot without a
  // terminator is cut at the slot end.
  VariableInfo v;
  if (VariableListLib_GetVariableByName(name, &v) != 0) return "<missing>";
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&v));
  return data != nullptr ? std::string(data, strnlen(data, v.elementLength)) : "<no data>";
}

std::vector<int32_t> VariableInts(const char* name) {
  VariableInfo v;
  std::vector<int32_t> out;
  // Returns an empty vector both for an unknown name and for any type other than
  // VT_ASSIGN_INTEGER, so the two cases are not told apart.
  if (VariableListLib_GetVariableByName(name, &v) != 0 || v.type != VT_ASSIGN_INTEGER) return out;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&v));
  // Steps four bytes per element for elementCount elements, whatever elementLength says. For
  // example, Levels with a count of 2 yields {5, -6}.
  for (uint32_t i = 0; data != nullptr && i < v.elementCount; ++i) {
    int32_t x;
    memcpy(&x, data + 4 * i, 4);
    out.push_back(x);
  }
  return out;
}

TEST(Loader, EmptyCatalogueBuildsAllThreeSegments) {
  const auto run = RunProgram({"test_catalogue", "loader-empty"});
  // The loader's expected exit status here is 1, so success is judged by the absence of the
  // Initial Fail message.
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out.find("SystemConfig Initial Fail..."), std::string::npos);

  const auto def = ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG");
  // With an empty catalogue, the default segment is only its 16-byte header of four counters. Both
  // start positions point just past that header, at 16.
  ASSERT_EQ(def.size(), 16u);
  EXPECT_EQ(U32(def, 0), 0u);    // ConfigCount
  EXPECT_EQ(U32(def, 4), 0u);    // VariableCount
  EXPECT_EQ(U32(def, 8), 16u);   // ConfigStartPos
  EXPECT_EQ(U32(def, 12), 16u);  // VariableStartPos = segment size

  const auto cur = ReadSegment("SHM_SYSTEM_CONFIG");
  // With no definitions, the current-values segment holds just one all-zero 356-byte record: the
  // terminator.
  EXPECT_EQ(cur, std::vector<unsigned char>(356, 0));

  const auto vars = ReadSegment("SHM_SYSTEM_VARIABLE_LIST");
  // The variable list is a 4-byte count followed by 84-byte records. Each record holds the name at
  // +0, the id at +64, the type at +68, the length at +72, the count at +76 and the data offset at
  // +80. The data comes after all the records, starting at 4 + 16*84 = 1348.
  ASSERT_GE(vars.size(), 4u + 16 * 84);
  ASSERT_EQ(U32(vars, 0), 16u);
  uint32_t expectedData = 4 + 16 * 84;
  for (uint32_t i = 0; i < 16; ++i) {
    const auto& set = orvex::varlist::kCharacterSets[i];
    SCOPED_TRACE(set.name);
    const size_t rec = 4 + 84 * i;
    const uint32_t length = static_cast<uint32_t>(strlen(set.text) + 1);
    EXPECT_EQ(Text(vars, rec), set.name);
    // The built-in character sets take consecutive ids in catalogue order, starting at 13398.
    EXPECT_EQ(U32(vars, rec + 64), 13398 + i);
    EXPECT_EQ(U32(vars, rec + 68), static_cast<uint32_t>(VT_STRING));
    EXPECT_EQ(U32(vars, rec + 72), length);
    EXPECT_EQ(U32(vars, rec + 76), 1u);
    // Data offsets are absolute from the start of the segment. Each string is padded with zero
    // bytes up to PaddedSize of its length, including the NUL, before the next one starts.
    ASSERT_EQ(U32(vars, rec + 80), expectedData);
    EXPECT_EQ(Text(vars, expectedData), set.text);
    for (uint32_t p = length; p < orvex::varlist::PaddedSize(length); ++p)
      EXPECT_EQ(vars[expectedData + p], 0);
    expectedData += orvex::varlist::PaddedSize(length);
  }
  // The segment ends exactly at the end of the last padded string, with no spare space.
  EXPECT_EQ(vars.size(), expectedData);

  // The configuration lock is free, and the builder's task is gone.
  TaskRecord me{};
  strcpy(me.name, "Check");
  ResourceRecord sem{};
  sem.kind = RESOURCE_SEM;
  strcpy(sem.name, "SEM_SYSTEM_CONFIG");
  ASSERT_GT(ResourceManagerLib_Get(&me, &sem), 0);
  // A semaphore value of 1 means the builder released the configuration lock on its way out.
  EXPECT_EQ(semctl(static_cast<int>(sem.identifier), 0, GETVAL), 1);
  TaskRecord builder{};
  strcpy(builder.name, "SystemConfigClass");
  testing::internal::CaptureStderr();
  // A negative result means no task named SystemConfigClass is still registered. The miss prints
  // to stderr, which is discarded.
  EXPECT_LT(ResourceManagerLib_GetTaskInfo("check", &builder), 0);
  testing::internal::GetCapturedStderr();

  // A second boot reuses the segments.
  EXPECT_EQ(RunProgram({"test_catalogue", "loader-empty"}).status, 1);
  // After a reboot over the existing segments, the current-values segment is still the single zero
  // terminator.
  EXPECT_EQ(ReadSegment("SHM_SYSTEM_CONFIG"), std::vector<unsigned char>(356, 0));
}

TEST(VariableList, LookupsChecksJsonAndDumpOfThePublishedList) {
  ASSERT_EQ(RunProgram({"test_catalogue", "loader-empty"}).status, 1);
  VariableInfo v;
  // Index 0 is the first character set, and its id is the base id 13398.
  ASSERT_EQ(VariableListLib_GetVariableByIndex(0, &v), 0);
  EXPECT_STREQ(v.name, "BasicString");
  EXPECT_EQ(v.id, 13398u);
  // 13413 is 13398 + 15, the last of the 16 built-in sets.
  ASSERT_EQ(VariableListLib_GetVariableByID(13413, &v), 0);
  EXPECT_STREQ(v.name, "OnvifTokenString");
  EXPECT_STREQ(static_cast<const char*>(VariableListLib_GetData(&v)),
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ._-");
  if constexpr (sizeof(void*) == 8) {
    // On a 64-bit host the record's data field holds a small offset rather than an address.
    // Readers therefore go through VariableListLib_GetData, as the helpers above do.
    EXPECT_LT(v.data, 4096u);  // the offset form on a 64-bit host
  }
  // Misses leave the record zeroed.
  memset(&v, 0x5A, sizeof v);
  // Index 16 and id 13414 are each one past the last built-in set. The name lookup is
  // case-sensitive, so "basicstring" misses.
  EXPECT_EQ(VariableListLib_GetVariableByIndex(16, &v), -1);
  EXPECT_EQ(v.id, 0u);
  EXPECT_EQ(v.name[0], '\0');
  EXPECT_EQ(VariableListLib_GetVariableByID(13414, &v), -1);
  EXPECT_EQ(VariableListLib_GetVariableByName("basicstring", &v), -1);
  EXPECT_EQ(VariableListLib_GetData(&v), nullptr);

  // Value checks against one or two character sets.
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("NumberValidString", nullptr, "12345"), 0);
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("NumberValidString", nullptr, "12.5"), -1);
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("NumberValidString", "ExtraHostAddressString", "12.5"), 0);
  // 13398 + 13 is HexString, and a second id of 0 adds no second set. "coffee" fails on the 'o'.
  EXPECT_EQ(VariableListLib_CheckValueRangeByID(13398 + 13, 0, "c0ffee"), 0);  // HexString
  EXPECT_EQ(VariableListLib_CheckValueRangeByID(13398 + 13, 0, "coffee"), -1);
  testing::internal::CaptureStderr();
  // An unknown second id or an unknown name returns -1 and logs an error naming the function and
  // the missing key.
  EXPECT_EQ(VariableListLib_CheckValueRangeByID(13398, 99, "abc"), -1);
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("Nope", nullptr, "abc"), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("|VariableListLib_CheckValueRangeByID|"), std::string::npos) << err;
  EXPECT_NE(err.find("|Error]ID[99] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("|Error]VarName[Nope] Not Found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"),
            std::string::npos)
      << err;

  // GenJson appends to a buffer it allocates. Starting from nullptr, each call adds one JSON
  // object, and the caller frees the buffer once at the end.
  char* json = nullptr;
  EXPECT_EQ(VariableListLib_GenJsonByName("ExtraURLString", &json), 0);
  ASSERT_NE(json, nullptr);
  EXPECT_STREQ(json, "{\n\"type\":\"VT_STRING\",\n\"arg\":[\n\"._-/:\"]\n}\n");
  testing::internal::CaptureStderr();
  // An unknown id still returns 0 but leaves the buffer unchanged, so only the next object is
  // appended after ExtraURLString's.
  EXPECT_EQ(VariableListLib_GenJsonByID(1, &json), 0);  // not found: nothing appended
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(VariableListLib_GenJsonByID(13398 + 3, &json), 0);
  EXPECT_STREQ(json,
               "{\n\"type\":\"VT_STRING\",\n\"arg\":[\n\"._-/:\"]\n}\n"
               "{\n\"type\":\"VT_STRING\",\n\"arg\":[\n\"0123456789\"]\n}\n");
  free(json);

  testing::internal::CaptureStdout();
  VariableListLib_Dump();
  const std::string dump = testing::internal::GetCapturedStdout();
  EXPECT_NE(dump.find("Name=BasicString ID=13398 "), std::string::npos) << dump;
  // ElementLength 11 is the ten digits plus the terminator.
  EXPECT_NE(
      dump.find("\tElementLength=11\n\tElementCount=1\n\tVariableType=VT_STRING\tContent:\n\t0123456789"),
      std::string::npos)
      << dump;
}

TEST(VariableList, DefinitionFilesOverrideAndAdd) {
  // The /userdisk file and then the /mnt/orvex_config file are read, and the later file acts on
  // what the earlier one left. Both files exercise four cases: a built-in set with the same type,
  // a built-in set with a different type, a section without a Type, and new names.
  ASSERT_TRUE(
      WriteFile("/userdisk/VariableList.ini",
                "[HexString]\nType=VT_STRING\nContent=0123456789abcdef\n"
                "[NumberValidString]\nType=VT_ASSIGN_INTEGER\nContent=1,2\n"
                "[Levels]\nType=VT_ASSIGN_INTEGER_HEX\nContent=1f,a0\n"
                "[Broken]\nContent=x\n"
                "[Modes]\nType=VT_ASSIGN_STRING\nCount=3\nMaxLength=5\nContent1=day\nContent3=night\n"));
  ASSERT_TRUE(WriteFile("/mnt/orvex_config/VariableList.ini",
                        "[Levels]\nType=VT_ASSIGN_INTEGER\nContent=5,-6\n"
                        "[Modes]\nType=VT_STRING\nContent=x\n"
                        "[Extra]\nType=VT_STRING\nContent=+\n"));
  const auto run = RunProgram({"test_catalogue", "loader-empty"});
  ASSERT_EQ(run.status, 1) << run.err;
  // A type that differs from an existing variable's type, whether built-in or added by the earlier
  // file, is logged and the section is skipped. A section without a Type is logged as a parse
  // failure and is not added.
  EXPECT_NE(run.err.find("|Error]NumberValidString Type Mismatch.....Skip\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("|Error]Modes Type Mismatch.....Skip\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("|Error][Broken] Parse Fail.....Skip\n"), std::string::npos) << run.err;

  struct Want {
    const char* name;
    uint32_t id;
    uint32_t type;
  } want[] = {{"HexString", 13398 + 13, VT_STRING},
              {"NumberValidString", 13398 + 3, VT_STRING},
              {"Levels", 13414, VT_ASSIGN_INTEGER},
              {"Modes", 13415, VT_ASSIGN_STRING},
              {"Extra", 13416, VT_STRING}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.name);
    VariableInfo v;
    ASSERT_EQ(VariableListLib_GetVariableByName(w.name, &v), 0);
    EXPECT_EQ(v.id, w.id);
    EXPECT_EQ(v.type, w.type);
  }
  VariableInfo v;
  // Index 19 misses because there are exactly 19 entries, at indexes 0 to 18.
  EXPECT_EQ(VariableListLib_GetVariableByIndex(19, &v), -1);  // 16 sets + 3 new
  EXPECT_EQ(VariableListLib_GetVariableByName("Broken", &v), -1);
  // The built-in set took the file's content; the mismatching one kept its own.
  EXPECT_EQ(VariableText("HexString"), "0123456789abcdef");
  EXPECT_EQ(VariableText("NumberValidString"), "0123456789");
  // The second file replaced the first file's variable of the same type.
  EXPECT_EQ(VariableInts("Levels"), (std::vector<int32_t>{5, -6}));
  const int32_t five = 5, thirtyOne = 31;
  // 31 is the first file's 1f in hex, so its rejection shows that the first file's values are
  // gone.
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("Levels", nullptr, &five), 0);
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("Levels", nullptr, &thirtyOne), -1);
  // The string list kept its two present strings, in slots of MaxLength + 1.
  ASSERT_EQ(VariableListLib_GetVariableByName("Modes", &v), 0);
  // Modes declared Count=3 with MaxLength=5 but gave only Content1 and Content3. It keeps two
  // elements, each in a slot of 5 + 1 = 6 bytes.
  EXPECT_EQ(v.elementLength, 6u);
  EXPECT_EQ(v.elementCount, 2u);
  // For a string list, a value passes only if it equals one of the stored strings.
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("Modes", nullptr, "night"), 0);
  EXPECT_EQ(VariableListLib_CheckValueRangeByName("Modes", nullptr, "dusk"), -1);
  char* json = nullptr;
  VariableListLib_GenJson(&v, &json);
  ASSERT_NE(json, nullptr);
  EXPECT_STREQ(json, "{\n\"type\":\"VT_ASSIGN_STRING\",\n\"arg\":[\n\"day\", \"night\"]\n}\n");
  free(json);
}

// Reads back the segments built from the test catalogue of test_catalogue.
TEST(Builder, TestCatalogueReadBackByteByByte) {
  // The overlay names a key and a section that the catalogue lacks. The build must still succeed
  // and log the overlay's path.
  ASSERT_TRUE(WriteFile("/userdisk/test_overlay.ini",
                        "[alpha]\nport=81\nunknown=1\n[nosuch]\nport=2\n[beta]\nmode=night\n"));
  const auto run = RunProgram({"test_catalogue", "build"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.err.find("[SystemConfig|LoadDefaultValue|"), std::string::npos);
  EXPECT_NE(run.err.find("]/userdisk/test_overlay.ini\n"), std::string::npos) << run.err;

  // Sections: alpha (header + port, name, secret, token, late), beta (header + mode), gamma (header).
  const uint32_t alpha = 16, beta = alpha + 12 + 176 * 6, gamma = beta + 12 + 176 * 2;
  const uint32_t varStart = gamma + 12 + 176;
  const auto def = ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG");
  // The default segment size is varStart, plus three 52-byte variable records, plus 4 + 6 + 8 data
  // bytes, giving 1810.
  ASSERT_EQ(def.size(), varStart + 3 * 52 + 4 + 6 + 8);
  EXPECT_EQ(U32(def, 0), 3u);
  EXPECT_EQ(U32(def, 4), 3u);
  EXPECT_EQ(U32(def, 8), 16u);
  EXPECT_EQ(U32(def, 12), varStart);
  // Gamma's next section offset is 0, which ends the chain of sections.
  const uint32_t entries[3][3] = {{6, alpha + 12, beta}, {2, beta + 12, gamma}, {1, gamma + 12, 0}};
  const uint32_t at[3] = {alpha, beta, gamma};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(U32(def, at[s]), entries[s][0]);
    EXPECT_EQ(U32(def, at[s] + 4), entries[s][1]);
    EXPECT_EQ(U32(def, at[s] + 8), entries[s][2]);
  }

  VariableInfo basic, extra, mode;
  ASSERT_EQ(VariableListLib_GetVariableByName("BasicString", &basic), 0);
  ASSERT_EQ(VariableListLib_GetVariableByName("ExtraBasicString", &extra), 0);
  ASSERT_EQ(VariableListLib_GetVariableByName("TestMode", &mode), 0);
  // TestMode takes the first id after the 16 built-in sets because the catalogue registers it.
  EXPECT_EQ(mode.id, 13414u);  // registered by the catalogue after the 16 sets

  struct Def {
    uint32_t offset;
    uint32_t flags;
    const char* name;
    const char* value;
    uint32_t id;
    uint16_t type;
    uint8_t access;
    int32_t params[4];
    uint32_t classWord;
  } defs[] = {
      {alpha + 12, 0x1, "alpha", "", 0x1000, 0, 0x3, {0, 0, 0, 0}, 0},
      {alpha + 12 + 176, 0x2, "port", "81", 0x1001, VT_INTEGER, 0x3, {1, 65535, 0, 0}, 0x00030003},
      {alpha + 12 + 352,
       0x2,
       "name",
       "cam",
       0x1002,
       VT_STRING,
       0x3,
       {1, 31, static_cast<int32_t>(basic.id), static_cast<int32_t>(extra.id)},
       0x00030003},
      {alpha + 12 + 528, 0x2, "secret", "hunter2", 0x1003, VT_PASSWORD, 0x3, {0, 0, 0, 0}, 0x00030003},
      {alpha + 12 + 704, 0x2, "token", "tok-en", 0x1004, VT_STRING, 0x23, {0, 0, 0, 0}, 0x00030003},
      {alpha + 12 + 880, 0x2, "late", "L", 0x1005, VT_STRING, 0x3, {0, 0, 0, 0}, 0x00030003},
      {beta + 12, 0x1, "beta", "", 0x2000, 0, 0x3, {0, 0, 0, 0}, 0},
      {beta + 12 + 176,
       0x14,
       "mode",
       "night",
       0x2001,
       VT_ASSIGN_STRING,
       0x3,
       {static_cast<int32_t>(mode.id), 0, 0, 0},
       0x00030003},
      {gamma + 12, 0x1, "gamma", "", 0x3000, 0, 0x3, {0, 0, 0, 0}, 0},
  };
  for (const auto& d : defs) {
    SCOPED_TRACE(d.name);
    ConfigItemDef r;
    memcpy(&r, def.data() + d.offset, sizeof r);
    EXPECT_EQ(r.flags, d.flags);
    EXPECT_STREQ(r.name, d.name);
    EXPECT_STREQ(r.defaultValue, d.value);
    EXPECT_EQ(r.id, d.id);
    EXPECT_EQ(r.valueType, d.type);
    EXPECT_EQ(r.access, d.access);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(r.params[p], d.params[p]) << p;
    EXPECT_EQ(r.classWord, d.classWord);
  }

  // Builder variables: records of 52 bytes, then their data back to back.
  const uint32_t data0 = varStart + 3 * 52;
  struct Var {
    const char* name;
    uint32_t id;
    uint16_t type;
    uint32_t length, count, offset;
  } vars[] = {{"Chars", 0x7001, VT_STRING, 4, 1, data0},
              {"Pair", 0x7002, VT_ASSIGN_STRING, 6, 2, data0 + 4},
              {"Nums", 0x7003, VT_ASSIGN_INTEGER, 8, 2, data0 + 10}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(vars[i].name);
    DefaultConfigVariable r;
    memcpy(&r, def.data() + varStart + 52 * i, sizeof r);
    EXPECT_STREQ(r.name, vars[i].name);
    EXPECT_EQ(r.id, vars[i].id);
    EXPECT_EQ(r.type, vars[i].type);
    EXPECT_EQ(r.dataLength, vars[i].length);
    EXPECT_EQ(r.count, vars[i].count);
    EXPECT_EQ(r.dataOffset, vars[i].offset);
  }
  // Pair's slots are three bytes each, so "x" is followed by two zero bytes before "yz".
  EXPECT_EQ(memcmp(def.data() + data0, "abc\0x\0\0yz\0", 10), 0);
  // Nums' second integer sits at data0 + 10 + 4, after the 10 shown in the dump.
  EXPECT_EQ(static_cast<int32_t>(U32(def, data0 + 14)), -20);

  // Current values: one record per definition, the headers' ring, the terminator.
  const auto cur = ReadSegment("SHM_SYSTEM_CONFIG");
  // The current-values segment holds nine records, one per definition, plus the terminator. Each
  // header's ring value is the index of the next header record: alpha's is 6 (beta), beta's is 8
  // (gamma), and gamma's is 0, back to alpha.
  ASSERT_EQ(cur.size(), 10u * 356);
  const orvex::test::ExpectedRecord want[] = {
      {0x1, 0x3, "alpha", "", 6},         {0x2, 0x3, "port", "81", 0},       {0x2, 0x3, "name", "cam", 0},
      {0x2, 0x3, "secret", "hunter2", 0}, {0x2, 0x23, "token", "tok-en", 0}, {0x2, 0x3, "late", "L", 0},
      {0x1, 0x3, "beta", "", 8},          {0x14, 0x3, "mode", "night", 0},   {0x1, 0x3, "gamma", "", 0}};
  orvex::test::ExpectCurrentRecords(cur, want);

  // The dump shows the layout and hides secrets.
  const std::string& out = run.out;
  EXPECT_NE(out.find("ConfigCount=3 VariableCount=3 ConfigStartPos=16 VariableStartPos=" +
                     std::to_string(varStart) + "\n"),
            std::string::npos)
      << out;
  // 28 is alpha + 12, the offset of alpha's first definition, and the next field is beta's offset,
  // 1084.
  EXPECT_NE(out.find("[0] 6  28  " + std::to_string(beta) +
                     "\n[alpha] ItemCount=6 ID=00001000\n"
                     "\tport Default=81 ID=00001001\n"),
            std::string::npos)
      << out;
  // Both secret (VT_PASSWORD) and token (VT_STRING with access 0x23) print as ***. The checks
  // below confirm that neither value appears anywhere in the output.
  EXPECT_NE(out.find("\tsecret Default=*** ID=00001003\n\ttoken Default=*** ID=00001004\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("hunter2"), std::string::npos);
  EXPECT_EQ(out.find("tok-en"), std::string::npos);
  EXPECT_NE(out.find("ID=00007001  Name=Chars TYPE=VT_STRING\t\t[abc]\n"
                     "ID=00007002  Name=Pair TYPE=VT_ASSIGN_STRING\t[[x], [yz], ]\n"
                     "ID=00007003  Name=Nums TYPE=VT_ASSIGN_INTEGER\t[10, -20, ]\n"),
            std::string::npos)
      << out;
}

TEST(Builder, OneSectionRingEndsAtZero) {
  const auto run = RunProgram({"test_catalogue", "single"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto cur = ReadSegment("SHM_SYSTEM_CONFIG");
  // One section with three records, plus the terminator, makes four records of 356 bytes.
  ASSERT_EQ(cur.size(), 4u * 356);
  ConfigRecord header;
  memcpy(&header, cur.data(), sizeof header);
  EXPECT_STREQ(header.name, "only");
  // With only one section, the ring value points back to record 0.
  EXPECT_EQ(header.nextSection, 0u);
  EXPECT_EQ(std::vector<unsigned char>(cur.begin() + 3 * 356, cur.end()), std::vector<unsigned char>(356, 0));
}

TEST(Builder, FailingRegistrationBuildsNoSegment) {
  // A failing variable registration makes Initial return -1 before any segment exists, so all
  // three segment lookups come back empty.
  const auto run = RunProgram({"test_catalogue", "failreg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Initial=-1"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("[SystemConfig|Initial|"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("|Error]RegVariable_Broken Error\n"), std::string::npos) << run.err;
  EXPECT_TRUE(ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG").empty());
  EXPECT_TRUE(ReadSegment("SHM_SYSTEM_CONFIG").empty());
  EXPECT_TRUE(ReadSegment("SHM_SYSTEM_VARIABLE_LIST").empty());
}

// A failing area is reported by its step name; the areas around it are
// still built, and so are the segments.
TEST(Builder, FailingAreaIsReportedAndTheOthersAreBuilt) {
  // A failing area is logged under its step name, but Initial still returns 0. The names of all
  // three sections, including the broken one, are found in the default segment.
  const auto run = RunProgram({"test_catalogue", "failarea"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Initial=0"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("[SystemConfig|Initial|"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("|Error]AddDefaultConfig_Broken Error\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("single Error"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("alpha Error"), std::string::npos) << run.err;
  const std::vector<unsigned char> segment = ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG");
  const std::string names(segment.begin(), segment.end());
  for (const char* section : {"only", "broken", "alpha"}) EXPECT_NE(names.find(section), std::string::npos) << section;
}

// A segment left by an earlier build is reused only when the new layout fits.
TEST(Builder, ExistingSegmentTooSmallIsRefused) {
  ASSERT_EQ(RunProgram({"test_catalogue", "loader-empty"}).status, 1);
  // The loader left a 16-byte default segment, while single needs 16 + 12 + 3*176 = 556 bytes. The
  // build is refused, exits with 1, and leaves the segment at 16 bytes.
  const auto run = RunProgram({"test_catalogue", "single"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("|Error][SHM_SYSTEM_DEFAULT_CONFIG] Size 16 Too Small For 556\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG").size(), 16u);
}

TEST(Builder, LargerExistingSegmentTakesTheSmallerLayout) {
  // Single leaves a 556-byte segment, and the empty layout fits inside it. The segment keeps its
  // size while the header reports zero configs and a variable start of 16.
  ASSERT_EQ(RunProgram({"test_catalogue", "single"}).status, 0);
  const auto loader = RunProgram({"test_catalogue", "loader-empty"});
  ASSERT_EQ(loader.status, 1);
  EXPECT_EQ(loader.out.find("SystemConfig Initial Fail..."), std::string::npos) << loader.out;
  const auto def = ReadSegment("SHM_SYSTEM_DEFAULT_CONFIG");
  ASSERT_EQ(def.size(), 556u);
  EXPECT_EQ(U32(def, 0), 0u);
  EXPECT_EQ(U32(def, 12), 16u);
  const auto cur = ReadSegment("SHM_SYSTEM_CONFIG");
  ASSERT_EQ(cur.size(), 4u * 356);
  // The current-values segment keeps its four-record size, but its first record is now the zero
  // terminator.
  EXPECT_EQ(std::vector<unsigned char>(cur.begin(), cur.begin() + 356), std::vector<unsigned char>(356, 0));
}

}  // namespace
