// What a host does with the panel, through the C++ interface: load a What's
// New file of 100,000 rows and 50 features with a fresh store, ask both
// questions, render one display and have its text, runs and shown items,
// then release the list, for an external user and for the internal view.
// scripts/bench.sh sets the Node package's same cycle
// (bench/capi_node_bench.mjs) beside it.
//
//   zelmwhatsnew_host_bench [benchmark flags]
//   zelmwhatsnew_host_bench --write-inputs FOLDER ROWS FEATURES
//
// --write-inputs writes the list's What's New text (WhatsNew.csv) and the
// host profiles of its registry for both viewers (external.json,
// internal.json) for the Node benchmark.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "Scenarios.h"
#include "Store.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"

namespace {

using zelm::UTF16String;

// One host's cycle: with displayMap the display also gives the shown items'
// spans, which the C interface (and so the Node package) gives.
void BM_HostCpp(benchmark::State& state, zelmbench::Viewer viewer, bool displayMap) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const auto features = static_cast<std::size_t>(state.range(1));
  zelmbench::ConfigureHost(features, viewer);
  const zelm::UTF8String& text = zelmbench::Text(rows, features);
  const UTF16String separator(zelmbench::kSeparator);
  const zelmwhatsnew::Flags flags(zelmbench::kHostPanelFlags);
  for (auto _ : state) {
    const zelmbench::MemoryStore store;
    auto list = std::make_unique<zelmwhatsnew::FeatureListData>(text, store.Get(), store.Set());
    benchmark::DoNotOptimize(list->IsAnythingNew(flags));
    benchmark::DoNotOptimize(list->IsAnythingNeedingRating());
    zelmwhatsnew::StyleMap styles;
    auto shown = std::make_shared<zelmwhatsnew::ItemMap>();
    zelmwhatsnew::authoring::DisplayMap map;
    const UTF16String shownText = list->GetFormattedTextForDisplay(flags, separator, styles, shown,
                                                                   displayMap ? &map : nullptr);
    benchmark::DoNotOptimize(shownText.data());
    benchmark::DoNotOptimize(styles.size());
    benchmark::DoNotOptimize(shown->size());
    list.reset();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_HostCpp, external, zelmbench::Viewer::kExternal, false)
    ->ArgNames({"rows", "features"})
    ->Args({100000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostCpp, external_map, zelmbench::Viewer::kExternal, true)
    ->ArgNames({"rows", "features"})
    ->Args({100000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostCpp, internal, zelmbench::Viewer::kInternal, false)
    ->ArgNames({"rows", "features"})
    ->Args({100000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostCpp, internal_map, zelmbench::Viewer::kInternal, true)
    ->ArgNames({"rows", "features"})
    ->Args({100000, 50})
    ->Unit(benchmark::kMillisecond);

int WriteInputs(const std::string& folder, std::size_t rows, std::size_t features) {
  zelmbench::ConfigureHost(features, zelmbench::Viewer::kExternal);
  const zelm::UTF8String& text = zelmbench::Text(rows, features);
  std::ofstream csv(folder + "/WhatsNew.csv", std::ios::binary);
  csv.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::ofstream external(folder + "/external.json", std::ios::binary);
  external << zelmbench::HostProfileJson(false) << '\n';
  std::ofstream internal(folder + "/internal.json", std::ios::binary);
  internal << zelmbench::HostProfileJson(true) << '\n';
  return csv.flush() && external.flush() && internal.flush() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--write-inputs") == 0) {
    return WriteInputs(argv[2], std::stoul(argv[3]), std::stoul(argv[4]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
