// Boot time of the loader, exec to exit: the camera's own catalogue (76
// sections, 1,101 items) with a stored file that sets 200 items and without
// one, and the synthetic catalogue of 80 sections and 1,500 items with a main
// configuration file that sets every item and without one. Every boot gets a
// fresh registry, so the segments are built anew each time. The camera's
// boots find a valid boot environment on both partitions, as a camera that
// has booted before does.
//
// Beside each boot the same iteration times /bin/true (fork, exec, exit) in
// the same camera: `true_ms` is its mean and `x_true` the loader's time as a
// multiple of it. When valgrind is installed, one more boot runs under
// callgrind after the timed ones: `instructions` is its instruction count,
// exec to exit (the profile is left in /tmp/bench-boot-*.callgrind inside the
// camera; `sim/simcam run --out DIR` keeps it for callgrind_annotate).
//
// Runs inside the simulated camera without its registry:
//   sim/simcam run --no-registry -- bench_boot_time
// ORVEX_BENCH_LOADER=PATH times another loader for the camera's catalogue.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SyntheticCatalogue.h"
#include "../tests/support/Process.h"
#include "orvex/BootEnv.h"
#include "orvex/ShmFunc.h"
#include "platform/BootEnvStore.h"

namespace {

constexpr const char* kMainFile = "/mnt/orvex_config/sys_configv2.ini";
constexpr const char* kBackupFile = "/mnt/orvex_config_bk/sys_configv2.ini";
constexpr const char* kReadyFile = "/run/bench-registry.ready";
constexpr const char* kLoaderLog = "/tmp/bench-loader.log";

pid_t Spawn(const char* const argv[], const char* log) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

pid_t StartRegistry() {
  unlink(kReadyFile);
  const char* const argv[] = {"registry", "--ready-file", kReadyFile, nullptr};
  const pid_t pid = Spawn(argv, "/dev/null");
  while (access(kReadyFile, F_OK) != 0) usleep(1000);
  return pid;
}

void StopRegistry(pid_t pid) {
  kill(pid, SIGTERM);  // it removes every object it created
  waitpid(pid, nullptr, 0);
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Runs argv to its end; its wall time from fork to exit, and its status.
double TimeRun(const char* const argv[], const char* log, int* status) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(argv, log);
  waitpid(pid, status, 0);
  return Seconds(start, std::chrono::steady_clock::now());
}

// The instruction count of the "summary:" (or "totals:") line of a callgrind
// profile; 0 when there is none.
double CallgrindTotal(const std::string& path) {
  const std::string text = orvex::test::ReadFile(path);
  for (const char* key : {"\nsummary: ", "\ntotals: "}) {
    const size_t at = text.find(key);
    if (at != std::string::npos) return strtod(text.c_str() + at + strlen(key), nullptr);
  }
  return 0;
}

bool ValgrindInstalled() {
  const char* const argv[] = {"valgrind", "--version", nullptr};
  int status = 0;
  TimeRun(argv, "/dev/null", &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Boots `loader` once per iteration, each time against a fresh registry, and
// times it from exec to exit, with a run of /bin/true beside it; the import
// must have taken the stored file (or found none when there is none).
void TimeBoots(benchmark::State& state, const char* loader, bool withFile, const char* tag) {
  double loader_total = 0;
  double true_total = 0;
  for (auto _ : state) {
    const pid_t registry = StartRegistry();
    const char* const argv[] = {loader, nullptr};
    int status = 0;
    const double took = TimeRun(argv, kLoaderLog, &status);
    state.SetIterationTime(took);
    loader_total += took;
    StopRegistry(registry);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("loader did not exit with status 1");
      return;
    }
    const char* const true_argv[] = {"/bin/true", nullptr};
    true_total += TimeRun(true_argv, "/dev/null", &status);
  }
  const std::string log = orvex::test::ReadFile(kLoaderLog);
  const char* expect = withFile ? "Check Success" : "No available config file.";
  if (log.find(expect) == std::string::npos) {
    state.SkipWithError("the import did not do what was expected");
    return;
  }
  if (state.iterations() > 0 && true_total > 0) {
    state.counters["true_ms"] = 1e3 * true_total / static_cast<double>(state.iterations());
    state.counters["x_true"] = loader_total / true_total;
  }
  static const bool valgrind = ValgrindInstalled();
  if (!valgrind) return;
  const std::string out = std::string("/tmp/bench-boot-") + tag + (withFile ? "-file" : "-nofile") + ".callgrind";
  const std::string out_arg = "--callgrind-out-file=" + out;
  const pid_t registry = StartRegistry();
  const char* const argv[] = {"valgrind", "--tool=callgrind", out_arg.c_str(), loader, nullptr};
  int status = 0;
  TimeRun(argv, "/tmp/bench-boot-callgrind.log", &status);
  StopRegistry(registry);
  state.counters["instructions"] = CallgrindTotal(out);
}

void BM_LoaderBoot(benchmark::State& state) {
  const bool with_file = state.range(0) != 0;
  unlink(kBackupFile);
  if (with_file) {
    orvex::test::WriteFile(kMainFile, orvex::bench::SyntheticConfigFile());
  } else {
    unlink(kMainFile);
  }
  TimeBoots(state, "bench_loader_synthetic", with_file, "synthetic");
}
BENCHMARK(BM_LoaderBoot)->Arg(1)->Arg(0)->ArgName("main_file")->UseManualTime()->Unit(benchmark::kMillisecond);

// A stored file of `count` importable items spread over the whole catalogue,
// each with a value its check accepts (the value the item holds after a boot
// without a file), taken from a database booted once for the purpose.
std::string StoredFileOfCameraItems(size_t count) {
  const pid_t registry = StartRegistry();
  const char* const argv[] = {"OrvexLoader", nullptr};
  waitpid(Spawn(argv, kLoaderLog), nullptr, 0);
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  std::vector<std::pair<size_t, size_t>> candidates;
  if (ShmFunc_openSegments() == 0) {
    const ConfigRecord* r = ShmFunc_getConfigShareMemory();
    uint32_t header = 0;
    do {
      sections.push_back({r[header].name, {}});
      for (uint32_t i = header + 1; r[i].flags != 0 && (r[i].flags & CONFIG_FLAG_SECTION) == 0; ++i) {
        if ((r[i].flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) continue;
        if (ShmFunc_checkValueValid(r[header].name, r[i].name, r[i].value) != 0) continue;
        sections.back().second.push_back(std::string(r[i].name) + "=" + r[i].value);
        candidates.push_back({sections.size() - 1, sections.back().second.size() - 1});
      }
      header = r[header].nextSection;
    } while (header != 0);
  }
  StopRegistry(registry);
  std::vector<std::vector<bool>> take(sections.size());
  for (size_t k = 0; k < sections.size(); ++k) take[k].assign(sections[k].second.size(), false);
  for (size_t n = 0; n < count && !candidates.empty(); ++n) {
    const auto [k, i] = candidates[n * candidates.size() / count];
    take[k][i] = true;
  }
  std::string text = "; stored configuration of the boot benchmark\n";
  for (size_t k = 0; k < sections.size(); ++k) {
    std::string items;
    for (size_t i = 0; i < take[k].size(); ++i)
      if (take[k][i]) items += sections[k].second[i] + "\n";
    if (!items.empty()) text += "[" + sections[k].first + "]\n" + items;
  }
  return text;
}

// A valid boot environment on both partitions (generations 7 and 8): the
// built-in entries with this camera's own MAC address and serial number.
void SeedBootEnvironment() {
  using namespace orvex::bootenv;
  std::string entries;
  for (const char* e = default_environment; *e != '\0'; e += strlen(e) + 1) {
    if (strncmp(e, "ethaddr=", 8) == 0) {
      entries += "ethaddr=02:1a:7c:12:34:56";
    } else if (strncmp(e, "ser_num=", 8) == 0) {
      entries += "ser_num=ZC2026000123";
    } else {
      entries += e;
    }
    entries += '\0';
  }
  for (int copy = 0; copy < 2; ++copy) {
    std::string image(kImageSize, '\0');
    image.replace(kDataOffset, entries.size(), entries);
    image[kFlagsOffset] = static_cast<char>(7 + copy);
    StoreCrc(reinterpret_cast<uint8_t*>(image.data()));
    orvex::test::WriteFile(copy == 0 ? kFirstPartition : kSecondPartition, image);
  }
}

void BM_CameraBoot(benchmark::State& state) {
  const bool with_file = state.range(0) != 0;
  unlink(kBackupFile);
  unlink(kMainFile);
  if (with_file) {
    static const std::string stored = StoredFileOfCameraItems(200);
    orvex::test::WriteFile(kMainFile, stored);
  }
  SeedBootEnvironment();
  // ORVEX_BENCH_LOADER names another loader to time (e.g. an older build).
  const char* loader = getenv("ORVEX_BENCH_LOADER");
  TimeBoots(state, loader != nullptr && *loader != '\0' ? loader : "OrvexLoader", with_file, "camera");
}
BENCHMARK(BM_CameraBoot)->Arg(1)->Arg(0)->ArgName("stored_200")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (getenv("ORVEX_SIMCAM") == nullptr) {
    fprintf(stderr, "bench_boot_time runs inside the simulated camera: sim/simcam run --no-registry -- bench_boot_time\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
