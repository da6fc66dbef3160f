// Lookups, type walks and change marks over segments laid out in process
// memory, and the value-setting half of a change batch (no lock, no hand-over).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "config/ConfigSegments.h"
#include "orvex/ConfigSave.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "support/ConfigImage.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

class ConfigReader : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = orvex::test::BuildImage({
        {Header("net"), Item("ip", VT_IP, "192.168.0.10"), Item("port", VT_INTEGER, "80", 1, 65535),
         Item("name", VT_STRING, "cam", 0, 103), Item("ro", VT_INTEGER, "5", 0, 9, CONFIG_FLAG_ITEM, 0x1)},
        {Header("user"), Item("password", VT_PASSWORD, "admin", 0, 32), Item("level", VT_INTEGER, "1", 0, 9),
         Item("pin", VT_STRING, "1234", 0, 8, CONFIG_FLAG_ITEM, 0x23)},
        // A second section of the same name holding another item.
        {Header("net"), Item("mask", VT_NETMASK_IP, "255.255.255.0"), Item("gw", VT_IP, "192.168.0.1")},
        {Header("files"), Item("cert", VT_FILE, "", 0, 0, CONFIG_FLAG_ITEM, 0x3, 1)},
    });
    Adopt();
    ShmFunc_resetPendingError();
  }
  void Adopt() {
    orvex::config::AdoptSegments(image_.defaults.data(), image_.defaults.size(),
                                 reinterpret_cast<ConfigRecord*>(image_.current.data()),
                                 image_.current.size() / sizeof(ConfigRecord));
  }
  ConfigRecord* Rec(size_t i) { return reinterpret_cast<ConfigRecord*>(image_.current.data()) + i; }

  orvex::test::ConfigImage image_;
};

TEST_F(ConfigReader, RecordLookups) {
  EXPECT_EQ(SystemConfigLib_GetConfigRecord(nullptr, nullptr), Rec(0));
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", nullptr), Rec(0));
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", ""), Rec(0));
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "port"), Rec(2));
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("user", "level"), Rec(7));
  // Found in the second section named "net" when the first lacks it.
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "gw"), Rec(11));
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("net", "nothing"), nullptr);
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("nosection", nullptr), nullptr);
  // A header name is not an item of its own section.
  EXPECT_EQ(SystemConfigLib_GetConfigRecord("user", "user"), nullptr);

  const char* fallback = "fallback";
  EXPECT_STREQ(ShmFunc_getConfigValue("net", "ip", 0, fallback), "192.168.0.10");
  EXPECT_EQ(ShmFunc_getConfigValue("net", "missing", 0, fallback), fallback);
  EXPECT_EQ(ShmFunc_getConfigValue("net", "missing", 0, nullptr), nullptr);
}

TEST_F(ConfigReader, DefaultLookupsSearchOnlyTheFirstSectionOfAName) {
  ConfigItemDef* h = SystemConfigLib_GetDefaultItem("user", nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->name, "user");
  EXPECT_EQ(h->id, 2u * 4096u);
  ConfigItemDef* port = ShmFunc_getDefaultConfig("net", "port");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->params[1], 65535);
  EXPECT_EQ(SystemConfigLib_GetDefaultItem("net", "gw"), nullptr);
  EXPECT_EQ(SystemConfigLib_GetDefaultItem("net", "net"), nullptr);  // header is not an item

  orvex::test::ConfigImage empty = orvex::test::BuildImage({});
  orvex::config::AdoptSegments(empty.defaults.data(), empty.defaults.size(), nullptr, 0);
  EXPECT_EQ(SystemConfigLib_GetDefaultItem("net", nullptr), nullptr);
  EXPECT_EQ(SystemConfigLib_GetConfigRecord(nullptr, nullptr), nullptr);
}

std::vector<std::string> Walk(int type) {
  std::vector<std::string> names;
  ConfigTypeCursor c{};
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(0, &c, type), 0);
  for (int guard = 0; guard < 100 && c.done == 0; ++guard) {
    if (c.current != 0) {
      const ConfigItemDef* d = SystemConfigLib_CursorDefinition(&c);
      if (d == nullptr) break;
      names.push_back(d->name);
    }
    EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(1, &c, type), 0);
  }
  return names;
}

TEST_F(ConfigReader, TypeWalkVisitsEveryItemOfTheTypeInSegmentOrder) {
  EXPECT_EQ(Walk(VT_IP), (std::vector<std::string>{"ip", "gw"}));
  EXPECT_EQ(Walk(VT_INTEGER), (std::vector<std::string>{"port", "ro", "level"}));
  // Headers carry type 0 but are never matched.
  EXPECT_TRUE(Walk(VT_NONE).empty());
  EXPECT_TRUE(Walk(VT_COORDINATE).empty());

  ConfigTypeCursor c{};
  ASSERT_EQ(SystemConfigLib_GetDefaultTypeSeq(0, &c, VT_INTEGER), 0);  // starting finds the first match
  EXPECT_EQ(c.magic, CONFIG_TYPE_CURSOR_MAGIC);
  EXPECT_EQ(c.index, 2u);  // "port" follows "ip" in section 1
  // Addresses where a pointer fits the word (the camera's clients read the
  // match there), offsets into the default segment otherwise.
  const uint32_t base =
      sizeof(void*) <= sizeof(uint32_t) ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image_.defaults.data())) : 0;
  EXPECT_EQ(c.section, base + 16u);
  EXPECT_EQ(c.sectionFirst, base + 28u);
  EXPECT_EQ(c.current, base + 28u + 2u * 176u);
  EXPECT_EQ(SystemConfigLib_CursorDefinition(&c), ShmFunc_getDefaultConfig("net", "port"));
}

TEST_F(ConfigReader, TypeWalkRefusesBadCursorsAndModes) {
  ConfigTypeCursor never{};
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(1, &never, VT_IP), -1);
  ConfigTypeCursor c{};
  ASSERT_EQ(ShmFunc_getDefaultConfigTypeSeq(0, &c, VT_IP), 0);
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(2, &c, VT_IP), -1);
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(0, nullptr, VT_IP), -1);
  c.done = 1;
  const ConfigTypeCursor before = c;
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(1, &c, VT_IP), 0);  // ended walk stays ended
  EXPECT_EQ(memcmp(&before, &c, sizeof c), 0);

  orvex::test::ConfigImage empty = orvex::test::BuildImage({});
  orvex::config::AdoptSegments(empty.defaults.data(), empty.defaults.size(), nullptr, 0);
  ConfigTypeCursor e{};
  EXPECT_EQ(ShmFunc_getDefaultConfigTypeSeq(0, &e, VT_IP), 0);
  EXPECT_EQ(e.done, 1u);
}

TEST_F(ConfigReader, SetMarksChangesAndUnmarksReturnsToCurrent) {
  ConfigRecord* header = Rec(0);
  ConfigRecord* port = Rec(2);
  ConfigRecord* name = Rec(3);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8080", 0), 0);
  EXPECT_STREQ(port->pendingValue, "8080");
  EXPECT_STREQ(port->value, "80");  // the interface never commits
  EXPECT_EQ(port->flags, CONFIG_STATE_CHANGED | CONFIG_FLAG_ITEM);
  EXPECT_EQ(header->flags, CONFIG_STATE_CHANGED | CONFIG_FLAG_SECTION);

  ASSERT_EQ(ShmFunc_setConfigValue("net", "name", "cam2", SHMFUNC_MODE_SETTER), 0);
  EXPECT_EQ(name->flags, CONFIG_STATE_SETTER | CONFIG_STATE_CHANGED | CONFIG_FLAG_ITEM);

  // Back to the current value: the item loses its mark; the section keeps it
  // while another item is marked.
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "80", 0), 0);
  EXPECT_EQ(port->flags, CONFIG_FLAG_ITEM);
  EXPECT_STREQ(port->pendingValue, "80");
  EXPECT_EQ(header->flags & CONFIG_STATE_CHANGED, CONFIG_STATE_CHANGED);
  ASSERT_EQ(ShmFunc_setConfigValue("net", "name", "cam", 0), 0);
  EXPECT_EQ(header->flags, CONFIG_FLAG_SECTION);

  // The value is stored after blanks are trimmed only in the check's copy.
  ASSERT_EQ(ShmFunc_setConfigValueInt("user", "level", 7, 0), 0);
  EXPECT_STREQ(Rec(7)->pendingValue, "7");
  ASSERT_EQ(ShmFunc_setConfigValueUInt("net", "port", 4000000000u, 0), SHMFUNC_INVALID_INTEGER);
}

TEST_F(ConfigReader, RefusedValueClearsAllMarksAndSticks) {
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "8080", 0), 0);
  EXPECT_EQ(ShmFunc_setConfigValue("user", "level", "10", 0), SHMFUNC_INVALID_INTEGER);
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(Rec(i)->flags & 0xFFFF0000u, 0u) << i;
  // Later sets of the batch return the first error and change nothing.
  EXPECT_EQ(ShmFunc_setConfigValue("user", "level", "3", 0), SHMFUNC_INVALID_INTEGER);
  EXPECT_STREQ(Rec(7)->pendingValue, "");
  EXPECT_EQ(ShmFunc_checkPendingError(), SHMFUNC_BATCH_ERROR);
  ShmFunc_resetPendingError();
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);
  EXPECT_EQ(ShmFunc_setConfigValue("user", "level", "3", 0), 0);
}

TEST_F(ConfigReader, LengthAndExistenceErrors) {
  struct Case {
    const char* section;
    const char* item;
    std::string value;
    int expected;
  } cases[] = {
      {"net", "name", std::string(103, 'a'), 0},
      {"net", "name", std::string(104, 'a'), SHMFUNC_INVALID_LENGTH},
      {"net", "nothing", "1", SHMFUNC_ITEM_NOT_EXIST},
      {"nosection", "x", "1", SHMFUNC_ITEM_NOT_EXIST},
      {"net", "", "1", SHMFUNC_ITEM_NOT_EXIST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.size());
    ShmFunc_resetPendingError();
    EXPECT_EQ(ShmFunc_setConfigValue(c.section, c.item, c.value.c_str(), 0), c.expected);
    EXPECT_EQ(ShmFunc_checkPendingError(), c.expected == 0 ? 0 : SHMFUNC_BATCH_ERROR);
  }
  EXPECT_EQ(std::string(Rec(3)->pendingValue), std::string(103, 'a'));
  EXPECT_EQ(Rec(3)->flags & CONFIG_STATE_CHANGED, 0u);  // cleared by the refused sets after it

  // Null arguments are refused without becoming the batch's error.
  ShmFunc_resetPendingError();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShmFunc_setConfigValue("net", nullptr, "1", 0), SHMFUNC_INVALID_PARAMETER);
  // The refusal's line names the interface's own function.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("|ShmFunc_setConfigValue|"), std::string::npos);
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);
  // The stand-alone check records it, as it does a too long value.
  EXPECT_EQ(ShmFunc_checkValueValid("net", "port", nullptr), SHMFUNC_INVALID_PARAMETER);
  EXPECT_EQ(ShmFunc_checkPendingError(), SHMFUNC_BATCH_ERROR);
  ShmFunc_resetPendingError();
  EXPECT_EQ(ShmFunc_checkValueValid("net", "name", std::string(104, 'b').c_str()), SHMFUNC_INVALID_LENGTH);
  EXPECT_EQ(ShmFunc_checkPendingError(), SHMFUNC_BATCH_ERROR);
  ShmFunc_resetPendingError();
  EXPECT_EQ(ShmFunc_checkValueValid("net", "port", " 8080 "), 0);
  EXPECT_EQ(ShmFunc_checkValueValid("net", "port", "0"), SHMFUNC_INVALID_INTEGER);
  EXPECT_EQ(ShmFunc_checkValueValid("net", "gone", "0"), SHMFUNC_ITEM_NOT_EXIST);
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);  // only -2 and -16 are recorded
  EXPECT_STREQ(Rec(2)->pendingValue, "");     // a check stores nothing
}

TEST_F(ConfigReader, ItemWithoutWriteBitChangesOnlyInPrivilegedMode) {
  ConfigRecord* ro = Rec(4);
  EXPECT_EQ(ShmFunc_setConfigValue("net", "ro", "7", 0), 0);
  EXPECT_STREQ(ro->pendingValue, "");
  EXPECT_EQ(ro->flags, CONFIG_FLAG_ITEM);
  EXPECT_EQ(Rec(0)->flags, CONFIG_FLAG_SECTION);
  // Not even checked without the privilege.
  EXPECT_EQ(ShmFunc_setConfigValue("net", "ro", "junk", 0), 0);
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);
  EXPECT_EQ(ShmFunc_setConfigValue("net", "ro", "7", SHMFUNC_MODE_PRIVILEGED), 0);
  EXPECT_STREQ(ro->pendingValue, "7");
  EXPECT_EQ(ro->flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED);
}

TEST_F(ConfigReader, FileItemsCompareContents) {
  char a[] = "/tmp/orvex_cfg_aXXXXXX";
  char b[] = "/tmp/orvex_cfg_bXXXXXX";
  char c[] = "/tmp/orvex_cfg_cXXXXXX";
  int fa = mkstemp(a), fb = mkstemp(b), fc = mkstemp(c);
  ASSERT_TRUE(fa >= 0 && fb >= 0 && fc >= 0);
  ASSERT_EQ(write(fa, "same", 4), 4);
  ASSERT_EQ(write(fb, "same", 4), 4);
  ASSERT_EQ(write(fc, "other", 5), 5);
  close(fa);
  close(fb);
  close(fc);
  ConfigRecord* cert = Rec(13);
  strcpy(cert->value, a);
  EXPECT_EQ(ShmFunc_setConfigValue("files", "cert", b, 0), 0);  // another name, same content
  EXPECT_EQ(cert->flags, CONFIG_FLAG_ITEM);
  EXPECT_STREQ(cert->pendingValue, b);
  EXPECT_EQ(ShmFunc_setConfigValue("files", "cert", c, 0), 0);
  EXPECT_EQ(cert->flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED);
  EXPECT_EQ(ShmFunc_setConfigValue("files", "cert", "/no/such/file", 0), SHMFUNC_FILE_NOT_EXIST);
  // Without a readable file on either side the names decide: clearing the
  // path of a file that is gone is a change, repeating the path is none.
  ShmFunc_resetPendingError();
  ShmFunc_clearChangeMarks();
  strcpy(cert->value, "/no/such/old");
  EXPECT_EQ(ShmFunc_setConfigValue("files", "cert", "", 0), 0);
  EXPECT_EQ(cert->flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED);
  strcpy(cert->value, "");
  EXPECT_EQ(ShmFunc_setConfigValue("files", "cert", "", 0), 0);
  EXPECT_EQ(cert->flags, CONFIG_FLAG_ITEM);
  unlink(a);
  unlink(b);
  unlink(c);
}

TEST_F(ConfigReader, ClearChangeMarksStopsAtTheTerminator) {
  ASSERT_EQ(ShmFunc_setConfigValue("net", "port", "81", SHMFUNC_MODE_SETTER), 0);
  ASSERT_EQ(ShmFunc_setConfigValue("user", "level", "2", 0), 0);
  ShmFunc_clearChangeMarks();
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(Rec(i)->flags & 0xFFFF0000u, 0u) << i;
  EXPECT_EQ(Rec(14)->flags, 0u);
  EXPECT_STREQ(Rec(2)->pendingValue, "81");  // pending values stay
}

TEST_F(ConfigReader, SecretsNeverReachTheLog) {
  const auto r = orvex::test::RunChild([this] {
    Adopt();
    ShmFunc_resetPendingError();
    const int a = ShmFunc_setConfigValue("user", "password", "s3cretA-but-far-too-long-for-its-limit", 0);
    ShmFunc_resetPendingError();
    // Unknown value type: the check's own line carries the value.
    ConfigItemDef* pin = ShmFunc_getDefaultConfig("user", "pin");
    pin->valueType = 98;
    const int b = ShmFunc_checkValueValid("user", "pin", "s3cretB");
    ShmFunc_resetPendingError();
    SystemConfigLib_Dump();
    return (a == SHMFUNC_INVALID_STRING_LENGTH && b == SHMFUNC_VALUETYPE_NOT_EXIST) ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("admin"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("1234"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("ItemName = pin Value = ***"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\tpassword Default=*** ID=00002001 ValueType="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tport Flag = 00000002 Value=80 ChangeValue="), std::string::npos) << r.out;
}

TEST_F(ConfigReader, MaxLengthAndTypeRangeUseTheDefinition) {
  EXPECT_EQ(ShmFunc_getIniElementMaxLength("net", "name"), 103);
  EXPECT_EQ(ShmFunc_getIniElementMaxLength("net", "ip"), 15);
  EXPECT_EQ(ShmFunc_getIniElementMaxLength("net", "nothing"), SHMFUNC_ITEM_NOT_EXIST);
  char* text = nullptr;
  EXPECT_EQ(ShmFunc_getValueTypeRange("net", "port", 0, 0, &text), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "{\n\t\"type\":\"VT_INTEGER\",\n\t\"allowempty\": 0,\n\t\"arg\": [1, 65535]\n}\n");
  free(text);
  text = nullptr;
  EXPECT_EQ(ShmFunc_getValueTypeRange("net", "nothing", 0, 0, &text), -1);
  EXPECT_EQ(text, nullptr);
}

// ---- the section walk and the export text of programs outside the library ----

struct Visit {
  std::string name;
  uint32_t itemCount;
  uint32_t headerIndex;
  const ConfigRecord* firstItem;
};

int Collect(const ConfigSectionView* sec, void* context) {
  auto* visits = static_cast<std::vector<Visit>*>(context);
  visits->push_back({sec->header->name, sec->itemCount, sec->headerIndex, sec->firstItem});
  return visits->size() < 64;  // a walk that never ends stops the test, not the process
}

TEST_F(ConfigReader, SectionWalkVisitsEverySectionInSegmentOrder) {
  std::vector<Visit> visits;
  ASSERT_EQ(ShmFunc_forEachSection(Collect, &visits), 0);
  const Visit expected[] = {{"net", 4, 0, Rec(1)}, {"user", 3, 5, Rec(6)}, {"net", 2, 9, Rec(10)},
                            {"files", 1, 12, Rec(13)}};
  ASSERT_EQ(visits.size(), std::size(expected));
  for (size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visits[i].name, expected[i].name);
    EXPECT_EQ(visits[i].itemCount, expected[i].itemCount);
    EXPECT_EQ(visits[i].headerIndex, expected[i].headerIndex);
    EXPECT_EQ(visits[i].firstItem, expected[i].firstItem);
  }
}

TEST_F(ConfigReader, SectionWalkStopsWhenAskedAndEndsOnALoopedRing) {
  // The callback's 0 ends the walk after that section.
  int seen = 0;
  const ShmFuncSectionFn countTwo = [](const ConfigSectionView*, void* n) -> int {
    return ++*static_cast<int*>(n) < 2;
  };
  ASSERT_EQ(ShmFunc_forEachSection(countTwo, &seen), 0);
  EXPECT_EQ(seen, 2);
  // The last header points back to "user": the walk still ends, bounded by
  // the segment's records.
  Rec(12)->nextSection = 5;
  std::vector<Visit> visits;
  EXPECT_EQ(ShmFunc_forEachSection(Collect, &visits), 0);
  EXPECT_GT(visits.size(), 4u);
  EXPECT_LE(visits.size(), image_.current.size() / sizeof(ConfigRecord));
  // No callback, or nothing attached: -1 and no call.
  EXPECT_EQ(ShmFunc_forEachSection(nullptr, nullptr), -1);
  orvex::config::AdoptSegments(nullptr, 0, nullptr, 0);
  visits.clear();
  EXPECT_EQ(ShmFunc_forEachSection(Collect, &visits), -1);
  EXPECT_TRUE(visits.empty());
}

// The text of an export: what it holds by flags, and what a refusal hands back.
TEST_F(ConfigReader, ConfigTextByFlags) {
  strcpy(Rec(2)->value, "8080");  // net.port, default 80
  struct Case {
    unsigned flags;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // Only what differs from its default.
      {0, {"[net]\nport=8080\n"}, {"ip=", "[user]", "password"}},
      // Every item; the secret as a comment without its value.
      {CONFIGTEXT_EVERY_ITEM | CONFIGTEXT_MASK_SECRETS | CONFIGTEXT_UNCHECKED,
       {"[net]\nip=192.168.0.10\nport=8080\n", "[user]\n;password=***\n", "level=1\n"},
       {"admin"}},
      {CONFIGTEXT_EVERY_ITEM | CONFIGTEXT_UNCHECKED, {"[user]\npassword=admin\n"}, {";password"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    char* text = nullptr;
    size_t size = 99;
    char* refused = reinterpret_cast<char*>(1);
    ASSERT_EQ(ShmFunc_buildConfigText(c.flags, &text, &size, &refused), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(refused, nullptr);
    const std::string got(text);
    EXPECT_EQ(size, got.size());
    for (const auto& p : c.present) EXPECT_NE(got.find(p), std::string::npos) << p << " in\n" << got;
    for (const auto& a : c.absent) EXPECT_EQ(got.find(a), std::string::npos) << a << " in\n" << got;
    free(text);
  }
}

TEST_F(ConfigReader, ConfigTextNamesTheRefusedItemUnlessUnchecked) {
  strcpy(Rec(2)->value, "99999");  // net.port allows 1..65535
  char* text = reinterpret_cast<char*>(1);
  char* refused = nullptr;
  testing::internal::CaptureStderr();
  const int rc = ShmFunc_buildConfigText(0, &text, nullptr, &refused);
  // The error is the item's own check's.
  const int check = ShmFunc_checkValueValid("net", "port", "99999");
  ShmFunc_resetPendingError();
  testing::internal::GetCapturedStderr();
  EXPECT_LT(rc, 0);
  EXPECT_EQ(rc, check);
  EXPECT_EQ(text, nullptr);
  ASSERT_NE(refused, nullptr);
  EXPECT_STREQ(refused, "net.port");
  free(refused);
  // Unchecked, the value is shown as it is.
  ASSERT_EQ(ShmFunc_buildConfigText(CONFIGTEXT_UNCHECKED, &text, nullptr, nullptr), 0);
  EXPECT_NE(std::string(text).find("port=99999\n"), std::string::npos);
  free(text);
  EXPECT_EQ(ShmFunc_buildConfigText(0, nullptr, nullptr, nullptr), -1);
}

}  // namespace
