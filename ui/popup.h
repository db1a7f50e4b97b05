// The pull-down: the framed list of one menu's items below its title on the bar, with a
// selection bar moved by keys and mouse. It ends on a pick or on a key that belongs to the
// bar and leaves its window open until the bar closes it (menuclose).
#pragma once

#include <cstdint>
#include <string>

#include "ui/windows.h"

namespace ui {

// The pull-downs keep their windows in the top entries of the window stack, one entry per
// nesting level, above the application's windows that fill the stack from entry 1.
inline constexpr int kMaxLevels = 9;

// The window stack entry of the pull-down of level `depth` (1 to kMaxLevels): level 1 lies in
// entry 42 and level 9 in entry 50, the last one.
constexpr int popupslot(int depth) {
  return kMaxWindows - kMaxLevels + depth;
}

struct PopupEnd {
  int selection = 0;  // the item selected when the pull-down ended
  uint16_t key = 0;   // the key that ended it: Enter (0x000D), Esc, an arrow, Home, End,
                      // an upper-case letter (Alt+letter) or the mouse key over rows 1-2
};

// Runs the pull-down of `items` (one item section, a copy) with its top-left corner at
// (row, col). The selection is written into the first character of `items` on the way out.
// The window of its level lies in entry popupslot(level); when that level's window is
// already open (popupreopen), the box is redrawn in place over it.
PopupEnd popup(int row, int col, std::string& items);

// Nesting levels. popupreopen lowers the depth by one without closing the window, so that
// the next popup at that level redraws in place; popupclose closes the innermost window.
int popupdepth();
void popupreopen();
void popupclose();
void popupreset();  // no level open, no window marked as existing

// Set while the bar runs: the bar's keys (Left, Right, Home, End, Alt+letter, clicks on
// rows 1-2) then end the pull-down; otherwise they are ignored.
void popupbarkeys(bool on);

}  // namespace ui
