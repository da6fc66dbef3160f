// Default section, token and display names of the media modules: the names at
// the id limits, each module's own status codes and the messages of refused
// calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "orvex/AnalyticsLib.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/CamTamperLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/ImageTuningLib.h"
#include "orvex/MetadataLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/SeqSnapshotEventLib.h"
#include "orvex/VideoEncoderLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/VideoSourceLib.h"

namespace {

using NameFn = int (*)(int, char*, int);

struct NameCase {
  const char* label;
  NameFn fn;
  int id;
  // Expected return value, which differs per module. ProfileLib answers 4096 and refuses with
  // 4097, VideoEncoderLib uses 12288/12289, ImageSettingLib 53248/53249, and the others 0 with 1
  // or -1.
  int code;
  const char* name;  // expected buffer contents; null when refused
};

// FN expands to the function's name as a string followed by the function itself, so one argument
// fills both label and fn and the label cannot drift from the function under test; for example
// FN(X) becomes "X", X.
#define FN(f) #f, f

// Every naming operation at its first and last id, and one past each end.
const NameCase kNames[] = {
    {FN(SeqSnapshotLib_GetDefaultSectionNameById), 1, 0, "seqsnpevnt01"},
    {FN(SeqSnapshotLib_GetDefaultSectionNameById), 2, -1, nullptr},
    {FN(SeqSnapshotLib_GetDefaultNameById), 1, 0, "Channel 1"},
    {FN(SeqSnapshotLib_GetDefaultNameById), 0, -1, nullptr},
    {FN(VideoSourceLib_GetDefaultSectionNameById), 1, 0, "videosource01"},
    {FN(VideoSourceLib_GetDefaultTokenNameById), 1, 0, "capture01"},
    {FN(VideoSourceLib_GetDefaultTokenNameById), 2, 1, nullptr},
    {FN(VideoSourceCfgLib_GetDefaultSectionNameById), 1, 0, "videosourcecfg01"},
    {FN(VideoSourceCfgLib_GetDefaultTokenNameById), 1, 0, "videoSrcCfg01"},
    {FN(VideoSourceCfgLib_GetDefaultNameById), 1, 0, "VideoSourceConfig01"},
    {FN(VideoSourceCfgLib_GetDefaultNameById), 0, 1, nullptr},
    {FN(CameraTamperLib_GetDefaultSectionNameById), 1, 0, "ivatamper01"},
    {FN(CameraTamperLib_GetDefaultSectionNameById), 2, 1, nullptr},
    {FN(ProfileLib_GetDefaultSectionNameById), 1, 4096, "profile01"},
    {FN(ProfileLib_GetDefaultSectionNameById), 8, 4096, "profile08"},
    {FN(ProfileLib_GetDefaultSectionNameById), 9, 4097, nullptr},
    {FN(ProfileLib_GetDefaultSectionNameById), 0, 4097, nullptr},
    {FN(ProfileLib_GetDefaultTokenNameById), 1, 4096, "def-profile01"},
    {FN(ProfileLib_GetDefaultTokenNameById), 3, 4096, "def-profile03"},
    {FN(ProfileLib_GetDefaultTokenNameById), 4, 4096, "OrvexProfile04"},
    {FN(ProfileLib_GetDefaultTokenNameById), 8, 4096, "OrvexProfile08"},
    {FN(ProfileLib_GetDefaultTokenNameById), 9, 4097, nullptr},
    {FN(ProfileLib_GetDefaultNameById), 8, 4096, "def-profile08"},
    {FN(VideoEncoderLib_GetDefaultSectionNameById), 1, 12288, "videoencoder01"},
    {FN(VideoEncoderLib_GetDefaultSectionNameById), 4, 12288, "videoencoder04"},
    {FN(VideoEncoderLib_GetDefaultSectionNameById), 5, 12289, nullptr},
    {FN(VideoEncoderLib_GetDefaultTokenNameById), 4, 12288, "videoEnc04"},
    {FN(VideoEncoderLib_GetDefaultNameById), 1, 12288, "VideoEncoder01"},
    {FN(VideoEncoderLib_GetDefaultNameById), 0, 12289, nullptr},
    {FN(AudioSourceLib_GetDefaultSectionNameById), 1, 0, "audiosource01"},
    {FN(AudioSourceLib_GetDefaultTokenNameById), 1, 0, "audiosource01"},
    {FN(AudioSourceLib_GetDefaultTokenNameById), 2, 1, nullptr},
    {FN(AudioSourceCfgLib_GetDefaultSectionNameById), 1, 0, "audiosourcecfg01"},
    {FN(AudioSourceCfgLib_GetDefaultTokenNameById), 1, 0, "audioSrcCfg01"},
    {FN(AudioSourceCfgLib_GetDefaultNameById), 1, 0, "AudioSrcCfg01"},
    {FN(AudioEncoderLib_GetDefaultSectionNameById), 1, 0, "audioencoder01"},
    {FN(AudioEncoderLib_GetDefaultTokenNameById), 1, 0, "audioEnc01"},
    {FN(AudioEncoderLib_GetDefaultNameById), 1, 0, "AudioEncoder01"},
    {FN(AudioEncoderLib_GetDefaultNameById), 2, 1, nullptr},
    {FN(MetadataLib_GetDefaultSectionNameById), 1, 0, "metadata01"},
    {FN(MetadataLib_GetDefaultTokenNameById), 1, 0, "metadatacfg01"},
    {FN(MetadataLib_GetDefaultNameById), 1, 0, "MetadataCfg01"},
    {FN(MetadataLib_GetDefaultNameById), 2, -1, nullptr},
    {FN(AnalyticsLib_GetDefaultSectionNameById), 1, 0, "analytics01"},
    {FN(AnalyticsLib_GetDefaultTokenNameById), 1, 0, "Analytics01"},
    {FN(AnalyticsLib_GetDefaultNameById), 1, 0, "Analytics01"},
    {FN(AnalyticsLib_GetDefaultNameById), 2, 1, nullptr},
    {FN(PreAlarmLib_GetDefaultSectionNameById), 1, 0, "prealarm"},
    {FN(PreAlarmLib_GetDefaultSectionNameById), 2, -1, nullptr},
    {FN(MotionDetectionLib_GetDefaultSectionNameById), 1, 0, "motiondetect01"},
    {FN(MotionDetectionLib_GetDefaultSectionNameById), 2, 1, nullptr},
    {FN(ImageSettingLib_GetConfigDefaultSectionNameById), 1, 53248, "osdcfg01"},
    {FN(ImageSettingLib_GetConfigDefaultSectionNameById), 2, 53249, nullptr},
    {FN(ImageSettingLib_GetDefaultTokenNameById), 1, 53248, "OSDConfig01"},
    {FN(ImageSettingLib_GetDefaultTokenNameById), 0, 53249, nullptr},
    {FN(PrivacyMaskLib_GetDefaultSectionNameById), 1, 0, "privacymask01"},
    {FN(PrivacyMaskLib_GetDefaultSectionNameById), 2, 1, nullptr},
};

// Runs every row of kNames against a fresh 32-byte buffer and checks the return code, the buffer
// contents and what the call wrote to stderr.
TEST(MediaDefaultNames, NamesAndCodesAtTheIdLimits) {
  for (const NameCase& c : kNames) {
    // The trace names the function and id, so a failing row in the shared loop can be told apart
    // from the others.
    SCOPED_TRACE(std::string(c.label) + " id " + std::to_string(c.id));
    char buffer[32];
    // Filling with 'x' and terminating the last byte keeps an untouched buffer a valid
    // 31-character string, so a refused call can be detected by buffer[0] still being 'x'.
    memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    testing::internal::CaptureStderr();
    // The 32-byte size comfortably holds the longest expected name, "VideoSourceConfig01" at 19
    // characters plus the terminator.
    EXPECT_EQ(c.fn(c.id, buffer, sizeof buffer), c.code);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.name) {
      EXPECT_STREQ(buffer, c.name);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(buffer[0], 'x') << "a refused call leaves the buffer alone";
      // A refusal must log an error line whose text ends with "=<id>" and a newline. For the
      // ProfileLib row with id 9 that means "=9\n".
      EXPECT_NE(log.find("|Error]"), std::string::npos) << log;
      EXPECT_NE(log.find("=" + std::to_string(c.id) + "\n"), std::string::npos) << log;
    }
  }
}

// A null buffer or a size below 1 is refused with the module's invalid code
// even for a good id; a short buffer gets the terminated start of the name.
TEST(MediaDefaultNames, BufferChecksAndTruncation) {
  // One module's refusal code and the full name it gives for id 1, used to check both rejection
  // and truncation.
  struct Module {
    const char* label;
    NameFn fn;
    int invalid;
    const char* full;
  };
  const Module modules[] = {
      {FN(VideoEncoderLib_GetDefaultNameById), 12289, "VideoEncoder01"},
      {FN(ProfileLib_GetDefaultTokenNameById), 4097, "def-profile01"},
      {FN(ImageSettingLib_GetDefaultTokenNameById), 53249, "OSDConfig01"},
      {FN(MetadataLib_GetDefaultNameById), -1, "MetadataCfg01"},
      {FN(VideoSourceCfgLib_GetDefaultNameById), 1, "VideoSourceConfig01"},
  };
  for (const Module& m : modules) {
    SCOPED_TRACE(m.label);
    // The 8-byte buffer starts as "keep" so any write during a refused call shows up in the STREQ
    // below.
    char buffer[8] = "keep";
    // Sizes 0 and -1 are both below 1 and must be refused with the module's invalid code, even
    // though id 1 is valid.
    for (int size : {0, -1}) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(m.fn(1, buffer, size), m.invalid);
      EXPECT_NE(testing::internal::GetCapturedStderr().find("|Error] Invalid parameter\n"),
                std::string::npos);
      EXPECT_STREQ(buffer, "keep");
    }
    testing::internal::CaptureStderr();
    // A null buffer is refused even with an ample size of 32.
    EXPECT_EQ(m.fn(1, nullptr, 32), m.invalid);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("|Error] Invalid parameter\n"), std::string::npos);

    // Size 1 leaves room only for the terminator, so the call succeeds but the buffer becomes the
    // empty string.
    EXPECT_NE(m.fn(1, buffer, 1), m.invalid);
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(m.fn(1, buffer, sizeof buffer), m.invalid);
    // With size 8 only the first 7 characters fit, e.g. "VideoEncoder01" becomes "VideoEn" and
    // "def-profile01" becomes "def-pro".
    EXPECT_EQ(std::string(buffer), std::string(m.full).substr(0, sizeof buffer - 1));
  }
}

// Each module reports a refused id in its own words, naming the public
// operation, and answers with its own invalid code.
TEST(MediaDefaultNames, InvalidIdMessagesAndCodes) {
  // CamTamperLib and MotionDetectLib put "PID[<pid>]" in their messages, so the expected tails are
  // built from this process id.
  const std::string pid = std::to_string(getpid());
  struct Case {
    // The calls are captureless lambdas, which convert to plain function pointers. An empty head
    // marks a valid id that must return the success code and log nothing.
    int (*call)();
    int code;
    std::string head;  // module and operation fields
    std::string tail;  // text after "|Error]"
  };
  // Valid ids are mixed in, VideoEncoderLib_CheckId(4) giving 12288 and PrealarmLib_CheckId(1)
  // giving 0, to check that each module's upper limit is inclusive.
  const Case cases[] = {
      {[] { return VideoEncoderLib_CheckId(5); }, 12289, "[VideoEncoderLib|VideoEncoderLib_CheckId|",
       " Invalid index=5\n\n"},
      {[] { return VideoEncoderLib_CheckId(4); }, 12288, "", ""},
      {[] { return ProfileLib_CheckId(9); }, 4097, "[ProfilesLib|ProfileLib_CheckId|", " Invalid index=9\n"},
      {[] { return ImageSettingLib_CheckId(0); }, 53249, "[ImageSettingLib|ImageSettingLib_CheckId|",
       " Invalid config index=0\n"},
      {[] { return SeqSnapshotLib_CheckId(2); }, -1, "[SeqSnapshotEventLib|SeqSnapshotLib_CheckId|",
       " Invalid channel=2\n"},
      {[] { return CameraTamperLib_CheckId(3); }, 1, "[CamTamperLib|CameraTamperLib_CheckId|",
       " PID[" + pid + "] Invalid channel=3\n"},
      {[] { return MotionDetectionLib_CheckId(2); }, 1, "[MotionDetectLib|MotionDetectionLib_CheckId|",
       " PID[" + pid + "] Invalid config index=2\n"},
      {[] { return PrealarmLib_CheckId(-1); }, -1, "[PreAlarmLib|PrealarmLib_CheckId|",
       " Invalid index=-1\n"},
      {[] { return PrealarmLib_CheckId(1); }, 0, "", ""},
      {[] { return MetadataLib_CheckId(0); }, -1, "[MetadataLib|MetadataLib_CheckId|", " Invalid index=0\n"},
      {[] { return VideoSourceLib_GetDefaultTokenNameById(2, nullptr, 0); }, 1,
       "[VideoSourceLib|VideoSourceLib_GetDefaultTokenNameById|", " Invalid index=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + c.tail);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(), c.code);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.head.empty()) {
      EXPECT_EQ(log, "");
      continue;
    }
    // rfind with position 0 is a starts-with test: the log must open with "[Module|Operation|".
    // Whatever fields lie between that head and "|Error]" are not checked.
    EXPECT_EQ(log.rfind(c.head, 0), 0u) << log;
    const std::string tail = "|Error]" + c.tail;
    // Guards the substr below, which would throw if the log were shorter than the tail; ASSERT
    // ends this test at once.
    ASSERT_GE(log.size(), tail.size()) << log;
    // Ends-with test, so the error text, including the VideoEncoderLib row's doubled newline, must
    // match exactly.
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
  }
}

// ImageTuningLib names a section by channel and section type. Only channel 1 with type 0 or 1 is
// expected to succeed; a bad type returns 4 and a bad channel returns 1.
TEST(MediaDefaultNames, ImageTuningSectionsByChannelAndType) {
  struct Case {
    int channel;
    int type;
    int code;
    const char* name;
    const char* tail;
  };
  const Case cases[] = {
      {1, 0, 0, "scenewand", nullptr},
      {1, 1, 0, "imagetuning", nullptr},
      {1, 2, 4, nullptr, "|Error]SectionType Error (SectionType:2 Channel=1)\n"},
      {1, -1, 4, nullptr, "|Error]SectionType Error (SectionType:-1 Channel=1)\n"},
      {2, 0, 1, nullptr, "|Error] Invalid channel=2\n"},
      {0, 1, 1, nullptr, "|Error] Invalid channel=0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + "/" + std::to_string(c.type));
    // A refused call must leave "untouched" in place, which the else branch checks.
    char buffer[32] = "untouched";
    testing::internal::CaptureStderr();
    EXPECT_EQ(ImageTuningLib_GetDefaultSectionNameById(c.channel, c.type, buffer, sizeof buffer), c.code);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.name) {
      EXPECT_STREQ(buffer, c.name);
      EXPECT_EQ(log, "");
    } else {
      EXPECT_STREQ(buffer, "untouched");
      // Every refusal here must come from the same module and operation head, whether the channel
      // or the type was wrong.
      EXPECT_EQ(log.rfind("[ImageTuningLib|ImageTuningLib_GetDefaultSectionNameById|", 0), 0u) << log;
      EXPECT_NE(log.find(c.tail), std::string::npos) << log;
    }
  }
  testing::internal::CaptureStderr();
  // A null buffer returns 1, the same code as an invalid channel.
  EXPECT_EQ(ImageTuningLib_GetDefaultSectionNameById(1, 0, nullptr, 32), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("|Error] Invalid parameter\n"), std::string::npos);
  char shortBuffer[6];
  // Six bytes hold "image" plus the terminator out of "imagetuning", and truncation still returns
  // 0 rather than an error.
  EXPECT_EQ(ImageTuningLib_GetDefaultSectionNameById(1, 1, shortBuffer, sizeof shortBuffer), 0);
  EXPECT_STREQ(shortBuffer, "image");
}

// Window tokens exist only for config 1 and windows 1 to 3, and each token is the window number as
// text.
TEST(MediaDefaultNames, MotionWindowTokens) {
  struct Case {
    int config;
    int window;
    int code;
    const char* token;
  };
  // The rows cover windows 0 and 4 just outside the range, and configs 0 and 2 with otherwise
  // valid windows.
  const Case cases[] = {
      {1, 1, 0, "1"},     {1, 3, 0, "3"},     {1, 0, 1, nullptr},
      {1, 4, 1, nullptr}, {2, 1, 1, nullptr}, {0, 2, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.config) + "/" + std::to_string(c.window));
    char buffer[8] = "none";
    testing::internal::CaptureStderr();
    EXPECT_EQ(MotionDetectionLib_GetDefaultWinTokenName(c.config, c.window, buffer, sizeof buffer), c.code);
    const std::string log = testing::internal::GetCapturedStderr();
    // Refused rows must leave the buffer at "none".
    EXPECT_STREQ(buffer, c.token ? c.token : "none");
    // Stderr must stay empty exactly when a token is expected, and must not be empty when the call
    // is refused.
    EXPECT_EQ(log.empty(), c.token != nullptr) << log;
  }
  testing::internal::CaptureStderr();
  // A null buffer is refused with 1 even for the valid config 1, window 1.
  EXPECT_EQ(MotionDetectionLib_GetDefaultWinTokenName(1, 1, nullptr, 8), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("|Error] Invalid parameter\n"), std::string::npos);
}

}  // namespace
