// helpexport on the largest help file the format allows (65,536 index entries): the whole
// HTML page and the whole text, from the file's bytes to the finished output.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/help/largestfile.h"
#include "tools/helpexport/exporter.h"

namespace {

const std::string& largest() {
  static const std::string bytes = benchhelp::largesthelpfile();
  return bytes;
}

void BM_ExportHtml(benchmark::State& state) {
  std::string page, error;
  for (auto _ : state) {
    if (!helpexport::tohtml(largest(), "largest.hlp", &page, &error))
      state.SkipWithError("refused");
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes_out"] = double(page.size());
}

void BM_ExportText(benchmark::State& state) {
  std::string text, error;
  for (auto _ : state) {
    if (!helpexport::totext(largest(), &text, &error)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes_out"] = double(text.size());
}

}  // namespace

BENCHMARK(BM_ExportHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
