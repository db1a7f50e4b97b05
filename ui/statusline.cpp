#include "ui/statusline.h"

#include <cstdint>

#include "screen/textout.h"

namespace ui {

namespace {
struct State {
  uint8_t normal = 0x74;
  uint8_t highlight = 0x70;
};
State& st() {
  static State state;
  return state;
}
}  // namespace

void statusline(int row, std::string_view text, int normal, int highlight) {
  const int width = screen::vidinfo().columns;
  auto n = static_cast<uint8_t>(normal & 0xFF);
  auto h = static_cast<uint8_t>(highlight & 0xFF);
  if (n != 0 || h != 0) st() = State{n, h};
  const uint8_t norm = st().normal;
  const uint8_t high = st().highlight;

  uint8_t attr = norm;
  int col = 1;
  char one[1];
  for (char ch : text) {
    if (ch == '^') {
      attr = attr == norm ? high : norm;
      continue;
    }
    // The text is cut at the row's end; nothing is written into the next row.
    if (col > width) continue;
    one[0] = ch;
    screen::putat(row, col++, std::string_view(one, 1), attr);
  }
  if (col <= width) screen::fillcells(row, col, 1, width - col + 1, ' ', norm);
}

void statusreset() {
  st() = State{};
}

}  // namespace ui
