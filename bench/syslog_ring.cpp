// The mirrored log ring on temporary copies: records appended per second
// (each append opens, writes and closes both copies), and reading and
// exporting a full ring of 1000 records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SysLogRing.h"

namespace fs = std::filesystem;
namespace sl = orvex::syslog;

namespace {

// Each instance gets its own directory under /tmp with "main" and "bk" subdirectories, and the two
// ring copies point at a syslogv4.dat file inside each, so benchmarks never share ring files.
struct TempRing {
  TempRing() {
    char tmpl[] = "/tmp/bench_ring.XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "main");
    fs::create_directories(dir / "bk");
    ring.copy[0] = {(dir / "main").string(), (dir / "main/syslogv4.dat").string(), 13};
    ring.copy[1] = {(dir / "bk").string(), (dir / "bk/syslogv4.dat").string(), 14};
  }
  // Removes the whole temporary tree, including both ring files and any export file written into
  // it.
  ~TempRing() { fs::remove_all(dir); }
  // Appends n records whose messages run "record 0" to "record n-1"; r is zeroed once, so every
  // field except the message stays zero.
  void Fill(int n) {
    SysLogRecord r{};
    for (int i = 0; i < n; ++i) {
      snprintf(r.message, sizeof r.message, "record %d", i);
      sl::AppendRecord(ring, r, sl::RunShell);
    }
  }
  fs::path dir;
  sl::RingCopies ring;
};

void BM_AppendMirrored(benchmark::State& state) {
  TempRing t;
  t.Fill(1);  // the ring files exist: measure appends, not the creation
  SysLogRecord r{};
  int i = 0;
  for (auto _ : state) {
    // A fresh message each pass, from a counter that keeps rising across iterations.
    snprintf(r.message, sizeof r.message, "record %d", i++);
    sl::AppendRecord(t.ring, r, sl::RunShell);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendMirrored);

void BM_ReadFullRing(benchmark::State& state) {
  TempRing t;
  t.Fill(1000);
  for (auto _ : state) {
    SysLogRecord* recs = nullptr;
    benchmark::DoNotOptimize(sl::ReadRecords(t.ring, &recs));
    // ReadRecords hands back an array the caller releases with free; recs starts null for each
    // pass.
    free(recs);
  }
}
BENCHMARK(BM_ReadFullRing)->Unit(benchmark::kMicrosecond);

void BM_ReadAndExportFullRing(benchmark::State& state) {
  TempRing t;
  t.Fill(1000);
  const std::string out = (t.dir / "export.txt").string();
  for (auto _ : state) {
    SysLogRecord* recs = nullptr;
    const int n = sl::ReadRecords(t.ring, &recs);
    benchmark::DoNotOptimize(sl::ExportRecords(recs, n, out.c_str()));
    free(recs);
  }
}
BENCHMARK(BM_ReadAndExportFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
