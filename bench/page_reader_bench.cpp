// The page reader behind funnex --suggest, and the rules it tries, over
// ordinary pages of 1 and 10 MB and over hostile shapes. Each case reports
// the process's peak memory so far; run one case at a time
// (--benchmark_filter) for its own peak.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "reader/suggest/html_scan.h"
#include "reader/suggest/suggestion.h"
#include "reader/suggest/tests/hostile_pages.h"

namespace funnex::suggest {
namespace {

// 2026-12-15 12:00 UTC.
constexpr std::time_t kNow = 1797336000;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Read(benchmark::State& state, const std::string& page) {
  for (auto _ : state) {
    SuggestResult result =
        Suggest(page, "https://a.example/comic/", "https://a.example/comic/", kNow);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_OrdinaryPage1MB(benchmark::State& state) { Read(state, testing::OrdinaryPage(1 << 20)); }
BENCHMARK(BM_OrdinaryPage1MB)->Unit(benchmark::kMillisecond);

void BM_OrdinaryPage10MB(benchmark::State& state) { Read(state, testing::OrdinaryPage(10 << 20)); }
BENCHMARK(BM_OrdinaryPage10MB)->Unit(benchmark::kMillisecond);

void BM_ScanOnly1MB(benchmark::State& state) {
  const std::string page = testing::OrdinaryPage(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(ScanPage(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ScanOnly1MB)->Unit(benchmark::kMillisecond);

void RegisterHostile() {
  for (auto& [name, page] : testing::HostilePages()) {
    benchmark::RegisterBenchmark(
        ("BM_Hostile/" + name).c_str(),
        [page = std::move(page)](benchmark::State& state) { Read(state, page); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

}  // namespace
}  // namespace funnex::suggest

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  funnex::suggest::RegisterHostile();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
