// A burst of 1000 mouse motion reports (SGR, no button held, 12 to 13 bytes each) arrives
// while kelvmark waits at its menu bar, in reads of at most 4096 bytes as the terminal
// hands them over. Measured: from the first read until the program waits again with
// nothing left, everything the program itself does (decoding, the key loops' polls, the
// frames turned into terminal bytes). The goal is at most 50 ms for the burst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/kelvmark.h"
#include "console/console.h"
#include "console/platform.h"
#include "console/terminal/framewriter.h"
#include "console/terminal/keydecoder.h"
#include "ui/menubar.h"

namespace {

constexpr int kReports = 1000;
constexpr size_t kReadSize = 4096;  // what the terminal platform reads at once

// The reports of a pointer wandering over the whole page, cut into the reads the program
// gets: 4096 bytes each (one burst), or one report each (a slow stream, for comparison).
std::vector<std::string> reads(bool burst) {
  std::vector<std::string> out(1);
  char buf[32];
  for (int i = 0; i < kReports; ++i) {
    std::snprintf(buf, sizeof buf, "\x1b[<35;%d;%dM", i * 7 % 80 + 1, i * 3 % 25 + 1);
    std::string report(buf);
    if (!burst && !out.back().empty()) out.emplace_back();
    if (burst && out.back().size() + report.size() > kReadSize) {
      // A read ends where the terminal's buffer is full, also inside a report.
      size_t fits = kReadSize - out.back().size();
      out.back() += report.substr(0, fits);
      out.emplace_back(report.substr(fits));
      continue;
    }
    out.back() += report;
  }
  return out;
}

// A terminal without a terminal: input comes from a string, frames become bytes through
// the frame writer. The first wait (the start screen drawn) starts the clock; when the
// input is used up the run ends.
class BurstPlatform : public console::Platform {
 public:
  explicit BurstPlatform(const std::vector<std::string>& input) : input_(input) {}

  void present(const console::Frame& frame) override {
    out_.clear();
    writer_.render(frame, out_);
    bytes_ += out_.size();
    ++frames_;
  }
  void wait(uint32_t, std::vector<console::Event>& out) override {
    if (!started_) {
      started_ = true;
      start_ = std::chrono::steady_clock::now();
      bytes_ = 0;
      frames_ = 0;
    }
    if (at_ >= input_.size()) {
      end_ = std::chrono::steady_clock::now();
      throw console::ScriptEnd{};
    }
    decoder_.feed(input_[at_++], out);
  }
  void poll(std::vector<console::Event>&) override {}
  void sleepuntil(uint32_t, std::vector<console::Event>&) override {}
  uint32_t ticks() override { return 0; }
  int adapterclass() override { return 4; }
  bool mousepresent() override { return true; }
  void mousereporting(bool) override {}
  std::tm today() override { return std::tm{}; }
  void release() override {}
  void reacquire() override {}
  int exec(const std::string&, const std::vector<std::string>&) override { return -1; }
  void shutdown(const std::string&) override {}

  double seconds() const { return std::chrono::duration<double>(end_ - start_).count(); }
  size_t bytes() const { return bytes_; }
  int frames() const { return frames_; }

 private:
  const std::vector<std::string>& input_;
  size_t at_ = 0;
  console::KeyDecoder decoder_;
  console::FrameWriter writer_;
  std::string out_;
  size_t bytes_ = 0;
  int frames_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_, end_;
};

// Argument 1: the 1000 reports in one burst; 0: one report a read.
void BM_MotionAtTheMenuBar(benchmark::State& state) {
  const std::vector<std::string> input = reads(state.range(0) == 1);
  size_t bytes = 0;
  int frames = 0;
  for (auto _ : state) {
    BurstPlatform platform(input);
    ui::menureset();
    console::run(platform, app::kelvmarkmain);
    state.SetIterationTime(platform.seconds());
    bytes = platform.bytes();
    frames = platform.frames();
  }
  state.counters["reports"] = kReports;
  state.counters["reads"] = static_cast<double>(input.size());
  state.counters["frames"] = frames;
  state.counters["bytes_sent"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MotionAtTheMenuBar)
    ->ArgName("burst")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
