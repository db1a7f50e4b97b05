// Whole runs of kelvmark on the virtual console, and what the tests read off its screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/kelvmark.h"
#include "app/tipmenu.h"
#include "console/cells.h"
#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "tests/screenpicture.h"
#include "ui/menubar.h"

namespace app::test {

// A program start: the menus' state as a new process has it.
inline int runkelvmark(console::VirtualConsole& vc) {
  ui::menureset();
  return console::run(vc, kelvmarkmain);
}

inline const console::Cell& at(int row, int col) {
  return console::cellat(row, col);
}

using screenpicture::text;

// Rows 3-24 hold the background pattern.
inline bool patternwhole(int first = 3, int last = 24) {
  for (int r = first; r <= last; ++r)
    for (int c = 1; c <= 80; ++c)
      if (!(at(r, c) == console::Cell{196, 0x7E})) return false;
  return true;
}

// Row 25 shows `line` without its "^", switching between 229 and 231 at each "^", the rest
// of the row blank in 229.
inline bool statusrow(std::string_view line) {
  uint8_t attr = 229;
  int col = 1;
  for (char ch : line) {
    if (ch == '^') {
      attr = attr == 229 ? 231 : 229;
      continue;
    }
    if (!(at(25, col) == console::Cell{static_cast<uint8_t>(ch), attr})) return false;
    ++col;
  }
  for (; col <= 80; ++col)
    if (!(at(25, col) == console::Cell{' ', 229})) return false;
  return true;
}

// Row 1 as the menu bar draws it with palette n (1 to 5): the mark ≡≡ in columns 1-2, the
// title in columns 34-48, the fill everywhere else. The bytes as written down for each
// palette (fill character, its attribute, title, mark), not read from the menu bar's table.
inline bool titlerow(int n) {
  struct Row {
    uint8_t fill, fillattr, titleattr, markattr;
  };
  constexpr Row kRows[] = {{0xB1, 0x12, 0x1E, 0x7E},
                           {0xB1, 0x13, 0x11, 0x1F},
                           {0x20, 0x3F, 0x3E, 0x3F},
                           {0xB1, 0x35, 0x5E, 0xDE},
                           {0x5F, 0x7F, 0x7F, 0x0F}};
  if (n < 1 || n > 5) return false;
  const Row& p = kRows[n - 1];
  if (!(at(1, 1) == console::Cell{0xF0, p.markattr}) ||
      !(at(1, 2) == console::Cell{0xF0, p.markattr}))
    return false;
  for (int c = 3; c <= 80; ++c) {
    bool title = c >= 34 && c <= 48;
    console::Cell want =
        title ? console::Cell{static_cast<uint8_t>("QZ-KELVMARK 2.0"[c - 34]), p.titleattr}
              : console::Cell{p.fill, p.fillattr};
    if (!(at(1, c) == want)) return false;
  }
  return true;
}

}  // namespace app::test
