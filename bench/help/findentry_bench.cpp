// findentry over the largest index a help file can hold: 65,536 entries with 67-byte names
// (4.8 MB), scanned from the first entry to the last. Counters: system reads per scan. And
// the whole-file check on the largest bundled file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/files.h"
#include "help/helpfile.h"

namespace {

constexpr int kEntries = 65536;

std::string entryname(int k) {
  char digits[12];  // room for any int, though k has at most five digits
  std::snprintf(digits, sizeof digits, "%05d", k);
  return std::string(help::kMaxName - 5, 'X') + digits;
}

// Writes the file once per run; all entries share one small topic behind the index.
const std::string& largestfile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("kv_bench_largest_" + std::to_string(getpid()) + ".hlp"))
                        .string();
    std::string bytes(help::kSignature);
    bytes += char(70);
    bytes += char((kEntries - 1) & 0xFF);
    bytes += char((kEntries - 1) >> 8);
    uint32_t topic = help::kIndexStart + uint32_t(kEntries) * (6 + help::kMaxName);
    for (int k = 0; k < kEntries; ++k) {
      bytes += char(help::kMaxName);
      bytes += entryname(k);
      for (int i = 0; i < 4; ++i) bytes += char(topic >> (8 * i) & 0xFF);
      bytes += char(1);
    }
    bytes += "\x05Titel\x04Text";
    std::ofstream(p, std::ios::binary) << bytes;
    std::atexit([] { std::remove(largestfile().c_str()); });
    return p;
  }();
  return path;
}

void report(benchmark::State& state, uint64_t reads) {
  state.counters["reads_per_scan"] = benchmark::Counter(double(reads) / double(state.iterations()));
  state.counters["index_bytes"] = double(kEntries) * (6 + help::kMaxName);
}

// No entry matches: every name is read and compared (they differ only in the last digits).
void BM_FindEntryNoMatch(benchmark::State& state) {
  if (!help::helpopen(largestfile())) {
    state.SkipWithError("cannot open the benchmark file");
    return;
  }
  const std::string missing = std::string(help::kMaxName - 5, 'X') + "99999";
  uint64_t before = console::filereadcalls();
  for (auto _ : state) benchmark::DoNotOptimize(help::findentry(missing, help::Match::exact));
  report(state, console::filereadcalls() - before);
  help::helpclose();
}
BENCHMARK(BM_FindEntryNoMatch)->Unit(benchmark::kMillisecond);

// The last entry, by prefix, the way a search that hits late scans.
void BM_FindEntryLastByPrefix(benchmark::State& state) {
  help::helpopen(largestfile());
  const std::string last = entryname(kEntries - 1);
  uint64_t before = console::filereadcalls();
  for (auto _ : state) {
    int k = help::findentry(last, help::Match::prefix);
    if (k != kEntries - 1) state.SkipWithError("wrong entry");
  }
  report(state, console::filereadcalls() - before);
  help::helpclose();
}
BENCHMARK(BM_FindEntryLastByPrefix)->Unit(benchmark::kMillisecond);

// readentry of the last entry: the same scan without comparisons.
void BM_ReadEntryLast(benchmark::State& state) {
  help::helpopen(largestfile());
  help::Entry e;
  uint64_t before = console::filereadcalls();
  for (auto _ : state) benchmark::DoNotOptimize(help::readentry(kEntries - 1, &e));
  report(state, console::filereadcalls() - before);
  help::helpclose();
}
BENCHMARK(BM_ReadEntryLast)->Unit(benchmark::kMillisecond);

// The index of a bundled group file (every tip with all its names), scanned in full the way
// the viewer does at every change of topic.
void BM_FindEntryBundledGroupFile(benchmark::State& state) {
  if (!help::helpopen(KV_DISK_DIR "/kelvE.hlp")) {
    state.SkipWithError("build the tips first: " KV_DISK_DIR "/kelvE.hlp");
    return;
  }
  uint64_t before = console::filereadcalls();
  for (auto _ : state)
    benchmark::DoNotOptimize(help::findentry("NICHT VORHANDEN", help::Match::exact));
  state.counters["reads_per_scan"] =
      benchmark::Counter(double(console::filereadcalls() - before) / double(state.iterations()));
  state.counters["entries"] = help::helplast() + 1;
  help::helpclose();
}
BENCHMARK(BM_FindEntryBundledGroupFile)->Unit(benchmark::kMicrosecond);

// The check a file gets before the viewer shows it (its index and every topic's lines lie
// in the file), on the largest bundled file: every tip in one file.
void BM_WholeBundledFile(benchmark::State& state) {
  const std::unique_ptr<help::HelpFile> file = help::HelpFile::open(KV_DISK_DIR "/alle.hlp");
  if (file == nullptr) {
    state.SkipWithError("build the tips first: " KV_DISK_DIR "/alle.hlp");
    return;
  }
  uint64_t before = console::filereadcalls();
  for (auto _ : state) {
    if (!file->whole()) state.SkipWithError("the bundled file is not whole");
  }
  state.counters["reads_per_check"] =
      benchmark::Counter(double(console::filereadcalls() - before) / double(state.iterations()));
  state.counters["entries"] = file->last() + 1;
}
BENCHMARK(BM_WholeBundledFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
