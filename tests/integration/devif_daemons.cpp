// simcam: --with Streamer,AudioEncoder
// Command lines end to end: tokenised, packed by the senders, framed by the
// host message broker and read back from the media daemons' command FIFOs by
// the Streamer and AudioEncoder stand-ins, which record each message decoded
// field by field (and keep the raw frames).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orvex/OrvexInterfaceLib.h"
#include "support/Process.h"

namespace {

constexpr const char* kStreamerMessages = "/tmp/simcam/Streamer.messages";
constexpr const char* kAudioMessages = "/tmp/simcam/AudioEncoder.messages";
constexpr const char* kStreamerFrames = "/tmp/simcam/Streamer.frames";

std::vector<std::string> ReadLines(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

std::vector<uint8_t> ReadBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stand-in reads asynchronously: wait (bounded) until `count` lines are there.
std::vector<std::string> WaitLines(const char* path, size_t count) {
  for (int i = 0; i < 500; ++i) {
    auto lines = ReadLines(path);
    if (lines.size() >= count) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadLines(path);
}

// Sends `line` and returns the lines the stand-in recorded for it. A marker
// message sent afterwards on the same FIFO tells when the stand-in has read
// everything before it, so that "nothing sent" can be checked too.
std::vector<std::string> SendAndRecord(const std::string& line, int target, int* ret = nullptr) {
  const bool audio = target == ORVEXIF_TARGET_AUDIO;
  const char* file = audio ? kAudioMessages : kStreamerMessages;
  const size_t before = ReadLines(file).size();
  const int r = OrvexIF_VadadoVa_SendCommand(line.c_str(), target);
  if (ret != nullptr) *ret = r;
  const char* marker = audio ? "VadadoVa --savepcm 424242" : "VadadoVa -C 5 -F 424242";
  EXPECT_EQ(OrvexIF_VadadoVa_SendCommand(marker, audio ? ORVEXIF_TARGET_AUDIO : ORVEXIF_TARGET_STREAMER), 0);
  const std::string markerLine = audio ? "host=encoder command=SavePCM size=4 values=424242"
                                       : "host=vic command=setVicFps size=4 values=424242";
  std::vector<std::string> lines;
  for (int i = 0; i < 500; ++i) {
    lines = ReadLines(file);
    if (lines.size() > before && lines.back() == markerLine) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (lines.size() <= before || lines.back() != markerLine) return {"(no marker)"};
  return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end() - 1};
}

struct Case {
  int target;
  std::string line;
  std::vector<std::string> expected;
};

void CheckCases(const std::vector<Case>& cases) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  for (const auto& c : cases) {
    int ret = 0;
    EXPECT_EQ(SendAndRecord(c.line, c.target, &ret), c.expected) << c.line;
    EXPECT_EQ(ret, 0) << c.line;
  }
}

constexpr int S = ORVEXIF_TARGET_STREAMER;
constexpr int A = ORVEXIF_TARGET_ASC;
constexpr int U = ORVEXIF_TARGET_AUDIO;

// 65536 marks an integer field whose option was not given, FLT_MAX a float one.
const std::string kUnset = "65536";

std::string Zeros(int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += i == 0 ? "0" : " 0";
  return s + "]";
}

TEST(DaemonMessages, StreamerEncoderClass) {
  CheckCases({
      {S, "VadadoVa -C 1 -s 0 -S 1", {"host=encoder0 command=start size=0"}},
      {S, "VadadoVa -C 1 -s 3 -S 0", {"host=encoder3 command=stop size=0"}},
      {S,
       "VadadoVa -C 1 -s 1 -d 0 -W 1920 1080",
       {"host=encoder1 command=changeVideo size=44 codec=0 width=1920 height=1080 frameRate=65536 qp=65536 "
        "gop=65536 bitrate=65536 rateControl=65536 minQp=65536 maxQp=65536 minFrameRate=65536"}},
      // several groups: changeVideo, then start, then forceIntra, whatever the option order
      {S,
       "VadadoVa -C 1 -s 0 --forceintra 1 -S 1 -q 30",
       {"host=encoder0 command=changeVideo size=44 codec=65536 width=65536 height=65536 frameRate=65536 qp=30 "
        "gop=65536 bitrate=65536 rateControl=65536 minQp=65536 maxQp=65536 minFrameRate=65536",
        "host=encoder0 command=start size=0", "host=encoder0 command=forceIntra size=0"}},
      {S,
       "VadadoVa -C 1 -s 0 -D 1 2 3 4 -P 5 -Q 6 -I 7",
       {"host=encoder0 command=setSDF size=16 values=[1 2 3 4]", "host=encoder0 command=setPDS size=4 values=5",
        "host=encoder0 command=setPIQ size=4 values=6", "host=encoder0 command=setISliceQP size=4 values=7"}},
      // the crop ends the encoder group: the ROI given with it is not sent
      {S,
       "VadadoVa -C 1 -s 0 -V 10 20 128 8192 --roi 1 0 0 0 8 8 30 1",
       {"host=encoder0 command=cropVideo size=16 width=128 height=8192 x=10 y=20"}},
      {S,
       "VadadoVa -C 1 -s 0 --cplxqp 1 -1 2 -3 4 -5 6 -7",
       {"host=encoder0 command=setComplexQP size=12 tableType=1 delta=[-1 2 -3 4 -5 6 -7]"}},
      {S, "VadadoVa -C 1 -s 0 --adj 1 --maxlevel 3", {"host=encoder0 command=vencADJ size=16 values=[1 3 65536 65536]"}},
      // no stream number: nothing is sent
      {S, "VadadoVa -C 1 -d 0", {}},
  });
}

TEST(DaemonMessages, StreamerOtherClasses) {
  CheckCases({
      {S, "VadadoVa -C 0 -b 7", {"host=fec command=calibrate size=4 values=7"}},
      {S, "VadadoVa -C 0 -W 10 20 -H /a/b", {"host=fec command=dewarpSize size=136 width=10 height=20 path=[/a/b]"}},
      {S,
       "VadadoVa -C 0 -s 0 -m 10 -f 2.25 -z 1.5",
       {"host=fec command=setupFC size=76 stream=0 mode=10 pan=FLT_MAX tilt=FLT_MAX zoom=1.5 focal=2.25 cellIndex=0 "
        "stepNumber=1 panUnit=FLT_MAX tiltUnit=FLT_MAX zoomUnit=FLT_MAX curvature=FLT_MAX slope=FLT_MAX spin=FLT_MAX "
        "appType=65536 lensType=65536 dstX=FLT_MAX dstY=FLT_MAX xyRatio=FLT_MAX"}},
      {S, "VadadoVa -C 2 -O 1 \"Front door\"", {"host=source command=setOSD size=68 stream=1 text=[Front door]"}},
      {S,
       "VadadoVa -C 2 --ifpmask 1 10 20 30 40",
       {"host=source command=setIFPPM size=224 enable=1 x=10 y=20 width=30 height=40 pointCount=0 points=" +
        Zeros(50)}},
      {S, "VadadoVa -C 3 -E 1", {"host=eis command=eisEnable size=16 values=[1 0 0 0]"}},
      {S, "VadadoVa -C 4 --alarmOSD Fire", {"host=orvex command=SetAlarmOSD size=176 enable=1 text=[Fire]"}},
      {S,
       "VadadoVa -C 4 --tamperOSD 1 0 0 0 0 67 164 177",
       {"host=orvex command=SetTamperOSD size=32 Enable=1 PosX=0 PosY=0 Width=0 Height=0 Y=67 U=164 V=177"}},
      {S, "VadadoVa -C 4 --getvsrcoption 1", {"host=orvex command=GetVsrcOption size=0"}},
      {S, "VadadoVa -C 5 -F 25", {"host=vic command=setVicFps size=4 values=25"}},
  });
}

TEST(DaemonMessages, AscHostAndAudio) {
  CheckCases({
      {A, "VadadoVa -a 16 -s 100", {"host=asc_host command=asc_set size=36 option=16 index=0 values=[100 0 0 0 0 0 0]"}},
      {A,
       "VadadoVa -w 3 -s 9 0 1024 1024",
       {"host=asc_host command=awb_set size=48 option=3 index=0 values=[9 0 1024 1024 0 0 0 0 0 0]"}},
      {A, "VadadoVa -e 1 -i 2 -g", {"host=asc_host command=ae_get size=212 option=1 index=2 values=" + Zeros(51)}},
      {U, "VadadoVa -S 1", {"host=encoder command=start size=0"}},
      {U,
       "VadadoVa -c -C 0 -x 1 -s 3 -r 16000 -b 32000 -i 1",
       {"host=encoder command=ConfigChange size=40 Enable=65536 SampleRate=16000 CodecType=0 Bitrate=32000 "
        "CompressionMode=65536 ADTS=1 AACStereoMode=3 InputType=1 Volume=65536 AoT=65536"}},
      // the fixed order, whatever the order of the options
      {U,
       "VadadoVa --saveenc 1 --volume 5 --forceintra 1 -S 0 -c",
       {"host=encoder command=stop size=0", "host=encoder command=forceCI size=0",
        "host=encoder command=Volume size=4 values=5", "host=encoder command=SaveEnc size=4 values=1",
        "host=encoder command=ConfigChange size=40 Enable=0 SampleRate=65536 CodecType=65536 Bitrate=65536 "
        "CompressionMode=65536 ADTS=65536 AACStereoMode=65536 InputType=65536 Volume=65536 AoT=65536"}},
  });
}

// Malformed lines send nothing, return -1 and leave the caller running; the
// next line goes through.
TEST(DaemonMessages, MalformedLinesSendNothing) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  const struct {
    int target;
    const char* line;
  } bad[] = {
      {S, "VadadoVa -C 1 -s 0 -W 1920"},
      {S, "VadadoVa -C 1 -s 0 -V 0 0 127 1080"},
      {S, "VadadoVa -C 2 -O 1"},
      {A, "VadadoVa -s 5"},
      {U, "VadadoVa -S"},
  };
  for (const auto& b : bad) {
    int ret = 0;
    EXPECT_TRUE(SendAndRecord(b.line, b.target, &ret).empty()) << b.line;
    EXPECT_EQ(ret, -1) << b.line;
  }
}

// The frame on the FIFO, byte for byte: length, envelope words, names with
// their NULs, then the data.
TEST(DaemonMessages, FrameBytes) {
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  ASSERT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 2 -P 258", S), 0);
  WaitLines(kStreamerMessages, 1);
  const std::vector<uint8_t> expected = {
      36, 0, 0, 0,                                            // bytes that follow: 16 + 9 + 7 + 4
      9,  0, 0, 0,                                            // "encoder2" and its NUL
      7,  0, 0, 0,                                            // "setPDS" and its NUL
      4,  0, 0, 0,                                            // data size
      1,  0, 0, 0,                                            // flag
      'e', 'n', 'c', 'o', 'd', 'e', 'r', '2', 0,              //
      's', 'e', 't', 'P', 'D', 'S', 0,                        //
      2,  1, 0, 0,                                            // 258, little-endian
  };
  EXPECT_EQ(ReadBytes(kStreamerFrames), expected);
}

// A frame whose lengths do not add up is recorded as such and the frames
// after it are read normally.
TEST(DaemonMessages, BadFrameIsRecordedAndSkipped) {
  const int fd = open("/tmp/venc/c0/command.fifo", O_WRONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const uint8_t bad[] = {5, 0, 0, 0, 1, 2, 3, 4, 5};
  ASSERT_EQ(write(fd, bad, sizeof bad), static_cast<ssize_t>(sizeof bad));
  close(fd);
  ASSERT_EQ(OrvexIF_VadadoVa_Initial(nullptr), 0);
  ASSERT_EQ(OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", S), 0);
  EXPECT_EQ(WaitLines(kStreamerMessages, 2),
            (std::vector<std::string>{"bad frame size=5", "host=encoder0 command=start size=0"}));
}

// orvexif: a command line sent by hand goes the same way.
TEST(DaemonMessages, OrvexifSendsByHand) {
  auto r = orvex::test::RunProgram({"orvexif", "send", "streamer", "VadadoVa -C 1 -s 2 -S 1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("result: 0"), std::string::npos) << r.out;
  EXPECT_EQ(WaitLines(kStreamerMessages, 1), std::vector<std::string>{"host=encoder2 command=start size=0"});

  r = orvex::test::RunProgram({"orvexif", "send", "audio", "VadadoVa -S"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("result: -1"), std::string::npos) << r.out;
  // Values that their field cannot hold are refused naming the option; the
  // daemon receives nothing of them.
  const struct {
    const char* line;
    const char* message;
  } refused[] = {
      {"VadadoVa -C 99999999999999999999 -s 0 -S 1", "Err: -C value [99999999999999999999] is out of range"},
      {"VadadoVa -C 0 -s 0 -f nan -z inf", "Err: -f value [nan] is not a finite number"},
      {"VadadoVa -C 2 --ispmotion 0 -2147483649 1 0 0 0 0 0 0", "Err: --ispmotion value [-2147483649] is out of range"},
  };
  for (const auto& c : refused) {
    r = orvex::test::RunProgram({"orvexif", "send", "streamer", c.line});
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: -1"), std::string::npos) << r.out;
  }
  r = orvex::test::RunProgram({"orvexif", "send", "streamer", "VadadoVa -C 1 -s 3 -S 0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(WaitLines(kStreamerMessages, 2),
            (std::vector<std::string>{"host=encoder2 command=start size=0", "host=encoder3 command=stop size=0"}));

  // The sender's trace of its arguments shows only with -v.
  EXPECT_EQ(r.out.find("i=0 [VadadoVa]"), std::string::npos) << r.out;
  r = orvex::test::RunProgram({"orvexif", "-v", "send", "streamer", "VadadoVa -C 1 -s 3 -S 0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("i=0 [VadadoVa]\n"), std::string::npos) << r.out;

  // A line that the sender takes without sending anything is an error.
  const struct {
    const char* target;
    const char* line;
  } nothingSent[] = {{"streamer", "Bogus -x 1"}, {"audio", "help"}, {"streamer", "VadadoVa"}};
  for (const auto& c : nothingSent) {
    r = orvex::test::RunProgram({"orvexif", "send", c.target, c.line});
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.err.find("orvexif: nothing was sent"), std::string::npos) << r.err;
  }

  r = orvex::test::RunProgram({"orvexif", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: orvexif"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"orvexif"},
                                              {"orvexif", "send", "video", "VadadoVa -S 1"},
                                              {"orvexif", "get", "streamer", "x"}})
    EXPECT_EQ(orvex::test::RunProgram(bad).status, 2);
}

}  // namespace
