// simcam: --with ControlCenter,Syslog,AVServer
// The media accessors against the real catalogue booted by the loader: the
// write batch and its failures, the cache against changes by another process,
// the resolution translation, and the OSD configuration's way to the AV
// server stand-in.
#include <gtest/gtest.h>
#include <sys/msg.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/IFAVServer.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "orvex/ShmFuncLib.h"
#include "orvex/VideoEncoderLib.h"
#include "support/BoundInterface.h"
#include "support/Process.h"

using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";
constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kAvMessages = "/tmp/simcam/AVServer.messages";
constexpr const char* kAvControl = "/tmp/simcam/AVServer.ctl";

// Resolution lists of both modulations; index 0..2.
constexpr const char* kVariables =
    "[VideoEncoderResolutionList]\nType=VT_ASSIGN_INTEGER\nContent=0,1,2\n"
    "[VideoEncoderResWidth_1]\nType=VT_ASSIGN_INTEGER\nContent=640,1280,1920\n"
    "[VideoEncoderResHeight_1]\nType=VT_ASSIGN_INTEGER\nContent=480,720,1080\n"
    "[VideoEncoderResWidth_2]\nType=VT_ASSIGN_INTEGER\nContent=704,1408,2112\n"
    "[VideoEncoderResHeight_2]\nType=VT_ASSIGN_INTEGER\nContent=576,1152,1728\n";

// Gives the value that was written but not yet committed. "<missing>" stands in for an absent
// record, so a failed lookup shows up as a readable mismatch and is never dereferenced.
std::string Pending(const char* section, const char* item) {
  const ConfigRecord* r = ShmFunc_getIniElement(section, item);
  return r != nullptr ? r->pendingValue : "<missing>";
}

// Gives the committed value of an item. A null result turns into "<missing>" for the same reason
// as in Pending.
std::string Current(const char* section, const char* item) {
  const char* v = ShmFunc_getConfigValue(section, item, 0, nullptr);
  return v != nullptr ? v : "<missing>";
}

// Runs the configuration tool with the given arguments and requires exit status 0, printing its
// stderr otherwise. Being an ASSERT inside a void helper, a failure ends only this helper.
void Orvexcfg(std::vector<std::string> args) {
  args.insert(args.begin(), "orvexcfg");
  const auto r = RunProgram(args);
  ASSERT_EQ(r.status, 0) << r.err;
}

// Another process changes items as the daemons do, status and fixed items
// included (the tool refuses those: they are never saved): one privileged
// batch handed over to ControlCenter.
void SetElsewhere(const std::vector<std::array<std::string, 3>>& assignments) {
  // The batch runs in a child process, so the test's own cache sees the change only as a change
  // made elsewhere. Exit code 1 means attach or lock failed, 2 means a write or the commit failed,
  // and 0 means the whole batch went through.
  const auto r = RunChild([&assignments]() {
    // The lock is taken before any write and waits up to 10000.
    if (ShmFunc_initConfigShareMemory(nullptr) != 0 || ShmFunc_lockConfigSettingEx(10000) < 0) return 1;
    int rc = 0;
    // Once one assignment fails, rc stays nonzero and the remaining assignments are skipped.
    for (const auto& a : assignments)
      if (rc == 0) rc = ShmFunc_setConfigValue(a[0].c_str(), a[1].c_str(), a[2].c_str(), SHMFUNC_MODE_PRIVILEGED);
    // The commit is attempted even after a failed write. The exit code then reports the write
    // failure either way.
    const int commit = ShmFunc_startProcess();
    ShmFunc_endConfigShareMemory();
    return rc == 0 && commit >= 0 ? 0 : 2;
  });
  ASSERT_EQ(r.status, 0) << r.err;
}

// Each test starts from a freshly booted catalogue bound to this process. The boot gets
// kVariables, so the resolution lists of both modulations exist.
class MediaAccessors : public orvex::test::BootedAndBound {
 protected:
  void SetUp() override {
    BootAndBind(kVariables);
  }

  // Returns a copy of the record. EXPECT rather than ASSERT means a failed read is recorded and
  // the zero-initialised record comes back.
  static VideoEncoderRecord Encoder(int id) {
    VideoEncoderRecord r{};
    EXPECT_NE(VideoEncoderLib_GetConfigById(id, &r), nullptr);
    return r;
  }

};

// Runs in a child that was never bound. Each call must return its error value instead of crashing,
// and the exit code 1, 2 or 3 names the first call that did not. The child must also have logged
// "not bound".
TEST(MediaAccessorsUnbound, ReportTheMissingBindingInsteadOfCrashing) {
  const auto r = RunChild([] {
    if (VideoEncoderLib_GetConfigById(1, nullptr) != nullptr) return 1;
    VideoEncoderRecord rec{};
    rec.id = 1;
    if (VideoEncoderLib_SetConfig(&rec, nullptr, nullptr, 0) != -1) return 2;
    int v = 0;
    if (VideoEncoderLib_ProcessIntegerItem(VIDEOENCODERLIB_ITEM_GET, 1, "gov", &v, nullptr, nullptr) !=
        VIDEOENCODERLIB_CONFIG_ACCESS_FAILED)
      return 3;
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("not bound"), std::string::npos) << r.err;
}

// Every field of encoder 2 comes from section videoencoder02. The element table for id 4 starts
// with the section's own record and ends with the "flag" item. In this catalogue, index 0, id 5,
// an empty token and an unknown token each give null.
TEST_F(MediaAccessors, RecordReadsEveryItemOfTheSection) {
  const VideoEncoderRecord r = Encoder(2);
  EXPECT_EQ(r.id, 2);
  EXPECT_STREQ(r.sectionName, "videoencoder02");
  EXPECT_STREQ(r.token, "videoEnc02");
  EXPECT_STREQ(r.name, "VideoEncoder02");
  EXPECT_EQ(r.encoding, 3);
  EXPECT_EQ(r.frameRateLimit, 30);
  EXPECT_EQ(r.bitrateLimit, 4000);
  EXPECT_STREQ(r.multicastAddress, "239.127.0.100");
  EXPECT_EQ(r.multicastPort, 5556);
  EXPECT_EQ(r.multicastUserData, 1);
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(VideoEncoderLib_GetEnabledCount(), 4);

  const VideoEncoderRecord* byToken = VideoEncoderLib_GetConfigByToken("videoEnc03");
  ASSERT_NE(byToken, nullptr);
  EXPECT_EQ(byToken->id, 3);
  EXPECT_EQ(VideoEncoderLib_GetConfigByToken(""), nullptr);
  EXPECT_EQ(VideoEncoderLib_GetConfigByToken("videoEnc09"), nullptr);
  EXPECT_EQ(VideoEncoderLib_GetConfigById(5, nullptr), nullptr);
  EXPECT_EQ(VideoEncoderLib_GetElementTable(0), nullptr);
  ConfigRecord** elements = VideoEncoderLib_GetElementTable(4);
  ASSERT_NE(elements, nullptr);
  EXPECT_STREQ(elements[0]->name, "videoencoder04");
  EXPECT_STREQ(elements[VIDEOENCODERLIB_ELEMENT_COUNT - 1]->name, "flag");
}

// The first read fills the cache. The second read must show the other process's batch. Setting
// flag to 0 turns encoder 1 off, so it drops out of the enabled lookups and the enabled count
// falls from 4 to 3.
TEST_F(MediaAccessors, CacheShowsAChangeMadeByAnotherProcess) {
  EXPECT_STREQ(Encoder(1).name, "VideoEncoder01");
  SetElsewhere({{"videoencoder01", "name", "Entrance"}, {"videoencoder01", "flag", "0"}});
  const VideoEncoderRecord r = Encoder(1);
  EXPECT_STREQ(r.name, "Entrance");
  EXPECT_EQ(VideoEncoderLib_GetEnabledConfigById(1, nullptr), nullptr);
  EXPECT_EQ(VideoEncoderLib_GetEnabledCount(), 3);
}

// With the lock not held by the caller (last argument 0), SetConfig locks, writes every item, and
// asks ControlCenter to commit. On success the item buffer holds the last item written.
TEST_F(MediaAccessors, SetConfigWritesCommitsAndIsAppliedByControlCenter) {
  VideoEncoderRecord r = Encoder(1);
  snprintf(r.name, sizeof r.name, "%s", "Yard");
  r.quality = 5;
  r.gov = 30;
  char item[32] = "";
  EXPECT_EQ(VideoEncoderLib_SetConfig(&r, item, nullptr, 0), 0);
  EXPECT_STREQ(item, "enablesignature");  // the last item written
  EXPECT_EQ(Current("videoencoder01", "name"), "Yard");
  EXPECT_EQ(Current("videoencoder01", "quality"), "5");
  EXPECT_EQ(Current("videoencoder01", "gov"), "30");
  EXPECT_NE(ReadFile(kRequests).find("result=0"), std::string::npos);
}

// Items are written in record order. Index 7 lies outside the list 0,1,2, so the third write is
// refused. The two earlier writes stay pending and uncommitted, the failing item's name comes back
// in the buffer and is logged, and no commit is requested.
TEST_F(MediaAccessors, RefusedThirdItemLeavesTheFirstTwoWrittenNamesItAndDoesNotCommit) {
  VideoEncoderRecord r = Encoder(1);
  snprintf(r.name, sizeof r.name, "%s", "Gate");  // 1st: "name"
  r.encoding = 2;                                 // 2nd: "encoding"
  r.resolutionIdx = 7;                            // 3rd: "resolutionidx", not in the list
  char item[32] = "";
  testing::internal::CaptureStderr();
  const int ret = VideoEncoderLib_SetConfig(&r, item, nullptr, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LT(ret, 0);
  EXPECT_STREQ(item, "resolutionidx");
  EXPECT_NE(err.find("Error Item=resolutionidx"), std::string::npos) << err;
  EXPECT_EQ(Pending("videoencoder01", "name"), "Gate");
  EXPECT_EQ(Pending("videoencoder01", "encoding"), "2");
  EXPECT_EQ(Current("videoencoder01", "name"), "VideoEncoder01");
  EXPECT_EQ(ReadFile(kRequests), "");  // ControlCenter never asked
  // The lock was released: a new batch can start at once.
  EXPECT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(100), 0);
  // Gives the lock back so that nothing after this test finds it held.
  ShmFuncLib::ShmFunc_resetConfigLock();
}

// The control file makes ControlCenter answer the commit with -7. SetConfig passes -7 through and
// puts "Dependency" in the item buffer. The committed name stays unchanged.
TEST_F(MediaAccessors, FailedCommitAfterGoodWritesReportsDependency) {
  ASSERT_TRUE(WriteFile(kControl, "result -7\n"));
  VideoEncoderRecord r = Encoder(2);
  snprintf(r.name, sizeof r.name, "%s", "Hall");
  char item[32] = "";
  EXPECT_EQ(VideoEncoderLib_SetConfig(&r, item, nullptr, 0), -7);
  EXPECT_STREQ(item, "Dependency");
  EXPECT_EQ(Current("videoencoder02", "name"), "VideoEncoder02");
}

TEST_F(MediaAccessors, SetConfigWithTheCallersLockNeitherTakesItNorCommits) {
  // The getters take the lock themselves: read before taking it.
  VideoEncoderRecord r = Encoder(3);
  // From here on, this process holds the lock as a caller batching several writes would.
  ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
  snprintf(r.name, sizeof r.name, "%s", "Held");
  // Last argument 1 means the lock is already held. SetConfig only writes, so the name is pending,
  // no request reaches ControlCenter, and the caller's own startProcess commits it.
  EXPECT_EQ(VideoEncoderLib_SetConfig(&r, nullptr, nullptr, 1), 0);
  EXPECT_EQ(Pending("videoencoder03", "name"), "Held");
  EXPECT_EQ(ReadFile(kRequests), "");
  EXPECT_EQ(ShmFuncLib::ShmFunc_startProcess(), 0);
  EXPECT_EQ(Current("videoencoder03", "name"), "Held");
}

// Maps each kind of refusal to its own return code. An unknown item gives -10, while a value
// outside the item's list gives a write failure.
TEST_F(MediaAccessors, IntegerItemSetMapsNotFoundAndOtherRefusals) {
  struct Case {
    const char* item;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"gov", 20, VIDEOENCODERLIB_SUCCESS},
      {"nosuchitem", 1, VIDEOENCODERLIB_CONFIG_ACCESS_FAILED},  // -10
      {"quality", 99, VIDEOENCODERLIB_WRITE_FAILED},            // not in the quality list
  };
  for (const Case& c : cases) {
    // Each set runs under the lock, and the lock is reset after each case whatever the outcome, so
    // a failing case cannot block the next one.
    ASSERT_EQ(ShmFuncLib::ShmFunc_lockConfigSettingEx(3000), 0);
    int v = c.value;
    testing::internal::CaptureStderr();
    EXPECT_EQ(VideoEncoderLib_ProcessIntegerItem(VIDEOENCODERLIB_ITEM_SET, 1, c.item, &v, nullptr, nullptr),
              c.expected)
        << c.item;
    // The refusal messages are captured only to keep test output quiet. The return code is what is
    // checked.
    testing::internal::GetCapturedStderr();
    ShmFuncLib::ShmFunc_resetConfigLock();
  }
  int value = 0, lo = 0, hi = 0;
  // Framerate in get mode returns the current value of encoder 1 together with a range where lo is
  // below hi.
  EXPECT_EQ(VideoEncoderLib_Framerate(VIDEOENCODERLIB_ITEM_GET, 1, &value, &lo, &hi), VIDEOENCODERLIB_SUCCESS);
  EXPECT_EQ(value, 30);
  EXPECT_LT(lo, hi);
  // An operation value of 3 is rejected as invalid. So is index 5 for GOV, which also logs the
  // index.
  EXPECT_EQ(VideoEncoderLib_ProcessIntegerItem(3, 1, "gov", &value, nullptr, nullptr), VIDEOENCODERLIB_INVALID);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VideoEncoderLib_GOV(5, &lo, &hi), VIDEOENCODERLIB_INVALID);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(" Invalid index=5\n\n"), std::string::npos);
}

// Id 0 asks for the general list, and an encoder id asks for that stream's list. Both return the
// count 4 and a list allocated by the library that the caller frees. A null count pointer is
// rejected as invalid.
TEST_F(MediaAccessors, SupportedEncodingsOfTheGeneralListAndOfAStream) {
  int count = 0;
  int* list = nullptr;
  EXPECT_EQ(VideoEncoderLib_GetSupportedEncodingList(0, &count, &list), 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], 3);  // H.265 first
  free(list);
  EXPECT_EQ(VideoEncoderLib_GetSupportedEncodingList(4, &count, &list), 4);
  free(list);
  EXPECT_EQ(VideoEncoderLib_GetSupportedEncodingList(1, nullptr, &list), VIDEOENCODERLIB_INVALID);
}

// The width and height come from the entry at resolutionIdx in the lists of the source's
// modulation. With index 1, modulation 1 gives Width_1[1]=1280 and Height_1[1]=720, and modulation
// 2 gives 1408x1152. The detected modulation decides only when the setting is 0. The first two
// cases show that a fixed setting wins over a detected value that differs.
TEST_F(MediaAccessors, ResolutionFollowsTheModulationOfTheProfilesSource) {
  struct Case {
    const char* modulation;
    const char* actual;
    int width;
    int height;
  };
  const Case cases[] = {
      {"1", "2", 1280, 720},   // NTSC
      {"2", "1", 1408, 1152},  // PAL
      {"0", "2", 1408, 1152},  // automatic: the detected PAL
      {"0", "1", 1280, 720},   // automatic: the detected NTSC
  };
  for (const Case& c : cases) {
    // Changed from another process on each pass, so every pass also checks that the cache picks up
    // the change.
    SetElsewhere({{"videosource01", "modulation", c.modulation}, {"videosource01", "actualmodulation", c.actual}});
    const VideoEncoderRecord r = Encoder(1);
    EXPECT_EQ(r.resolutionIdx, 1);
    EXPECT_EQ(r.width, c.width) << c.modulation << "/" << c.actual;
    EXPECT_EQ(r.height, c.height) << c.modulation << "/" << c.actual;
  }
}

// The tool links encoder videoEnc03 and source config videoSrcCfg01 to profile02, and audio
// encoder audioEnc01 to profile03. A failed lookup sets the id to -1, and a null token is rejected
// as invalid.
TEST_F(MediaAccessors, ProfileLookupsByEncoderToken) {
  Orvexcfg({"set", "profile02.videoencoder=videoEnc03", "profile02.videosourceconfig=videoSrcCfg01",
            "profile03.audioencoder=audioEnc01"});
  int id = 0;
  EXPECT_EQ(ProfileLib_GetProfileIdbyVideoEncoderToken("videoEnc03", &id), PROFILELIB_SUCCESS);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(ProfileLib_GetProfileIdbyAudioEncoderToken("audioEnc01", &id), PROFILELIB_SUCCESS);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(ProfileLib_GetProfileIdbyVideoEncoderToken("videoEnc04", &id), PROFILELIB_CONFIG_ACCESS_FAILED);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(ProfileLib_GetProfileIdbyVideoEncoderToken(nullptr, &id), PROFILELIB_INVALID);

  VideoSourceCfgRecord cfg;
  testing::internal::CaptureStderr();
  // Finds the video source config by going from the encoder's id to the profile that names its
  // token. The profile found is logged to stderr.
  const VideoSourceCfgRecord* found = ProfileLib_GetVideoSourceCfgbyVideoEncoderID(3, &cfg, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(cfg.token, "videoSrcCfg01");
  EXPECT_NE(err.find("ProfileConfig 2 VideoSourceConfig=videoSrcCfg01"), std::string::npos) << err;
  // No match gives null and leaves an empty token in the caller's record.
  EXPECT_EQ(ProfileLib_GetVideoSourceCfgbyVideoEncoderID(1, &cfg, 0), nullptr);
  EXPECT_STREQ(cfg.token, "");
}

TEST_F(MediaAccessors, OsdApplyReachesTheAvServerWithTheRecordAtItsOffsets) {
  OsdConfigRecord osd;
  ASSERT_EQ(ImageSettingLib_GetConfigByIndex(1, &osd), IMAGESETTINGLIB_SUCCESS);
  osd.position = 4;
  osd.posx = 12;
  osd.posy = 34;
  osd.showtext = 1;
  snprintf(osd.text, sizeof osd.text, "%s", "Lobby");
  EXPECT_EQ(ImageSettingLib_ApplyConfigEx(&osd), IMAGESETTINGLIB_SUCCESS);
  EXPECT_EQ(ReadFile(kAvMessages),
            "command=4 argument=0 osdindex=1 index=1 section=[osdcfg01] token=[OSDConfig01] name=[OSDConfig01]"
            " source=[videoSrcCfg01] type=0 display=0 position=4 x=12 y=34 dateformat=0 timeformat=0 showdate=0"
            " showtime=0 showtext=1 text=[Lobby]\n");
  EXPECT_EQ(ImageSettingLib_ApplyConfigEx(nullptr), IMAGESETTINGLIB_INVALID);
}

// Preview must reach the AV server while leaving both the committed and the pending values alone,
// and must not request a commit.
TEST_F(MediaAccessors, PreviewChangesNothingInTheDatabase) {
  OsdConfigRecord osd;
  ASSERT_EQ(ImageSettingLib_GetConfigByIndex(1, &osd), IMAGESETTINGLIB_SUCCESS);
  snprintf(osd.text, sizeof osd.text, "%s", "Preview");
  osd.display = 2;
  EXPECT_EQ(ImageSettingLib_PreviewEx(&osd), IMAGESETTINGLIB_SUCCESS);
  EXPECT_NE(ReadFile(kAvMessages).find("text=[Preview]"), std::string::npos);
  EXPECT_EQ(Current("osdcfg01", "text"), "");
  EXPECT_EQ(Pending("osdcfg01", "text"), "");
  EXPECT_EQ(Current("osdcfg01", "display"), "0");
  EXPECT_EQ(ReadFile(kRequests), "");
}

// SetConfigEx with 0 takes the lock itself, writes, commits, and logs the commit result. The
// second call keeps the earlier edits but adds a posx that is refused, so it returns a write
// failure and the committed posx stays at 0.
TEST_F(MediaAccessors, OsdSetConfigExCommitsAndReportsARefusal) {
  OsdConfigRecord osd;
  ASSERT_EQ(ImageSettingLib_GetConfigByIndex(1, &osd), IMAGESETTINGLIB_SUCCESS);
  osd.showdate = 1;
  snprintf(osd.text, sizeof osd.text, "%s", "Dock");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageSettingLib_SetConfigEx(&osd, nullptr, 0), IMAGESETTINGLIB_SUCCESS);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Result=0"), std::string::npos);
  EXPECT_EQ(Current("osdcfg01", "text"), "Dock");
  EXPECT_EQ(Current("osdcfg01", "showdate"), "1");

  osd.posx = 101;  // beyond 0..100
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageSettingLib_SetConfigEx(&osd, nullptr, 0), IMAGESETTINGLIB_WRITE_FAILED);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Current("osdcfg01", "posx"), "0");
}

TEST_F(MediaAccessors, AvServerWithoutAnswerGivesAnErrorInsteadOfHanging) {
  ASSERT_TRUE(WriteFile(kAvControl, "silent\n"));
  OsdConfigRecord osd;
  ASSERT_EQ(ImageSettingLib_GetConfigByIndex(1, &osd), IMAGESETTINGLIB_SUCCESS);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImageSettingLib_ApplyConfigEx(&osd), IMAGESETTINGLIB_WRITE_FAILED);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no reply on queue"), std::string::npos) << err;
  EXPECT_NE(err.find("AVSRV_IF_ConfigChanged() failed"), std::string::npos) << err;
}

// An answer that came after its post had given up must not answer the next
// post: that one waits for the AV server's own answer to it.
TEST_F(MediaAccessors, LateReplyOfAnEarlierPostIsNotTheAnswer) {
  // The reply queue is looked up by name through the resource manager, so the test can plant a
  // stale reply on it before posting.
  ASSERT_EQ(AVSRV_IF_initResource(), 0);
  ResourceRecord q{};
  q.kind = RESOURCE_MSG;
  strcpy(q.name, AVSRV_IF_QUEUE_NAME);
  ASSERT_GT(ResourceManagerLib_Get(nullptr, &q), 0);
  const int queue = static_cast<int>(q.identifier);
  AVServerMessage late{};
  late.type = AVSRV_IF_REPLY;
  late.body.command = 77;  // not what the AV server stand-in answers
  // The size passed to msgsnd counts only the body after the message type field.
  ASSERT_EQ(msgsnd(queue, &late, AVSRV_IF_BODY_SIZE, 0), 0);

  AVServerMessage post{};
  post.body.command = AVSRV_IF_CMD_CONFIG_CHANGED;
  testing::internal::CaptureStderr();
  // postMsg overwrites post with the reply it accepts, so a command other than 77 shows that the
  // planted reply was skipped.
  EXPECT_EQ(AVSRV_IF_postMsg(&post), AVSRV_IF_BODY_SIZE);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(post.body.command, 77);
  EXPECT_NE(err.find("1 late reply dropped"), std::string::npos) << err;
  // The stand-in has recorded the post, and no answer is left behind.
  EXPECT_NE(ReadFile(kAvMessages).find("command=4"), std::string::npos);
  // msg_qnum 0 shows that both the planted reply and the real answer were taken off the queue.
  msqid_ds ds{};
  ASSERT_EQ(msgctl(queue, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.msg_qnum, 0u);
}

// rfind with position 0 checks that the printout starts with the section header and the first
// item.
TEST_F(MediaAccessors, ToolPrintsAndWritesThroughTheAccessor) {
  const auto print = RunProgram({"orvexcfg", "media", "audiosource", "1"});
  ASSERT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.out.rfind("[audiosource01] id=1\ntoken=audiosource01\n", 0), 0u) << print.out;
  EXPECT_NE(print.out.find("inputlevel=5\n"), std::string::npos);

  // The item=value pairs are written through the same accessor and then committed.
  Orvexcfg({"media", "audiosource", "1", "inputlevel=7", "mute=1"});
  EXPECT_EQ(Current("audiosource01", "inputlevel"), "7");
  EXPECT_EQ(Current("audiosource01", "mute"), "1");

  // The tool masks the password's value instead of printing it.
  const auto secret = RunProgram({"orvexcfg", "media", "seqsnapshot", "1"});
  EXPECT_NE(secret.out.find("ftppassword=***\n"), std::string::npos);

  struct Bad {
    std::vector<std::string> args;
    int status;
  };
  // Exit status 2 marks a request the tool turns down itself: an unknown kind, an unknown id, an
  // item the accessor does not write, or a value that is not a number. Status 1 marks a value that
  // the write then refuses, here 99.
  const Bad bad[] = {
      {{"orvexcfg", "media", "nosuch", "1"}, 2},
      {{"orvexcfg", "media", "audiosource", "2"}, 2},
      {{"orvexcfg", "media", "audiosource", "1", "token=x"}, 2},   // not written by the accessor
      {{"orvexcfg", "media", "audiosource", "1", "mute=yes"}, 2},  // not a number
      {{"orvexcfg", "media", "audiosource", "1", "inputlevel=99"}, 1},
  };
  for (const Bad& b : bad) EXPECT_EQ(RunProgram(b.args).status, b.status) << b.args[2] << " " << b.args.back();
  // None of the refused runs changed the value that was written earlier.
  EXPECT_EQ(Current("audiosource01", "inputlevel"), "7");
}

}  // namespace
