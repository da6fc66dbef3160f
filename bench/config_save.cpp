// Time of a configuration save with the camera's own catalogue (76 sections,
// 1,101 items): building and checking the text alone, and the whole save
// (text, then backup copy, marker, main copy, marker: each written to a
// temporary file, synced, renamed, directory synced), with 1, 200 and every
// importable item differing from its default.
//
// Every iteration changes system.location, so every save really writes all
// four files. The simulated camera's flash is tmpfs: its syncs cost next to
// nothing, so these times are the CPU part; on the camera each of the eight
// syncs adds the flash's write latency.
//
// Runs inside the simulated camera (its registry is needed by the loader):
//   sim/simcam run -- bench_config_save
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ConfigSave.h"
#include "config/ShmFuncState.h"
#include "config/ValueCheck.h"
#include "orvex/ConfigSave.h"
#include "orvex/ShmFunc.h"

namespace {

struct ItemRef {
  std::string section;
  std::string item;
};

// Boots the camera's database once and lists the importable items whose
// current value passes its own check (those the save would write when changed).
std::vector<ItemRef>& Database() {
  static std::vector<ItemRef> items = [] {
    std::vector<ItemRef> out;
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open("/dev/null", O_WRONLY);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      execlp("OrvexLoader", "OrvexLoader", nullptr);
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    if (ShmFunc_openSegments() != 0) return out;
    const ConfigRecord* r = ShmFunc_getConfigShareMemory();
    uint32_t header = 0;
    do {
      for (uint32_t i = header + 1; r[i].flags != 0 && (r[i].flags & CONFIG_FLAG_SECTION) == 0; ++i) {
        if ((r[i].flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) continue;
        // Its value must pass the check as any value would, not only as the default.
        const ConfigItemDef* def = ShmFunc_getDefaultConfig(r[header].name, r[i].name);
        if (def == nullptr ||
            orvex::config::CheckValue(*def, r[i].value, r[i].value, orvex::shmfunc::ListVariables()) != 0)
          continue;
        out.push_back({r[header].name, r[i].name});
      }
      header = r[header].nextSection;
    } while (header != 0);
    return out;
  }();
  return items;
}

// Makes `count` items (spread over the catalogue) differ from their default
// by changing the default of the definition: the current values stay valid.
// Puts the defaults of the others back.
void ChangeItems(size_t count) {
  static std::vector<std::string> original;
  auto& items = Database();
  if (original.empty()) {
    for (const auto& it : items)
      original.push_back(ShmFunc_getDefaultConfig(it.section.c_str(), it.item.c_str())->defaultValue);
  }
  for (size_t k = 0; k < items.size(); ++k) {
    ConfigItemDef* def = ShmFunc_getDefaultConfig(items[k].section.c_str(), items[k].item.c_str());
    memset(def->defaultValue, 0, sizeof def->defaultValue);
    strncpy(def->defaultValue, original[k].c_str(), sizeof def->defaultValue - 1);
  }
  const size_t n = count < items.size() ? count : items.size();
  for (size_t j = 0; j < n; ++j) {
    const auto& it = items[j * items.size() / n];
    ConfigItemDef* def = ShmFunc_getDefaultConfig(it.section.c_str(), it.item.c_str());
    strncpy(def->defaultValue, "\x01(changed)", sizeof def->defaultValue - 1);
  }
}

// Flips system.location so the next save has something new.
void Touch(int64_t n) {
  ConfigRecord* r = ShmFunc_getIniElement("system", "location");
  snprintf(r->value, sizeof r->value, "Hall %c", (n & 1) ? 'A' : 'B');
}

size_t Count(const benchmark::State& state) {
  return state.range(0) < 0 ? Database().size() : static_cast<size_t>(state.range(0));
}

void BM_BuildText(benchmark::State& state) {
  if (Database().empty()) return state.SkipWithError("no configuration database");
  ChangeItems(Count(state));
  std::string text, refused;
  for (auto _ : state) {
    if (orvex::config::BuildConfigText({}, text, refused) != 0) return state.SkipWithError(refused.c_str());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_Save(benchmark::State& state) {
  if (Database().empty()) return state.SkipWithError("no configuration database");
  ChangeItems(Count(state));
  int64_t n = 0;
  for (auto _ : state) {
    Touch(++n);
    if (ShmFunc_saveConfigFile(1) != 0) return state.SkipWithError("save failed");
  }
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(200)->Arg(-1)->ArgName("changed(-1:all)"); }
BENCHMARK(BM_BuildText)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
