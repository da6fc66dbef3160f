// The media catalogue areas booted by the loader in the simulated camera:
// per-channel names and tokens, token lists and enumerations, per-stream and
// per-source lists from the variable list files, items added to a section in
// later groups, the board's audio input, and the "MediaSAL.ini" overlay.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"
#include "support/Process.h"

using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

// Boots the loader and attaches this process to the segments it built.
std::string Boot() {
  // The loader is expected to exit with status 1, and its standard error carries the boot log that
  // tests search.
  const auto run = RunProgram({"OrvexLoader"});
  EXPECT_EQ(run.status, 1) << run.err;
  // Attaches this process to the segments the loader built, which every later ShmFunc and
  // VariableListLib call here reads.
  EXPECT_EQ(ShmFunc_openSegments(), 0);
  return run.err;
}

const ConfigItemDef& Def(const char* section, const char* item) {
  // Static empty definition returned when the lookup fails, so callers can still read fields after
  // the EXPECT has recorded the failure.
  static const ConfigItemDef missing{};
  const ConfigItemDef* d = ShmFunc_getDefaultConfig(section, item);
  EXPECT_NE(d, nullptr) << section << "." << item;
  return d != nullptr ? *d : missing;
}

// Copies the default text into a std::string so tests can compare it directly.
std::string Default(const char* section, const char* item) { return Def(section, item).defaultValue; }

// Item names of a section in record order.
std::vector<std::string> Items(const char* section) {
  std::vector<std::string> names;
  // The records form one flat array that ends at the first record whose flags are 0.
  const ConfigRecord* r = ShmFunc_getConfigShareMemory();
  if (r == nullptr) return names;
  size_t i = 0;
  while (r[i].flags != 0 && !((r[i].flags & CONFIG_FLAG_SECTION) && strcmp(r[i].name, section) == 0)) ++i;
  // A section that is not found gives an empty list.
  if (r[i].flags == 0) return names;
  // Collects names after the header until the next section header or the end, so "privacymask01"
  // yields enable, sourcecfgtoken, count and then the mask items.
  for (++i; r[i].flags != 0 && !(r[i].flags & CONFIG_FLAG_SECTION); ++i) names.emplace_back(r[i].name);
  return names;
}

int32_t VarId(const char* name) {
  VariableInfo v;
  // Unknown names give 0, which the tests also use to mean "no list attached" when checking
  // params.
  return VariableListLib_GetVariableByName(name, &v) == 0 ? static_cast<int32_t>(v.id) : 0;
}

// A string list as seen by the tests: registered type, bytes per entry and the decoded entries.
struct StringList {
  uint32_t type = 0;
  uint32_t width = 0;
  std::vector<std::string> entries;
};

StringList Strings(const char* name) {
  StringList out;
  VariableInfo v;
  // An unknown name leaves type and width at 0 and the entries empty.
  if (VariableListLib_GetVariableByName(name, &v) != 0) return out;
  out.type = v.type;
  out.width = v.elementLength;
  const auto* data = static_cast<const char*>(VariableListLib_GetData(&v));
  // Entries are fixed-width slots: entry i starts at i * elementLength and is read up to its NUL,
  // so "capture01" in a 32-byte slot comes back as "capture01". Only string lists produce entries;
  // other types report type and width only.
  for (uint32_t i = 0; data != nullptr && v.type == VT_ASSIGN_STRING && i < v.elementCount; ++i)
    out.entries.emplace_back(data + static_cast<size_t>(i) * v.elementLength);
  return out;
}

std::vector<int32_t> Ints(const char* name) {
  std::vector<int32_t> out;
  VariableInfo v;
  // Missing names and non-integer lists both give an empty vector.
  if (VariableListLib_GetVariableByName(name, &v) != 0 || v.type != VT_ASSIGN_INTEGER) return out;
  const auto* data = static_cast<const unsigned char*>(VariableListLib_GetData(&v));
  for (uint32_t i = 0; data != nullptr && i < v.elementCount; ++i) {
    int32_t x;
    // Each value is copied out four bytes at a time, which avoids an unaligned read and keeps the
    // machine's byte order.
    memcpy(&x, data + 4 * static_cast<size_t>(i), 4);
    out.push_back(x);
  }
  return out;
}

// "section.item=value" lines of orvexcfg show, by key.
std::map<std::string, std::string> Show() {
  std::map<std::string, std::string> values;
  // Each output line is split at its first '=', so values that contain '=' stay whole; lines
  // without '=' are skipped, and a repeated key keeps its last value.
  std::istringstream lines(RunProgram({"orvexcfg", "show", "--all"}).out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// For each number 1..count, every format is applied in turn, so {"a%02d", "b%02d"} with count 2
// gives a01, b01, a02, b02; names longer than 31 characters are cut off.
std::vector<std::string> Numbered(std::initializer_list<const char*> formats, int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n)
    for (const char* f : formats) {
      char name[32];
      snprintf(name, sizeof name, f, n);
      names.emplace_back(name);
    }
  return names;
}

TEST(MediaCatalogue, ProfilesOneToThreeAreFixedWithTokensTheRestAreFree) {
  Boot();
  struct Case {
    const char* section;
    const char* token;
    const char* fixed;
  };
  // Profiles 1 to 3 carry fixed tokens; 4, 5 and 8 stand for the free profiles with empty token
  // and name.
  const Case cases[] = {
      {"profile01", "def-profile01", "1"},
      {"profile02", "def-profile02", "1"},
      {"profile03", "def-profile03", "1"},
      {"profile04", "", "0"},
      {"profile05", "", "0"},
      {"profile08", "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(Default(c.section, "token"), c.token);
    // A profile's default name equals its default token, and both are empty for the free profiles.
    EXPECT_EQ(Default(c.section, "name"), c.token);
    EXPECT_EQ(Default(c.section, "fixed"), c.fixed);
    EXPECT_EQ(Default(c.section, "videoappflag"), "65");
    EXPECT_EQ(Default(c.section, "audiooutappflag"), "1");
    // A profile picks its parts from the token lists.
    EXPECT_EQ(Def(c.section, "videoencoder").params[0], VarId("VideoEncoderToken"));
    EXPECT_EQ(Def(c.section, "audiosourceconfig").params[0], VarId("AudioSourceConfigToken"));
    EXPECT_EQ(Def(c.section, "metadata").allowEmpty, 1);
  }
  // There is no ninth profile section.
  EXPECT_EQ(ShmFunc_getDefaultConfig("profile09", "token"), nullptr);
}

TEST(MediaCatalogue, TokenListsHoldTheDefaultTokensIn32ByteEntries) {
  Boot();
  struct Case {
    const char* list;
    std::vector<std::string> entries;
  };
  // Eight profile tokens, one per profile section: three fixed ones, then five more.
  const std::vector<std::string> profiles = {"def-profile01",  "def-profile02",  "def-profile03",
                                             "OrvexProfile04", "OrvexProfile05", "OrvexProfile06",
                                             "OrvexProfile07", "OrvexProfile08"};
  // OSDConfigToken1, OSDConfigToken01 and OSDConfigToken are separate registrations, each holding
  // the same single token.
  const Case cases[] = {
      {"ProfileAllToken", profiles},
      {"ProfilePublicToken", profiles},
      {"VideoSourceToken", {"capture01"}},
      {"VideoSourceConfigToken", {"videoSrcCfg01"}},
      {"OSDConfigToken1", {"OSDConfig01"}},
      {"VideoEncoderToken", {"videoEnc01", "videoEnc02", "videoEnc03", "videoEnc04"}},
      {"AudioSourceToken", {"audiosource01"}},
      {"AudioSourceConfigToken", {"audioSrcCfg01"}},
      {"AudioEncoderToken", {"audioEnc01"}},
      {"MetadataToken", {"metadatacfg01"}},
      {"AnalyticsToken", {"Analytics01"}},
      {"OSDConfigToken01", {"OSDConfig01"}},
      {"OSDConfigToken", {"OSDConfig01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const StringList list = Strings(c.list);
    EXPECT_EQ(list.type, static_cast<uint32_t>(VT_ASSIGN_STRING));
    EXPECT_EQ(list.width, 32u);
    EXPECT_EQ(list.entries, c.entries);
  }
  // The rule type list shares the 32-byte width; only its entries and width are checked.
  const StringList rules = Strings("AnalyticsRulesType");
  EXPECT_EQ(rules.width, 32u);
  EXPECT_EQ(rules.entries, std::vector<std::string>{"tt:MotionRegionDetector"});
}

TEST(MediaCatalogue, EnumerationsKeepTheirOrderAndLabelWidths) {
  Boot();
  struct Case {
    const char* values;
    const char* labels;
    uint32_t width;
    std::vector<int32_t> numbers;
    std::vector<std::string> texts;
  };
  // Values keep their file order, not sorted: the encoding list runs 3, 2, 0, 1, so its first
  // label "H.265" pairs with 3.
  const Case cases[] = {
      {"VideoSourceModulation", "VideoSourceModulationStr", 5, {0, 1, 2}, {"AUTO", "NTSC", "PAL"}},
      {"VideoSourceConfigODSMode",
       "VideoSourceConfigODSModeStr",
       24,
       {0, 1, 2},
       {"Not Shown", "Shown on the caption", "Shown on the image"}},
      {"VideoEncoderEncoding",
       "VideoEncoderEncodingStr",
       10,
       {3, 2, 0, 1},
       {"H.265", "H.264", "MJPEG", "MPEG4"}},
      {"VideoEncoderProfileH264", "VideoEncoderProfileH264Str", 10, {0, 1, 3}, {"Baseline", "Main", "High"}},
      {"AudioEncoderEncoding", "AudioEncoderEncodingStr", 10, {0, 1, 2}, {"G.711", "AAC", "G.726"}},
      {"OSDPosition",
       "OSDPositionStr",
       16,
       {0, 1, 2, 3, 4},
       {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight", "Custom"}},
      {"OSDDateFormat", "OSDDateFormatStr", 24, {0, 1}, {"YYYY/MM/DD", "MM-DD-YYYY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    // The value list and its labels are checked separately; index i of one matches index i of the
    // other.
    EXPECT_EQ(Ints(c.values), c.numbers);
    const StringList labels = Strings(c.labels);
    EXPECT_EQ(labels.width, c.width);
    EXPECT_EQ(labels.entries, c.texts);
  }
  // The media registrations run in their fixed order, after the sequential
  // snapshot lists and before the image tuning ones: ids grow along it.
  const char* order[] = {"ProfileAllToken",      "ProfilePublicToken",   "VideoSourceModulation",
                         "VideoSourceToken",     "OSDConfigToken1",      "VideoEncoderEncoding",
                         "VideoEncoderToken",    "AudioSourceInputType", "AudioSourceConfigToken",
                         "AudioEncoderEncoding", "AudioEncoderToken",    "MetadataToken",
                         "AnalyticsToken",       "AnalyticsRulesType",   "OSDType",
                         "OSDConfigToken01",     "OSDConfigToken"};
  // Each list must be registered (id above 0) and have a larger id than the one before it; gaps
  // between them are allowed.
  for (size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_GT(VarId(order[i - 1]), 0);
    EXPECT_GT(VarId(order[i]), VarId(order[i - 1]));
  }
}

TEST(MediaCatalogue, StreamsAndSourcesWithoutListFilesUseTheGeneralLists) {
  const std::string err = Boot();
  // With no list file present, all four stream sections share the general lists.
  for (const char* section : {"videoencoder01", "videoencoder02", "videoencoder03", "videoencoder04"}) {
    SCOPED_TRACE(section);
    // The default encoding is 3, the first value in the general encoding list.
    EXPECT_EQ(Default(section, "encoding"), "3");  // H.265, the first preferred codec
    EXPECT_EQ(Def(section, "encoding").params[0], VarId("VideoEncoderEncoding"));
    EXPECT_EQ(Default(section, "resolutionidx"), "1");
    // Without a resolution list the item carries no list id (0).
    EXPECT_EQ(Def(section, "resolutionidx").params[0], 0);  // VideoEncoderResolutionList not defined
    EXPECT_EQ(Default(section, "mlip"), "239.127.0.100");
    EXPECT_EQ(Default(section, "mlport"), "5556");
  }
  EXPECT_EQ(Default("videoencoder01", "token"), "videoEnc01");
  EXPECT_EQ(Default("videoencoder04", "name"), "VideoEncoder04");
  // Only four encoder sections exist.
  EXPECT_EQ(ShmFunc_getDefaultConfig("videoencoder05", "token"), nullptr);

  // The source's standard item has no list attached when no standard list is defined.
  EXPECT_EQ(Def("videosource01", "standard").params[0], 0);
  EXPECT_EQ(Default("videosource01", "modulation"), "1");
  EXPECT_EQ(Def("videosource01", "modulation").params[0], VarId("VideoSourceModulation"));

  // The missing lists are reported, each box line 56 characters wide.
  const std::string stars(56, '*');
  // Each missing list name is padded inside the box, so these fragments include the padding and
  // the closing star.
  for (const char* line :
       {"|Error]*     VideoInStandard                                  *\n",
        "]*     VideoEncoderResWidth_NTSC                        *\n",
        "]*     VideoEncoderResolutionList                       *\n", "]*In Config File"}) {
    EXPECT_NE(err.find(line), std::string::npos) << line;
  }
  EXPECT_NE(err.find("|Error]" + stars + "\n"), std::string::npos);
  EXPECT_NE(err.find("VarName[VideoInStandard] Not Found"), std::string::npos);
  EXPECT_NE(err.find("VarName[ExtraProfileNameSpace] Not Found"), std::string::npos);
  // The log reports the maximum source width the loader works with.
  EXPECT_NE(err.find("]ORVEX_VIDEOSOURCE_MAX_WIDTH=2048\n"), std::string::npos);
}

TEST(MediaCatalogue, PerStreamAndPerSourceListsFromTheVariableFile) {
  // Written before boot, since the loader reads this file while building the lists; numbered
  // suffixes give lists for a single source or stream.
  ASSERT_TRUE(
      WriteFile("/userdisk/VariableList.ini",
                "[VideoInStandard]\nType=VT_ASSIGN_INTEGER\nContent=0,1\n"
                "[VideoInStandardStr]\nType=VT_ASSIGN_STRING\nCount=2\nMaxLength=8\nContent1=A\nContent2=B\n"
                "[VideoInStandard01]\nType=VT_ASSIGN_INTEGER\nContent=0,5\n"
                "[VideoSourceModulation01]\nType=VT_ASSIGN_INTEGER\nContent=2,1\n"
                "[VideoSourceModulationStr01]\nType=VT_ASSIGN_STRING\nCount=2\nMaxLength=4\n"
                "Content1=PAL\nContent2=NTSC\n"
                "[VideoEncoderResWidth_NTSC]\nType=VT_ASSIGN_INTEGER\nContent=1920\n"
                "[VideoEncoderResHeight_NTSC]\nType=VT_ASSIGN_INTEGER\nContent=1080\n"
                "[VideoEncoderResWidth_PAL]\nType=VT_ASSIGN_INTEGER\nContent=1920\n"
                "[VideoEncoderResHeight_PAL]\nType=VT_ASSIGN_INTEGER\nContent=1080\n"
                "[VideoEncoderResolutionList]\nType=VT_ASSIGN_INTEGER\nContent=1,2\n"
                // stream 2 offers only MPEG4 and MJPEG
                "[VideoEncoderEncoding02]\nType=VT_ASSIGN_INTEGER\nContent=0,1\n"
                "[VideoEncoderEncodingStr02]\nType=VT_ASSIGN_STRING\nCount=2\nMaxLength=8\n"
                "Content1=MJPEG\nContent2=MPEG4\n"
                // stream 3: only the value list, without its labels
                "[VideoEncoderEncoding03]\nType=VT_ASSIGN_INTEGER\nContent=2\n"
                // stream 3 has its own resolutions, stream 4 a list of the wrong kind
                "[VideoEncoderResolutionList03]\nType=VT_ASSIGN_INTEGER\nContent=7,8\n"
                "[VideoEncoderResolutionList04]\nType=VT_ASSIGN_STRING\nCount=1\nMaxLength=4\nContent1=7\n"));
  const std::string err = Boot();

  // Source 01 uses its own standard list ahead of the general one, with no label list because no
  // numbered label list exists for it.
  EXPECT_EQ(Def("videosource01", "standard").params[0], VarId("VideoInStandard01"));
  EXPECT_EQ(Def("videosource01", "standard").params[1], 0);
  EXPECT_EQ(Def("videosource01", "modulation").params[0], VarId("VideoSourceModulation01"));
  EXPECT_EQ(Def("videosource01", "modulation").params[1], VarId("VideoSourceModulationStr01"));
  // The default becomes 2, the first value of the source's own modulation list (2, 1).
  EXPECT_EQ(Default("videosource01", "modulation"), "2");

  struct Stream {
    const char* section;
    const char* encoding;
    const char* encodingList;
    const char* resolution;
    const char* resolutionList;
  };
  // Stream 2 takes its own encoding list, stream 3 keeps the general encoding list but takes its
  // own resolutions (default 7, their first value), and stream 4's string-typed resolution list is
  // not used, so it keeps the general one.
  const Stream streams[] = {
      {"videoencoder01", "3", "VideoEncoderEncoding", "1", "VideoEncoderResolutionList"},
      {"videoencoder02", "1", "VideoEncoderEncoding02", "1", "VideoEncoderResolutionList"},
      {"videoencoder03", "3", "VideoEncoderEncoding", "7", "VideoEncoderResolutionList03"},
      {"videoencoder04", "3", "VideoEncoderEncoding", "1", "VideoEncoderResolutionList"},
  };
  for (const Stream& s : streams) {
    SCOPED_TRACE(s.section);
    EXPECT_EQ(Default(s.section, "encoding"), s.encoding);
    EXPECT_EQ(Def(s.section, "encoding").params[0], VarId(s.encodingList));
    EXPECT_EQ(Default(s.section, "resolutionidx"), s.resolution);
    EXPECT_EQ(Def(s.section, "resolutionidx").params[0], VarId(s.resolutionList));
    // Resolution items never carry a label list.
    EXPECT_EQ(Def(s.section, "resolutionidx").params[1], 0);
    // Each stream's default encoding passes validation against the list it ended up with.
    EXPECT_EQ(ShmFunc_checkValueValid(s.section, "encoding", s.encoding), 0);
  }
  EXPECT_EQ(Def("videoencoder02", "encoding").params[1], VarId("VideoEncoderEncodingStr02"));
  // Only stream 4's list is reported as invalid, with this exact line.
  EXPECT_NE(err.find("|Error] Invalid VideoEncoder[4] custom resolution setting\n"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("Invalid VideoEncoder[3]"), std::string::npos);
  // With every needed list defined, the loader asks for none of them.
  EXPECT_EQ(err.find("Please Define"), std::string::npos) << err;
}

TEST(MediaCatalogue, ItemsAddedAfterASectionFollowItInOrder) {
  Boot();
  // Returns the last n names, or all of them if there are fewer.
  auto tail = [](const std::vector<std::string>& items, size_t n) {
    return std::vector<std::string>(items.end() - static_cast<long>(std::min(n, items.size())), items.end());
  };
  // The source configuration ends with its OSD token list and one item per
  // OSD configuration naming that configuration's section.
  EXPECT_EQ(tail(Items("videosourcecfg01"), 4),
            (std::vector<std::string>{"corridor", "fovmode", "osdcfgtoken", "osdcfgtoken01"}));
  // The OSD token item defaults to the single entry of OSDConfigToken01 and refers to that list.
  EXPECT_EQ(Default("videosourcecfg01", "osdcfgtoken"), "OSDConfig01");
  EXPECT_EQ(Def("videosourcecfg01", "osdcfgtoken").params[0], VarId("OSDConfigToken01"));
  // The numbered OSD item names the section "osdcfg01", which exists in the catalogue.
  EXPECT_EQ(Default("videosourcecfg01", "osdcfgtoken01"), "osdcfg01");
  EXPECT_NE(ShmFunc_getDefaultConfig("osdcfg01", nullptr), nullptr);

  EXPECT_EQ(tail(Items("audioencoder01"), 3),
            (std::vector<std::string>{"mlstatus", "bitrateaac", "samplerateaac"}));

  // Three fixed items, then three per rule; the rule type and name use hex numbering and the
  // region token decimal, which agree for 1 to 3.
  std::vector<std::string> analytics = {"token", "sourcetoken", "name"};
  for (const auto& name : Numbered({"ruletype%02X", "rulename%02X", "motionregiontoken%02d"}, 3))
    analytics.push_back(name);
  EXPECT_EQ(Items("analytics01"), analytics);
  EXPECT_EQ(Default("analytics01", "name"), "Analytics01");
  EXPECT_EQ(Def("analytics01", "ruletype02").params[0], VarId("AnalyticsRulesType"));

  // Three section items, then five items per mask for masks 1 to 3.
  std::vector<std::string> masks = {"enable", "sourcecfgtoken", "count"};
  for (const auto& name :
       Numbered({"maskenable%02d", "maskleft%02d", "masktop%02d", "maskwidth%02d", "maskheight%02d"}, 3))
    masks.push_back(name);
  EXPECT_EQ(Items("privacymask01"), masks);
  EXPECT_EQ(Default("privacymask01", "sourcecfgtoken"), "videoSrcCfg01");
  EXPECT_EQ(Def("privacymask01", "maskheight03").classWord, 0x00040004u);
  // Ids follow the order the items were added in.
  const uint32_t header = Def("privacymask01", nullptr).id;
  EXPECT_EQ(header % 4096, 0u);
  EXPECT_EQ(Def("privacymask01", "maskenable01").id, header + 4);
  EXPECT_EQ(Def("privacymask01", "maskheight03").id, header + 18);
}

TEST(MediaCatalogue, OsdConfigurationTakesItsTokensAndAFixedSource) {
  Boot();
  EXPECT_EQ(Default("osdcfg01", "name"), "OSDConfig01");
  EXPECT_EQ(Default("osdcfg01", "token"), "OSDConfig01");
  EXPECT_EQ(Def("osdcfg01", "token").params[0], VarId("OSDConfigToken01"));
  EXPECT_EQ(Def("osdcfg01", "token").allowEmpty, 1);
  // The OSD configuration's source token has a fixed default, with access 0x1 and flags 0x12.
  const ConfigItemDef& source = Def("osdcfg01", "sourcecfgtoken");
  EXPECT_STREQ(source.defaultValue, "videoSrcCfg01");
  EXPECT_EQ(source.access, 0x1);
  EXPECT_EQ(source.flags, 0x12u);
  EXPECT_EQ(Default("osdcfg01", "fgcolor"), "FFFFFF");
  EXPECT_EQ(Default("osdcfg01", "dateformat"), "0");
  EXPECT_EQ(Default("audiosourcecfg01", "token"), "audioSrcCfg01");
  EXPECT_EQ(Default("audiosourcecfg01", "name"), "AudioSrcCfg01");
  EXPECT_EQ(Default("audioencoder01", "name"), "audioEnc01");
  EXPECT_EQ(Default("metadata01", "token"), "metadatacfg01");
}

// The line-in model (strap reads 0, the board's idle level).
TEST(MediaCatalogue, LineInBoardRegistersTheLineInput) {
  const std::string err = Boot();
  // With the strap at its idle level the loader logs the line-in model.
  EXPECT_NE(err.find("]AudioIn(0): ORVEX_GPIO_MODELSELECT_LINEIN\n"), std::string::npos) << err;
  // Only the line input, value 1, is registered, with a 16-byte label.
  EXPECT_EQ(Ints("AudioSourceInputType"), std::vector<int32_t>{1});
  EXPECT_EQ(Strings("AudioSourceInputTypeStr").entries, std::vector<std::string>{"Line-In"});
  EXPECT_EQ(Strings("AudioSourceInputTypeStr").width, 16u);
  EXPECT_EQ(Default("audiosource01", "inputtype"), "1");
  // Value 2 is not in the one-entry list and is rejected with -24.
  EXPECT_EQ(ShmFunc_checkValueValid("audiosource01", "inputtype", "2"), -24);
}

TEST(MediaCatalogue, MicrophoneBoardRegistersTheMicrophoneInput) {
  // Changes the simulated GPIO state before boot so that the loader reads the microphone model, as
  // the log line below shows.
  ASSERT_EQ(RunProgram({"simhw", "gpio", "set", "1", "5", "1"}).status, 0);
  const std::string err = Boot();
  EXPECT_NE(err.find("]AudioIn(1): ORVEX_GPIO_MODELSELECT_MIC\n"), std::string::npos) << err;
  EXPECT_EQ(Ints("AudioSourceInputType"), std::vector<int32_t>{2});
  EXPECT_EQ(Strings("AudioSourceInputTypeStr").entries, std::vector<std::string>{"Microphone"});
  EXPECT_EQ(Default("audiosource01", "inputtype"), "2");
  // On this board the input type item gets flags 0x12.
  EXPECT_EQ(Def("audiosource01", "inputtype").flags, 0x12u);
}

// The overlay changes exactly the items it names in sections that exist when
// it runs; the privacy masks come after the last media overlay.
TEST(MediaCatalogue, MediaOverlayChangesExactlyTheNamedItems) {
  // The first boot on erased flash writes the boot loader's default
  // environment, which later boots read for the system identity: boot once
  // so that both compared boots see the same environment.
  ASSERT_EQ(RunProgram({"OrvexLoader"}).status, 1);
  // This boot runs without the overlay file and gives the baseline.
  const auto before = RunProgram({"OrvexLoader"});
  ASSERT_EQ(before.status, 1);
  const auto baseline = Show();
  ASSERT_FALSE(baseline.empty());

  // The overlay names items in several sections, including the privacy mask count, an unknown item
  // and an unknown section.
  ASSERT_TRUE(WriteFile("/userdisk/MediaSAL.ini",
                        "[profile04]\nname=Custom\n"
                        "[videosourcecfg01]\nosdcfgtoken01=osdcfg09\n"
                        "[videoencoder02]\nbitratelimit=8000\nnosuchitem=1\n"
                        "[audioencoder01]\nsamplerateaac=16000\n"
                        "[osdcfg01]\ntext=Lobby\n"
                        "[privacymask01]\ncount=2\n"
                        "[nosuchsection]\nname=x\n"));
  const std::string err = Boot();
  const auto after = Show();

  std::map<std::string, std::string> changed;
  // Collects every key that is new or whose value differs from the baseline.
  for (const auto& [key, value] : after)
    if (baseline.count(key) == 0 || baseline.at(key) != value) changed[key] = value;
  const std::map<std::string, std::string> expected = {
      {"profile04.name", "Custom"},
      {"videosourcecfg01.osdcfgtoken01", "osdcfg09"},
      {"videoencoder02.bitratelimit", "8000"},
      {"audioencoder01.samplerateaac", "16000"},
      {"osdcfg01.text", "Lobby"},
  };
  // The privacy mask count does not appear, since the masks are added after the last media
  // overlay; the unknown names add nothing.
  EXPECT_EQ(changed, expected);
  // Equal key counts mean no key was added or removed.
  EXPECT_EQ(after.size(), baseline.size());
  EXPECT_EQ(Default("privacymask01", "count"), "3");
  // The overlay changes the item's default itself, not only its current value.
  EXPECT_EQ(Default("videoencoder02", "bitratelimit"), "8000");
  EXPECT_NE(err.find("]/userdisk/MediaSAL.ini\n"), std::string::npos);
  // The overlay file is logged and loads without error.
  EXPECT_EQ(err.find("Load MediaSAL.ini Error"), std::string::npos);
}

}  // namespace
