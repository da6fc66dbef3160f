// Round trip of a configuration change batch through ControlCenter: lock,
// one set, hand-over and wait for the reply. Runs inside the simulated
// camera with the stand-ins:
//
//   sim/simcam run --with ControlCenter,Syslog -- bench_batch_roundtrip
//
// When the camera has no configuration yet, the small test database of
// cfgtestdb is built first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "orvex/ShmFunc.h"

namespace {

bool Ready() {
  static const bool ready = [] {
    if (ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_getIniElement("network", "mtu") != nullptr)
      return true;
    ShmFunc_endConfigShareMemory();
    if (system("cfgtestdb") != 0) return false;
    return ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_getIniElement("network", "mtu") != nullptr;
  }();
  return ready;
}

// A one-item batch that changes the value every time, so it is sent to
// ControlCenter and applied.
void BM_OneItemBatch(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no configuration database (run inside sim/simcam with ControlCenter)");
    return;
  }
  bool flip = false;
  for (auto _ : state) {
    if (ShmFunc_lockConfigSettingEx(3000) != 0) {
      state.SkipWithError("lock busy");
      return;
    }
    ShmFunc_setConfigValue("network", "mtu", flip ? "1400" : "1500", 0);
    flip = !flip;
    if (ShmFunc_startProcess() != 0) {
      state.SkipWithError("batch refused");
      return;
    }
  }
}
// Wall-clock time: the hand-over sleeps while it waits for the reply.
BENCHMARK(BM_OneItemBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same batch without a change: nothing is sent, for comparison.
void BM_UnchangedBatch(benchmark::State& state) {
  if (!Ready()) {
    state.SkipWithError("no configuration database (run inside sim/simcam with ControlCenter)");
    return;
  }
  const char* current = ShmFunc_getConfigValue("network", "mtu", 0, "1500");
  char value[112];
  snprintf(value, sizeof value, "%s", current);
  for (auto _ : state) {
    ShmFunc_lockConfigSettingEx(3000);
    ShmFunc_setConfigValue("network", "mtu", value, 0);
    ShmFunc_startProcess();
  }
}
BENCHMARK(BM_UnchangedBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
