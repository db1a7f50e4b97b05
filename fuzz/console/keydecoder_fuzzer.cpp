#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal/keydecoder.h"

// The first byte chooses where the input is cut into two reads; the rest is the input.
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
  return 0;
}
