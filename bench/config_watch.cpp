// Wake-up latency of processes following a configuration change: from the
// moment ControlCenter's apply starts writing the new value to the moment a
// following process runs with it, for 1, 8 and 64 followers at once.
//
//   sim/simcam run --with ControlCenter,Syslog -- bench_config_watch [--rounds N]
//
// Three ways of following "network.hostname" (cfgtestdb's database, built
// first when the camera has none):
//   wait       each follower sleeps in ConfigWatch_Wait("network"); the apply
//              writes the value and calls ConfigWatch_MarkChanged, as the
//              ControlCenter stand-in does after applying
//   batch      the same followers; the change goes through a whole batch
//              (lock, set, ShmFunc_startProcess_NoWait) and the ControlCenter
//              stand-in's apply: measured from the hand-over (only with
//              ControlCenter running)
//   poll-100ms each follower re-reads the value under the configuration lock
//              every 100 ms, as the camera's processes did before
// With --check-cost it prints only what a waiter's periodic check costs on
// the database there is (e.g. after OrvexLoader: the camera's catalogue):
// one ConfigWatch_Wait with time-out 0 for every section, which compares
// every section's values with its digest.
// Prints one line per way and follower count: median and 99th percentile of
// all followers' latencies over all rounds, in microseconds, and the wakes
// that found another value than the round's (a follower's own check that
// caught the value before its writer marked it, half written).
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "orvex/ConfigWatch.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"

namespace {

constexpr int kMaxFollowers = 64;
constexpr int kMaxRounds = 1000;

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Shared between the driver and its followers (an anonymous shared mapping).
struct Shared {
  std::atomic<long long> applyNs;  // when its apply started
  std::atomic<int> armed;          // followers ready for the next round
  std::atomic<int> done;           // followers that saw this round's value
  std::atomic<int> wrong;          // wakes that read another value
  std::atomic<bool> stop;
  long long latencyNs[kMaxFollowers][kMaxRounds];
};

enum class Way { kWait, kBatch, kPoll };

std::string ValueOf(int round) { return "r" + std::to_string(round); }

// Follower `f`: waits (or polls) for each round's value and records when it saw it.
int Follow(Shared* sh, int f, Way way) {
  if (ShmFunc_openSegments() != 0) return 10;
  uint32_t seen = 0;
  if (ConfigWatch_GetSerial("network", &seen) != 0) return 11;
  int expect = 0;
  while (!sh->stop.load()) {
    sh->armed.fetch_add(1);
    const std::string want = ValueOf(expect);
    for (;;) {
      if (sh->stop.load()) return 0;
      if (way == Way::kPoll) {
        usleep(100000);
        ShmFunc_lockConfigSettingEx(3000);
        const bool changed = want == ShmFunc_getConfigValue("network", "hostname", 0, "");
        ShmFunc_unlockConfigSetting();
        if (changed) break;
      } else {
        if (ConfigWatch_Wait("network", &seen, 200) != CONFIGWATCH_CHANGED) continue;
        if (want == ShmFunc_getConfigValue("network", "hostname", 0, "")) break;
        sh->wrong.fetch_add(1);
      }
    }
    sh->latencyNs[f][expect] = NowNs() - sh->applyNs.load();
    ++expect;
    sh->done.fetch_add(1);
  }
  return 0;
}

// The apply of ControlCenter's stand-in: the value into the current record,
// then the serial.
void ApplyDirectly(const std::string& value) {
  ConfigRecord* r = ShmFunc_getIniElement("network", "hostname");
  memset(r->value, 0, sizeof r->value);
  memcpy(r->value, value.data(), value.size());
  ConfigWatch_MarkChanged("network");
}

bool ApplyThroughControlCenter(const std::string& value) {
  if (ShmFunc_lockConfigSettingEx(3000) != 0) return false;
  if (ShmFunc_setConfigValue("network", "hostname", value.c_str(), 0) != 0) {
    ShmFunc_resetConfigLock();
    return false;
  }
  return ShmFunc_startProcess_NoWait() == 0;
}

void Report(const char* way, int followers, Shared* sh, int rounds) {
  std::vector<long long> all;
  for (int f = 0; f < followers; ++f)
    for (int r = 0; r < rounds; ++r) all.push_back(sh->latencyNs[f][r]);
  std::sort(all.begin(), all.end());
  const auto at = [&](double q) {
    return all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))] / 1000.0;
  };
  printf("%-10s followers=%-2d rounds=%-4d median_us=%-10.1f p99_us=%-10.1f max_us=%-10.1f other_wakes=%d\n",
         way, followers, rounds, at(0.5), at(0.99), all.back() / 1000.0, sh->wrong.load());
  fflush(stdout);
}

bool Run(Shared* sh, Way way, int followers, int rounds) {
  const std::string start = "start";
  ApplyDirectly(start);
  memset(static_cast<void*>(sh), 0, sizeof *sh);
  std::vector<pid_t> pids;
  for (int f = 0; f < followers; ++f) {
    const pid_t pid = fork();
    if (pid == 0) _exit(Follow(sh, f, way));
    pids.push_back(pid);
  }
  bool ok = true;
  for (int r = 0; r < rounds && ok; ++r) {
    while (sh->armed.load() < followers * (r + 1)) usleep(100);
    // The followers are asleep in their waits by now. A poller's next look
    // comes at any moment of its 100 ms period after the change.
    usleep(way == Way::kPoll ? 2000 + static_cast<useconds_t>(random() % 100000) : 2000);
    sh->done = 0;
    sh->applyNs = NowNs();
    if (way == Way::kBatch) {
      ok = ApplyThroughControlCenter(ValueOf(r));
    } else {
      ApplyDirectly(ValueOf(r));
    }
    const long long deadline = NowNs() + 10000000000LL;
    while (ok && sh->done.load() < followers) {
      if (NowNs() > deadline) {
        fprintf(stderr, "round %d: only %d of %d followers saw the change\n", r, sh->done.load(), followers);
        ok = false;
      }
      usleep(50);
    }
  }
  sh->stop = true;
  for (pid_t p : pids) {
    int st = 0;
    waitpid(p, &st, 0);
  }
  if (ok)
    Report(way == Way::kWait ? "wait" : way == Way::kBatch ? "batch" : "poll-100ms", followers, sh, rounds);
  return ok;
}

}  // namespace

// Time of one check of every section's digest, in microseconds.
int CheckCost() {
  if (ShmFunc_openSegments() != 0) return 1;
  uint32_t serial = 0;
  if (ConfigWatch_GetSerial(nullptr, &serial) != 0) return 1;
  constexpr int kCalls = 2000;
  const long long start = NowNs();
  for (int i = 0; i < kCalls; ++i) ConfigWatch_Wait(nullptr, &serial, 0);
  const double us = (NowNs() - start) / 1000.0 / kCalls;
  int sections = ConfigWatch_ChangedSections(0, nullptr, nullptr, nullptr);
  printf(
      "check of every section: sections=%d us_per_check=%.1f (once a second per waiter: %.4f%% of a core)\n",
      sections, us, us / 1e6 * 100.0);
  return 0;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--check-cost") == 0) return CheckCost();
  int rounds = 200;
  for (int i = 1; i + 1 < argc; ++i)
    if (strcmp(argv[i], "--rounds") == 0) rounds = std::clamp(atoi(argv[i + 1]), 1, kMaxRounds);
  if (ShmFunc_openSegments() != 0 || ShmFunc_getIniElement("network", "hostname") == nullptr) {
    if (system("cfgtestdb") != 0 || ShmFunc_openSegments() != 0) {
      fprintf(stderr, "bench_config_watch: no configuration database (run inside sim/simcam)\n");
      return 1;
    }
  }
  uint32_t serial = 0;
  if (ConfigWatch_GetSerial(nullptr, &serial) != 0) {
    fprintf(stderr, "bench_config_watch: no change serials\n");
    return 1;
  }
  const bool controlCenter = ShmFunc_initConfigShareMemory(nullptr) == 0;
  void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return 1;
  auto* sh = static_cast<Shared*>(mem);
  int failed = 0;
  for (const int n : {1, 8, 64}) {
    failed += !Run(sh, Way::kWait, n, rounds);
    if (controlCenter) failed += !Run(sh, Way::kBatch, n, rounds);
    // Polling takes 100 ms a round: fewer rounds give the same picture.
    failed += !Run(sh, Way::kPoll, n, std::max(1, rounds / 4));
  }
  if (!controlCenter) fprintf(stderr, "bench_config_watch: no ControlCenter, the batch way was left out\n");
  return failed == 0 ? 0 : 1;
}
