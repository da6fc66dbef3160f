// The device command path: command lines tokenised and packed per second (the
// messages go to a counting sink, no FIFO), and one OrvexIF_VadadoVa_SendCommand
// to the streamer stand-in that reads the video command FIFO:
//
//   build/bin/bench_devif --benchmark_filter=Pack
//   sim/simcam run --with Streamer -- bench_devif
//
// The senders print every argument and log each message: standard output and
// standard error go to /dev/null while a benchmark runs (that printing is part
// of the measured cost).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/StreamerLib.h"

namespace {

struct Line {
  const char* text;
  int (*sender)(int, char**);
};

const Line kLines[] = {
    {"VadadoVa -C 1 -s 0 -S 1", Streamer_Msg_Sender},
    {"VadadoVa -C 1 -s 1 -d 0 -W 1920 1080 -f 30 -g 60 -B 4096000 -R 2 10 40 5", Streamer_Msg_Sender},
    {"VadadoVa -C 4 --setosd 1 2 0 10 20 30 1 0 1 1 1 1 \"Front door\"", Streamer_Msg_Sender},
    {"VadadoVa -C 2 --ispmask 1 10 10 200 10 200 150 10 150", Streamer_Msg_Sender},
    {"VadadoVa -w 3 -s 9 0 1024 1024", asc_host},
    {"VadadoVa -c -C 0 -x 1 -s 3 -r 16000 -b 32000 -i 1", Audio_Msg_Sender},
};

// Standard output and standard error to /dev/null for the lifetime of the object.
class QuietOutput {
 public:
  QuietOutput() {
    fflush(stdout);
    fflush(stderr);
    const int null = open("/dev/null", O_WRONLY);
    for (int fd : {1, 2}) {
      saved_[fd - 1] = dup(fd);
      dup2(null, fd);
    }
    close(null);
  }
  ~QuietOutput() {
    fflush(stdout);
    fflush(stderr);
    for (int fd : {1, 2}) {
      dup2(saved_[fd - 1], fd);
      close(saved_[fd - 1]);
    }
  }

 private:
  int saved_[2];
};

uint64_t g_messages = 0;
void Count(void*, const char*, const char*, const char*, const void*, uint32_t) { ++g_messages; }

void BM_TokeniseAndPack(benchmark::State& state) {
  const Line& line = kLines[state.range(0)];
  state.SetLabel(line.text);
  orvex::devif::SetMessageSink(Count, nullptr);
  g_messages = 0;
  {
    QuietOutput quiet;
    for (auto _ : state) {
      argv_tokenize(line.text);
      benchmark::DoNotOptimize(line.sender(orvex::devif::TokenCount(), orvex::devif::Tokens()));
    }
  }
  orvex::devif::SetMessageSink(nullptr, nullptr);
  state.SetItemsProcessed(state.iterations());
  state.counters["messages/line"] = static_cast<double>(g_messages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TokeniseAndPack)->DenseRange(0, sizeof kLines / sizeof kLines[0] - 1);

void BM_TokeniseOnly(benchmark::State& state) {
  const char* text = kLines[1].text;
  for (auto _ : state) {
    argv_tokenize(text);
    benchmark::DoNotOptimize(orvex::devif::TokenCount());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TokeniseOnly);

off_t FramesSize() {
  struct stat st {};
  return stat("/tmp/simcam/Streamer.frames", &st) == 0 ? st.st_size : -1;
}

bool SendReady(benchmark::State& state) {
  if (OrvexIF_VadadoVa_Initial(nullptr) != 0 || FramesSize() < 0) {
    state.SkipWithError("needs the registry and the Streamer stand-in (sim/simcam run --with Streamer)");
    return false;
  }
  return true;
}

// One send through the semaphore, the tokenizer, the sender and the broker's
// FIFO write, with the stand-in reading.
void BM_SendCommand(benchmark::State& state) {
  if (!SendReady(state)) return;
  QuietOutput quiet;
  for (auto _ : state) {
    if (OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", ORVEXIF_TARGET_STREAMER) != 0) {
      state.SkipWithError("send failed");
      break;
    }
  }
}
BENCHMARK(BM_SendCommand)->UseRealTime();

// The same send, until the stand-in has read and recorded the frame.
void BM_SendCommandDelivered(benchmark::State& state) {
  if (!SendReady(state)) return;
  QuietOutput quiet;
  for (auto _ : state) {
    const off_t before = FramesSize();
    if (OrvexIF_VadadoVa_SendCommand("VadadoVa -C 1 -s 0 -S 1", ORVEXIF_TARGET_STREAMER) != 0) {
      state.SkipWithError("send failed");
      break;
    }
    while (FramesSize() == before) sched_yield();
  }
}
BENCHMARK(BM_SendCommandDelivered)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
