// The three senders: command lines to the exact messages they produce,
// captured through the message sink instead of a FIFO.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"
#include "devif/StreamerRecords.h"
#include "orvex/StreamerLib.h"

namespace {

using orvex::devif::kUnsetInt;

// One captured message: target FIFO, host, command and a copy of the payload. The defaulted
// equality compares all four fields, so any difference in target, order or a single byte fails the
// comparison.
struct Msg {
  std::string fifo, host, command;
  std::vector<uint8_t> data;
  bool operator==(const Msg&) const = default;
};

// Lets gtest print a mismatching message as fifo host/command followed by each payload byte in
// decimal.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
  os << m.fifo << " " << m.host << "/" << m.command << " [";
  for (uint8_t b : m.data) os << static_cast<int>(b) << ",";
  return os << "]";
}

// Messages in the order the sender emits them. This is global because the sink is a plain function
// registered with a null context. Call clears it before every run.
std::vector<Msg> g_sent;

// Sink given to SetMessageSink. It copies size bytes from data into a new vector, so the captured
// payload does not depend on the sender's buffer after the call.
void Capture(void*, const char* fifo, const char* host, const char* command, const void* data, uint32_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  g_sent.push_back({fifo, host, command, std::vector<uint8_t>(b, b + size)});
}

using Sender = int (*)(int, char**);

// Everything one sender run produced: its return value, the captured messages in send order, and
// the text written to standard output and standard error.
struct Result {
  int ret;
  std::vector<Msg> sent;
  std::string out;
  std::string err;
};

// Order matters here. g_sent is cleared and the sink installed before the sender runs. Both
// captures are read back, which ends them, before the sink is reset to null. Only then is g_sent
// copied into the result.
Result Call(Sender sender, int argc, char** argv) {
  g_sent.clear();
  orvex::devif::SetMessageSink(Capture, nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int ret = sender(argc, argv);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  orvex::devif::SetMessageSink(nullptr, nullptr);
  return {ret, g_sent, out, err};
}

// Feeds the sender from the same tokenizer as a real command line, passing its count and array as
// argc and argv. The tokens live in the tokenizer, so its 50-token and 63-character limits apply,
// and the next argv_tokenize replaces them.
Result Send(Sender sender, const std::string& line) {
  argv_tokenize(line.c_str());
  return Call(sender, orvex::devif::TokenCount(), orvex::devif::Tokens());
}

// Builds argv without the tokenizer, for lines longer than 50 tokens. args is taken by value, so
// data() gives writable pointers that stay valid until Call returns. A null entry closes the array
// as in a real argv.
Result SendArgs(Sender sender, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return Call(sender, static_cast<int>(args.size()), argv.data());
}

// Little-endian bytes of 32-bit words.
std::vector<uint8_t> W(std::initializer_list<int64_t> words, size_t totalSize = 0) {
  // Each word goes through uint64_t before shifting, so negative values come out in two's
  // complement: W({1, -1}) is 01 00 00 00 FF FF FF FF.
  std::vector<uint8_t> b;
  for (int64_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(w) >> (8 * i)));
  // Padding only grows the buffer: W({0, 3}, 180) is 8 bytes of words then 172 zeros, and a
  // totalSize below the words' size is ignored.
  if (totalSize > b.size()) b.resize(totalSize, 0);
  return b;
}
// Gives a float's bit pattern as a non-negative word for W, so float fields can appear in expected
// payloads; Fl(0.5f) is 0x3F000000 under IEEE 754.
int64_t Fl(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}
// Zero-fills the text to a fixed field, and text must not be longer than field. Text(W({1}),
// "Front door", 64) is 4 word bytes, 10 text bytes and 54 zeros.
std::vector<uint8_t> Text(std::vector<uint8_t> head, const std::string& text, size_t field) {
  head.insert(head.end(), text.begin(), text.end());
  head.resize(head.size() + field - text.size(), 0);
  return head;
}

constexpr const char* V = orvex::devif::kVideoFifo;
constexpr const char* A = orvex::devif::kAudioFifo;
// U is the marker the senders write into record words the command line left out.
constexpr int64_t U = kUnsetInt;

// An empty expected list means the sender must return 0 and send nothing.
struct Case {
  const char* line;
  std::vector<Msg> expected;
};

// Diagnostics go to standard output, so a failing case shows the sender's output next to the line.
void Check(Sender sender, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const Result r = Send(sender, c.line);
    EXPECT_EQ(r.ret, 0) << c.line << "\n" << r.out;
    EXPECT_EQ(r.sent, c.expected) << c.line << "\n" << r.out;
  }
}

// Class 1 addresses "encoder<n>" with n from -s. changeVideo is one 11-word record combining
// several options, with U in every word not given. -d and -W width height fill words 0 to 2, -q
// word 4, -G word 5, -B word 6 and -R words 7 to 10. With -R 1 only its first value is stored.
TEST(StreamerSender, EncoderClass) {
  // Per these cases, -V x y w h is sent as w h x y, and the -V line drops --roi. --cplxqp packs
  // its first value as a word, the other seven as signed bytes (-1 is 0xFF) and one zero byte.
  // --skipframe 2.9 becomes 2. changeVideo, start and forceIntra go out in that order whatever
  // order the line uses. A line without -s, with an unknown class or without -C sends nothing yet
  // returns 0.
  Check(Streamer_Msg_Sender,
        {
            {"VadadoVa -C 1 -s 0 -S 1", {{V, "encoder0", "start", {}}}},
            {"VadadoVa -C 1 -s 3 -S 0", {{V, "encoder3", "stop", {}}}},
            {"VadadoVa -C 1 -s 1 -d 0 -W 1920 1080", {{V, "encoder1", "changeVideo", W({0, 1920, 1080, U, U, U, U, U, U, U, U})}}},
            {"VadadoVa -C 1 -s 0 -R 2 10 40 5 -B 4096000",
             {{V, "encoder0", "changeVideo", W({U, U, U, U, U, U, 4096000, 2, 10, 40, 5})}}},
            {"VadadoVa -C 1 -s 0 -R 1 10 40", {{V, "encoder0", "changeVideo", W({U, U, U, U, U, U, U, 1, U, U, U})}}},
            {"VadadoVa -C 1 -s 0 -D 1 2 3 4 -P 5 -Q 6 -I 7",
             {{V, "encoder0", "setSDF", W({1, 2, 3, 4})},
              {V, "encoder0", "setPDS", W({5})},
              {V, "encoder0", "setPIQ", W({6})},
              {V, "encoder0", "setISliceQP", W({7})}}},
            {"VadadoVa -C 1 -s 0 -V 0 0 1920 1080 --roi 1 0 0 0 8 8 30 1",
             {{V, "encoder0", "cropVideo", W({1920, 1080, 0, 0})}}},
            {"VadadoVa -C 1 -s 0 -V 10 20 128 8192", {{V, "encoder0", "cropVideo", W({128, 8192, 10, 20})}}},
            {"VadadoVa -C 1 -s 0 --roi 1 2 3 4 5 6 7 8 -v 1",
             {{V, "encoder0", "setROI", W({1, 2, 3, 4, 5, 6, 7, 8})}, {V, "encoder0", "setVendorData", W({1})}}},
            {"VadadoVa -C 1 -s 0 --cplxqp 1 -1 2 -3 4 -5 6 -7",
             {{V, "encoder0", "setComplexQP", {1, 0, 0, 0, 0xFF, 2, 0xFD, 4, 0xFB, 6, 0xF9, 0}}}},
            {"VadadoVa -C 1 -s 0 --adj 1 --maxlevel 3", {{V, "encoder0", "vencADJ", W({1, 3, U, U})}}},
            {"VadadoVa -C 1 -s 0 --h264allmode 1 --skipframe 2.9 --showfps 1 --forceintra 1",
             {{V, "encoder0", "setH264AllMode", W({1})},
              {V, "encoder0", "setSkipFrame", W({2})},
              {V, "encoder0", "showfps", W({1})},
              {V, "encoder0", "forceIntra", {}}}},
            {"VadadoVa -C 1 -s 0 -S 1 -q 30 --forceintra 1",
             {{V, "encoder0", "changeVideo", W({U, U, U, U, 30, U, U, U, U, U, U})},
              {V, "encoder0", "start", {}},
              {V, "encoder0", "forceIntra", {}}}},
            {"VadadoVa -C 1 -d 0", {}},
            {"VadadoVa -C 7 -s 0 -S 1", {}},
            {"VadadoVa -s 0 -S 1", {}},
        });
}

TEST(StreamerSender, MissingStreamIsReported) {
  const Result r = Send(Streamer_Msg_Sender, "VadadoVa -C 1 -d 0");
  EXPECT_NE(r.out.find("[streamer_msg_sender] Didn't set stream number."), std::string::npos);
}

// Class 0 addresses host "fec". setupFC carries the raw FecSetupRecord: FLT_MAX in every float
// field the line leaves out and kUnsetInt in the two int fields. -m, -f and -z fill mode, focal
// and zoom.
TEST(StreamerSender, FecClassSendsFirstMatchOnly) {
  orvex::devif::FecSetupRecord fc{};
  fc.stream = 0;
  fc.mode = 10;
  fc.pan = fc.tilt = FLT_MAX;
  fc.zoom = 1.5f;
  fc.focal = 2.25f;
  fc.cellIndex = 0;
  fc.stepNumber = 1;
  fc.panUnit = fc.tiltUnit = fc.zoomUnit = FLT_MAX;
  fc.curvature = fc.slope = fc.spin = FLT_MAX;
  fc.appType = fc.lensType = kUnsetInt;
  fc.dstX = fc.dstY = fc.xyRatio = FLT_MAX;
  std::vector<uint8_t> fcBytes(sizeof fc);
  memcpy(fcBytes.data(), &fc, sizeof fc);
  // A line naming several of this class's commands sends one message, as the genSensorCFG and
  // setupDualFC cases show. dewarpSize and blockSize carry two words and a 128-byte path field,
  // which --cache leaves all zero.
  Check(Streamer_Msg_Sender,
        {
            {"VadadoVa -C 0 -s 0 -m 10 -f 2.25 -z 1.5", {{V, "fec", "setupFC", fcBytes}}},
            {"VadadoVa -C 0 -b 7 -g -W 10 20", {{V, "fec", "genSensorCFG", W({7})}}},
            {"VadadoVa -C 0 -b 7", {{V, "fec", "calibrate", W({7})}}},
            {"VadadoVa -C 0 -T 1 -s 0", {}},
            {"VadadoVa -C 0 -W 10 20 -H /a/b", {{V, "fec", "dewarpSize", Text(W({10, 20}), "/a/b", 128)}}},
            {"VadadoVa -C 0 --cache 16 32", {{V, "fec", "blockSize", Text(W({16, 32}), "", 128)}}},
            {"VadadoVa -C 0 --dualmode 2 --dualzoom 1.5", {{V, "fec", "setupDualFC", W({2})}}},
            {"VadadoVa -C 0 --dualzoom 0.5", {{V, "fec", "setupDualZoom", W({Fl(0.5f)})}}},
            {"VadadoVa -C 0 -m 0", {}},
        });
  // -e 3 -2.7 0.5 1 2 sets cellIndex 3, stepNumber -2 (cut toward zero) and the three unit floats.
  // zoom and focal return to FLT_MAX because -f and -z are absent.
  fc.cellIndex = 3;
  fc.stepNumber = -2;
  fc.panUnit = 0.5f;
  fc.tiltUnit = 1.0f;
  fc.zoomUnit = 2.0f;
  fc.mode = 0;
  fc.zoom = FLT_MAX;
  fc.focal = FLT_MAX;
  memcpy(fcBytes.data(), &fc, sizeof fc);
  Check(Streamer_Msg_Sender, {{"VadadoVa -C 0 -s 0 -m 0 -e 3 -2.7 0.5 1 2", {{V, "fec", "setupFC", fcBytes}}}});
}

// Class 2 addresses host "source".
TEST(StreamerSender, SourceClass) {
  // For --ispmask 1 1 2 3 4 5 6 the record is enable 1, four zero words, 3 for the coordinate
  // pairs, then the six coordinates, padded to 224 bytes. The seven-coordinate case expects the
  // same bytes, so an unpaired trailing value is dropped.
  std::vector<int64_t> mask = {1, 0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> ispmask;
  for (int64_t v : mask) {
    auto w = W({v});
    ispmask.insert(ispmask.end(), w.begin(), w.end());
  }
  ispmask.resize(224, 0);
  std::vector<uint8_t> ee;
  {
    // The 54 arguments 1 to 54 map in order onto the record. First come fourteen int32 fields from
    // bEnable and the two low thresholds. The four nine-element arrays take 17 to 25, 26 to 34, 35
    // to 43 and 44 to 52. The two high thresholds take 53 and 54.
    orvex::devif::IspEeRecord r{};
    int32_t v[54];
    for (int i = 0; i < 54; ++i) v[i] = i + 1;
    // Indexing from bEnable requires the thirteen fields after it to be int32 members laid out
    // with no gap.
    int32_t* head = &r.bEnable;
    for (int i = 0; i < 14; ++i) head[i] = v[i];
    r.dwDAHorzThdL = 15;
    r.dwDAVertThdL = 16;
    for (int i = 0; i < 9; ++i) {
      r.aiCplxCoeff[i] = 17 + i;
      r.aiHPFCoeff[i] = 26 + i;
      r.adwLACurveX[i] = 35 + i;
      r.adwLACurveY[i] = 44 + i;
    }
    r.dwDAHorzThdH = 53;
    r.dwDAVertThdH = 54;
    ee.resize(sizeof r);
    memcpy(ee.data(), &r, sizeof r);
  }
  // 54 values do not fit the tokenizer's 50 arguments: the sender is called directly.
  std::vector<std::string> eeArgs = {"VadadoVa", "-C", "2", "--ispee"};
  for (int i = 1; i <= 54; ++i) eeArgs.push_back(std::to_string(i));
  const Result eeResult = SendArgs(Streamer_Msg_Sender, eeArgs);
  EXPECT_EQ(eeResult.ret, 0);
  EXPECT_EQ(eeResult.sent, (std::vector<Msg>{{V, "source", "ispee", ee}}));
  // --ispmotion sends 21 words. In window mode, 0 2 1 10 20 30 40 500 50 is stored as 0, 1, 500,
  // 50, twelve zero map words, then the count 2 and the window coordinates. In map mode 1 the
  // twelve values fill the map words and the count word stays U. Quoting keeps Front door one
  // token for -O.
  Check(Streamer_Msg_Sender,
        {
            {"VadadoVa -C 2 --ispmotion 0 0 1 0 0 0 0 0 0",
             {{V, "source", "setISPMotion", W({0, 1, 0, 0}, 84)}}},
            {"VadadoVa -C 2 --ispmotion 0 2 1  10 20  30 40  500 50",
             {{V, "source", "setISPMotion", W({0, 1, 500, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 10, 20, 30, 40})}}},
            {"VadadoVa -C 2 --ispmotion 1 1 300 20 1 2 3 4 5 6 7 8 9 10 11 12",
             {{V, "source", "setISPMotion", W({1, 1, 300, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, U, 0, 0, 0, 0})}}},
            {"VadadoVa -C 2 -O 1 \"Front door\"", {{V, "source", "setOSD", Text(W({1}), "Front door", 64)}}},
            {"VadadoVa -C 2 --snapshot_rs 640 480", {{V, "source", "getSnapshot", W({640, 480})}}},
            {"VadadoVa -C 2 --ifpmask 1 10 20 30 40", {{V, "source", "setIFPPM", W({1, 10, 20, 30, 40}, 224)}}},
            {"VadadoVa -C 2 --ispmask 1 1 2 3 4 5 6", {{V, "source", "setISPPM", ispmask}}},
            {"VadadoVa -C 2 --ispmask 1 1 2 3 4 5 6 7", {{V, "source", "setISPPM", ispmask}}},
            {"VadadoVa -C 2 --dynamicI 1 2 3 4 5 --hdr 1 --set_black 0 --cal 1 0",
             {{V, "source", "setDynamicI", W({1, 2, 3, 4, 5})},
              {V, "source", "setHdr", W({1})},
              {V, "source", "set_black", W({0})},
              {V, "source", "calibration", W({1, 0})}}},
            {"VadadoVa -C 2 --setfocusOSD 1 1 --enablefocusOSD 0",
             {{V, "source", "setFocusOSD", W({1, 1})}, {V, "source", "enableFocusOSD", W({0})}}},
            // the optional second value of --resume takes whatever element follows
            {"VadadoVa -C 2 --resume 1 --resume_d 2 --aesmode 1 --cap 3",
             {{V, "source", "resume", W({1, 0})}, {V, "source", "aesmode", W({1})}, {V, "source", "capability", W({3})}}},
            {"VadadoVa -C 2 --resume_d 2 --resume 1",
             {{V, "source", "resume_d", W({2})}}},  // resume needs both values
            {"VadadoVa -C 2 --resume 1 5", {{V, "source", "resume", W({1, 5})}}},
        });
  // The snapshot record: path field, then the QP (unset when only the path is given).
  auto snapshot = [](const std::string& path, int64_t qp) {
    auto b = Text({}, path, 128);
    auto q = W({qp});
    b.insert(b.end(), q.begin(), q.end());
    return b;
  };
  // With only --snapshotQP the path field is all zero bytes.
  Check(Streamer_Msg_Sender, {
                                 {"VadadoVa -C 2 --snapshotQP 40", {{V, "source", "setSnapshot", snapshot("", 40)}}},
                                 {"VadadoVa -C 2 --snapshotPath /tmp/s.jpg",
                                  {{V, "source", "setSnapshot", snapshot("/tmp/s.jpg", U)}}},
                             });
}

// Classes 3, 5 and 4 address the hosts named in the cases. Several class 4 records have a fixed
// size: 180 bytes for appearance and corridor, and 56 for --gc (twelve words, U where not given,
// then eight zeros). SetOSD and SetAlarmOSD take 176 bytes and SetTamperOSD 32.
TEST(StreamerSender, OrvexAndOtherClasses) {
  // Twelve words then the quoted name in a 128-byte field. --setosd 0 alone sends all 176 bytes
  // zero rather than U.
  std::vector<uint8_t> osd = Text(W({1, 2, 0, 10, 20, 30, 1, 0, 1, 1, 1, 1}), "Cam 1", 128);
  Check(Streamer_Msg_Sender,
        {
            {"VadadoVa -C 3 -E 1", {{V, "eis", "eisEnable", W({1, 0, 0, 0})}}},
            {"VadadoVa -C 5 -F 25", {{V, "vic", "setVicFps", W({25})}}},
            {"VadadoVa -C 4 --appearance 3", {{V, "orvex", "AppearanceMode", W({0, 3}, 180)}}},
            {"VadadoVa -C 4 --corridor 2", {{V, "orvex", "Corridor", W({1, 4, 2}, 180)}}},
            {"VadadoVa -C 4 --gc 1 1 2 3 4 5 6 7 8 9 10 11",
             {{V, "orvex", "ispgc", W({1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 56)}}},
            {"VadadoVa -C 4 --gc 1", {{V, "orvex", "ispgc", W({1, U, U, U, U, U, U, U, U, U, U, U}, 56)}}},
            {"VadadoVa -C 4 --getyuv 1 --showinfo 2 --hdrmode 3 --fovmode 4",
             {{V, "orvex", "GetYUV", W({1})},
              {V, "orvex", "ShowInfo", W({2})},
              {V, "orvex", "SetHDRMode", W({3})},
              {V, "orvex", "SetFoV", W({4})}}},
            {"VadadoVa -C 4 --setosd 1  2  0  10 20  30  1  0 1  1 1 1 \"Cam 1\"", {{V, "orvex", "SetOSD", osd}}},
            {"VadadoVa -C 4 --setosd 0", {{V, "orvex", "SetOSD", W({}, 176)}}},
            {"VadadoVa -C 4 --tamperOSD 0 0 0 0 0 0 0 0", {{V, "orvex", "SetTamperOSD", W({}, 32)}}},
            {"VadadoVa -C 4 --tamperOSD 1 0 0 0 0 67 164 177",
             {{V, "orvex", "SetTamperOSD", W({1, 0, 0, 0, 0, 67, 164, 177})}}},
            {"VadadoVa -C 4 --alarmOSD \"\"", {{V, "orvex", "SetAlarmOSD", W({}, 176)}}},
            {"VadadoVa -C 4 --alarmOSD Fire", {{V, "orvex", "SetAlarmOSD", Text(W({1}, 48), "Fire", 128)}}},
            {"VadadoVa -C 4 --getvsrcoption 1", {{V, "orvex", "GetVsrcOption", {}}}},
        });
}

// Each line must return -1, send nothing and print its message on standard output. Lines that also
// hold a valid command, such as -S 1 before -h, still send nothing, so the whole line is checked
// before any message goes out.
TEST(StreamerSender, MalformedCommandsSendNothingAndReturn) {
  struct Bad {
    const char* line;
    const char* message;
  };
  // The -V bounds are inclusive: 128 by 8192 passes in EncoderClass, while 127 and 8193 are
  // refused.
  const std::vector<Bad> cases = {
      {"VadadoVa -C 1 -s 0 -W 1920", "Err: -W width height"},
      {"VadadoVa -C 1 -s 0 -V 0 0 127 1080", "Err: crop_request_W and crop_request_H must be larger than 128"},
      {"VadadoVa -C 1 -s 0 -V 0 0 1920 8193", "Err: crop_request_W and crop_request_H must be larger than 128"},
      {"VadadoVa -C 1 -s 0 -V 0 0 1920", "Err: -V crop_video_x crop_video_y crop_request_W crop_request_H"},
      {"VadadoVa -C 1 -s 0 -D 1 2 3", "Err: -D skip_mode"},
      {"VadadoVa -C 2 --roi 1 2", "Err: --roi enable"},
      {"VadadoVa -C 2 --ispmask 1 1 2 3 4", "Err: The number of edges must be large than 2"},
      {"VadadoVa -C 2 --ispmotion 0 1 2", "Err: --ispmotion window_mode"},
      {"VadadoVa -C 2 --ispmotion 1 1 2", "Err: --ispmotion map_mode"},
      {"VadadoVa -C 2 --ispee 1 2 3", "Err: --ispee bEnable"},
      {"VadadoVa -C 0 -e 1 2", "Err: -e cell_idx"},
      {"VadadoVa -C 2 -O 1", "Err: -O stream_num osd_str"},
      {"VadadoVa -C 1 -s 0 -S 1 -h", "Usage:"},
      {"VadadoVa -C 1 -s 0 -S 1 -A 1", "Usage:"},
      {"VadadoVa -C 1 -s 0 -S 1 -Z", "Usage:"},
      {"VadadoVa -C 1 -s 0 -S 1 --nosuch 1", "Usage:"},
      {"VadadoVa -C 1 -s", "Usage:"},
  };
  for (const auto& c : cases) {
    const Result r = Send(Streamer_Msg_Sender, c.line);
    EXPECT_EQ(r.ret, -1) << c.line;
    EXPECT_TRUE(r.sent.empty()) << c.line;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.line << "\n" << r.out;
  }
  // 51 coordinates exceed the tokenizer's 50 arguments, so SendArgs is used. The upper edge limit
  // is reported rather than the lower one.
  std::vector<std::string> many = {"VadadoVa", "-C", "2", "--ispmask", "1"};
  for (int i = 0; i < 51; ++i) many.push_back(std::to_string(i));
  const Result r = SendArgs(Streamer_Msg_Sender, many);
  EXPECT_EQ(r.ret, -1);
  EXPECT_NE(r.out.find("Err: The number of edges must be less than 25 \n"), std::string::npos);
}

// Numbers the record's field cannot hold, and floating values that are not
// finite, are refused naming the option: nothing is sent, nothing wrapped or
// truncated into a message.
TEST(Senders, ValuesThatDoNotFitTheirFieldAreRefusedNamingTheOption) {
  struct Bad {
    Sender sender;
    const char* line;
    const char* message;  // on standard output, or standard error for the audio sender
  };
  // Integers are checked against the field they fill: -2147483648..2147483647 for words and
  // -128..127 for the packed --cplxqp bytes. 1e39 lies beyond FLT_MAX (about 3.4e38), so as a
  // float it would be infinite and is refused like nan and inf; 3.4e38 passes below. Messages
  // quote the value as typed.
  const std::vector<Bad> cases = {
      {Streamer_Msg_Sender, "VadadoVa -C 99999999999999999999 -s 0 -S 1",
       "Err: -C value [99999999999999999999] is out of range (-2147483648..2147483647)"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 4294967296 -S 1", "Err: -s value [4294967296] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 -B 2147483648", "Err: -B value [2147483648] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 -W 1920 -4294967296", "Err: -W value [-4294967296] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 -R 2 10 99999999999 5", "Err: -R value [99999999999] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 --roi 1 -2147483649 0 0 8 8 30 1",
       "Err: --roi value [-2147483649] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 --cplxqp 1 -1 2 -3 4 -5 6 200",
       "Err: --cplxqp value [200] is out of range (-128..127)"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 --cplxqp 1 -129 2 -3 4 -5 6 7",
       "Err: --cplxqp value [-129] is out of range (-128..127)"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 --skipframe 3e9", "Err: --skipframe value [3e9] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 1 -s 0 --skipframe nan", "Err: --skipframe value [nan] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 -e 1 inf 1 1 1", "Err: -e value [inf] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 -f nan -z inf", "Err: -f value [nan] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 -z -inf", "Err: -z value [-inf] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 -p 1e39", "Err: -p value [1e39] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 -e 0 1 1 NaN 1", "Err: -e value [NaN] is not a finite number"},
      {Streamer_Msg_Sender, "VadadoVa -C 0 -s 0 --dualzoom infinity", "Err: --dualzoom value [infinity] is not a finite"},
      {Streamer_Msg_Sender, "VadadoVa -C 2 --ispmotion 0 -2147483649 1 0 0 0 0 0 0",
       "Err: --ispmotion value [-2147483649] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 2 --ispmotion 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 9999999999",
       "Err: --ispmotion value [9999999999] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 2 --ispmask 1 0 0 10 0 10 99999999999",
       "Err: --ispmask value [99999999999] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 2 --ispmask 1 0 0 10 0 -99999999999 10",
       "Err: --ispmask value [-99999999999] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 4 --setosd 1 0 0 0 0 99999999999 0 0 0 0 0 1 Hi",
       "Err: --setosd value [99999999999] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 4 --tamperOSD 1 0 0 0 0 67 164 4294967473",
       "Err: --tamperOSD value [4294967473] is out of range"},
      {Streamer_Msg_Sender, "VadadoVa -C 5 -F 2147483648", "Err: -F value [2147483648] is out of range"},
      {asc_host, "VadadoVa -w 99999999999 -s 9 0 1024 1024", "Err: -w value [99999999999] is out of range"},
      {asc_host, "VadadoVa -w 3 -i -2147483649 -g", "Err: -i value [-2147483649] is out of range"},
      {asc_host, "VadadoVa -w 3 -s 9 0 4294968320 1024", "Err: -s value [4294968320] is out of range"},
      {Audio_Msg_Sender, "VadadoVa -c -b 4294999296", "Err: -b value [4294999296] is out of range"},
      {Audio_Msg_Sender, "VadadoVa -S 99999999999999999999", "Err: -S value [99999999999999999999] is out of range"},
      {Audio_Msg_Sender, "VadadoVa -c -i 4294967296", "Err: -i value [4294967296] is out of range"},
      {Audio_Msg_Sender, "VadadoVa --volume 4294967301", "Err: --volume value [4294967301] is out of range"},
  };
  for (const auto& c : cases) {
    const Result r = Send(c.sender, c.line);
    EXPECT_EQ(r.ret, -1) << c.line;
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only with a message captured.
    EXPECT_TRUE(r.sent.empty()) << c.line << "\n" << r.sent.front();
    // The audio sender prints refusals on standard error, the others on standard output.
    const std::string& text = c.sender == Audio_Msg_Sender ? r.err : r.out;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.line << "\n" << text;
  }

  // The limits themselves, and values read as atoi and atof read them (a
  // number followed by other characters, no number at all), still pass.
  Check(Streamer_Msg_Sender,
        {
            {"VadadoVa -C 1 -s 0 -B 2147483647 -G -2147483648",
             {{V, "encoder0", "changeVideo", W({U, U, U, U, U, -2147483648LL, 2147483647, U, U, U, U})}}},
            {"VadadoVa -C 1 -s 0 --cplxqp 1 -128 127 0 0 0 0 0",
             {{V, "encoder0", "setComplexQP", {1, 0, 0, 0, 0x80, 0x7F, 0, 0, 0, 0, 0, 0}}}},
            {"VadadoVa -C 1 -s 0 --skipframe -2147483648.9", {{V, "encoder0", "setSkipFrame", W({-2147483648LL})}}},
            {"VadadoVa -C 1 -s 0 -B 12abc -G xyz",
             {{V, "encoder0", "changeVideo", W({U, U, U, U, U, 0, 12, U, U, U, U})}}},
            {"VadadoVa -C 2 --ispmotion 0 -2147483648 1 0 0 0 0 0 0",
             {{V, "source", "setISPMotion", W({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2147483648LL, 0, 0, 0, 0})}}},
            {"VadadoVa -C 0 -s 0 --dualzoom 3.4e38", {{V, "fec", "setupDualZoom", W({Fl(3.4e38f)})}}},
        });
  Check(Audio_Msg_Sender, {{"VadadoVa --volume -2147483648", {{A, "encoder", "Volume", W({-2147483648LL})}}}});
  // asc_set is three words padded to 36 bytes, and the int limit passes here too.
  Check(asc_host, {{"VadadoVa -a 16 -s 2147483647", {{V, "asc_host", "asc_set", W({16, 0, 2147483647}, 36)}}}});
}

// -w gives a 48-byte awb_set record, -a a 36-byte asc_set, -e a 212-byte ae_set or ae_get. The
// second word is the -i value in a get and 0 in these sets.
TEST(AscHost, RecordsPerLibrary) {
  std::string ae17 = "asc_host -e 2 -s";
  for (int i = 1; i <= 17; ++i) ae17 += " " + std::to_string(i);
  std::vector<int64_t> aeWords = {2, 0};
  for (int i = 1; i <= 17; ++i) aeWords.push_back(i);
  std::vector<uint8_t> aeBytes;
  for (int64_t w : aeWords) {
    auto b = W({w});
    aeBytes.insert(aeBytes.end(), b.begin(), b.end());
  }
  // ae_set with 17 values: library 2, 0, then 1 to 17, padded to 212 bytes.
  aeBytes.resize(212, 0);
  Check(asc_host, {
                      {"VadadoVa -w 3 -s 9 0 1024 1024", {{V, "asc_host", "awb_set", W({3, 0, 9, 0, 1024, 1024}, 48)}}},
                      {"VadadoVa -w 1 -s 5 7 1 1", {{V, "asc_host", "awb_set", W({1, 0, 5, 1, 1, 1}, 48)}}},
                      {"VadadoVa -a 16 -s 100", {{V, "asc_host", "asc_set", W({16, 0, 100}, 36)}}},
                      {"VadadoVa -a 33 -s -5", {{V, "asc_host", "asc_set", W({33, 0, 0}, 36)}}},
                      {"VadadoVa -e 9 -s 5", {{V, "asc_host", "ae_set", W({9, 0}, 212)}}},
                      {"VadadoVa -e 1 -i 2 -g", {{V, "asc_host", "ae_get", W({1, 2}, 212)}}},
                      {ae17.c_str(), {{V, "asc_host", "ae_set", aeBytes}}},
                  });
  // Sixteen values are refused with the parameter-count message and nothing sent.
  std::string ae16 = "VadadoVa -e 2 -s";
  for (int i = 1; i <= 16; ++i) ae16 += " " + std::to_string(i);
  Result r = Send(asc_host, ae16);
  EXPECT_EQ(r.ret, -1);
  EXPECT_TRUE(r.sent.empty());
  EXPECT_NE(r.out.find("[AE] AE_OPTION_CONTROL should have 17 parameters.\r\n"), std::string::npos);
  // -s without a library flag is refused, reported with library -1.
  r = Send(asc_host, "VadadoVa -s 5");
  EXPECT_EQ(r.ret, -1);
  EXPECT_TRUE(r.sent.empty());
  EXPECT_NE(r.out.find("[Error] Mode: 1, Library: -1"), std::string::npos) << r.out;
  // Here the usage text comes with a return of 0.
  r = Send(asc_host, "VadadoVa -x -w 1 -g");
  EXPECT_EQ(r.ret, 0);
  EXPECT_NE(r.out.find("Usage:"), std::string::npos);
}

// Audio messages go to host "encoder" on the audio FIFO. ConfigChange is 10 words with U where not
// given; -r 16000 and -b 32000 land in words 1 and 3. The third case fixes the send order: start,
// forceCI, Volume, InputType, PrintDbgMsg, PrintParam, SavePCM, SaveEnc, then ConfigChange.
TEST(AudioSender, MessagesInFixedOrder) {
  Check(Audio_Msg_Sender,
        {
            {"VadadoVa -S 1", {{A, "encoder", "start", {}}}},
            {"VadadoVa -S 0", {{A, "encoder", "stop", {}}}},
            {"VadadoVa -c -C 0 -x 1 -s 3 -r 16000 -b 32000 -i 1 ",
             {{A, "encoder", "ConfigChange", W({U, 16000, 0, 32000, U, 1, 3, 1, U, U})}}},
            {"VadadoVa -c -i 7 -v 3 -m 1 -a 1", {{A, "encoder", "ConfigChange", W({U, U, U, U, 1, U, U, 1, 3, 1})}}},
            {"VadadoVa --saveenc 1 --savepcm 2 --printparam 3 --dbgmsg 4 --inputtype 0 --volume 5 --forceintra 1 -S 1 -c",
             {{A, "encoder", "start", {}},
              {A, "encoder", "forceCI", {}},
              {A, "encoder", "Volume", W({5})},
              {A, "encoder", "InputType", W({0})},
              {A, "encoder", "PrintDbgMsg", W({4})},
              {A, "encoder", "PrintParam", W({3})},
              {A, "encoder", "SavePCM", W({2})},
              {A, "encoder", "SaveEnc", W({1})},
              {A, "encoder", "ConfigChange", W({1, U, U, U, U, U, U, U, U, U})}}},
        });
  // -h, an unknown option and -S without its value each return -1 with nothing sent.
  for (const char* bad : {"VadadoVa -S 1 -h", "VadadoVa -S 1 -q 2", "VadadoVa -S"}) {
    const Result r = Send(Audio_Msg_Sender, bad);
    EXPECT_EQ(r.ret, -1) << bad;
    EXPECT_TRUE(r.sent.empty()) << bad;
  }
}

}  // namespace
