// Shared by the menu tests: the application's main menu string and a program start as the
// application does it (screen, windows, menus, a palette, the background pattern).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/cells.h"
#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "screen/textout.h"
#include "tests/mainmenudef.h"
#include "ui/menubar.h"
#include "ui/windows.h"

namespace ui::test {

// The main menu of the tips program.
inline std::string mainmenu() {
  return menutest::mainmenudef();
}

inline constexpr const char* kTitle = "QZ-KELVMARK 2.0";
inline constexpr uint8_t kPattern = 196;
inline constexpr uint8_t kPatternAttr = 0x7E;

// Screen, windows and menus set up, palette `palette` (0: none chosen), the background
// pattern over the whole screen.
inline void menustart(int palette) {
  screen::scrinit();
  wininit();
  menureset();  // a program start
  menuinit();
  if (palette != 0) menupalette(palette);
  fillarea(Rect{1, 1, 25, 80}, kPattern, kPatternAttr);
}

// Runs `program` after menustart on `vc`; returns console::run's exit code.
inline int runmenus(console::VirtualConsole& vc, int palette,
                    const std::function<void()>& program) {
  return console::run(vc, [&] {
    menustart(palette);
    program();
  });
}

inline const console::Cell& at(int row, int col) {
  return console::cellat(row, col);
}

// The cells of rows first..last; the rest of the page left as it is.
inline bool samerows(const console::Page& a, const console::Page& b, int first, int last) {
  for (int i = (first - 1) * console::kCols; i < last * console::kCols; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

}  // namespace ui::test
