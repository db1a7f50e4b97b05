#include "screen/mouse.h"

#include "console/console.h"
#include "console/keymap.h"
#include "screen/keyboard.h"
#include "screen/textout.h"

namespace screen {

namespace {

constexpr int kMaxAreas = 50;
constexpr int kNoKey = 1;  // the repeat state's "no key produced"
constexpr uint8_t kTrackChar = 176;
constexpr uint8_t kBarAttr = 0x0F;
constexpr uint8_t kThumbAttr = 0x4F;
constexpr uint8_t kThumbVertical = 18;
constexpr uint8_t kThumbHorizontal = 29;

struct State {
  bool present = false;
  uint8_t andmask = 0xFF;
  uint8_t xormask = 0xF7;

  ClickArea areas[kMaxAreas];
  int count = 0;

  // The last press record, shared by both buttons.
  int pressrow = 0, presscol = 0, presscount = 0;

  // Auto-repeat of a held button; times are timer ticks compared modulo 65536.
  int lastkey = kNoKey;
  int repeat = 0;
  uint16_t lasttime = 0;

  int thumb = 0;  // percentage of the last drag
};

State& st() {
  static State state;
  return state;
}

int lowbyte(int v) {
  return v & 0xFF;
}

uint16_t tick16() {
  return static_cast<uint16_t>(console::ticks());
}

bool leftheld() {
  return (console::mouseposition().buttons & 1) != 0;
}

console::truth buttondown(int button) {
  if (!hasmouse()) return console::kFalse;
  State& s = st();
  const console::ButtonPresses presses = console::mousepressinfo(button);
  s.presscount = presses.count;
  s.pressrow = presses.y / 8 + 1;
  s.presscol = presses.x / 8 + 1;
  return console::truthof(presses.down);
}

bool contains(const ClickArea& a, int row, int col) {
  return row >= a.row && row < a.row + a.height && col >= a.col && col < a.col + a.width;
}

bool vertical(const ClickArea& a) {
  return a.height != 1;
}

// The percentage of a release position on a track starting at `start` with `len` cells.
int percentage(int pos, int start, int len) {
  if (pos <= start) return 0;
  if (pos - start >= len - 1) return 100;
  return (pos - start) * 100 / (len - 1);
}

// Drag of the thumb on track k: the mouse is kept on the track, shows the thumb character
// until the left button is let go, and the release position becomes the percentage.
void drag(int k) {
  State& s = st();
  const ClickArea a = s.areas[k - 1];
  mouseoff();
  fillcells(a.row, a.col, a.height, a.width, kTrackChar, kBarAttr);
  mousebox(a.row, a.col, a.height, a.width);
  console::mousecursorchar(vertical(a) ? kThumbVertical : kThumbHorizontal);
  mouseon();
  while (leftheld()) console::waitevent();
  mouseoff();
  console::mousecursorchar(0);
  console::mousecursormask(s.andmask, s.xormask);
  const CellPos at = mousepos();
  mousefull();
  s.thumb = vertical(a) ? percentage(at.row, a.row, a.height) : percentage(at.col, a.col, a.width);
  setthumb(k, s.thumb);
}

// The repeat rule for area key `key` whose button is down now; true if the key was produced.
bool repeatkey(uint16_t key) {
  State& s = st();
  if (static_cast<uint16_t>(tick16() - s.lasttime) > 5) {
    s.lastkey = kNoKey;
    s.repeat = 0;
  }
  if (key != s.lastkey) {
    s.repeat = 0;
  } else {
    ++s.repeat;
    // The first repeat comes after more than 7 ticks, later ones every tick.
    int needed = s.repeat == 1 ? 8 : 1;
    uint32_t start = console::ticks();
    auto start16 = static_cast<uint16_t>(start);
    bool released = false;
    while (static_cast<uint16_t>(tick16() - start16) < needed) {
      if (!leftheld()) {
        released = true;
        break;
      }
      console::waitevent(start + static_cast<uint32_t>(needed));
    }
    if (released || !leftheld()) {
      s.repeat = 0;
      s.lastkey = kNoKey;
      s.lasttime = static_cast<uint16_t>(s.lasttime - 20);
      return false;
    }
  }
  s.lasttime = tick16();
  s.lastkey = key;
  injectkeys({key});
  return true;
}

// The hit test over the last n areas; true if it made a key pending.
bool hittest(int n) {
  State& s = st();
  if (n <= 0 || s.count == 0 || !leftdown()) return false;
  int first = s.count - n + 1;
  if (first < 1) first = 1;
  int hit = 0;
  for (int k = first; k <= s.count && hit == 0; ++k) {
    if (contains(s.areas[k - 1], s.pressrow, s.presscol)) hit = k;
  }
  if (hit == 0) return false;
  const CellPos at = mousepos();
  const ClickArea a = s.areas[hit - 1];
  if (!contains(a, at.row, at.col)) return false;
  if (a.key == 0) {
    drag(hit);
    injectkeys({0});
    s.lastkey = 0;
    return true;
  }
  return repeatkey(a.key);
}

}  // namespace

void mousesetup() {
  State& s = st();
  s = State{};
  s.present = console::mousereset();
  if (!s.present) return;
  mousefull();
  if (monochrome()) {
    s.andmask = 0x7F;
    s.xormask = 0x77;
  }
  console::mousecursormask(s.andmask, s.xormask);
  mouseoff();
}

// The console forgets its mouse at the start of every run; a program that never set the
// mouse up (the build without mouse support) therefore never sees one.
bool hasmouse() {
  return st().present && console::mousepresent();
}

void mouseon() {
  if (hasmouse()) console::mouseshowcursor();
}

void mouseoff() {
  if (hasmouse()) console::mousehidecursor();
}

console::truth leftdown() {
  return buttondown(0);
}

console::truth rightdown() {
  return buttondown(1);
}

Press pressinfo() {
  if (!hasmouse()) return Press{};
  const State& s = st();
  return Press{CellPos{s.pressrow, s.presscol}, s.presscount};
}

CellPos mousepos() {
  if (!hasmouse()) return CellPos{};
  const console::MouseState m = console::mouseposition();
  return CellPos{m.y / 8 + 1, m.x / 8 + 1};
}

void mousebox(int row, int col, int height, int width) {
  if (!hasmouse()) return;
  row = lowbyte(row);
  col = lowbyte(col);
  height = lowbyte(height);
  width = lowbyte(width);
  console::mouserange((col - 1) * 8, (col + width - 2) * 8, (row - 1) * 8, (row + height - 2) * 8);
}

void mousefull() {
  if (!hasmouse()) return;
  VideoState v = vidinfo();
  console::mouserange(0, (v.columns - 1) * 8, 0, (v.rows - 1) * 8);
}

int areacount() {
  return st().count;
}

// Counts stay within the table: areas above the count are forgotten.
void setareas(int count) {
  st().count = count < 0 ? 0 : (count > kMaxAreas ? kMaxAreas : count);
}

// A 51st area is ignored.
void addarea(int row, int col, int height, int width, int ch, int scan) {
  State& s = st();
  if (s.count >= kMaxAreas) return;
  s.areas[s.count++] = ClickArea{lowbyte(row), lowbyte(col), lowbyte(height), lowbyte(width),
                                 static_cast<uint16_t>(lowbyte(scan) << 8 | lowbyte(ch))};
}

void dropareas(int count) {
  setareas(st().count - count);
}

ClickArea getarea(int number) {
  const State& s = st();
  if (number < 1 || number > s.count) return ClickArea{};
  return s.areas[number - 1];
}

// Input is taken in only by the waits below, never by a non-blocking pump here: the console
// hands over one button change per wait, and taking in more before the hit test would let
// the release of a quick click overtake its press.
console::truth pollinput(int n) {
  // Keyboard first: while Alt is held (an Alt key or a keypad number on its way) the mouse
  // waits until a key comes or Alt is let go; a click then counts as the button is now.
  while (!console::keypending() && console::altheld()) console::waitevent();
  if (console::keypending()) {
    mouseoff();
    return console::kTrue;
  }
  if (!hasmouse()) {
    console::waitevent();
    return console::kFalse;
  }
  mouseon();
  if (hittest(n)) {
    mouseoff();
    return console::kTrue;
  }
  // Nothing yet: sleep until the next event. No tick is needed: the waits of a repeating
  // button are made above, and a button held anywhere else can only matter after an event.
  console::waitevent();
  return console::kFalse;
}

int scrollbar(int row, int col, int length, Orientation orientation) {
  using console::keyscan;
  namespace key = console::key;
  const int track = st().count + 2;
  row = lowbyte(row);
  col = lowbyte(col);
  int inner = length - 2;
  if (orientation == Orientation::vertical) {
    fillcells(row, col, 1, 1, 24, kBarAttr);
    addarea(row, col, 1, 1, 0, keyscan(key::Up));
    fillcells(row + 1, col, inner, 1, kTrackChar, kBarAttr);
    addarea(row + 1, col, inner, 1, 0, 0);
    fillcells(row + length - 1, col, 1, 1, 25, kBarAttr);
    addarea(row + length - 1, col, 1, 1, 0, keyscan(key::Down));
  } else {
    fillcells(row, col, 1, 1, 17, kBarAttr);
    addarea(row, col, 1, 1, 0, keyscan(key::Left));
    fillcells(row, col + 1, 1, inner, kTrackChar, kBarAttr);
    addarea(row, col + 1, 1, inner, 0, 0);
    fillcells(row, col + length - 1, 1, 1, 16, kBarAttr);
    addarea(row, col + length - 1, 1, 1, 0, keyscan(key::Right));
  }
  return track;
}

void setthumb(int track, int percentage) {
  if (track < 1 || track > st().count) return;
  const ClickArea a = st().areas[track - 1];
  fillcells(a.row, a.col, a.height, a.width, kTrackChar, kBarAttr);
  int p = lowbyte(percentage);
  if (p >= 128) p = 0;
  if (p > 100) p = 100;
  int len = vertical(a) ? a.height : a.width;
  int offset = len * p / 100;
  if (offset > len - 1) offset = len - 1;
  if (offset < 0) offset = 0;
  if (vertical(a)) {
    fillcells(a.row + offset, a.col, 1, 1, kThumbVertical, kThumbAttr);
  } else {
    fillcells(a.row, a.col + offset, 1, 1, kThumbHorizontal, kThumbAttr);
  }
}

int thumbpos() {
  return st().thumb;
}

}  // namespace screen
