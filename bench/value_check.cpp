// Value checks per second for the common value types.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/support/FakeVariables.h"
#include "config/ValueCheck.h"

namespace {

using orvex::config::CheckValue;

// Builds a zeroed definition with the given value type and four parameters; p2 and p3 default to 0
// for types that need only two.
ConfigItemDef Def(int type, int32_t p0, int32_t p1, int32_t p2 = 0, int32_t p3 = 0) {
  ConfigItemDef d{};
  d.valueType = static_cast<uint16_t>(type);
  d.params[0] = p0;
  d.params[1] = p1;
  d.params[2] = p2;
  d.params[3] = p3;
  return d;
}

// Built on first call with the built-in sets added, then shared by every benchmark in this file.
const orvex::testing::FakeVariables& Vars() {
  static orvex::testing::FakeVariables vars = [] {
    orvex::testing::FakeVariables v;
    v.AddBuiltinSets();
    return v;
  }();
  return vars;
}

// Cycles through the values round robin, so the figure is an average over the whole list; with
// five values, the sixth iteration checks values[0] again.
void RunChecks(benchmark::State& state, const ConfigItemDef& def, const std::vector<const char*>& values) {
  const auto& vars = Vars();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CheckValue(def, values[i], nullptr, vars));
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Integer(benchmark::State& state) {
  RunChecks(state, Def(VT_INTEGER, -100000, 100000), {"12345", " -77 ", "010", "99999", "abc"});
}

void BM_StringWithSets(benchmark::State& state) {
  const auto& v = Vars();
  // The third and fourth parameters carry the ids that Vars assigns to the sets "BasicString" and
  // "ExtraBasicString".
  RunChecks(
      state,
      Def(VT_STRING, 1, 64, static_cast<int32_t>(v.Id("BasicString")),
          static_cast<int32_t>(v.Id("ExtraBasicString"))),
      {"Front door camera (main entrance)", "admin", "bad\tvalue", "abcdefghijklmnopqrstuvwxyz0123456789"});
}

void BM_IPv4(benchmark::State& state) {
  RunChecks(state, Def(VT_IP, 0, 0), {"192.168.1.100", "10.0.0.1", "255.255.255.255", "224.0.1.5", "1.2.3"});
}

void BM_Email(benchmark::State& state) {
  ConfigItemDef def = Def(VT_EMAIL_STRING, 1, 127, 1);
  RunChecks(state, def,
            {"alarm@example.com", "ops.team@mail.example.org;night-shift@example.net", "bad@", "x@y..z"});
}

void BM_Date(benchmark::State& state) {
  // The date check writes one information line per call; keep it off the
  // terminal so the figure measures the check and the write, not the tty.
  if (freopen("/dev/null", "w", stderr) == nullptr) state.SkipWithError("cannot silence stderr");
  // stderr stays on /dev/null for the rest of the process after this point, so any later output on
  // standard error is lost.
  RunChecks(state, Def(VT_REAL_DATE, 0, 0),
            {"2024/2/29", "2023/2/29", "1999/12/31", "2064/1/1", "2020/4/31"});
}

}  // namespace

// Benchmarks are registered in this order, with BM_Date last.
BENCHMARK(BM_Integer);
BENCHMARK(BM_StringWithSets);
BENCHMARK(BM_IPv4);
BENCHMARK(BM_Email);
BENCHMARK(BM_Date);
BENCHMARK_MAIN();
