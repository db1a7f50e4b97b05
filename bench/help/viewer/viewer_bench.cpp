// The help viewer on the largest help file the format allows (65,536 index entries with
// names of 67 bytes, W = 75, topics of 249 lines holding the most links a page may have):
// the time from a key to the finished frame, i.e. from handing the key to the program until
// it next waits for input, with the frame presented. Each benchmark reports the median of
// its keys as median_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/help/largestfile.h"
#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "help/helpfile.h"
#include "help/helpview.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace {

using benchhelp::entryname;
using benchhelp::kLast;

const std::string& largestfile() {
  static const std::string path = [] {
    const std::string out = benchhelp::largesthelpfile();
    std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_viewer.hlp";
    std::ofstream(file, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    return file.string();
  }();
  return path;
}

// The virtual console driven by the benchmark: each wait ends the measurement of the key
// handed before it and hands the next key of the cycle.
class Driver : public console::VirtualConsole {
 public:
  struct Step {
    uint16_t key;
    bool measured;
  };
  Driver(benchmark::State& state, std::vector<Step> cycle)
      : state_(state), cycle_(std::move(cycle)) {}

  void wait(uint32_t, std::vector<console::Event>& out) override {
    const auto now = std::chrono::steady_clock::now();
    if (measuring_) {
      const double s = std::chrono::duration<double>(now - start_).count();
      state_.SetIterationTime(s);
      samples_.push_back(s);
      measuring_ = false;
    }
    const Step step = cycle_[next_++ % cycle_.size()];
    if (step.measured) {
      if (!state_.KeepRunning()) throw console::ScriptEnd{};
      measuring_ = true;
    }
    console::Event ev;
    ev.kind = console::Event::Key;
    ev.key = step.key;
    out.push_back(ev);
    start_ = std::chrono::steady_clock::now();
  }

  double median() {
    if (samples_.empty()) return 0;
    std::sort(samples_.begin(), samples_.end());
    return samples_[samples_.size() / 2];
  }

 private:
  benchmark::State& state_;
  std::vector<Step> cycle_;
  size_t next_ = 0;
  bool measuring_ = false;
  std::chrono::steady_clock::time_point start_;
  std::vector<double> samples_;
};

void runviewer(benchmark::State& state, const std::vector<Driver::Step>& cycle, int start) {
  const std::string& file = largestfile();
  const std::string startname = entryname(start);
  Driver driver(state, cycle);
  console::run(driver, [&] {
    screen::scrinit();
    ui::wininit();
    help::helpreset();
    help::helpcolor(3);
    help::helpview(file, startname, 0);
  });
  state.counters["median_us"] = driver.median() * 1e6;
}

std::vector<Driver::Step> typed(std::string_view text) {
  std::vector<Driver::Step> steps;
  for (char c : text) steps.push_back({console::charkey(uint8_t(c)), false});
  return steps;
}

// PgDn through the topic: 22 pages down, then back up unmeasured.
void BM_PageDown(benchmark::State& state) {
  std::vector<Driver::Step> cycle;
  cycle.reserve(44);
  for (int i = 0; i < 22; ++i) cycle.push_back({console::key::PgDn, true});
  for (int i = 0; i < 22; ++i) cycle.push_back({console::key::PgUp, false});
  runviewer(state, cycle, 2);
}

// Enter on the selected link: the index is read up to the target, the topic's 249 line
// lengths and its first page. Argument 1: the link leads to entry 1; 65535: to the last.
void BM_FollowLink(benchmark::State& state) {
  const int target = int(state.range(0));
  runviewer(state, {{console::key::Enter, true}}, target == 1 ? 1 : 2);
}

// An exact search that reads the whole index: Enter on a name that is not there (the page
// stays) or on the name of the last entry (which is then shown).
void BM_SearchWholeIndex(benchmark::State& state) {
  const bool hit = state.range(0) != 0;
  std::vector<Driver::Step> cycle{{console::key::Space, false}};
  const std::vector<Driver::Step> text = typed(hit ? "letzter eintrag" : "kein solcher name");
  cycle.insert(cycle.end(), text.begin(), text.end());
  cycle.push_back({console::key::Enter, true});
  runviewer(state, cycle, 2);
}

}  // namespace

BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowLink)->Arg(1)->Arg(kLast)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchWholeIndex)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
