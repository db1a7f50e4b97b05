// Frame writer output sizes (reported as counters) and the input decoder's throughput.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/terminal/framewriter.h"
#include "console/terminal/keydecoder.h"

namespace {

using console::Cell;
using console::Frame;
using console::FrameWriter;
using console::Page;

// A busy screen: text with box characters, the attribute changing every 10 cells.
Page busy(int variant) {
  Page p;
  for (int i = 0; i < console::kCells; ++i) {
    auto ch = static_cast<uint8_t>(i % 7 == 0 ? 0xCD : 'a' + (i + variant) % 26);
    auto attr = static_cast<uint8_t>(((i / 10) * 37 + variant) & 0x7F);
    p[i] = Cell{ch, attr};
  }
  return p;
}

Frame frameof(const Page& p) {
  Frame f;
  f.cells = &p;
  return f;
}

void BM_OneCellChange(benchmark::State& state) {
  Page p = busy(0);
  FrameWriter w;
  std::string out;
  w.render(frameof(p), out);
  size_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    Cell& c = p[(i * 997) % console::kCells];
    c.ch = static_cast<uint8_t>(c.ch == 0xDB ? 0xB0 : 0xDB);  // a 3-byte glyph
    c.attr = static_cast<uint8_t>(c.attr ^ 0x7F);             // and a new colour
    out.clear();
    w.render(frameof(p), out);
    bytes = std::max(bytes, out.size());
    ++i;
  }
  state.counters["max_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCellChange);

void BM_FullRepaint(benchmark::State& state) {
  Page p = busy(1);
  FrameWriter w;
  std::string out;
  for (auto _ : state) {
    w.invalidate();
    out.clear();
    w.render(frameof(p), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FullRepaint);

void BM_UnchangedFrame(benchmark::State& state) {
  Page p = busy(2);
  FrameWriter w;
  std::string out;
  w.render(frameof(p), out);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    w.render(frameof(p), out);
    bytes += out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UnchangedFrame);

// Typing, umlauts, cursor and function keys, modifiers and mouse reports mixed.
std::string mixedinput() {
  const char* pieces[] = {
      "Hallo Welt, wie geht es? ",
      "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f",
      "\x1b[A",
      "\x1bOB",
      "\x1b[1;5D",
      "\x1b[3~",
      "\x1b[15;2~",
      "\x1bOP",
      "\r",
      "\x1b[<0;40;12M",
      "\x1b[<32;41;12M",
      "\x1b[<0;41;12m",
      "\x1bx",
      "\t",
      "\x7f",
      "\x1b[M\x20\x30\x30",
  };
  std::string s;
  while (s.size() < (1u << 20)) {
    for (const char* p : pieces) s += p;
  }
  return s;
}

void BM_DecoderMixed(benchmark::State& state) {
  const std::string input = mixedinput();
  console::KeyDecoder d;
  std::vector<console::Event> out;
  out.reserve(input.size());
  for (auto _ : state) {
    out.clear();
    d.feed(input, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecoderMixed);

}  // namespace
