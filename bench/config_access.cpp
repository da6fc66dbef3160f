// Latency of ShmFunc_getConfigValue over a catalogue of 80 sections and
// 1,500 items laid out in process memory exactly as in the shared segments:
// an item of the first, the middle and the last section.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/ConfigImage.h"
#include "config/ConfigSegments.h"
#include "orvex/ShmFunc.h"

namespace {

constexpr int kSections = 80;
constexpr int kItems = 1500;

orvex::test::ConfigImage& Image() {
  static orvex::test::ConfigImage image = [] {
    orvex::test::Catalogue c;
    int left = kItems;
    for (int s = 0; s < kSections; ++s) {
      const int n = left / (kSections - s);
      left -= n;
      std::vector<ConfigItemDef> sec{orvex::test::Header(("section" + std::to_string(s)).c_str())};
      for (int i = 0; i < n; ++i)
        sec.push_back(orvex::test::Item(("item" + std::to_string(i)).c_str(), VT_INTEGER, "0", 0, 100));
      c.push_back(std::move(sec));
    }
    return orvex::test::BuildImage(c);
  }();
  orvex::config::AdoptSegments(image.defaults.data(), image.defaults.size(),
                               reinterpret_cast<ConfigRecord*>(image.current.data()),
                               image.current.size() / sizeof(ConfigRecord));
  return image;
}

void BM_GetConfigValue(benchmark::State& state) {
  Image();
  const std::string section = "section" + std::to_string(state.range(0));
  const char* fallback = "missing";
  for (auto _ : state) {
    const char* v = ShmFunc_getConfigValue(section.c_str(), "item10", 0, fallback);
    benchmark::DoNotOptimize(v);
    if (v == fallback) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetConfigValue)->Arg(0)->Arg(kSections / 2)->Arg(kSections - 1)->ArgName("section");

}  // namespace

BENCHMARK_MAIN();
