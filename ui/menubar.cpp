#include "ui/menubar.h"

#include <algorithm>

#include "console/console.h"
#include "console/keymap.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "ui/menudef.h"
#include "ui/popup.h"

namespace ui {

namespace {

// Columns: the palette in force before any choice, then the built-in palettes 1..5.
constexpr std::array<MenuPalette, 6> kPalettes = {{
    {0xB1, 0x0C, 0x00, 0x4A, 0x74, 0x7E, 0x4F, 0x01, 0x74, 0x02, 0x30, 0x7E, 0x74, 0x4F, 0x76},
    {0xB1, 0x12, 0x00, 0x1E, 0x78, 0x7C, 0x7E, 0x01, 0x7E, 0x02, 0x30, 0x71, 0x75, 0x1F, 0x7E},
    {0xB1, 0x13, 0x00, 0x11, 0xF1, 0xFD, 0x1F, 0x01, 0x1F, 0x02, 0x70, 0x1E, 0x1D, 0x75, 0x1D},
    {0x20, 0x3F, 0x00, 0x3E, 0xF8, 0xFC, 0x3F, 0x01, 0xFC, 0x02, 0xE9, 0xF3, 0xFC, 0xCF, 0xF7},
    {0xB1, 0x35, 0x00, 0x5E, 0x5E, 0x57, 0xDE, 0x01, 0x75, 0x02, 0x81, 0x75, 0x7E, 0x5E, 0x7F},
    {0x5F, 0x7F, 0x00, 0x7F, 0x70, 0x70, 0x0F, 0x01, 0x70, 0x02, 0x0E, 0x70, 0x70, 0x0F, 0x7F},
}};

// Palette bytes of the bar.
enum : int {
  kFillChar = 0,
  kFill = 1,
  kBarShadow = 2,
  kTitle = 3,
  kBar = 4,
  kLetter = 5,
  kCurrent = 6
};

struct State {
  MenuPalette palette = kPalettes[0];
  int current = 1;   // highlighted on the bar; the next call starts on it
  int reported = 0;  // menunum
  int item = 0;      // itemnum
  MenuTable table;
  std::array<console::Cell, console::kCols> savedbar{};
};
State& st() {
  static State state;
  return state;
}

uint8_t b(int n) {
  return st().palette[n];
}

int columns() {
  return std::min(screen::vidinfo().columns, console::kCols);
}

void drawtitleline(std::string_view title) {
  const int cols = columns();
  screen::fillcells(1, 1, 1, 2, 0xF0, b(kCurrent));
  screen::fillcells(1, 3, 1, cols - 2, b(kFillChar), b(kFill));
  screen::putcenter(1, 1, cols, title, b(kTitle));
}

// Row 2 with the titles; titles are cut at the row's end.
void drawbar(std::string_view def) {
  const int cols = columns();
  screen::fillcells(2, 1, 1, cols, ' ', b(kBar));
  if (b(kBarShadow) != 0) screen::fillcells(3, 1, 1, cols, -1, 0x07);
  const MenuTable& t = st().table;
  for (int k = 0; k < t.count; ++k) {
    const MenuEntry& m = t.menus[k];
    std::string_view text = titleof(def, m);
    for (size_t j = 0; j < text.size(); ++j) {
      int col = m.firstcol + static_cast<int>(j);
      if (col < 1 || col > cols) continue;
      screen::fillcells(2, col, 1, 1, static_cast<uint8_t>(text[j]), j == 0 ? b(kLetter) : b(kBar));
    }
  }
  for (int c = 1; c <= cols; ++c) st().savedbar[c - 1] = console::cellat(2, c);
}

void highlight(int menu) {
  const int cols = columns();
  for (int c = 1; c <= cols; ++c) console::cellat(2, c) = st().savedbar[c - 1];
  const MenuEntry& m = st().table.menus[menu - 1];
  for (int j = 0; j < m.titlelength; ++j) {
    int col = m.firstcol + j;
    if (col >= 1 && col <= cols) console::cellat(2, col).attr = b(kCurrent);
  }
}

// A menu hotkey typed (or clicked) on the bar: the menu with that hotkey, 0 if none.
int findmenu(uint8_t ch) {
  if (ch >= '[') ch = static_cast<uint8_t>(ch - 32);
  const MenuTable& t = st().table;
  for (int k = 0; k < t.count; ++k)
    if (t.menus[k].hotkey == ch) return k + 1;
  return 0;
}

}  // namespace

void menuinit() {
  popupreset();
  screen::addarea(1, 1, 1, 2, console::keychar(console::key::Esc),
                  console::keyscan(console::key::Esc));
}

void menureset() {
  st() = State{};
}

void menupalette(int n) {
  if (n >= 1 && n <= 5) st().palette = kPalettes[n];
}

const MenuPalette& currentpalette() {
  return st().palette;
}

MenuPalette builtinpalette(int n) {
  return n >= 1 && n <= 5 ? kPalettes[n] : kPalettes[0];
}

uint8_t palettebyte(int n) {
  return n >= 0 && n < kPaletteSize ? st().palette[n] : 0;
}

// A definition string without any menu is drawn like an empty one: the title line only.
// When the string has fewer menus than the current menu number (another string than the
// last time), the bar starts on menu 1.
void menubar(std::string_view title, std::string& def, int spacing) {
  using namespace console::key;
  State& s = st();
  console::cursor(0);
  drawtitleline(title);
  if (def.empty()) return;
  spacing &= 0xFF;
  s.table = readtitles(def, spacing);
  drawbar(def);
  if (s.table.count == 0) return;
  if (s.current < 1 || s.current > s.table.count) s.current = 1;

  const screen::AreaScope areas;
  const MenuEntry& last = s.table.menus[s.table.count - 1];
  const int lastcol = std::min(last.firstcol + last.titlelength - 1, columns());
  screen::addarea(1, spacing + 1, 43, std::max(0, lastcol - spacing), console::keychar(Mouse),
                  console::keyscan(Mouse));
  popupbarkeys(true);

  bool open = false;
  bool hasitems = false;
  bool pending = false;
  highlight(s.current);
  if (popupdepth() > 0) {
    popupreopen();
    open = true;
  }
  while (true) {
    if (s.current != s.reported) highlight(s.current);
    s.reported = s.current;
    const MenuEntry& cur = s.table.menus[s.current - 1];
    hasitems = cur.sectionlength > 4;

    uint16_t input = 0;
    if (open && hasitems) {
      std::string items(sectionof(def, cur));
      PopupEnd end = popup(3, std::max(1, cur.column), items);
      s.item = end.selection;
      remember(def, cur, end.selection);
      input = end.key;
    } else if (pending && !hasitems) {
      input = Enter;
    } else {
      while (!screen::pollinput(screen::areacount())) {
      }
      input = letterkey(screen::waitkey());
    }

    pending = false;
    int m = s.current;
    const uint8_t ch = console::keychar(input);
    const uint8_t scan = console::keyscan(input);
    if (ch == console::keychar(Enter)) {
      if (!hasitems || open) break;
      open = true;
      continue;
    }
    if (ch == console::keychar(Esc)) {
      if (open && hasitems) {
        open = false;
        menuclose();
      }
      continue;
    }
    uint8_t hot = 0;
    if (ch != 0) {
      hot = ch;
    } else if (scan == console::keyscan(Left)) {
      m = m - 1;
    } else if (scan == console::keyscan(Right)) {
      m = m + 1;
    } else if (scan == console::keyscan(Home)) {
      m = 1;
    } else if (scan == console::keyscan(End)) {
      m = s.table.count;
    } else if (scan == console::keyscan(Down)) {
      if (hasitems) open = true;
      continue;
    } else if (input == Mouse) {
      hot = mousetest();
    }
    if (hot != 0) {
      if (int found = findmenu(hot)) {
        m = found;
        if (open) {
          pending = true;
        } else {
          screen::injectkeys({Enter});
        }
      }
    }
    if (m < 1) m = s.table.count;
    if (m > s.table.count) m = 1;

    s.current = m;
    if (!open || !hasitems) continue;
    if (m == s.reported) {
      popupreopen();
    } else {
      menuclose();
    }
  }
  popupbarkeys(false);
}

int menunum() {
  return st().reported;
}

int itemnum() {
  return st().item;
}

void menuclose() {
  popupclose();
}

// Row 1 counts as row 2. A blank in the bar attribute separates the titles; the current
// title is in another attribute, so its inner blanks do not.
uint8_t mousetest() {
  const auto [r, c] = screen::mousepos();
  if (r > 2 || c < 1 || c > columns()) return 0;
  auto barblank = [](int col) {
    const console::Cell& cell = console::cellat(2, col);
    return cell.ch == ' ' && cell.attr == b(kBar);
  };
  if (barblank(c)) return 0;
  for (int k = c - 1; k >= 1; --k)
    if (barblank(k)) return console::cellat(2, k + 1).ch;
  return 0;
}

uint16_t letterkey(uint16_t key) {
  const uint8_t scan = console::keyscan(key);
  if (scan == 0) return key;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (console::letterscan(letter) == scan)
      return static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(letter));
  return key;
}

}  // namespace ui
