#include "ui/popup.h"

#include <array>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "ui/menubar.h"
#include "ui/menudef.h"
#include "ui/windows.h"

namespace ui {

namespace {

struct Levels {
  int depth = 0;
  std::array<bool, kMaxLevels + 1> exists{};  // 1-based: the level's window is on the stack
  bool barkeys = false;
};
Levels& lv() {
  static Levels levels;
  return levels;
}

// Palette bytes the pull-down draws with.
enum : int { kFrame = 7, kFrameAttr = 8, kShadow = 9, kItem = 11, kHot = 12, kBar = 13, kOff = 14 };

console::Cell* cellptr(int row, int col) {
  if (row < 1 || row > console::kRows || col < 1 || col > console::kCols) return nullptr;
  return &console::cellat(row, col);
}

struct Pulldown {
  int row = 0;
  int col = 0;
  std::string_view items;
  ItemTable table;
  int selection = 1;
  int painted = 0;               // the line under the selection bar, 0 none
  std::vector<uint8_t> linebuf;  // its attributes before the bar was painted

  int width() const { return table.width; }
  bool pickable(int i) const { return i >= 1 && i <= table.count && table.items[i - 1].pickable; }
  bool anypickable() const {
    for (int i = 1; i <= table.count; ++i)
      if (pickable(i)) return true;
    return false;
  }
};

void drawitem(const Pulldown& p, int i) {
  const MenuItem& item = p.table.items[i - 1];
  const int r = p.row + i;
  const int w = p.width();
  screen::fillcells(r, p.col + 1, 1, 1, ' ', palettebyte(kItem));
  if (item.key == '-') {
    screen::fillcells(r, p.col + 1, 1, w + 2, 0xC4, palettebyte(kFrameAttr));
    return;
  }
  const uint8_t attr = palettebyte(item.pickable ? kItem : kOff);
  std::string_view text = p.items.substr(item.textstart, static_cast<size_t>(item.textlength));
  bool marked = !item.pickable;
  for (size_t j = 0; j < text.size(); ++j) {
    uint8_t a = attr;
    if (!marked && static_cast<uint8_t>(text[j]) == item.key) {
      a = palettebyte(kHot);
      marked = true;
    }
    screen::fillcells(r, p.col + 2 + static_cast<int>(j), 1, 1, static_cast<uint8_t>(text[j]), a);
  }
  const int after = p.col + 2 + item.textlength;
  const int last = p.col + w + 2;
  if (after <= last) screen::fillcells(r, after, 1, last - after + 1, ' ', palettebyte(kItem));
}

void restoreline(Pulldown& p) {
  if (p.painted == 0) return;
  for (int k = 0; k < p.width() + 2; ++k)
    if (console::Cell* c = cellptr(p.row + p.painted, p.col + 1 + k)) c->attr = p.linebuf[k];
  p.painted = 0;
}

void paintbar(Pulldown& p, int i) {
  for (int k = 0; k < p.width() + 2; ++k) {
    console::Cell* c = cellptr(p.row + i, p.col + 1 + k);
    p.linebuf[k] = c ? c->attr : 0;
    if (c) c->attr = palettebyte(kBar);
  }
  p.painted = i;
}

void select(Pulldown& p, int i) {
  if (i == p.selection && p.painted == i) return;
  screen::mouseoff();
  restoreline(p);
  p.selection = i;
  paintbar(p, i);
}

// The first pickable item from `start` on in direction `dir`, wrapping at both ends. When no
// item can be picked the selection stays on `stay`: the search goes once round the list and
// stops.
int settle(const Pulldown& p, int start, int dir, int stay) {
  const int n = p.table.count;
  for (int k = 0; k < n; ++k) {
    int i = ((start - 1 + dir * k) % n + n) % n + 1;
    if (p.pickable(i)) return i;
  }
  return stay;
}

void move(Pulldown& p, int dir) {
  if (p.table.count == 0) return;
  select(p, settle(p, p.selection + dir, dir, p.selection));
}

int findkey(const Pulldown& p, uint8_t ch) {
  for (int i = 1; i <= p.table.count; ++i)
    if (p.table.items[i - 1].key == ch && p.pickable(i)) return i;
  return 0;
}

// A hotkey in either case picks its item: select it and let the Enter put into the queue
// end the pull-down.
void hotkey(Pulldown& p, uint8_t ch) {
  int i = findkey(p, ch);
  if (i == 0 && ch >= 'A') i = findkey(p, static_cast<uint8_t>(ch <= 0x60 ? ch + 32 : ch - 32));
  if (i == 0) return;
  select(p, i);
  screen::injectkeys({console::key::Enter});
}

// The mouse below the bar: the selection follows the pointer over the pickable items while
// the left button is held (also across separators), and a release over a pickable item
// picks it. After a release over a separator the pointer's moves go on: onto a pickable
// item picks it, off the item lines ends the handling; so does a key, which the key loop
// then reads.
void mousehandling(Pulldown& p) {
  bool dragged = false;
  while (true) {
    const auto [r, c] = screen::mousepos();
    const int i = r - p.row;
    if (c < p.col + 1 || c > p.col + p.width() + 2 || i < 1 || i > p.table.count) return;
    if (!p.pickable(i)) {
      if (!dragged) return;
    } else if (screen::leftdown()) {
      select(p, i);
      dragged = true;
    } else {
      select(p, i);
      screen::injectkeys({console::key::Enter});
      return;
    }
    if (console::keypending()) return;
    screen::mouseon();
    console::waitevent();
  }
}

constexpr uint16_t kEnterEnd = 0x000D;

// Returns the key that ends the pull-down.
uint16_t keyloop(Pulldown& p, int areas) {
  const bool canpick = p.anypickable();
  if (p.table.count > 0) {
    paintbar(p, p.selection);
    select(p, settle(p, p.selection, +1, p.selection));
  }
  while (true) {
    while (!screen::pollinput(areas)) {
    }
    screen::mouseon();
    const uint16_t key = screen::waitkey();
    const uint8_t ch = console::keychar(key);
    const uint8_t scan = console::keyscan(key);
    if (ch == console::keychar(console::key::Esc)) return key;
    if (ch == console::keychar(console::key::Enter)) {
      // In a menu whose items all cannot be picked, Enter leaves it like Esc.
      if (!canpick) return console::key::Esc;
      return kEnterEnd;
    }
    if (ch == '-' || key == console::key::Up || key == console::key::WheelUp) {
      move(p, -1);
    } else if (ch == ' ' || ch == '+' || key == console::key::Down ||
               key == console::key::WheelDown) {
      move(p, +1);
    } else if (ch != 0) {
      hotkey(p, ch);
    } else if (scan == console::keyscan(console::key::Left) ||
               scan == console::keyscan(console::key::Right) ||
               scan == console::keyscan(console::key::Home) ||
               scan == console::keyscan(console::key::End)) {
      if (lv().barkeys) return key;
    } else if (letterkey(key) != key) {
      if (lv().barkeys) return letterkey(key);
    } else if (key == console::key::Mouse) {
      if (screen::mousepos().row <= 2) {
        if (lv().barkeys) return key;
      } else {
        mousehandling(p);
      }
    } else if (scan == console::keyscan(console::key::PgUp) && p.table.count > 0) {
      select(p, settle(p, 1, +1, p.selection));
    } else if (scan == console::keyscan(console::key::PgDn) && p.table.count > 0) {
      select(p, settle(p, p.table.count, -1, p.selection));
    }
  }
}

}  // namespace

PopupEnd popup(int row, int col, std::string& items) {
  console::cursor(0);
  Levels& l = lv();
  if (l.depth >= kMaxLevels) return {0, console::key::Esc};
  const int depth = ++l.depth;
  const WindowScope windows;          // the count goes back when the pull-down ends
  setwincount(popupslot(depth) - 1);  // the next window opened goes into the level's slot

  Pulldown p;
  p.items = items;
  p.table = readitems(items);
  const int w = p.width();
  const int count = p.table.count;

  // Window and shadow end at least one column before the right edge. A pull-down wider than
  // the screen starts in column 1.
  int maxcol = screen::vidinfo().columns - (w + 4) - (palettebyte(kShadow) == 2 ? 2 : 0);
  if (col > maxcol) col = maxcol;
  if (col < 1) col = 1;
  p.row = row;
  p.col = col;

  const Rect box{row, col, count + 2, w + 4};
  const auto frame = static_cast<Frame>(palettebyte(kFrame));
  const auto shadow = static_cast<Shadow>(palettebyte(kShadow));
  if (!l.exists[depth]) {
    l.exists[depth] = true;
    openwin(box, palettebyte(kFrameAttr), frame, shadow);
  } else {
    drawbox(box, palettebyte(kFrameAttr), frame, shadow, Interior::keep);
  }
  const screen::AreaScope areas;  // the pull-down's click area goes at the end
  screen::addarea(row + 1, col + 1, count, w + 2, console::keychar(console::key::Mouse),
                  console::keyscan(console::key::Mouse));
  const int active = screen::areacount();

  p.selection = remembered(items, count);
  for (int i = 1; i <= count; ++i) drawitem(p, i);
  p.linebuf.assign(static_cast<size_t>(w) + 2, 0);

  PopupEnd end;
  end.key = keyloop(p, active);
  end.selection = count > 0 ? p.selection : 0;

  if (!items.empty()) items[0] = static_cast<char>(end.selection);
  console::setcursorpos(row + end.selection, col + 1);
  screen::mouseoff();
  return end;
}

int popupdepth() {
  return lv().depth;
}

void popupreopen() {
  if (lv().depth > 0) --lv().depth;
}

void popupclose() {
  Levels& l = lv();
  if (l.depth == 0) return;
  const WindowScope windows;
  setwincount(popupslot(l.depth));  // closewin closes the top entry: the level's window
  closewin();
  l.exists[l.depth] = false;
  --l.depth;
}

void popupreset() {
  lv() = Levels{};
}

void popupbarkeys(bool on) {
  lv().barkeys = on;
}

}  // namespace ui
