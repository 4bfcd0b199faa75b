// The floors the loader is measured against, over the same texts: the Boost
// tokenizer alone, configured exactly as the loader configures it, and a
// plain count of line feeds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

#include "Generator.h"
#include "file/Tokenizer.h"

namespace {

namespace ff = zelmwhatsnew::file_format;
using zelm::UTF8String;

// The features only shape the keys in the text; the loader benchmarks use 50.
constexpr std::size_t kFeatures = 50;

const UTF8String& Text(std::size_t rows) {
  static std::map<std::size_t, UTF8String> texts;
  UTF8String& text = texts[rows];
  if (text.empty()) text = zelmbench::GenerateWhatsNewText({rows, kFeatures});
  return text;
}

// Rows split at line feeds, each row split into fields, every field built as
// the string the loader receives.
void BM_TokenizerOnly(benchmark::State& state) {
  const UTF8String& text = Text(static_cast<std::size_t>(state.range(0)));
  std::size_t fields = 0;
  for (auto _ : state) {
    fields = 0;
    const ff::Tokenizer rows(text, ff::RowSeparator());
    for (auto row = rows.begin(); row != rows.end(); ++row) {
      const ff::Tokenizer tokens(*row, ff::FieldSeparator());
      for (auto field = tokens.begin(); field != tokens.end(); ++field) {
        benchmark::DoNotOptimize(field->data());
        ++fields;
      }
    }
    benchmark::DoNotOptimize(fields);
  }
  state.counters["fields"] = static_cast<double>(fields);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_MemchrLineCount(benchmark::State& state) {
  const UTF8String& text = Text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
      ++lines;
      at = static_cast<const char*>(found) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_TokenizerOnly)
    ->ArgName("rows")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrLineCount)
    ->ArgName("rows")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
