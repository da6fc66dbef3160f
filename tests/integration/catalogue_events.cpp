// The catalogue areas of inputs and outputs and of the event engine, booted
// with the real catalogue: per-channel generation, items added to sections of
// earlier steps, run-time names and defaults, overlays, and the lists these
// areas register.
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

// Section header ids step by this amount, and the items of a section take the header id plus 1, 2
// and so on, so "eventconfig" right after "systemio" has a header id 4096 higher.
constexpr uint32_t kSectionStride = 4096;

// Formats each integer from first to last, both inclusive, into a name of at most 31 characters;
// Numbered("cgievent%02d", 1, 5) gives cgievent01 to cgievent05, and first greater than last gives
// an empty list.
std::vector<std::string> Numbered(const char* format, int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) {
    char name[32];
    snprintf(name, sizeof name, format, n);
    names.emplace_back(name);
  }
  return names;
}

// ---- Inputs and outputs ---------------------------------------------------------

TEST(SystemIo, GroupsFollowTheProductsChannelCounts) {
  BootLoader();
  // No relay output and no fault input: no "do" or fault item at all.
  EXPECT_EQ(SectionItems("systemio"), (NamedValues{{"di01", "0"},
                                                   {"di01token", "di01"},
                                                   {"di01activetype", "0"},
                                                   {"didectduration", "1000"},
                                                   {"power01token", "power01"},
                                                   {"power01status", "1"}}));
  // Tokens are read-only names limited to host-address characters.
  for (const char* token : {"di01token", "power01token"}) {
    SCOPED_TRACE(token);
    // Definition returns the definition as a copy, so the fields can be compared after later
    // lookups.
    const ConfigItemDef d = Definition("systemio", token);
    EXPECT_EQ(d.valueType, VT_STRING);
    EXPECT_EQ(d.access, 0x1);
    // The last two parameters are published list ids looked up by name at run time, so the
    // expectation holds whatever ids the registrations got.
    EXPECT_THAT(d.params, ElementsAre(0, 104, PublishedId("BasicString"), PublishedId("ExtraHostAddressString")));
  }
  const ConfigItemDef status = Definition("systemio", "power01status");
  // Unlike the tokens, the status item has its own flags and access 0.
  EXPECT_EQ(status.flags, 0x6u);
  EXPECT_EQ(status.access, 0x0);

  // The relay lists exist although there is no relay output.
  EXPECT_EQ(PublishedInts("RelayIdleState"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(PublishedTexts("RelayIdleStateStr"), (std::vector<std::string>{"Close", "Open"}));
  // The element width of a label list is a property of the list, checked apart from its texts.
  EXPECT_EQ(Published("RelayIdleStateStr").elementLength, 10u);
  EXPECT_EQ(PublishedInts("RelayMonoState"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(PublishedTexts("RelayMonoStateStr"), (std::vector<std::string>{"Monostable", "Bistable"}));
  EXPECT_EQ(Published("RelayMonoStateStr").elementLength, 16u);
}

TEST(SystemIo, PowerStatusIsNotTakenFromTheStoredFile) {
  // The stored file sets two configurable items and the power status; only the first two may take
  // effect.
  ASSERT_TRUE(WriteFile("/mnt/orvex_config/sys_configv2.ini",
                        "[systemio]\ndi01=1\ndidectduration=500\npower01status=0\n"));
  BootLoader();
  const auto items = SectionItems("systemio");
  // A map allows lookup by name; at() throws on a missing item, which the test framework reports
  // as a failure.
  const std::map<std::string, std::string> values(items.begin(), items.end());
  EXPECT_EQ(values.at("di01"), "1");
  EXPECT_EQ(values.at("didectduration"), "500");
  // The status keeps its default of 1 although the stored file says 0.
  EXPECT_EQ(values.at("power01status"), "1");
}

// "eventconfig" is created with the I/O area; a later step adds cgienable
// to it, right after dienable, while other sections came in between.
TEST(EventConfig, LaterItemJoinsTheSectionOfTheIoArea) {
  BootLoader();
  EXPECT_EQ(SectionItems("eventconfig"), (NamedValues{{"dienable", "0"}, {"cgienable", "0"}}));
  // A null item name gives the section's header definition.
  const uint32_t io = Definition("systemio", nullptr).id;
  const uint32_t events = Definition("eventconfig", nullptr).id;
  // One stride apart means no section was created between the two, although cgienable joins
  // "eventconfig" later.
  EXPECT_EQ(events, io + kSectionStride);
  EXPECT_EQ(Definition("eventconfig", "dienable").id, events + 1);
  // The later item takes the next id of its section, not an id from the step that added it.
  EXPECT_EQ(Definition("eventconfig", "cgienable").id, events + 2);
  // Sections of the later step still come after the action triggers in id order.
  EXPECT_GT(Definition("mqttclient", nullptr).id, Definition("actiontrigger08", nullptr).id);
}

// The "event" section and the items of steps 15 and 41 belong to another
// catalogue area; without them only the CGI step's own rule can be seen.
TEST(EventSection, CgiEventsComeInStepOrder) {
  BootLoader();
  // A skip is reported as skipped, not as failed, so the test waits for the area that creates the
  // section.
  if (!HasDefinition("event", nullptr)) GTEST_SKIP() << "the catalogue has no \"event\" section yet";
  const auto names = Names(SectionItems("event"));
  // Expected order: the two LAN items, cgievent01 to cgievent05, then cpuusageoverevent, eight
  // items in all.
  std::vector<std::string> want = {"lan01status", "lan01statuschange"};
  for (const auto& n : Numbered("cgievent%02d", 1, 5)) want.push_back(n);
  want.push_back("cpuusageoverevent");
  EXPECT_EQ(names, want);
  for (const auto& n : Numbered("cgievent%02d", 1, 5)) {
    SCOPED_TRACE(n);
    const ConfigItemDef d = Definition("event", n.c_str());
    EXPECT_EQ(d.valueType, VT_BOOLEAN);
    EXPECT_STREQ(d.defaultValue, "0");
    EXPECT_EQ(d.flags, 0x6u);
    EXPECT_EQ(d.access, 0x0);
  }
}

// ---- Sequential snapshot and camera tamper ----------------------------------------

TEST(SeqSnapshot, ChannelOneWithItsNameAndWeeklySchedule) {
  // The boot log is kept to check which overlay file the area reports.
  const std::string log = BootLoader();
  const ConfigItemDef header = Definition("seqsnpevnt01", nullptr);
  EXPECT_EQ(header.classWord, 0x00030003u);
  // Only channel one is generated.
  EXPECT_FALSE(HasDefinition("seqsnpevnt02", nullptr));

  const auto items = SectionItems("seqsnpevnt01");
  ASSERT_EQ(items.size(), 48u);
  const ConfigItemDef name = Definition("seqsnpevnt01", "name");
  EXPECT_STREQ(name.defaultValue, "Channel 1");
  EXPECT_EQ(name.flags, 0x12u);
  EXPECT_EQ(name.access, 0x0);

  // The schedule: one group of seven days (Sunday first) per kind.
  const auto names = Names(items);
  // The schedule is the last 22 items: "all" plus three kinds times seven days (1 + 3 x 7 = 22).
  const std::vector<std::string> schedule(names.end() - 22, names.end());
  std::vector<std::string> want = {"all"};
  for (const char* kind : {"enable", "begin", "end"})
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"}) want.push_back(std::string(day) + kind);
  EXPECT_EQ(schedule, want);
  EXPECT_EQ(Definition("seqsnpevnt01", "satend").valueType, VT_TIME_HM_24);
  EXPECT_STREQ(Definition("seqsnpevnt01", "monend").defaultValue, "00:01");

  EXPECT_EQ(PublishedInts("SeqSnapshotScheduleMode"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(PublishedTexts("SeqSnapshotSMTPSModeStr"), (std::vector<std::string>{"Disable", "SSL/TLS", "STARTTLS"}));
  // The item's first parameter names the value list, not its label list checked just above.
  EXPECT_EQ(Definition("seqsnpevnt01", "mailsecurity").params[0], PublishedId("SeqSnapshotSMTPSMode"));
  // The overlay file path appears in the log after a closing bracket and ends its line.
  EXPECT_THAT(log, HasSubstr("]/userdisk/SeqSnapshotEvent.ini\n"));
}

TEST(CameraTamper, NamedFromTheVideoSourceConfiguration) {
  BootLoader();
  // The placeholder section name must not survive the boot; the tamper section gets its real name.
  EXPECT_FALSE(HasDefinition("NotDefine~~", nullptr));
  const auto items = SectionItems("ivatamper01");
  EXPECT_EQ(Names(items), (std::vector<std::string>{"sourcecfgtoken", "enable", "sensitivitylevel", "tamduration",
                                                    "displaymode", "runningmessage", "tamperstatus", "tampertrigger",
                                                    "cameratamper", "learnstatus"}));
  // The first item, sourcecfgtoken, takes the video source configuration's token as its default.
  EXPECT_EQ(items.front().second, "videoSrcCfg01");
  // Settings carry one class word, the four status items another.
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].first);
    // The first six items, sourcecfgtoken to runningmessage, are settings; the last four,
    // tamperstatus to learnstatus, are status items.
    EXPECT_EQ(Definition("ivatamper01", items[i].first.c_str()).classWord, i < 6 ? 0x00040004u : 0x00030003u);
  }
}

// ---- Action configurations and triggers ---------------------------------------------

// Sixteen sections (eight of each kind) that differ only in their names.
TEST(ActionSections, EightConfigurationsAndEightTriggersAlike) {
  BootLoader();
  // The printf format of the section names and the item count expected in each section of that
  // kind.
  struct Kind {
    const char* format;
    size_t items;
  } kinds[] = {{"actionconfig%02d", 28}, {"actiontrigger%02d", 15}};
  // The sixteen headers take consecutive strides from actionconfig01, configurations first;
  // actiontrigger01 should be first + 8 x 4096.
  const uint32_t first = Definition("actionconfig01", nullptr).id;
  uint32_t expectedSection = first;
  for (const Kind& kind : kinds) {
    const auto sections = Numbered(kind.format, 1, 8);
    // Section 01 of each kind is the reference that the other seven must equal.
    const auto reference = Names(SectionItems(sections[0]));
    ASSERT_EQ(reference.size(), kind.items) << sections[0];
    for (const std::string& s : sections) {
      SCOPED_TRACE(s);
      const ConfigItemDef header = Definition(s.c_str(), nullptr);
      EXPECT_EQ(header.id, expectedSection);
      EXPECT_EQ(header.access, 0x3);
      ASSERT_EQ(Names(SectionItems(s)), reference);
      for (const std::string& item : reference) {
        ConfigItemDef a = Definition(sections[0].c_str(), item.c_str());
        ConfigItemDef b = Definition(s.c_str(), item.c_str());
        // Each item keeps the same offset from its header in every section of the kind.
        EXPECT_EQ(b.id - header.id, a.id - Definition(sections[0].c_str(), nullptr).id) << item;
        a.id = b.id = 0;
        // With the ids zeroed, the raw bytes of both definitions, padding included, must match.
        EXPECT_EQ(memcmp(&a, &b, sizeof a), 0) << item;
      }
      expectedSection += kSectionStride;
    }
  }
  EXPECT_STREQ(Definition("actionconfig05", "enabled").defaultValue, "1");
  EXPECT_EQ(Definition("actionconfig01", "paramname12").params[3], PublishedId("ExtraHostAddressString"));
}

TEST(ActionSections, TriggerLimitsAndLists) {
  BootLoader();
  struct Case {
    const char* value;
    int result;
  } delays[] = {{"9", -1}, {"10", 0}, {"999", 0}, {"1000", -1}};
  for (const auto& c : delays) {
    SCOPED_TRACE(c.value);
    const int r = ShmFunc_checkValueValid("actiontrigger03", "delaysec", c.value);
    // Only acceptance is compared, not the particular error code.
    EXPECT_EQ(r == 0, c.result == 0) << r;
  }
  // The expression files carry allow-empty 2, their neighbours none.
  EXPECT_EQ(Definition("actiontrigger01", "topicexpfile").allowEmpty, 2);
  EXPECT_EQ(Definition("actiontrigger01", "contentexpfile").allowEmpty, 2);
  EXPECT_EQ(Definition("actiontrigger01", "customname").allowEmpty, 0);
  const ConfigItemDef qos = Definition("actiontrigger08", "mqttqos");
  // The QoS item names both the value list and its label list.
  EXPECT_EQ(qos.params[0], PublishedId("MQTTClientQoS"));
  EXPECT_EQ(qos.params[1], PublishedId("MQTTClientQoSStr"));
}

// Classes that only a variable list file provides: reported and left 0
// without one, taken by id when a file defines them.
TEST(ActionSections, ClassesFromTheVariableListFile) {
  // Booted without a variable list file, both classes are reported as not found.
  const std::string plain = BootLoader();
  EXPECT_THAT(plain, HasSubstr("|Error]VarName[ExtraActionConfigItemString] Not Found !!!"));
  EXPECT_THAT(plain, HasSubstr("|Error]VarName[ScopeString] Not Found !!!"));
  // The missing classes leave the fourth parameter at 0.
  EXPECT_EQ(Definition("actionconfig01", "param01").params[3], 0);
  EXPECT_EQ(Definition("actionconfig01", "type").params[3], 0);
}

TEST(ActionSections, ClassesDefinedByAFileAreUsed) {
  // The file defines both classes as strings with their extra characters.
  ASSERT_TRUE(WriteFile("/userdisk/VariableList.ini",
                        "[ExtraActionConfigItemString]\nType=VT_STRING\nContent=:/?=&\n"
                        "[ScopeString]\nType=VT_STRING\nContent=/:\n"));
  const std::string log = BootLoader();
  EXPECT_THAT(log, Not(HasSubstr("VarName[ExtraActionConfigItemString]")));
  EXPECT_THAT(log, Not(HasSubstr("VarName[ScopeString]")));
  // A class from the file must get a real id before the items can be compared with it.
  const int32_t extra = PublishedId("ExtraActionConfigItemString");
  ASSERT_NE(extra, 0);
  for (const auto& s : Numbered("actionconfig%02d", 1, 8)) {
    // Every action configuration refers to the class defined by the file.
    EXPECT_EQ(Definition(s.c_str(), "param07").params[3], extra) << s;
    EXPECT_EQ(Definition(s.c_str(), "type").params[3], PublishedId("ScopeString")) << s;
  }
  // A value using "=" and "&" passes once the file supplies those characters.
  EXPECT_EQ(ShmFunc_checkValueValid("actionconfig02", "param01", "a=b&c"), 0);
}

// ---- MQTT client -------------------------------------------------------------------------

std::string Value(const NamedValues& items, const std::string& name) {
  // Linear search returning the first item of that name.
  for (const auto& [n, v] : items) {
    if (n == name) return v;
  }
  // A marker instead of an empty string, so a missing item is told apart from an empty value in
  // failure messages.
  return "<missing>";
}

TEST(Mqtt, ClientIdAndTopicFollowTheSerialNumber) {
  struct Case {
    const char* label;
    std::vector<std::string> env;  // orvexenv command run before the boot, if any
    const char* clientid;
    const char* topic;
  } cases[] = {
      {"built-in environment", {}, "Orvex_000000000000", "zarn/orvex/000000000000"},
      {"serial 00001", {"orvexenv", "set", "ser_num", "00001"}, "Orvex_00001", "zarn/orvex/00001"},
      {"no serial", {"orvexenv", "set", "ser_num"}, "Orvex_", "zarn/orvex/"},
  };
  // Each case boots again after its command, so the defaults are generated from the environment in
  // place at that moment.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.env.empty()) {
      ASSERT_EQ(RunProgram(c.env).status, 0);
    }
    BootLoader();
    const auto items = SectionItems("mqttclient");
    // The client id is "Orvex_" followed by the serial number, and the topic prefix is
    // "zarn/orvex/" followed by it; with no serial both stop at the prefix.
    EXPECT_EQ(Value(items, "clientid"), c.clientid);
    EXPECT_EQ(Value(items, "topicprefix"), c.topic);
    EXPECT_EQ(Value(items, "protocol"), "1");
    // Every generated default passes its own item's check.
    EXPECT_EQ(ShmFunc_checkValueValid("mqttclient", "clientid", c.clientid), 0);
    EXPECT_EQ(ShmFunc_checkValueValid("mqttclient", "topicprefix", c.topic), 0);
  }
}

TEST(Mqtt, ListsAndTopicCharacters) {
  BootLoader();
  // A single protocol value, the same as the generated protocol default.
  EXPECT_EQ(PublishedInts("MQTTClientProtocol"), (std::vector<int32_t>{1}));
  EXPECT_EQ(PublishedTexts("MQTTClientProtocolStr"), (std::vector<std::string>{"MQTT over TCP"}));
  EXPECT_EQ(PublishedInts("MQTTClientQoS"), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(PublishedTexts("MQTTClientQoSStr"),
            (std::vector<std::string>{"0 (at most once)", " 1 (at least once)", "2 (exactly once)"}));
  // The extra topic characters are one string element.
  EXPECT_EQ(PublishedTexts("MQTTClientTopicExtraStr"), (std::vector<std::string>{"_-/"}));
  EXPECT_EQ(Published("MQTTClientTopicExtraStr").type, static_cast<uint32_t>(VT_STRING));
  EXPECT_EQ(Definition("mqttclient", "topicprefix").params[3], PublishedId("MQTTClientTopicExtraStr"));
  // Letters, digits and the extra characters "_", "-" and "/" are accepted.
  EXPECT_EQ(ShmFunc_checkValueValid("mqttclient", "topicprefix", "site_a/cam-1"), 0);
  // "#" is not among them, so the check returns a negative code.
  EXPECT_LT(ShmFunc_checkValueValid("mqttclient", "topicprefix", "site#a"), 0);
  // An empty client id is refused.
  EXPECT_LT(ShmFunc_checkValueValid("mqttclient", "clientid", ""), 0);
  const ConfigItemDef status = Definition("mqttclient", "connectstatus");
  EXPECT_EQ(status.flags, 0x14u);
  EXPECT_EQ(status.classWord, 0x00040004u);
}

// ---- Overlays ------------------------------------------------------------------------------

// The snapshot and pre-alarm overlays change the items they name in every
// section that exists when they run, and nothing else.
TEST(Overlays, ChangeOnlyNamedItemsOfSectionsPresentWhenTheyRun) {
  // The sections read before and after the overlays; only four of them should change.
  const std::vector<std::string> sections = {"systemio", "seqsnpevnt01", "ivatamper01", "mqttclient", "prealarm",
                                             "motiondetect01"};
  BootLoader();
  std::map<std::string, NamedValues> before;
  for (const auto& s : sections) before[s] = SectionItems(s);
  // The pre-alarm port must start at its default for the later change to show.
  ASSERT_EQ(Value(before["prealarm"], "port"), "1128");

  // The overlay also names an unknown item, an unknown section and a section whose item is added
  // only after it runs; none of these may change anything.
  ASSERT_TRUE(WriteFile("/userdisk/SeqSnapshotEvent.ini",
                        "[seqsnpevnt01]\nduration=5\nftpport=2121\nnosuchitem=1\n"
                        "[systemio]\ndidectduration=700\n"
                        "[ivatamper01]\nsensitivitylevel=9\n"  // added by the next step
                        "[nosuchsection]\nx=1\n"));
  // The pre-alarm overlay may change items of sections created before it runs, such as
  // "mqttclient", but not "motiondetect01".
  ASSERT_TRUE(WriteFile("/userdisk/PreAlarm.ini",
                        "[prealarm]\nport=1130\n"
                        "[motiondetect01]\nwinleft01=7\n"  // added by a later step
                        "[mqttclient]\nport=8883\n"));
  const std::string log = BootLoader();
  // Unknown names in the overlays do not produce a load error.
  EXPECT_THAT(log, Not(HasSubstr("|Error]Load ")));

  std::map<std::string, std::map<std::string, std::string>> changed = {
      {"seqsnpevnt01", {{"duration", "5"}, {"ftpport", "2121"}}},
      {"systemio", {{"didectduration", "700"}}},
      {"prealarm", {{"port", "1130"}}},
      {"mqttclient", {{"port", "8883"}}},
  };
  for (const auto& s : sections) {
    SCOPED_TRACE(s);
    // The expectation starts from the values before the overlays, so item names and order must
    // stay the same and only the listed values differ.
    NamedValues want = before[s];
    for (auto& [name, value] : want) {
      const auto it = changed[s].find(name);
      if (it != changed[s].end()) value = it->second;
    }
    EXPECT_EQ(SectionItems(s), want);
  }
  EXPECT_FALSE(HasDefinition("seqsnpevnt01", "nosuchitem"));
  EXPECT_FALSE(HasDefinition("nosuchsection", nullptr));
}

// ---- Motion detection --------------------------------------------------------------------

TEST(MotionDetection, WindowGroupsAndTheirTokenList) {
  BootLoader();
  // The placeholder section name must not survive the boot.
  EXPECT_FALSE(HasDefinition("To be replaced~~", nullptr));
  const auto items = SectionItems("motiondetect01");
  std::vector<std::string> want = {"enable", "showalert", "sourcecfgtoken", "winsensitivity", "winsensitivityo"};
  // Five fixed items, then three windows of nine items each, 32 items in all.
  for (int w = 1; w <= 3; ++w)
    for (const char* kind :
         {"wintoken", "winenable", "winname", "winleft", "wintop", "winwidth", "winheight", "winobjsize", "winalarm"})
      want.push_back(kind + Numbered("%02d", w, w)[0]);
  EXPECT_EQ(Names(items), want);
  EXPECT_EQ(Value(items, "sourcecfgtoken"), "videoSrcCfg01");

  for (const auto& [name, value] : items) {
    SCOPED_TRACE(name);
    const ConfigItemDef d = Definition("motiondetect01", name.c_str());
    // A prefix test: only the wintoken items match.
    const bool token = name.rfind("wintoken", 0) == 0;
    EXPECT_EQ(d.classWord, token ? 0x00030003u : 0x00040004u);
    if (token) {
      // Each window token's default is its window number, so wintoken02 holds "2".
      EXPECT_EQ(value, name.substr(name.size() - 1));  // "1", "2", "3"
      EXPECT_EQ(d.flags, 0x12u);
      EXPECT_EQ(d.access, 0x1);
      EXPECT_THAT(d.params, ElementsAre(0, 104, PublishedId("OnvifTokenString"), 0));
    }
  }
  // The window tokens are published as one list of three strings.
  const VariableInfo tokens = Published("MotionWindowToken_1");
  EXPECT_EQ(tokens.type, static_cast<uint32_t>(VT_ASSIGN_STRING));
  EXPECT_EQ(tokens.elementLength, 16u);
  EXPECT_EQ(PublishedTexts("MotionWindowToken_1"), (std::vector<std::string>{"1", "2", "3"}));
  // A single token list is published; the name with suffix 2 does not resolve.
  EXPECT_EQ(PublishedId("MotionWindowToken_2"), 0);
}

// ---- Registrations ----------------------------------------------------------------------------

// Each registration adds its lists back to back (value list, then labels),
// and the registrations keep the catalogue's order.
TEST(Registrations, ListsOfEachAreaTakeConsecutiveIds) {
  BootLoader();
  const std::vector<std::vector<const char*>> groups = {
      {"RelayIdleState", "RelayIdleStateStr", "RelayMonoState", "RelayMonoStateStr"},
      {"SeqSnapshotScheduleMode", "SeqSnapshotScheduleModeStr", "SeqSnapshotSMTPSMode", "SeqSnapshotSMTPSModeStr"},
      {"MQTTClientProtocol", "MQTTClientProtocolStr", "MQTTClientQoS", "MQTTClientQoSStr", "MQTTClientTopicExtraStr",
       "MotionWindowToken_1"},
  };
  // The 16 built-in character sets hold ids 13398 to 13413, so every area list must come after
  // 13413.
  int32_t previous = 13398 + 15;  // the last built-in character set
  for (const auto& group : groups) {
    const int32_t first = PublishedId(group[0]);
    EXPECT_GT(first, previous) << group[0];
    // Within a group the lists take consecutive ids in the order given.
    for (size_t i = 0; i < group.size(); ++i) EXPECT_EQ(PublishedId(group[i]), first + static_cast<int32_t>(i));
    // The next group must start after this group's last id, which keeps the registrations in
    // catalogue order.
    previous = first + static_cast<int32_t>(group.size()) - 1;
  }
  const VariableInfo labels = Published("SeqSnapshotScheduleModeStr");
  // The schedule mode labels use 32-character elements.
  EXPECT_EQ(labels.elementLength, 32u);
  EXPECT_EQ(PublishedTexts("SeqSnapshotScheduleModeStr"),
            (std::vector<std::string>{"Active all the time", "Activated based on schedule"}));
}

}  // namespace
