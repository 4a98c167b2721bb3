// Cost of applying comics.ini to the page, and of one replacement over a
// large page.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "reader/core/apply_rules.h"
#include "reader/core/run_context.h"
#include "reader/core/run_rules.h"
#include "reader/fetch/certain_fetches.h"
#include "reader/fetch/fetch_cache.h"
#include "tests/temp_dir.h"

namespace funnex {
namespace {

// 13 January 2003, 03:00 UTC.
constexpr std::time_t kNow = 1042426800;

class NullHost : public RunHost {
 public:
  void InsertLine(const std::string&) override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void OpenDocument(const std::string&) override {}
  void StartProgram(const std::string&) override {}
};

std::string RuleName(int i) { return "DATE" + std::to_string(i) + "X"; }

// |rules| date rules of every kind, then the "URL" line.
std::string DateRules(int rules) {
  const char* formats[] = {"%Y%m%d", "%y%m%d", "%A, %B %#d", "%u", "%b%d"};
  std::string ini;
  for (int i = 0; i < rules; ++i) {
    std::string name = RuleName(i);
    if (i % 10 == 1) name = "SUNDAY" + name;
    if (i % 10 == 2) name = "WEEKDAY" + name;
    ini += name + "|" + std::to_string(i % 14) + "|" + formats[i % 5] + "\n";
  }
  return ini + "URL|\n";
}

// A template page of |strips| strips, each using three of the rules.
std::string TemplatePage(int strips, int rules) {
  std::string page = "<html><head><title>Today's comics</title></head><body>\n";
  for (int i = 0; i < strips; ++i) {
    const std::string n = std::to_string(i);
    page += "<p><b>Strip number " + n + "</b> by its author<br><a href=\"http://strips" + n +
            ".example.com/\"><img src=\"http://strips" + n + ".example.com/images/" +
            RuleName(i * 7 % rules) + "/" + RuleName(i * 13 % rules) + ".gif\" alt=\"" +
            RuleName(i * 3 % rules) + "\"></a></p>\n";
  }
  return page + "</body></html>\n";
}

void BM_ApplyRules(benchmark::State& state) {
  const int rules = static_cast<int>(state.range(0));
  const int strips = static_cast<int>(state.range(1));
  comics::testing::ScopedTempDir dir;
  comics::testing::WriteBytes(kRuleFile, comics::ToWindowsText(DateRules(rules)));
  const std::string page = TemplatePage(strips, rules);
  NullHost host;
  ReaderSettings settings;
  CRunContext context(host, nullptr, settings);
  for (auto _ : state) {
    std::string work = page;
    ApplyRules(work, kNow, context.access());
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ApplyRules)
    ->ArgNames({"rules", "strips"})
    ->Args({1000, 100})
    ->Args({1000, 1000})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond);

// Working out which of |strips| URL rules a walk is certain to fetch, on a
// page with one strip a rule.
void BM_CertainFetches(benchmark::State& state) {
  const int strips = static_cast<int>(state.range(0));
  std::string page = "<html><body>\n";
  std::vector<UrlRule> rules;
  for (int i = 0; i < strips; ++i) {
    const std::string token = "STRIP" + std::to_string(i) + "ID";
    page += "<p>Strip " + std::to_string(i) +
            " by its author<br><img src=\"http://strips.example/" + token + ".gif\" alt=\"" +
            token + "\"></p>\n";
    rules.push_back({token, "strips.example", "/", "/art/"});
  }
  for (auto _ : state) {
    std::vector<bool> certain = CertainFetches(page, rules);
    benchmark::DoNotOptimize(certain);
  }
}
BENCHMARK(BM_CertainFetches)->ArgName("strips")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A 10 MB page in which the token occurs 100,000 times.
void BM_ReplaceAll(benchmark::State& state) {
  const std::string token = "STRIPTOKEN";
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::string page;
  while (page.size() < 10'000'000) page += std::string(90, '.') + token;
  for (auto _ : state) {
    std::string work = page;
    ReplaceAll(work, token, text);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReplaceAll)
    ->ArgName("text_len")
    ->Arg(0)
    ->Arg(10)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);

// Reading a cache index of |entries| page entries, far past the bound of
// 1,000, as a damaged or hand-made index may hold: the oldest must go
// without a scan of the whole index for each one.
void BM_FetchCacheLoad(benchmark::State& state) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / "funnex_cache_bench").string();
  std::filesystem::create_directories(folder);
  const long entries = static_cast<long>(state.range(0));
  std::string index = "funnex fetch cache 1 " + std::to_string(entries) + "\r\n";
  for (long i = 0; i < entries; ++i) {
    index += "P\thttp://host" + std::to_string(i) + ".example/\tmarker\t" +
             std::to_string(entries - i) + "\t\"etag\"\t\t1\tid\t\t\t0\r\n";
  }
  std::ofstream(folder + "/index.txt", std::ios::binary) << index;
  for (auto _ : state) {
    FetchCache cache(folder);
    benchmark::DoNotOptimize(cache.FindPage("http://host0.example/", "marker"));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FetchCacheLoad)->ArgName("entries")->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace funnex
