// Latency of the configuration lookups over catalogues laid out in process
// memory exactly as in the shared segments, all in one process:
//  - ShmFunc_getConfigValue and ShmFunc_getDefaultConfig through the name
//    index, for the first, middle and last item of a 1,100-item catalogue;
//  - the same lookups by walking the segments (the reference the index
//    answers as);
//  - a std::unordered_map lookup of the same names (key prepared outside the
//    timed loop), the yardstick for the index;
//  - the indexed lookup of the last item over catalogue sizes 100 to 5,000.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "../tests/support/ConfigImage.h"
#include "config/ConfigSegments.h"
#include "orvex/ShmFunc.h"

namespace {

constexpr int kItemsPerSection = 20;
constexpr int kCatalogueItems = 1100;

struct Catalogue {
  orvex::test::ConfigImage image;
  std::vector<std::pair<std::string, std::string>> names;  // every item, in segment order
};

Catalogue Make(int items) {
  Catalogue c;
  orvex::test::Catalogue sections;
  for (int s = 0; items > 0; ++s) {
    const std::string section = "section" + std::to_string(s);
    std::vector<ConfigItemDef> sec{orvex::test::Header(section.c_str())};
    for (int i = 0; i < kItemsPerSection && items > 0; ++i, --items) {
      const std::string item = "item" + std::to_string(i);
      sec.push_back(orvex::test::Item(item.c_str(), VT_INTEGER, "0", 0, 100));
      c.names.emplace_back(section, item);
    }
    sections.push_back(std::move(sec));
  }
  c.image = orvex::test::BuildImage(sections);
  return c;
}

// One catalogue per size, adopted as this process's segments on use.
Catalogue& Use(int items) {
  static std::map<int, Catalogue> catalogues;
  auto it = catalogues.find(items);
  if (it == catalogues.end()) it = catalogues.emplace(items, Make(items)).first;
  Catalogue& c = it->second;
  const auto& s = orvex::config::Segments();
  if (s.defaultBase != c.image.defaults.data()) {
    orvex::config::AdoptSegments(c.image.defaults.data(), c.image.defaults.size(),
                                 reinterpret_cast<ConfigRecord*>(c.image.current.data()),
                                 c.image.current.size() / sizeof(ConfigRecord));
  }
  return c;
}

// Argument 0, 1, 2: the first, middle and last item.
const std::pair<std::string, std::string>& Pick(const Catalogue& c, int64_t position) {
  const size_t n = c.names.size();
  return c.names[position == 0 ? 0 : position == 1 ? n / 2 : n - 1];
}

void BM_GetConfigValue_Index(benchmark::State& state) {
  Catalogue& c = Use(kCatalogueItems);
  const auto& [section, item] = Pick(c, state.range(0));
  const char* fallback = "missing";
  ShmFunc_getConfigValue(section.c_str(), item.c_str(), 0, fallback);  // builds the index
  for (auto _ : state) {
    const char* v = ShmFunc_getConfigValue(section.c_str(), item.c_str(), 0, fallback);
    benchmark::DoNotOptimize(v);
    if (v == fallback) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetConfigValue_Index)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_middle_last");

void BM_GetConfigValue_Walk(benchmark::State& state) {
  Catalogue& c = Use(kCatalogueItems);
  const auto& [section, item] = Pick(c, state.range(0));
  for (auto _ : state) {
    const ConfigRecord* r = orvex::config::WalkConfigRecord(section.c_str(), item.c_str(), nullptr);
    benchmark::DoNotOptimize(r);
    if (r == nullptr) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetConfigValue_Walk)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_middle_last");

void BM_GetDefaultConfig_Index(benchmark::State& state) {
  Catalogue& c = Use(kCatalogueItems);
  const auto& [section, item] = Pick(c, state.range(0));
  for (auto _ : state) {
    const ConfigItemDef* d = ShmFunc_getDefaultConfig(section.c_str(), item.c_str());
    benchmark::DoNotOptimize(d);
    if (d == nullptr) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetDefaultConfig_Index)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_middle_last");

void BM_GetDefaultConfig_Walk(benchmark::State& state) {
  Catalogue& c = Use(kCatalogueItems);
  const auto& [section, item] = Pick(c, state.range(0));
  for (auto _ : state) {
    const ConfigItemDef* d = orvex::config::WalkDefaultItem(section.c_str(), item.c_str());
    benchmark::DoNotOptimize(d);
    if (d == nullptr) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetDefaultConfig_Walk)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_middle_last");

// The yardstick: a hash map from "section.item" to the value, key built once.
void BM_UnorderedMap(benchmark::State& state) {
  Catalogue& c = Use(kCatalogueItems);
  std::unordered_map<std::string, const char*> map;
  const auto* records = reinterpret_cast<const ConfigRecord*>(c.image.current.data());
  for (const auto& [section, item] : c.names) {
    map.emplace(section + "." + item, records[0].value);
  }
  const auto& [section, item] = Pick(c, state.range(0));
  const std::string key = section + "." + item;
  for (auto _ : state) {
    auto it = map.find(key);
    benchmark::DoNotOptimize(it);
    if (it == map.end()) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_UnorderedMap)->Arg(0)->Arg(1)->Arg(2)->ArgName("first_middle_last");

// Last item of catalogues of growing size: the indexed lookup stays flat.
void BM_GetConfigValue_IndexBySize(benchmark::State& state) {
  Catalogue& c = Use(static_cast<int>(state.range(0)));
  const auto& [section, item] = Pick(c, 2);
  const char* fallback = "missing";
  for (auto _ : state) {
    const char* v = ShmFunc_getConfigValue(section.c_str(), item.c_str(), 0, fallback);
    benchmark::DoNotOptimize(v);
    if (v == fallback) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetConfigValue_IndexBySize)->Arg(100)->Arg(500)->Arg(1100)->Arg(2000)->Arg(5000)->ArgName("items");

void BM_GetConfigValue_WalkBySize(benchmark::State& state) {
  Catalogue& c = Use(static_cast<int>(state.range(0)));
  const auto& [section, item] = Pick(c, 2);
  for (auto _ : state) {
    const ConfigRecord* r = orvex::config::WalkConfigRecord(section.c_str(), item.c_str(), nullptr);
    benchmark::DoNotOptimize(r);
    if (r == nullptr) state.SkipWithError("item not found");
  }
}
BENCHMARK(BM_GetConfigValue_WalkBySize)->Arg(100)->Arg(500)->Arg(1100)->Arg(2000)->Arg(5000)->ArgName("items");

}  // namespace

BENCHMARK_MAIN();
