// Benchmarks of the public API: loading a list from text, the questions a
// host asks of it, the three kinds of display, and the refresh of a large
// seen state.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "Generator.h"
#include "Scenarios.h"
#include "Store.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;
using zelmbench::PreparedList;
using zelmbench::SeenState;
using zelmbench::Viewer;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::Flags;

constexpr std::size_t kLargeSeenList = 100000;

std::size_t Rows(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }
std::size_t Features(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(1));
}

void BM_Load(benchmark::State& state) {
  zelmbench::ConfigureHost(Features(state), Viewer::kExternal);
  const UTF8String& text = zelmbench::Text(Rows(state), Features(state));
  const zelmbench::MemoryStore store;
  std::optional<FeatureListData> list;
  for (auto _ : state) {
    list.emplace(text, store.Get(), store.Set());
    benchmark::DoNotOptimize(list->GetOrderedFeatureKeys().data());
    // Freeing the list is the host's business later, not part of the load.
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The third argument of the questions and displays, when it is 1, asks for every call to
// start with caches that hold nothing of the list, as a host's occasional
// call finds them. Repeated calls otherwise find a list of 10,000 rows in
// the last-level cache and one of 100,000 rows not, which makes the larger
// list look slower per row than it is.
bool ColdCaches(const benchmark::State& state) { return state.range(2) == 1; }

// Writes a buffer twice the size of a large last-level cache.
void EvictCaches(benchmark::State& state) {
  static std::vector<unsigned char> buffer(std::size_t{64} << 20);
  state.PauseTiming();
  for (std::size_t i = 0; i < buffer.size(); i += 64) ++buffer[i];
  benchmark::ClobberMemory();
  state.ResumeTiming();
}

void BM_IsAnythingNew(benchmark::State& state) {
  // With everything seen the answer is false, so every item is asked.
  const FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kExternal, SeenState::kAllSeen});
  const bool cold = ColdCaches(state);
  for (auto _ : state) {
    if (cold) EvictCaches(state);
    const bool anything = list.IsAnythingNew(Flags(zelmbench::kHostPanelFlags));
    benchmark::DoNotOptimize(anything);
    if (anything) state.SkipWithError("something is new after everything was seen");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RunDisplay(benchmark::State& state, FeatureListData& list, Flags flags,
                zelmwhatsnew::ShownItems shownItems) {
  zelmwhatsnew::StyleMap styles;
  const UTF16String separator(zelmbench::kSeparator);
  std::size_t textLength = 0;
  const bool cold = ColdCaches(state);
  for (auto _ : state) {
    if (cold) EvictCaches(state);
    const UTF16String text = list.GetFormattedTextForDisplay(flags, separator, styles, shownItems);
    textLength = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  std::size_t runs = 0;
  for (const auto& [style, styleRuns] : styles) runs += styleRuns.size();
  state.counters["text_units"] = static_cast<double>(textLength);
  state.counters["runs"] = static_cast<double>(runs);
  if (shownItems) state.counters["shown_items"] = static_cast<double>(shownItems->size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DisplayNormal(benchmark::State& state) {
  FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kExternal, SeenState::kFresh});
  RunDisplay(state, list, Flags(zelmbench::kHostPanelFlags), nullptr);
}

// The normal display with the relevance filter asking every change line with
// a first relevant version about the third argument's number of seen versions.
void BM_DisplaySeenVersions(benchmark::State& state) {
  FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kExternal, SeenState::kFresh,
                    static_cast<std::size_t>(state.range(2))});
  RunDisplay(state, list, Flags(zelmbench::kHostPanelFlags), nullptr);
}

// The normal display with the fourth argument's flags, the relevance filter
// alone against none, over ten seen versions: each question converts the
// seen versions once, however many change lines test a range.
void BM_DisplayRelevanceFilter(benchmark::State& state) {
  FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kExternal, SeenState::kFresh, 10});
  RunDisplay(state, list, Flags(static_cast<unsigned char>(state.range(3))), nullptr);
}

void BM_DisplayInternal(benchmark::State& state) {
  FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kInternal, SeenState::kFresh});
  RunDisplay(state, list, Flags(zelmbench::kNoFlags), nullptr);
}

void BM_DisplayRating(benchmark::State& state) {
  FeatureListData& list =
      PreparedList({Rows(state), Features(state), Viewer::kExternal, SeenState::kAllSeen});
  auto shown = std::make_shared<zelmwhatsnew::ItemMap>();
  RunDisplay(state, list, Flags(zelmwhatsnew::kFlagRatingMode), shown);
  if (shown->empty()) state.SkipWithError("no item was offered for rating");
}

// Freeing a loaded list, as its host does at every reload and at exit.
void BM_Release(benchmark::State& state) {
  zelmbench::ConfigureHost(Features(state), Viewer::kExternal);
  const UTF8String& text = zelmbench::Text(Rows(state), Features(state));
  const zelmbench::MemoryStore store;
  std::optional<FeatureListData> list;
  for (auto _ : state) {
    state.PauseTiming();
    list.emplace(text, store.Get(), store.Set());
    state.ResumeTiming();
    list.reset();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefreshSeenState(benchmark::State& state) {
  zelmbench::ConfigureHost(Features(state), Viewer::kExternal);
  zelmbench::MemoryStore store;
  store.Put("WhatsNew.AllSeenItems", zelmbench::GenerateSeenList(kLargeSeenList));
  FeatureListData list(zelmbench::Text(Rows(state), Features(state)), store.Get(), store.Set());
  for (auto _ : state) {
    list.RefreshInternalSeenState();
    benchmark::DoNotOptimize(list.GetSeenGuids().size());
  }
  if (list.GetSeenGuids().size() != kLargeSeenList) state.SkipWithError("seen list not loaded");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSeenList));
}

const std::vector<std::int64_t> kRowCounts = {1000, 10000, 100000};
const std::vector<std::int64_t> kFeatureCounts = {50, 10000};

void RowsAndFeatures(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({kRowCounts, kFeatureCounts})
      ->ArgNames({"rows", "features"})
      ->Unit(benchmark::kMillisecond);
}

// The same, and the two larger sizes once more with cold caches.
void RowsFeaturesAndCaches(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({kRowCounts, kFeatureCounts, {0}})
      ->ArgsProduct({{10000, 100000}, kFeatureCounts, {1}})
      ->ArgNames({"rows", "features", "cold"})
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load)->Apply(RowsAndFeatures);
BENCHMARK(BM_IsAnythingNew)->Apply(RowsFeaturesAndCaches);
BENCHMARK(BM_DisplayNormal)->Apply(RowsFeaturesAndCaches);
BENCHMARK(BM_DisplayInternal)->Apply(RowsFeaturesAndCaches);
BENCHMARK(BM_DisplayRating)->Apply(RowsFeaturesAndCaches);
BENCHMARK(BM_DisplaySeenVersions)
    ->ArgsProduct({{100000}, {50}, {10, 1000}})
    ->ArgNames({"rows", "features", "versions"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayRelevanceFilter)
    ->ArgsProduct({{20000}, {50}, {0}, {zelmbench::kNoFlags, zelmwhatsnew::kFlagRelevanceFilter}})
    ->ArgNames({"rows", "features", "cold", "flags"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Release)->Apply(RowsAndFeatures);
BENCHMARK(BM_RefreshSeenState)
    ->Args({10000, 50})
    ->ArgNames({"rows", "features"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
