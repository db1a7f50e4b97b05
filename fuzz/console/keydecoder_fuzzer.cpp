#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/keydecoder.h"

namespace {

bool same(const std::vector<console::Event>& a, const std::vector<console::Event>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const console::Event& x = a[i];
    const console::Event& y = b[i];
    if (x.kind != y.kind || x.key != y.key || x.shift != y.shift || x.button != y.button ||
        x.row != y.row || x.col != y.col)
      return false;
  }
  return true;
}

}  // namespace

// The first byte chooses where the input is cut into two reads and how many milliseconds
// lie between them; the rest is the input. Read without a clock and with one, it must decode
// without a crash and leave nothing pending after the Esc delay; when the second read comes
// within the delay, both give the same events.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t cut = input.empty() ? 0 : data[0] % (input.size() + 1);
  console::KeyDecoder d;
  std::vector<console::Event> out;
  d.feed(input.substr(0, cut), out);
  d.feed(input.substr(cut), out);
  d.timeout(out);
  if (d.pending()) std::abort();  // stuck
  for (const console::Event& e : out) {
    bool mouse = e.kind != console::Event::Key;
    if (mouse && (e.row < 1 || e.col < 1 || e.button > 2)) std::abort();
    if (!mouse && e.key == 0) std::abort();  // a key without any code
  }

  using namespace std::chrono;
  console::KeyDecoder t;
  std::vector<console::Event> timed;
  const console::KeyDecoder::Clock::time_point start{hours(1)};
  const milliseconds gap(data[0] % 50);
  t.feedat(input.substr(0, cut), start, timed);
  const bool held = t.pending();
  // What the first read left pending expires exactly when the gap lasts the delay.
  if (t.expire(start + gap, timed) != (held && gap >= t.escdelay())) std::abort();
  t.feedat(input.substr(cut), start + gap, timed);
  if (t.pending() && !t.expire(t.expiry(), timed)) std::abort();  // due, but not expired
  if (t.pending()) std::abort();
  if (gap < t.escdelay() && !same(out, timed)) std::abort();

  // The first bytes as the KELVMARK_ESCDELAY setting.
  const std::string setting(input.substr(0, 8));
  const milliseconds delay = console::escdelaysetting(setting.c_str());
  if (delay.count() < 0 || delay.count() > 10000) std::abort();
  return 0;
}
