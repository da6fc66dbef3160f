// The name index of the configuration segments against the reference walks:
// for every section and item of a catalogue, for names that are missing,
// cut, too long or odd, the indexed lookups give exactly the walks' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../bench/SyntheticCatalogue.h"
#include "config/ConfigSegments.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "support/ConfigImage.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

// Builds one section per run of consecutive items with the same section name, headed by that
// section's synthetic header; a name that comes back after another section starts a second section
// of that name.
orvex::test::Catalogue SyntheticCatalogue() {
  orvex::test::Catalogue c;
  std::string section;
  for (const auto& it : orvex::bench::SyntheticItems()) {
    if (it.section != section) {
      section = it.section;
      c.push_back({orvex::bench::SyntheticHeader(section)});
    }
    c.back().push_back(orvex::bench::SyntheticDefinition(it));
  }
  return c;
}

// Thirty-one characters plus the terminator fill a 32-byte name field; CompareAll also queries k31
// + "L" (32, one too long) and k31.substr(1) (30, one short).
const std::string k31(31, 'L');

// Duplicate section and item names, an empty name, an item named like its
// section, a section without items, names that fill their field.
orvex::test::Catalogue OddCatalogue() {
  return {
      {Header("net"), Item("ip", VT_IP, "192.168.0.10"), Item("port", VT_INTEGER, "80", 1, 65535),
       Item("net", VT_STRING, "self", 0, 9), Item("port", VT_INTEGER, "81", 1, 65535)},
      {Header("user"), Item("password", VT_PASSWORD, "admin", 0, 32), Item("", VT_STRING, "nameless", 0, 9)},
      {Header("net"), Item("mask", VT_NETMASK_IP, "255.255.255.0"), Item("port", VT_INTEGER, "82", 1, 65535),
       Item("gw", VT_IP, "192.168.0.1")},
      {Header(""), Item("x", VT_STRING, "in the nameless section", 0, 99)},
      {Header("empty")},
      {Header(k31.c_str()), Item(k31.c_str(), VT_STRING, "long names", 0, 99), Item("short", VT_NONE, "")},
      {Header("raw"), Item("tail", VT_NONE, ""), Item("full", VT_NONE, "")},
      {Header("rawheader"), Item("inside", VT_NONE, "")},
      {Header("user"), Item("level", VT_INTEGER, "1", 0, 9)},
  };
}

// Fills a record's name field with 32 non-NUL bytes (no terminator), in both
// segments; such a name is never matched.
void FillNameField(orvex::test::ConfigImage& img, size_t record, char c) {
  // Record numbers count headers and items together in segment order. In OddCatalogue, "net" takes
  // records 0–4, "user" 5–7, the second "net" 8–11, "" 12–13, "empty" 14, the long name 15–17,
  // "raw" 18–20 and "rawheader" 21–22.
  auto* cur = reinterpret_cast<ConfigRecord*>(img.current.data()) + record;
  memset(cur->name, c, sizeof cur->name);
  // The default segment holds the same records, each section after its entry.
  size_t at = sizeof(DefaultConfigHeader);
  size_t seen = 0;
  // The loop ends only when the record falls inside a section, so `record` must be below the
  // segment's record total.
  for (;;) {
    DefaultConfigSection e;
    memcpy(&e, img.defaults.data() + at, sizeof e);
    // Record 20: after six sections, seen is 18 and "raw" holds 3 definitions, so 18 ≤ 20 < 21
    // picks definition 2, "full".
    if (record < seen + e.recordCount) {
      // firstRecordOffset is a byte offset from the segment start to the section's header
      // definition; the section's items follow it.
      auto* def = reinterpret_cast<ConfigItemDef*>(img.defaults.data() + e.firstRecordOffset) + (record - seen);
      memset(def->name, c, sizeof def->name);
      return;
    }
    seen += e.recordCount;
    at = e.nextSectionOffset;
  }
}

class ConfigIndex : public ::testing::Test {
 protected:
  // The current segment is passed as a count of whole records, so trailing bytes smaller than a
  // record are ignored.
  void Adopt(orvex::test::ConfigImage& img) {
    orvex::config::AdoptSegments(img.defaults.data(), img.defaults.size(),
                                 reinterpret_cast<ConfigRecord*>(img.current.data()),
                                 img.current.size() / sizeof(ConfigRecord));
  }

  // Compares every lookup for every pair of names.
  void CompareAll(const orvex::test::Catalogue& catalogue, const orvex::test::ConfigImage& img) {
    // Sets drop the duplicate names of OddCatalogue, so each pair is queried once.
    std::set<std::string> sections, items;
    for (const auto& sec : catalogue) {
      sections.insert(sec[0].name);
      for (size_t i = 1; i < sec.size(); ++i) items.insert(sec[i].name);
    }
    // These are near misses (prefix, extension, case, blanks), names one character too long or too
    // short, and the exact contents of the name fields that FillNameField fills with 'r' and 'h'.
    const std::vector<std::string> odd = {"",           "x",          "ne",         "nets",         "NET",
                                          "net ",       " net",       "section1",   "section10",    "item1",
                                          "item",       k31 + "L",    k31.substr(1), std::string(32, 'r'),
                                          std::string(32, 'h'), std::string(40, 'n'), "raw",      "full"};
    // The leading nullptr queries each lookup with a null section or item. The pointers stay valid
    // because `sections`, `items` and `odd` outlive the loops.
    std::vector<const char*> sectionNames = {nullptr}, itemNames = {nullptr};
    for (const auto& n : sections) sectionNames.push_back(n.c_str());
    for (const auto& n : items) itemNames.push_back(n.c_str());
    for (const auto& n : odd) {
      sectionNames.push_back(n.c_str());
      itemNames.push_back(n.c_str());
    }

    const auto* record0 = reinterpret_cast<const ConfigRecord*>(img.current.data());
    for (const char* s : sectionNames) {
      for (const char* i : itemNames) {
        SCOPED_TRACE(std::string("section [") + (s ? s : "(null)") + "] item [" + (i ? i : "(null)") + "]");
        ConfigRecord* walkHeader = nullptr;
        ConfigRecord* indexHeader = nullptr;
        ConfigRecord* walked = orvex::config::WalkConfigRecord(s, i, &walkHeader);
        ConfigRecord* indexed = orvex::config::FindConfigRecord(s, i, &indexHeader);
        // This stops at the first disagreement, because every later expectation of the pair is
        // measured against `walked`.
        ASSERT_EQ(indexed, walked);
        if (walked != nullptr) {
          EXPECT_EQ(indexHeader, walkHeader);
        }
        // When both names are null, the public lookups answer with the first record whatever the
        // walk returns; in every other case they must match the walk.
        const ConfigRecord* expected = (s == nullptr && i == nullptr) ? record0 : walked;
        EXPECT_EQ(SystemConfigLib_GetConfigRecord(s, i), expected);
        EXPECT_EQ(ShmFunc_getIniElement(s, i), expected);
        EXPECT_EQ(ShmFunc_getConfigValueExist(s, i), expected);
        const char* fallback = "fallback";
        // This compares pointers, so the value must be handed back in place from the record, and
        // the fallback must be the caller's own pointer.
        EXPECT_EQ(ShmFunc_getConfigValue(s, i, 0, fallback), expected != nullptr ? expected->value : fallback);

        // Default lookups have no null-pair exception and follow the walk in every case.
        ConfigItemDef* walkedDef = orvex::config::WalkDefaultItem(s, i);
        EXPECT_EQ(orvex::config::FindDefaultItem(s, i), walkedDef);
        EXPECT_EQ(SystemConfigLib_GetDefaultItem(s, i), walkedDef);
        EXPECT_EQ(ShmFunc_getDefaultConfig(s, i), walkedDef);
      }
    }
  }
};

TEST_F(ConfigIndex, SyntheticCatalogueAnswersAsTheWalk) {
  const auto catalogue = SyntheticCatalogue();
  auto img = orvex::test::BuildImage(catalogue);
  Adopt(img);
  CompareAll(catalogue, img);
  // Names are unique here: every record is found under its own names.
  auto* rec = reinterpret_cast<ConfigRecord*>(img.current.data());
  // The first section's header definition lies after the 16-byte segment header and the 12-byte
  // entry of that section.
  auto* def = reinterpret_cast<ConfigItemDef*>(img.defaults.data() + 16 + 12);
  size_t at = 0;
  for (const auto& sec : catalogue) {
    for (size_t i = 0; i < sec.size(); ++i, ++at) {
      // Index 0 is the header, which is looked up with a null item.
      const char* item = i == 0 ? nullptr : sec[i].name;
      EXPECT_EQ(ShmFunc_getIniElement(sec[0].name, item), &rec[at]) << sec[0].name << " " << sec[i].name;
      EXPECT_EQ(ShmFunc_getDefaultConfig(sec[0].name, item), &def[i]) << sec[0].name << " " << sec[i].name;
    }
    // Skips this section's definitions and the 12-byte entry of the next section. This relies on
    // the image storing sections contiguously in catalogue order.
    def = reinterpret_cast<ConfigItemDef*>(reinterpret_cast<uint8_t*>(def + sec.size()) + 12);
  }
}

TEST_F(ConfigIndex, OddNamesAnswerAsTheWalk) {
  const auto catalogue = OddCatalogue();
  auto img = orvex::test::BuildImage(catalogue);
  // "raw": the item "full" loses its terminator; "rawheader": the header.
  FillNameField(img, 20, 'r');
  // With its header name unterminated, "rawheader" can no longer be reached, and neither can its
  // item "inside".
  FillNameField(img, 21, 'h');
  Adopt(img);
  CompareAll(catalogue, img);

  // The cases the walks define, spelled out.
  const auto* rec = reinterpret_cast<ConfigRecord*>(img.current.data());
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "port"), &rec[2]);  // first of two in the section
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "gw"), &rec[11]);   // in the second "net"
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "net"), &rec[3]);
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("user", ""), &rec[5]);     // empty item: the header
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("user", "level"), &rec[24]);
  EXPECT_EQ(SystemConfigLib_GetDefaultItem("net", "gw"), nullptr);      // only the first "net"
  ASSERT_NE(SystemConfigLib_GetDefaultItem("user", ""), nullptr);       // an item named ""
  EXPECT_STREQ(SystemConfigLib_GetDefaultItem("user", "")->defaultValue, "nameless");
  EXPECT_EQ(SystemConfigLib_GetDefaultItem("user", "level"), nullptr);
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("", "x"), &rec[13]);
  // "full" now fails because its name field was overwritten, even though the catalogue still lists
  // it.
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("raw", "full"), nullptr);
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("rawheader", "inside"), nullptr);
}

// The second Adopt passes the same addresses and sizes, so the index must be rebuilt from the
// contents rather than reused by address.
TEST_F(ConfigIndex, NewSegmentsAtTheSameAddressesAreIndexedAnew) {
  auto img = orvex::test::BuildImage({{Header("one"), Item("a", VT_NONE, "")}});
  const auto other = orvex::test::BuildImage({{Header("two"), Item("b", VT_NONE, "")}});
  // Equal sizes let the copy assignments below refill the existing buffers.
  ASSERT_EQ(img.defaults.size(), other.defaults.size());
  ASSERT_EQ(img.current.size(), other.current.size());
  Adopt(img);
  ASSERT_NE(ShmFunc_getIniElement("one", "a"), nullptr);
  ASSERT_NE(ShmFunc_getDefaultConfig("one", "a"), nullptr);
  img.defaults = other.defaults;  // same size: same buffers
  img.current = other.current;
  Adopt(img);
  EXPECT_EQ(ShmFunc_getIniElement("one", "a"), nullptr);
  EXPECT_EQ(ShmFunc_getDefaultConfig("one", "a"), nullptr);
  EXPECT_NE(ShmFunc_getIniElement("two", "b"), nullptr);
  EXPECT_NE(ShmFunc_getDefaultConfig("two", "b"), nullptr);

  // Nothing attached: nothing found.
  orvex::config::AdoptSegments(nullptr, 0, nullptr, 0);
  EXPECT_EQ(ShmFunc_getIniElement("two", "b"), nullptr);
  EXPECT_EQ(ShmFunc_getDefaultConfig("two", "b"), nullptr);
}

// The segments are filled in place after a failed lookup, with no new Adopt. This shows that an
// empty first reading is not kept as the index.
TEST_F(ConfigIndex, SegmentsFilledAfterTheFirstLookupAreFound) {
  // A process that attached the segments before the loader had written them.
  const auto filled = orvex::test::BuildImage({{Header("late"), Item("x", VT_NONE, "")}});
  orvex::test::ConfigImage img;
  // The zeroed buffers have the final sizes, so the copies below write into the memory already
  // adopted.
  img.defaults.assign(filled.defaults.size(), 0);
  img.current.assign(filled.current.size(), 0);
  Adopt(img);
  EXPECT_EQ(ShmFunc_getIniElement("late", "x"), nullptr);
  EXPECT_EQ(ShmFunc_getDefaultConfig("late", "x"), nullptr);
  std::copy(filled.defaults.begin(), filled.defaults.end(), img.defaults.begin());
  std::copy(filled.current.begin(), filled.current.end(), img.current.begin());
  EXPECT_NE(ShmFunc_getIniElement("late", "x"), nullptr);
  EXPECT_NE(ShmFunc_getDefaultConfig("late", "x"), nullptr);
}

}  // namespace
