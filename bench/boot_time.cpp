// Boot time of the loader, exec to exit, with the synthetic catalogue of 80
// sections and 1,500 items: with a main configuration file that sets every
// item, and with both configuration files missing. Every boot gets a fresh
// registry, so the segments are built anew each time.
//
// Runs inside the simulated camera without its registry:
//   sim/simcam run --no-registry -- bench_boot_time
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SyntheticCatalogue.h"
#include "../tests/support/Process.h"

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

void BM_LoaderBoot(benchmark::State& state) {
  const bool with_file = state.range(0) != 0;
  unlink(kBackupFile);
  if (with_file) {
    orvex::test::WriteFile(kMainFile, orvex::bench::SyntheticConfigFile());
  } else {
    unlink(kMainFile);
  }
  for (auto _ : state) {
    const pid_t registry = StartRegistry();
    const char* const argv[] = {"bench_loader_synthetic", nullptr};
    const auto start = std::chrono::steady_clock::now();
    const pid_t loader = Spawn(argv, kLoaderLog);
    int status = 0;
    waitpid(loader, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    StopRegistry(registry);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("loader did not exit with status 1");
      break;
    }
  }
  const std::string log = orvex::test::ReadFile(kLoaderLog);
  const char* expect = with_file ? "Check Success" : "No available config file.";
  if (log.find(expect) == std::string::npos) state.SkipWithError("the import did not do what was expected");
}
BENCHMARK(BM_LoaderBoot)->Arg(1)->Arg(0)->ArgName("main_file")->UseManualTime()->Unit(benchmark::kMillisecond);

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
