// INI parse throughput for the file and the memory form over a generated
// configuration-sized-and-more text: 2,000 sections of 40 items (about 5 MiB).
// Besides MB/s it reports the memory the parsed list takes: the bytes of its
// records and values, the live heap growth (malloc overhead included) and the
// growth of a fresh process's peak resident size over one parse.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/inilib.h"

namespace {

constexpr int kSections = 2000;
constexpr int kItems = 40;
constexpr size_t kTargetBytes = 5u * 1024 * 1024;

struct Input {
  std::string dir;
  std::string path;
  std::string text;
};

std::string MakeText() {
  // Size the values so that the whole text comes to about kTargetBytes.
  const size_t headerBytes = static_cast<size_t>(kSections) * std::strlen("[Section_0000]\n");
  const size_t perItem = (kTargetBytes - headerBytes) / (static_cast<size_t>(kSections) * kItems);
  const size_t valueLength = perItem - std::strlen("Item_00=\n");
  std::string text;
  text.reserve(kTargetBytes + 4096);
  char line[64];
  for (int s = 0; s < kSections; ++s) {
    snprintf(line, sizeof line, "[Section_%04d]\n", s);
    text += line;
    for (int i = 0; i < kItems; ++i) {
      snprintf(line, sizeof line, "Item_%02d=", i);
      text += line;
      for (size_t k = 0; k < valueLength; ++k) text += static_cast<char>('a' + (s + i + k) % 26);
      text += '\n';
    }
  }
  return text;
}

Input& TheInput() {
  static Input in = [] {
    Input i;
    char tmpl[] = "/tmp/orvex_bench_ini_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) abort();
    i.dir = tmpl;
    i.path = i.dir + "/big.ini";
    i.text = MakeText();
    FILE* fp = fopen(i.path.c_str(), "wb");
    if (fp == nullptr || fwrite(i.text.data(), 1, i.text.size(), fp) != i.text.size()) abort();
    fclose(fp);
    return i;
  }();
  return in;
}

size_t ListBytes(const IniListInfo* list) {
  size_t bytes = sizeof(IniListInfo);
  for (const SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    bytes += sizeof(SectionList);
    for (const ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      bytes += sizeof(ItemList) + it->valueLength + 1;
    }
  }
  return bytes;
}

long MaxRssKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

// Growth of the peak resident size caused by one parse, measured in a fresh
// child process so that earlier runs do not hide it. -1 when it cannot be
// measured.
template <typename Prepare, typename Parse>
double PeakGrowthMiB(Prepare prepare, Parse parse) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prepare();
    const long before = MaxRssKb();
    IniListInfo* list = parse();
    long growth = list != nullptr ? MaxRssKb() - before : -1;
    if (write(fds[1], &growth, sizeof growth) != sizeof growth) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  long growth = -1;
  if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return growth < 0 ? -1 : static_cast<double>(growth) / 1024.0;
}

// Runs `parse` once untimed to measure memory, then times it. `prepare` runs
// untimed before each parse.
template <typename Prepare, typename Parse>
void RunParse(benchmark::State& state, double peakGrowth, Prepare prepare, Parse parse) {
  const Input& in = TheInput();
  prepare();
  const size_t heapBefore = mallinfo2().uordblks;
  IniListInfo* probe = parse();
  if (probe == nullptr || probe->sectionCount != kSections) {
    state.SkipWithError("parse failed");
    return;
  }
  const size_t heapGrowth = mallinfo2().uordblks - heapBefore;
  const size_t listBytes = ListBytes(probe);
  inilib_freeIniList(probe);

  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    IniListInfo* list = parse();
    benchmark::DoNotOptimize(list);
    state.PauseTiming();
    inilib_freeIniList(list);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.text.size()));
  state.counters["input_MiB"] = static_cast<double>(in.text.size()) / (1024.0 * 1024.0);
  state.counters["list_MiB"] = static_cast<double>(listBytes) / (1024.0 * 1024.0);
  state.counters["heap_growth_MiB"] = static_cast<double>(heapGrowth) / (1024.0 * 1024.0);
  state.counters["maxrss_growth_MiB"] = peakGrowth;
}

// Measured before any benchmark runs, while the heap holds only the input.
double gFilePeakGrowth = -1;
double gMemoryPeakGrowth = -1;

IniListInfo* ParseFile() { return inilib_getIniList(TheInput().path.c_str(), nullptr); }

void BM_ParseFile(benchmark::State& state) {
  RunParse(state, gFilePeakGrowth, [] {}, ParseFile);
}

void BM_ParseMemory(benchmark::State& state) {
  const Input& in = TheInput();
  // The parser cuts its text in place, so each run gets a fresh copy (copied
  // outside the timed region).
  std::vector<char> work(in.text.size() + 1);
  RunParse(
      state, gMemoryPeakGrowth, [&] { memcpy(work.data(), in.text.c_str(), in.text.size() + 1); },
      [&] { return inilib_getIniListFromMem(work.data(), nullptr); });
}

// Wall-clock throughput: the file form's reads are part of the cost.
BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Input& in = TheInput();
  gFilePeakGrowth = PeakGrowthMiB([] {}, ParseFile);
  std::vector<char> work;
  gMemoryPeakGrowth = PeakGrowthMiB([&] { work.assign(in.text.c_str(), in.text.c_str() + in.text.size() + 1); },
                                    [&] { return inilib_getIniListFromMem(work.data(), nullptr); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(TheInput().path.c_str());
  rmdir(TheInput().dir.c_str());
  return 0;
}
