// A host's display through the C interface against the same display through
// the C++ interface: the normal panel of 10,000 rows, 50 features, an
// external user who has seen nothing. Each call renders the text, records
// what it showed and writes the store; a host then reads the text and the
// runs.
//
//   zelmwhatsnew_capi_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Generator.h"
#include "Scenarios.h"
#include "Store.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/authoring/DisplayMap.h"
#include "zelmwhatsnew/c.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;

std::size_t Rows(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }
std::size_t Features(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(1));
}

// The C++ interface: the text and the style map; with shownItems the shown
// items, and with displayMap the items' spans, as the C interface gives them.
void BM_DisplayCpp(benchmark::State& state, bool shownItems, bool displayMap) {
  zelmbench::ConfigureHost(Features(state), zelmbench::Viewer::kExternal);
  const zelmbench::MemoryStore store;
  zelmwhatsnew::FeatureListData list(zelmbench::Text(Rows(state), Features(state)), store.Get(),
                                     store.Set());
  const UTF16String separator(zelmbench::kSeparator);
  const zelmwhatsnew::Flags flags(zelmbench::kHostPanelFlags);
  for (auto _ : state) {
    zelmwhatsnew::StyleMap styles;
    auto shown = shownItems ? std::make_shared<zelmwhatsnew::ItemMap>() : nullptr;
    zelmwhatsnew::authoring::DisplayMap map;
    const UTF16String text = list.GetFormattedTextForDisplay(flags, separator, styles, shown,
                                                             displayMap ? &map : nullptr);
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(styles.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The C interface, reading the text in one encoding and the runs in one
// unit: UTF-16 text and runs in UTF-8 bytes are what the C++ interface gives.
void BM_DisplayC(benchmark::State& state, bool utf16Text, zwn_unit unit) {
  zelmbench::ConfigureHost(Features(state), zelmbench::Viewer::kExternal);
  const UTF8String& text = zelmbench::Text(Rows(state), Features(state));
  const zelmbench::CList loaded(text);
  zwn_list* const list = loaded.get();
  const std::string separator = "\u2014\u2014\u2014";
  for (auto _ : state) {
    zwn_display* display = nullptr;
    if (zwn_list_display(list, zelmbench::kHostPanelFlags, separator.data(), separator.size(),
                         &display) != ZWN_OK) {
      zelmbench::FailCall("zwn_list_display");
    }
    std::size_t length = 0;
    const void* shown = nullptr;
    const zwn_status status =
        utf16Text
            ? zwn_display_text_utf16(display, reinterpret_cast<const uint16_t**>(&shown), &length)
            : zwn_display_text_utf8(display, reinterpret_cast<const char**>(&shown), &length);
    const zwn_run* runs = nullptr;
    std::size_t count = 0;
    if (status != ZWN_OK || zwn_display_runs(display, unit, &runs, &count) != ZWN_OK) {
      zelmbench::FailCall("reading the display");
    }
    benchmark::DoNotOptimize(shown);
    benchmark::DoNotOptimize(runs);
    zwn_display_free(display);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK_CAPTURE(BM_DisplayCpp, text_runs, false, false)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayCpp, text_runs_items, true, false)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayCpp, text_runs_items_map, true, true)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayC, text16_runs8, true, ZWN_UNIT_UTF8)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayC, text8_runs8, false, ZWN_UNIT_UTF8)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayC, text16_runs16, true, ZWN_UNIT_UTF16)
    ->ArgNames({"rows", "features"})
    ->Args({10000, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
