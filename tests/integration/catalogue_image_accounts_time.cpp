// simcam: --with ControlCenter
// The catalogue areas of image tuning, user accounts and date and time,
// booted with the real catalogue: account groups, restore of defaults, the
// single-scene rule, the image tuning overlay, and the lists they register.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/CatalogueProbe.h"

namespace {

using orvex::test::BootLoader;
using orvex::test::Definition;
using orvex::test::HasDefinition;
using orvex::test::Names;
using orvex::test::NamedValues;
using orvex::test::Published;
using orvex::test::PublishedId;
using orvex::test::PublishedInts;
using orvex::test::PublishedTexts;
using orvex::test::RunProgram;
using orvex::test::SectionItems;
using orvex::test::WriteFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Header ids of neighbouring catalogue sections differ by exactly this amount, so "next section"
// checks add it to the earlier section's header id.
constexpr uint32_t kSectionStride = 4096;

// Keys the ordered name/value pairs by item name so that at() throws on a missing item instead of
// reading garbage; if a name repeats, the map keeps its first value.
std::map<std::string, std::string> Values(const NamedValues& items) { return {items.begin(), items.end()}; }

// The label a list pair gives to `value`.
std::string LabelOf(const char* values, const char* labels, int32_t value) {
  const auto v = PublishedInts(values);
  const auto l = PublishedTexts(labels);
  for (size_t i = 0; i < v.size() && i < l.size(); ++i) {
    if (v[i] == value) return l[i];
  }
  return "<none>";
}

// Any nonzero result from the validity check counts as a rejection; the tests only ask whether a
// value is accepted, not which code came back.
bool Accepts(const char* section, const char* item, const char* value) {
  return ShmFunc_checkValueValid(section, item, value) == 0;
}

// ---- Accounts --------------------------------------------------------------------

TEST(Security, EachGroupCoversTheTenAccountsBeforeTheNext) {
  // Each test boots the loader itself before reading the catalogue.
  BootLoader();
  const auto items = SectionItems("security");
  // The three section-wide items come first, then nine groups of ten numbered accounts, giving 3 +
  // 90 = 93 expected names in record order.
  std::vector<std::string> want = {"authmode", "validattribute", "count"};
  for (const char* group : {"enable", "username", "userpass", "userattr", "userrole", "retrycount", "lockout",
                            "lockoutstarttick", "passwordchange"}) {
    for (int account = 1; account <= 10; ++account) {
      char name[32];
      // "%02d" zero-pads the account number, so group "userrole" with account 3 gives
      // "userrole03".
      snprintf(name, sizeof name, "%s%02d", group, account);
      want.emplace_back(name);
    }
  }
  // ASSERT rather than EXPECT, because the per-account lookups below assume exactly this layout.
  ASSERT_EQ(Names(items), want);

  // Account 01 is the enabled administrator; the others are disabled users.
  const auto values = Values(items);
  // SCOPED_TRACE tags every failure inside the loop with the account number.
  for (int account = 1; account <= 10; ++account) {
    SCOPED_TRACE(account);
    char n[8];
    snprintf(n, sizeof n, "%02d", account);
    const bool admin = account == 1;
    EXPECT_EQ(values.at(std::string("enable") + n), admin ? "1" : "0");
    EXPECT_EQ(values.at(std::string("username") + n), admin ? "admin" : "");
    EXPECT_EQ(values.at(std::string("userrole") + n), admin ? "3" : "1");
    // The listing masks each password as "***", while the item's definition carries its own
    // default text, checked separately below.
    EXPECT_EQ(values.at(std::string("userpass") + n), "***");
    const ConfigItemDef pass = Definition("security", (std::string("userpass") + n).c_str());
    EXPECT_EQ(pass.valueType, VT_LOCAL_PASSWORD);
    EXPECT_EQ(pass.access, 0x23);
    EXPECT_STREQ(pass.defaultValue, "qelvtrad");
  }
  // Role value 3 is the one account 01 holds; the other accounts hold 1.
  EXPECT_EQ(LabelOf("UserRole", "UserRoleStr", 3), "Administrator");
  EXPECT_EQ(values.at("validattribute"), "conf");
  EXPECT_EQ(values.at("count"), "10");
}

TEST(Security, ClassWordsLimitsAndAttributeLists) {
  BootLoader();
  for (const auto& [name, value] : SectionItems("security")) {
    SCOPED_TRACE(name);
    // The ternary gives authmode and count their own class words; every other security item, in
    // all groups, is expected to share 0x00030004.
    const uint32_t want = name == "authmode" ? 0x00030003u : name == "count" ? 0x00040004u : 0x00030004u;
    EXPECT_EQ(Definition("security", name.c_str()).classWord, want);
  }
  const ConfigItemDef change = Definition("security", "passwordchange07");
  EXPECT_EQ(change.valueType, VT_UINTEGER);
  // Cast to unsigned so that an all-bits-set limit held in a signed parameter compares equal to
  // 0xFFFFFFFF.
  EXPECT_EQ(static_cast<uint32_t>(change.params[0]), 0xFFFFFFFFu);
  EXPECT_EQ(change.access, 0x5);
  const ConfigItemDef retry = Definition("security", "retrycount10");
  EXPECT_EQ(retry.flags, 0x14u);
  EXPECT_EQ(Definition("security", "lockoutstarttick03").flags, 0x4u);

  // With no relay output and no PTZ channel the attribute lists are empty,
  // yet registered, and the attribute items refer to them.
  for (const char* list : {"UserAttribute", "UserAttributeStr"}) {
    SCOPED_TRACE(list);
    // Both lists are string lists of width 10 that hold zero entries but still have a registration
    // to look up.
    const VariableInfo v = Published(list);
    EXPECT_EQ(v.type, static_cast<uint32_t>(VT_ASSIGN_STRING));
    EXPECT_EQ(v.elementLength, 10u);
    EXPECT_EQ(v.elementCount, 0u);
  }
  // One section-wide item and one per-account item stand for all the attribute items: params[0] is
  // the value list, params[1] the label list, and empty values are allowed.
  for (const char* item : {"validattribute", "userattr04"}) {
    SCOPED_TRACE(item);
    const ConfigItemDef d = Definition("security", item);
    EXPECT_EQ(d.valueType, VT_GROUP_STRING);
    EXPECT_EQ(d.params[0], PublishedId("UserAttribute"));
    EXPECT_EQ(d.params[1], PublishedId("UserAttributeStr"));
    EXPECT_EQ(d.allowEmpty, 1);
  }
}

// Items are restored one by one: a restore of the whole section stops at
// `validattribute`, whose "conf" is not among the (empty) attribute values.
TEST(Security, RestoringDefaultsLeavesOnlyTheAdministrator) {
  BootLoader();
  // A single set call changes account 02 and demotes account 01; it has to succeed before the
  // restores below mean anything.
  const auto set = RunProgram({"orvexcfg", "set", "security.enable02=1", "security.username02=bob",
                               "security.userrole02=2", "security.userrole01=1"});
  ASSERT_EQ(set.status, 0) << set.err;
  // Confirms that the change took effect, so a later empty username02 shows the restore worked and
  // not that the set failed.
  ASSERT_EQ(Values(SectionItems("security")).at("username02"), "bob");

  for (const char* item : {"enable02", "username02", "userrole02", "userrole01"}) {
    const auto reset = RunProgram({"orvexcfg", "default", std::string("security.") + item});
    // Each restore must succeed; the failure message names the item and shows the tool's error
    // output.
    ASSERT_EQ(reset.status, 0) << item << ": " << reset.err;
  }
  const auto values = Values(SectionItems("security"));
  for (int account = 1; account <= 10; ++account) {
    char n[8];
    snprintf(n, sizeof n, "%02d", account);
    // After the restores only account 01 is enabled again.
    EXPECT_EQ(values.at(std::string("enable") + n), account == 1 ? "1" : "0") << account;
  }
  EXPECT_EQ(values.at("username02"), "");
  EXPECT_EQ(values.at("userrole02"), "1");
  // The demotion of account 01 is undone by restoring its role to 3.
  EXPECT_EQ(values.at("userrole01"), "3");
}

TEST(AccountPolicy, FollowsTheAccountsWithItsLimits) {
  BootLoader();
  // accountpolicy's header sits exactly one stride after security's, so it is the section right
  // after the accounts.
  EXPECT_EQ(Definition("accountpolicy", nullptr).id, Definition("security", nullptr).id + kSectionStride);
  EXPECT_EQ(Names(SectionItems("accountpolicy")),
            (std::vector<std::string>{"passwordminlen", "passwordlifetime", "enablecomplexity", "includedigit",
                                      "mixletter", "includespecialchar", "loginfaillockout", "retrythrehold",
                                      "lockouttime"}));
  // Each pair of cases brackets one limit: minimum length 8 to 32, retry threshold at least 6,
  // lockout time at most 60.
  struct Case {
    const char* item;
    const char* value;
    bool ok;
  } cases[] = {
      {"passwordminlen", "7", false}, {"passwordminlen", "8", true},   {"passwordminlen", "32", true},
      {"passwordminlen", "33", false}, {"retrythrehold", "5", false},  {"retrythrehold", "6", true},
      {"lockouttime", "60", true},     {"lockouttime", "61", false},   {"passwordlifetime", "365", true},
  };
  // The failure message shows the item and the value that was tried.
  for (const Case& c : cases) EXPECT_EQ(Accepts("accountpolicy", c.item, c.value), c.ok) << c.item << "=" << c.value;
}

// ---- Date and time ---------------------------------------------------------------------

TEST(DateTime, ItemsListsAndTimeZoneRule) {
  BootLoader();
  const auto items = SectionItems("datetime");
  // Names come back in record order, so this also fixes the order of the date and time items.
  EXPECT_EQ(Names(items), (std::vector<std::string>{"dhcpupdate", "timezone", "ntpserver01", "ntpserver02",
                                                    "ntpserverdhcp01", "ntpserverdhcp02", "updateinterval", "date",
                                                    "time", "timemethod", "tzstring", "daylightsave", "ntpfromdhcp",
                                                    "forcesync"}));
  EXPECT_EQ(Definition("datetime", "dhcpupdate").classWord, 0x00040004u);
  EXPECT_EQ(Definition("datetime", "timezone").classWord, 0x00000003u);
  EXPECT_EQ(Definition("datetime", "ntpserver01").classWord, 0x00030003u);

  const auto values = Values(items);
  // Stored defaults are numeric texts; stoi turns them into list values, and LabelOf maps each one
  // to its label.
  EXPECT_EQ(LabelOf("NTPInterval", "NTPIntervalStr", std::stoi(values.at("updateinterval"))), "15 min");
  EXPECT_EQ(LabelOf("TimeZone", "TimeZoneStr", std::stoi(values.at("timezone"))), "GMT0");
  EXPECT_EQ(LabelOf("TimeMethod", "TimeMethodStr", std::stoi(values.at("timemethod"))), "Keep current date and time");
  // Values keep their registered order, 1 before 0, without sorting.
  EXPECT_EQ(PublishedInts("NTPType"), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(PublishedTexts("NTPIntervalStr").back(), "One month");
  EXPECT_EQ(Published("NTPIntervalStr").elementLength, 10u);

  std::vector<int32_t> offsets;
  // The 27 values -12..14 pair with the 27 labels below, so 13 maps to "GMT+13:00" and 14 to
  // "Manual Setting".
  for (int32_t z = -12; z <= 14; ++z) offsets.push_back(z);
  EXPECT_EQ(PublishedInts("TimeZone"), offsets);
  EXPECT_EQ(PublishedTexts("TimeZoneStr"),
            (std::vector<std::string>{"GMT-12:00", "GMT-11:00", "GMT-10:00", "GMT-9:00",  "GMT-8:00",
                                      "GMT-7:00",  "GMT-6:00",  "GMT-5:00",  "GMT-4:00",  "GMT-3:00",
                                      "GMT-2:00",  "GMT-1:00",  "GMT0",      "GMT+1:00",  "GMT+2:00",
                                      "GMT+3:00",  "GMT+4:00",  "GMT+5:00",  "GMT+6:00",  "GMT+7:00",
                                      "GMT+8:00",  "GMT+9:00",  "GMT+10:00", "GMT+11:00", "GMT+12:00",
                                      "GMT+13:00", "Manual Setting"}));
  EXPECT_EQ(Published("TimeZoneStr").elementLength, 16u);

  // A rule text: letters and digits with the zone symbols, 3 to 100 long, or empty.
  EXPECT_EQ(PublishedTexts("ExtraTimezoneSymbol"), (std::vector<std::string>{"-+/:,."}));
  // The rule item's fourth parameter points at the extra-symbol list by id.
  EXPECT_EQ(Definition("datetime", "tzstring").params[3], PublishedId("ExtraTimezoneSymbol"));
  struct Case {
    const char* value;
    bool ok;
  } rules[] = {{"", true}, {"CET-1CEST,M3.5.0,M10.5.0/3", true}, {"AB", false}, {"UTC;0", false}};
  for (const Case& c : rules) EXPECT_EQ(Accepts("datetime", "tzstring", c.value), c.ok) << c.value;
}

// ---- Image tuning ----------------------------------------------------------------------

TEST(ImageTuning, SingleSceneMakesTheSceneItemInternal) {
  BootLoader();
  // With the stock catalogue only one scene value is registered.
  EXPECT_EQ(Published("SceneWand").elementCount, 1u);
  const ConfigItemDef mode = Definition("scenewand", "mode");
  // With a single scene the mode item gets flags 0x10 and access 0, unlike the settable 0x2 and
  // 0x3 in the next test.
  EXPECT_EQ(mode.flags, 0x10u);
  EXPECT_EQ(mode.access, 0x0);
  EXPECT_EQ(mode.classWord, 0x00040004u);
  EXPECT_EQ(Definition("scenewand", nullptr).classWord, 0u);
}

TEST(ImageTuning, SeveralScenesKeepTheSceneItemSettable) {
  // The list file is read at boot, so it must be written before BootLoader; its two values replace
  // the single registered scene.
  ASSERT_TRUE(WriteFile("/userdisk/VariableList.ini", "[SceneWand]\nType=VT_ASSIGN_INTEGER\nContent=0,1\n"));
  BootLoader();
  EXPECT_EQ(Published("SceneWand").elementCount, 2u);
  const ConfigItemDef mode = Definition("scenewand", "mode");
  EXPECT_EQ(mode.flags, 0x2u);
  EXPECT_EQ(mode.access, 0x3);
  // Value 1 is now in the two-entry list and passes validation.
  EXPECT_TRUE(Accepts("scenewand", "mode", "1"));
}

TEST(ImageTuning, SectionsShutterListAndExposureDefaults) {
  // BootLoader returns the boot log, which is searched for error texts.
  const std::string log = BootLoader();
  EXPECT_THAT(log, Not(HasSubstr("Invalid channel")));
  EXPECT_THAT(log, Not(HasSubstr("SectionType Error")));
  // No section of this name may remain in the final catalogue.
  EXPECT_FALSE(HasDefinition("To be replaced~~", nullptr));
  EXPECT_EQ(Definition("imagetuning", nullptr).id, Definition("scenewand", nullptr).id + kSectionStride);
  // The image tuning section holds exactly 22 items.
  EXPECT_EQ(SectionItems("imagetuning").size(), 22u);

  const auto values = Values(SectionItems("imagetuning"));
  struct Case {
    const char* item;
    const char* label;
  } shutters[] = {{"aeminshutterspeed", "1/25000"}, {"aemaxshutterspeed", "1/60(1/50)"}, {"shutterspeed", "1/30(1/25)"}};
  for (const Case& c : shutters) {
    SCOPED_TRACE(c.item);
    const ConfigItemDef d = Definition("imagetuning", c.item);
    // All three shutter items refer to the lists registered under the name "SuhtterSpeed", and no
    // list is registered under "ShutterSpeed" (id 0 below).
    EXPECT_EQ(d.params[0], PublishedId("SuhtterSpeed"));
    EXPECT_EQ(d.params[1], PublishedId("SuhtterSpeedStr"));
    EXPECT_EQ(LabelOf("SuhtterSpeed", "SuhtterSpeedStr", std::stoi(values.at(c.item))), c.label);
  }
  EXPECT_EQ(PublishedId("ShutterSpeed"), 0);
  EXPECT_EQ(PublishedInts("ExposureMode"), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(LabelOf("ExposureMode", "ExposureModeStr", std::stoi(values.at("autoexposure"))), "Auto");
  EXPECT_EQ(LabelOf("AGC", "AGCStr", std::stoi(values.at("agc"))), "16X");
  EXPECT_EQ(Published("AWBModeStr").elementLength, 64u);
  EXPECT_EQ(PublishedTexts("AWBModeStr")[2], "White Fluorescent Light (4100K)");
  // autoexposurelevel accepts the ends -5 and 5 and rejects -6 and 6 just outside them.
  for (const char* v : {"-5", "5"}) EXPECT_TRUE(Accepts("imagetuning", "autoexposurelevel", v)) << v;
  for (const char* v : {"-6", "6"}) EXPECT_FALSE(Accepts("imagetuning", "autoexposurelevel", v)) << v;
}

// The overlay runs after both sections: it may change any item present at
// that point (the date and time settings too) and adds nothing.
TEST(ImageTuning, OverlayChangesOnlyTheItemsItNames) {
  // datetime and security are compared too, so an overlay change outside image tuning would be
  // caught.
  const std::vector<std::string> sections = {"scenewand", "imagetuning", "datetime", "security"};
  BootLoader();
  std::map<std::string, NamedValues> before;
  // Snapshot taken before the overlay file exists, as the baseline for the second boot.
  for (const auto& s : sections) before[s] = SectionItems(s);

  // The overlay names two real image items, one date and time item, an unknown item and an unknown
  // section.
  ASSERT_TRUE(WriteFile("/userdisk/IMAGE_TUNING.ini",
                        "[imagetuning]\nbrightness=2\nshutterspeed=9\nnosuchitem=1\n"
                        "[datetime]\ntimezone=8\n"
                        "[nosuchsection]\nx=1\n"));
  const std::string log = BootLoader();
  // The star banner and the overlay path must both be logged after the function's marker.
  const size_t stars = log.find("|AddDefaultConfig_ImageTuning|");
  ASSERT_NE(stars, std::string::npos) << log;
  EXPECT_NE(log.find("]******************************************************\n", stars), std::string::npos);
  // find returns npos, the largest size_t, when the path line is missing, so EXPECT_GT fails in
  // that case too.
  EXPECT_GT(log.find("]/userdisk/IMAGE_TUNING.ini\n"), stars);

  std::map<std::string, std::map<std::string, std::string>> changed = {
      {"imagetuning", {{"brightness", "2"}, {"shutterspeed", "9"}}},
      {"datetime", {{"timezone", "8"}}},
  };
  for (const auto& s : sections) {
    SCOPED_TRACE(s);
    // Expected values are the snapshot with only the named items replaced, so any added, dropped
    // or reordered item breaks the equality.
    NamedValues want = before[s];
    for (auto& [name, value] : want) {
      // changed[s] creates an empty map for sections with no changes, so find simply misses there.
      const auto it = changed[s].find(name);
      if (it != changed[s].end()) value = it->second;
    }
    EXPECT_EQ(SectionItems(s), want);
  }
  // The unknown item and the unknown section from the overlay are not created.
  EXPECT_FALSE(HasDefinition("imagetuning", "nosuchitem"));
  EXPECT_FALSE(HasDefinition("nosuchsection", nullptr));
}

// ---- Registrations ---------------------------------------------------------------------

TEST(Registrations, ListsOfEachAreaTakeConsecutiveIdsInCatalogueOrder) {
  BootLoader();
  // Each inner group must hold consecutive ids in the order listed.
  const std::vector<std::vector<const char*>> groups = {
      // time, then accounts (registered next to each other)
      {"NTPInterval", "NTPIntervalStr", "TimeMethod", "TimeMethodStr", "NTPType", "NTPTypeStr", "TimeZone",
       "TimeZoneStr", "ExtraTimezoneSymbol", "UserRole", "UserRoleStr", "UserAttribute", "UserAttributeStr"},
      {"SceneWand", "SceneWandStr", "Appearance", "AppearanceStr", "AGC", "AGCStr", "FlicklessMode",
       "FlicklessModeStr", "NoiseFilterType", "NoiseFilterTypeStr", "ExposureMode", "ExposureModeStr",
       "AutoExposureMode", "AutoExposureModeStr", "SuhtterSpeed", "SuhtterSpeedStr", "AWBMode", "AWBModeStr",
       "LDCMode", "LDCModeStr"},
  };
  // Holds the last id of the previous group; starting at 0 also requires the first group to be
  // registered.
  int32_t previous = 0;
  for (const auto& group : groups) {
    // Member i must have id first + i, so TimeZone at index 6 must be first + 6.
    const int32_t first = PublishedId(group[0]);
    EXPECT_GT(first, previous) << group[0];
    for (size_t i = 0; i < group.size(); ++i)
      EXPECT_EQ(PublishedId(group[i]), first + static_cast<int32_t>(i)) << group[i];
    // The next group's first id must exceed this one's last, which puts the image lists after the
    // time and account lists.
    previous = first + static_cast<int32_t>(group.size()) - 1;
  }
  // The motion window tokens are registered right before the image lists.
  EXPECT_EQ(PublishedId("MotionWindowToken_1") + 1, PublishedId("SceneWand"));
}

}  // namespace
