// Pikora's catalogue at 100,000 strips: load with an update of the same size
// merged in, sort and save. Aim: all of it in 0.3 s or less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "common/text_file.h"
#include "selector/core/catalogue_file.h"
#include "selector/core/update_merge.h"
#include "tests/temp_dir.h"

namespace {

// Used as the size of both the catalogue and the update.
constexpr int kStrips = 100000;

// Drops every box that the load and save functions show, so that no dialog is needed.
class NoBoxes final : public pikora::BoxHost {
 public:
  void ShowBox(const pikora::Box&) override {}
};

// The edition text makes a strip's old and new lines differ, so the merge has changed entries to
// handle.
std::string HtmlLine(int i, const char* edition) {
  return "<p><img src=\"http://comics.example.net/strips/%STRIP" + std::to_string(i) +
         "%.gif\" alt=\"" + edition + "\"></p>";
}

// Strips 0 to kStrips - 1 in shuffled order, every seventh selected.
std::vector<pikora::CatalogueEntry> CatalogueEntries() {
  std::vector<pikora::CatalogueEntry> entries;
  for (int i = 0; i < kStrips; ++i) {
    // Every seventh strip is selected (0, 7, 14, …), which gives 14,286 selected strips out of
    // 100,000.
    entries.push_back({"Comic strip " + std::to_string(i), HtmlLine(i, "old"), i % 7 == 0});
  }
  // The fixed seed gives every run the same unsorted order, so the sort never starts from sorted
  // input.
  std::shuffle(entries.begin(), entries.end(), std::mt19937(42));
  return entries;
}

// An update of the same size: a tenth of the strips retired, as many new.
std::vector<pikora::CatalogueEntry> UpdateEntries() {
  std::vector<pikora::CatalogueEntry> entries;
  // Covers strips 10,000 to 109,999: 90,000 strips are shared, strips 0 to 9,999 are absent and
  // 100,000 to 109,999 are new.
  for (int i = kStrips / 10; i < kStrips + kStrips / 10; ++i) {
    entries.push_back({"Comic strip " + std::to_string(i), HtmlLine(i, "new"), false});
  }
  std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
  return entries;
}

std::string DiskText(const std::vector<pikora::CatalogueEntry>& entries) {
  return comics::ToWindowsText(pikora::FormatCatalogue(entries));
}

// The whole run of the program, less the dialog.
void BM_LoadMergeSortSave(benchmark::State& state) {
  comics::testing::ScopedTempDir dir;
  // Both texts are formatted once, before timing starts, so only loading, merging, sorting and
  // saving are timed.
  const std::string catalogue = DiskText(CatalogueEntries());
  const std::string update = DiskText(UpdateEntries());
  NoBoxes boxes;
  for (auto _ : state) {
    // Both files are rewritten untimed before each pass, so every timed pass reads the same input
    // whatever the last save wrote.
    state.PauseTiming();
    comics::testing::WriteBytes(pikora::kCatalogueFile, catalogue);
    comics::testing::WriteBytes(pikora::kCatalogueUpdate, update);
    state.ResumeTiming();
    pikora::Catalogue loaded;
    pikora::LoadCatalogue(&loaded, boxes);
    loaded.SortAlphabetically();
    pikora::SaveCatalogue(loaded, boxes);
    benchmark::DoNotOptimize(loaded.EntryCount());
  }
}
BENCHMARK(BM_LoadMergeSortSave)->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State& state) {
  const std::string text = pikora::FormatCatalogue(CatalogueEntries());
  for (auto _ : state) benchmark::DoNotOptimize(pikora::ParseCatalogue(text));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_MergeUpdate(benchmark::State& state) {
  const std::vector<pikora::CatalogueEntry> entries = CatalogueEntries();
  const std::vector<pikora::CatalogueEntry> update = UpdateEntries();
  std::vector<pikora::CatalogueEntry> merged;
  for (auto _ : state) {
    state.PauseTiming();
    // MergeUpdate changes its vector in place, so each pass needs a fresh copy; otherwise later
    // passes would merge into an already merged list.
    merged = entries;
    state.ResumeTiming();
    pikora::MergeUpdate(&merged, update);
    benchmark::DoNotOptimize(merged.data());
  }
}
BENCHMARK(BM_MergeUpdate)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  const std::vector<pikora::CatalogueEntry> entries = CatalogueEntries();
  pikora::Catalogue catalogue;
  for (auto _ : state) {
    state.PauseTiming();
    // Rebuilt from the shuffled entries each pass, because sorting an already sorted catalogue
    // would time a different case.
    catalogue = pikora::Catalogue(entries);
    state.ResumeTiming();
    catalogue.SortAlphabetically();
    benchmark::DoNotOptimize(catalogue.EntryCount());
  }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  comics::testing::ScopedTempDir dir;
  const pikora::Catalogue catalogue(CatalogueEntries());
  NoBoxes boxes;
  // Nothing is reset between passes: each save writes the same catalogue again.
  for (auto _ : state) pikora::SaveCatalogue(catalogue, boxes);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace
