// The builder's catalogue rules and the byte layout of both segments, laid
// out in memory (creating the real segments needs the registry).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/SystemConfig.h"
#include "orvex/OrvexMem.h"
#include "support/SegmentExpect.h"

namespace {

// A section header: CONFIG_FLAG_SECTION set, name cut to leave a terminator, given access byte.
ConfigItemDef Header(const char* name, uint8_t access = 0x3) {
  ConfigItemDef d{};
  d.flags = CONFIG_FLAG_SECTION;
  strncpy(d.name, name, sizeof d.name - 1);
  d.access = access;
  return d;
}

// An item with fixed params, access and class word; id is set to a marker so the tests can show
// the builder assigns its own ids.
ConfigItemDef Item(const char* name, const char* value, uint16_t type = VT_INTEGER, uint32_t flags = 0x2) {
  ConfigItemDef d{};
  d.flags = flags;
  strncpy(d.name, name, sizeof d.name - 1);
  strncpy(d.defaultValue, value, sizeof d.defaultValue - 1);
  d.valueType = type;
  d.access = 0x3;
  d.params[0] = 0;
  d.params[1] = 100;
  d.classWord = 0x00030003;
  d.id = 0xDEADBEEF;  // ignored on input
  return d;
}

// Number of live tracked blocks, read from the allocator's listing.
int LiveBlocks() {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  OrvexMem_List(0);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  int n = 0;
  for (size_t p = out.find("=======Size="); p != std::string::npos; p = out.find("=======Size=", p + 1)) ++n;
  return n;
}

// After one header the count is taken, and each of the four refused additions must leave the block
// count, section count and lookups unchanged.
TEST(AddDefaultConfig, RefusalsAllocateNothing) {
  SystemConfig cfg;
  const ConfigItemDef net = Header("network");
  ASSERT_EQ(cfg.AddDefaultConfig(nullptr, &net), 0);
  const int before = LiveBlocks();
  ASSERT_GE(before, 2);  // the group and its header block
  const ConfigItemDef item = Item("dhcp", "1");
  const ConfigItemDef other = Header("other");
  struct Case {
    const char* what;
    const char* section;
    const ConfigItemDef* record;
  } cases[] = {
      {"no record", "network", nullptr},
      {"item without a section name", nullptr, &item},
      {"item of an unknown section", "nosuch", &item},
      {"header whose name differs from the section", "network", &other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cfg.AddDefaultConfig(c.section, c.record), -1);
  }
  EXPECT_EQ(LiveBlocks(), before);
  EXPECT_EQ(cfg.SectionCount(), 1u);
  EXPECT_EQ(cfg.GetDefaultConfigItem("other", nullptr), nullptr);
  EXPECT_EQ(cfg.GetDefaultConfigItem("network", "dhcp"), nullptr);
}

// Section k in creation order gets id k*4096 and its items k*4096+1 onward in insertion order.
// "a3", added after beta exists, still gets 4099, and "b1" gets 2*4096+1 = 8193.
TEST(AddDefaultConfig, IdsFollowSectionAndInsertionOrder) {
  SystemConfig cfg;
  const ConfigItemDef alpha[] = {Header("alpha"), Item("a1", "1"), Item("a2", "2")};
  const ConfigItemDef beta[] = {Header("beta"), Item("b1", "x", VT_STRING)};
  ASSERT_EQ(cfg.AddDefaultConfigGroup(alpha, 3), 0);
  ASSERT_EQ(cfg.AddDefaultConfigGroup(beta, 2), 0);
  const ConfigItemDef late = Item("a3", "3");
  ASSERT_EQ(cfg.AddDefaultConfig("alpha", &late), 0);  // a later area adds to an earlier section

  struct Want {
    const char* section;
    const char* item;
    uint32_t id;
  } want[] = {{"alpha", nullptr, 1 * 4096}, {"alpha", "a1", 4097},       {"alpha", "a2", 4098},
              {"alpha", "a3", 4099},        {"beta", nullptr, 2 * 4096}, {"beta", "b1", 8193}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.item != nullptr ? w.item : w.section);
    const ConfigItemDef* d = cfg.GetDefaultConfigItem(w.section, w.item);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, w.id);
  }
  // The header is not one of the section's items.
  EXPECT_EQ(cfg.GetDefaultConfigItem("alpha", "alpha"), nullptr);
  EXPECT_EQ(cfg.GetDefaultConfigItem(nullptr, "a1"), nullptr);
}

// Re-adding an item by name replaces its value, type and flags but keeps id 4098 and its place.
// Re-adding the header, with the section named or null, keeps id 4096 and only updates its
// content.
TEST(AddDefaultConfig, ReplacementKeepsIdPositionAndItems) {
  SystemConfig cfg;
  const ConfigItemDef sec[] = {Header("led"), Item("mode", "0"), Item("blink", "1"), Item("color", "2")};
  ASSERT_EQ(cfg.AddDefaultConfigGroup(sec, 4), 0);
  const uint32_t sizeBefore = cfg.DefaultSegmentSize();

  ConfigItemDef blink = Item("blink", "7", VT_BOOLEAN, 0x14);
  ASSERT_EQ(cfg.AddDefaultConfig("led", &blink), 0);
  const ConfigItemDef* d = cfg.GetDefaultConfigItem("led", "blink");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->id, 4098u);
  EXPECT_STREQ(d->defaultValue, "7");
  EXPECT_EQ(d->valueType, VT_BOOLEAN);
  EXPECT_EQ(d->flags, 0x14u);

  // New header content (access, class word) but the same id and items.
  ConfigItemDef header = Header("led", 0x7);
  header.classWord = 0x00050005;
  ASSERT_EQ(cfg.AddDefaultConfig("led", &header), 0);
  ASSERT_EQ(cfg.AddDefaultConfig(nullptr, &header), 0);
  const ConfigItemDef* h = cfg.GetDefaultConfigItem("led", nullptr);
  EXPECT_EQ(h->id, 4096u);
  EXPECT_EQ(h->access, 0x7);
  EXPECT_EQ(h->classWord, 0x00050005u);
  EXPECT_EQ(cfg.SectionCount(), 1u);
  EXPECT_EQ(cfg.DefaultSegmentSize(), sizeBefore);

  // The order in the segment is still mode, blink, color.
  std::vector<unsigned char> image(cfg.DefaultSegmentSize());
  cfg.WriteDefaultSegment(image.data());
  const char* names[] = {"led", "mode", "blink", "color"};
  for (int i = 0; i < 4; ++i) {
    // Layout: a 16-byte segment header, a 12-byte section header, then 176-byte records with the
    // name 4 bytes in. For example, i=2 reads offset 16+12+352+4 = 384.
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + 16 + 12 + 176 * i + 4), names[i]);
  }
}

// A group must start with a header, and a lone header is a valid group. A second, different header
// stops the group: "m1" before it stays, "m2" after it is never added, and the sections are "solo"
// and "mixed".
TEST(AddDefaultConfigGroup, HeaderFirstAndStopsAtFirstFailure) {
  SystemConfig cfg;
  const ConfigItemDef noHeader[] = {Item("x", "1")};
  EXPECT_EQ(cfg.AddDefaultConfigGroup(noHeader, 1), -1);
  EXPECT_EQ(cfg.SectionCount(), 0u);
  const ConfigItemDef alone[] = {Header("solo")};
  EXPECT_EQ(cfg.AddDefaultConfigGroup(alone, 1), 0);
  // A second header of another name in the middle is refused; what follows is not added.
  const ConfigItemDef broken[] = {Header("mixed"), Item("m1", "1"), Header("intruder"), Item("m2", "2")};
  EXPECT_EQ(cfg.AddDefaultConfigGroup(broken, 4), -1);
  EXPECT_NE(cfg.GetDefaultConfigItem("mixed", "m1"), nullptr);
  EXPECT_EQ(cfg.GetDefaultConfigItem("mixed", "m2"), nullptr);
  EXPECT_EQ(cfg.GetDefaultConfigItem("intruder", nullptr), nullptr);
  EXPECT_EQ(cfg.SectionCount(), 2u);
}

// A 32-byte name with no terminator is stored as its first 31 characters, and the unterminated
// default value is cut to 103 characters.
TEST(AddDefaultConfig, OverlongTextsAreTerminatedInTheirFields) {
  SystemConfig cfg;
  ConfigItemDef h = Header("sec");
  ASSERT_EQ(cfg.AddDefaultConfig(nullptr, &h), 0);
  ConfigItemDef item{};
  item.flags = CONFIG_FLAG_ITEM;
  memset(item.name, 'n', sizeof item.name);
  memset(item.defaultValue, 'v', sizeof item.defaultValue);
  ASSERT_EQ(cfg.AddDefaultConfig("sec", &item), 0);
  const std::string name(31, 'n');
  const ConfigItemDef* d = cfg.GetDefaultConfigItem("sec", name.c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(strlen(d->defaultValue), 103u);
}

// Only string and list types are accepted; VT_IP and VT_COORDINATE are refused. The upper 16 bits
// of the type are ignored, and null data is refused, so one variable remains.
TEST(AddVariable, OnlyStringAndListTypes) {
  SystemConfig cfg;
  const int32_t ints[2] = {4, 5};
  EXPECT_EQ(cfg.AddVariable("ip", 1, VT_IP, 4, 1, ints), -1);
  EXPECT_EQ(cfg.AddVariable("coord", 1, VT_COORDINATE, 8, 1, ints), -1);
  EXPECT_EQ(cfg.AddVariable("ints", 7, VT_ASSIGN_INTEGER | 0x50000, 8, 2, ints), 0);  // upper half ignored
  EXPECT_EQ(cfg.AddVariable("nodata", 8, VT_STRING, 4, 1, nullptr), -1);
  EXPECT_EQ(cfg.VariableCount(), 1u);
}

// memcpy reads a native-endian word at any offset without an unaligned access.
uint32_t U32(const std::vector<unsigned char>& b, size_t off) {
  uint32_t v;
  memcpy(&v, b.data() + off, 4);
  return v;
}

// Two sections plus variables, checked byte by byte in both layouts.
TEST(SegmentLayout, DefaultAndCurrentSegments) {
  SystemConfig cfg;
  const ConfigItemDef s1[] = {Header("first"), Item("one", "1"), Item("two", "22")};
  const ConfigItemDef s2[] = {Header("second", 0x1), Item("three", "abc", VT_STRING, 0x4)};
  ASSERT_EQ(cfg.AddDefaultConfigGroup(s1, 3), 0);
  ASSERT_EQ(cfg.AddDefaultConfigGroup(s2, 2), 0);
  const char strings[2][4] = {"on", "off"};
  const int32_t ints[3] = {1, -2, 3};
  ASSERT_EQ(cfg.AddVariable("Switch", 0x100, VT_ASSIGN_STRING, 8, 2, strings), 0);
  ASSERT_EQ(cfg.AddVariable("Levels", 0x101, VT_ASSIGN_INTEGER, 12, 3, ints), 0);

  // Section one takes 12+176*3 bytes and section two 12+176*2, so the variables start at
  // 16+540+364 = 920. Two 52-byte variable records follow, then 8+12 data bytes, for 1044 in all.
  const uint32_t variableStart = 16 + (12 + 176 * 3) + (12 + 176 * 2);
  ASSERT_EQ(cfg.DefaultSegmentSize(), variableStart + 2 * 52 + 8 + 12);
  std::vector<unsigned char> def(cfg.DefaultSegmentSize());
  cfg.WriteDefaultSegment(def.data());
  // The header holds the section count, the variable count, the first section's offset (16) and
  // the variable offset (920).
  EXPECT_EQ(U32(def, 0), 2u);
  EXPECT_EQ(U32(def, 4), 2u);
  EXPECT_EQ(U32(def, 8), 16u);
  EXPECT_EQ(U32(def, 12), variableStart);
  const uint32_t second = 16 + 12 + 176 * 3;
  // A section header holds its record count, the offset of its records (16+12 = 28) and the next
  // section's offset (556), or 0 for the last section.
  EXPECT_EQ(U32(def, 16), 3u);
  EXPECT_EQ(U32(def, 20), 28u);
  EXPECT_EQ(U32(def, 24), second);
  EXPECT_EQ(U32(def, second), 2u);
  EXPECT_EQ(U32(def, second + 4), second + 12);
  EXPECT_EQ(U32(def, second + 8), 0u);
  ConfigItemDef rec;
  memcpy(&rec, def.data() + second + 12 + 176, sizeof rec);
  EXPECT_STREQ(rec.name, "three");
  EXPECT_STREQ(rec.defaultValue, "abc");
  EXPECT_EQ(rec.id, 2u * 4096 + 1);
  EXPECT_EQ(rec.flags, 0x4u);
  EXPECT_EQ(rec.classWord, 0x00030003u);
  // Variable records, then their data back to back.
  const uint32_t data0 = variableStart + 2 * 52;
  DefaultConfigVariable v;
  memcpy(&v, def.data() + variableStart, sizeof v);
  EXPECT_STREQ(v.name, "Switch");
  EXPECT_EQ(v.id, 0x100u);
  EXPECT_EQ(v.type, VT_ASSIGN_STRING);
  EXPECT_EQ(v.dataLength, 8u);
  EXPECT_EQ(v.count, 2u);
  EXPECT_EQ(v.dataOffset, data0);
  memcpy(&v, def.data() + variableStart + 52, sizeof v);
  EXPECT_EQ(v.dataOffset, data0 + 8);
  EXPECT_EQ(memcmp(def.data() + data0, strings, 8), 0);
  EXPECT_EQ(memcmp(def.data() + data0 + 8, ints, 12), 0);

  // One 356-byte record more than the five catalogue entries: 6*356 = 2136. The empty catalogue
  // below likewise gives one record.
  ASSERT_EQ(cfg.CurrentSegmentSize(), 6u * 356);
  // Prefilled with 0xAB, so bytes the writer skips would show in the record checks.
  std::vector<unsigned char> cur(cfg.CurrentSegmentSize(), 0xAB);
  cfg.WriteCurrentSegment(cur.data());
  const orvex::test::ExpectedRecord want[] = {{0x1, 0x3, "first", "", 3},
              {0x2, 0x3, "one", "1", 0},
              {0x2, 0x3, "two", "22", 0},
              {0x1, 0x1, "second", "", 0},
              {0x4, 0x3, "three", "abc", 0}};
  orvex::test::ExpectCurrentRecords(cur, want);
}

// With no sections and no variables, both offsets point to the end of the 16-byte header.
TEST(SegmentLayout, EmptyCatalogue) {
  SystemConfig cfg;
  EXPECT_EQ(cfg.DefaultSegmentSize(), 16u);
  std::vector<unsigned char> def(16, 0xAB);
  cfg.WriteDefaultSegment(def.data());
  EXPECT_EQ(U32(def, 0), 0u);
  EXPECT_EQ(U32(def, 4), 0u);
  EXPECT_EQ(U32(def, 8), 16u);
  EXPECT_EQ(U32(def, 12), 16u);
  EXPECT_EQ(cfg.CurrentSegmentSize(), 356u);
}

}  // namespace
