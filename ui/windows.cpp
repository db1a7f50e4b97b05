#include "ui/windows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "console/cells.h"
#include "console/console.h"
#include "console/keymap.h"
#include "screen/mouse.h"
#include "screen/textout.h"

namespace ui {

namespace {

// The eight characters of a frame: top left, top line, top right, left side, right side,
// bottom left, bottom line, bottom right.
struct FrameChars {
  uint8_t tl, top, tr, left, right, bl, bottom, br;
};

constexpr FrameChars kFrames[10] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDB, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDB},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0x5F, 0x5F, 0x5F, 0x20, 0x20, 0x5F, 0x5F, 0x5F},
    {0xD6, 0xC4, 0xBF, 0xBA, 0xB3, 0xC8, 0xCD, 0xBE},
    {0xDA, 0xC4, 0xB7, 0xB3, 0xBA, 0xD4, 0xCD, 0xBC},
};

constexpr uint8_t kCloseBox = 0xFE;
constexpr uint8_t kShadowAttr = 0x07;

struct Entry {
  WinRecord rec;
  std::unique_ptr<uint8_t[]> saved;  // 2 bytes a cell, row by row; empty when free
};

struct State {
  int count = 0;
  Entry entries[kMaxWindows + 1];  // 1..kMaxWindows are used
};

State& st() {
  static State state;
  return state;
}

int lowbyte(int v) {
  return v & 0xFF;
}

// Frame, shadow and corner arguments count as signed bytes; 128..255 act like 0.
int signedbyte(int v) {
  int b = v & 0xFF;
  return b >= 128 ? 0 : b;
}

bool onpage(int row, int col) {
  return row >= 1 && row <= console::kRows && col >= 1 && col <= console::kCols;
}

// One cell; positions off the page are dropped. ch or attr < 0 keep what is there.
void putcell(int row, int col, int ch, int attr) {
  if (!onpage(row, col)) return;
  console::Cell& c = console::cellat(row, col);
  if (ch >= 0) c.ch = static_cast<uint8_t>(ch);
  if (attr >= 0) c.attr = static_cast<uint8_t>(attr);
}

// A run of n cells of one row starting at col, cut at the page's edges.
void putrun(int row, int col, int n, int ch, int attr) {
  if (row < 1 || row > console::kRows || n <= 0) return;
  int first = col < 1 ? 1 : col;
  int last = col + n - 1 > console::kCols ? console::kCols : col + n - 1;
  for (int c = first; c <= last; ++c) putcell(row, c, ch, attr);
}

// A rectangle cut at the page's edges, then handed to the cell filler. Rows 0 acts like 1.
void fillrect(int row, int col, int rows, int cols, int ch, int attr) {
  if (cols <= 0) return;
  if (rows < 1) rows = 1;
  int r0 = row < 1 ? 1 : row;
  int r1 = row + rows - 1 > console::kRows ? console::kRows : row + rows - 1;
  int c0 = col < 1 ? 1 : col;
  int c1 = col + cols - 1 > console::kCols ? console::kCols : col + cols - 1;
  if (r0 > r1 || c0 > c1) return;
  screen::fillcells(r0, c0, r1 - r0 + 1, c1 - c0 + 1, ch, attr);
}

// The rectangle a window saves: its frame, widened by the area its shadow would cover.
Rect savedrect(const WinRecord& w) {
  int shadow = signedbyte(w.shadow);
  if (shadow == 0) return w.box();
  if (shadow == 1) return {w.row, w.col - 2, w.height + 1, w.width + 2};
  return {w.row, w.col, w.height + 1, w.width + 2};
}

// The row loop of the saved rectangles treats 0 rows as 1, like every rectangle here.
int saverows(const Rect& r) {
  return r.height < 1 ? 1 : r.height;
}

// The part of row `row` from column `col` on, `cols` wide, that lies on the page: its first
// column and its width (0 when none of it does).
struct Span {
  int first = 0;
  int width = 0;
};
Span onpagespan(int row, int col, int cols) {
  if (row < 1 || row > console::kRows) return {};
  const int first = std::max(col, 1);
  const int last = std::min(col + cols - 1, console::kCols);
  return last < first ? Span{} : Span{first, last - first + 1};
}

// A saved cell is its character byte, then its attribute byte: a row of the page as it lies
// in memory.
static_assert(sizeof(console::Cell) == 2 && offsetof(console::Cell, attr) == 1);

// Cells off the page are kept as blanks in attribute 7 and never put back. Each row is
// copied in one piece.
void savecells(const Rect& r, uint8_t* buf) {
  int rows = saverows(r);
  const ptrdiff_t stride = 2 * static_cast<ptrdiff_t>(std::max(r.width, 0));  // bytes a row
  for (int i = 0; i < rows; ++i, buf += stride) {
    const Span span = onpagespan(r.row + i, r.col, r.width);
    if (span.width > 0 && span.width == r.width) {  // the whole row lies on the page
      std::memcpy(buf, &console::cellat(r.row + i, span.first), static_cast<size_t>(stride));
      continue;
    }
    for (ptrdiff_t j = 0; j < stride; j += 2) {
      buf[j] = ' ';
      buf[j + 1] = kShadowAttr;
    }
    if (span.width > 0)
      std::memcpy(buf + 2 * static_cast<ptrdiff_t>(span.first - r.col),
                  &console::cellat(r.row + i, span.first), 2 * static_cast<size_t>(span.width));
  }
}

void restorecells(const Rect& r, const uint8_t* buf) {
  int rows = saverows(r);
  const ptrdiff_t stride = 2 * static_cast<ptrdiff_t>(std::max(r.width, 0));
  for (int i = 0; i < rows; ++i, buf += stride) {
    const Span span = onpagespan(r.row + i, r.col, r.width);
    if (span.width > 0)
      std::memcpy(&console::cellat(r.row + i, span.first),
                  buf + 2 * static_cast<ptrdiff_t>(span.first - r.col),
                  2 * static_cast<size_t>(span.width));
  }
}

}  // namespace

void wininit() {
  State& s = st();
  s.count = 0;
  for (Entry& e : s.entries) e = Entry{};
}

void openwin(const Rect& w, int attr, Frame frame, Shadow shadow) {
  State& s = st();
  if (s.count >= kMaxWindows) return;
  Entry& e = s.entries[++s.count];
  e.rec = WinRecord{lowbyte(w.row),   lowbyte(w.col), lowbyte(w.height),
                    lowbyte(w.width), lowbyte(attr),  static_cast<int>(shadow)};
  // An entry reused after setwincount still holds its old screen: that goes first.
  e.saved.reset();
  Rect r = savedrect(e.rec);
  if (r.width > 0) {
    e.saved = console::getblock(2 * static_cast<size_t>(saverows(r)) * r.width);
    // Without memory the window opens without a saved screen; closing it restores nothing.
    if (e.saved) savecells(r, e.saved.get());
  }
  if (e.rec.attr == 0) return;
  drawbox(e.rec.box(), e.rec.attr, frame, shadow, Interior::clear);
}

void closewin() {
  State& s = st();
  if (s.count <= 0) return;
  Entry& e = s.entries[s.count];
  std::unique_ptr<uint8_t[]> saved = std::move(e.saved);
  if (saved) restorecells(savedrect(e.rec), saved.get());
  --s.count;
}

int wincount() {
  return st().count;
}

// The stack has 50 entries: counts are kept within 0..50 so that no entry beyond them is
// ever addressed.
void setwincount(int n) {
  st().count = n < 0 ? 0 : (n > kMaxWindows ? kMaxWindows : n);
}

WinRecord getwin() {
  const State& s = st();
  if (s.count <= 0) return WinRecord{};
  return s.entries[s.count].rec;
}

void drawbox(const Rect& box, int attr, Frame frame, Shadow shadow, Interior interior) {
  int style = signedbyte(static_cast<int>(frame));
  const FrameChars& f = kFrames[style > 9 ? 9 : style];
  const int row = lowbyte(box.row);
  const int col = lowbyte(box.col);
  const int height = box.height;
  const int width = box.width;
  int a = lowbyte(attr);
  if (a == 0) a = onpage(row, col) ? console::cellat(row, col).attr : kShadowAttr;
  int right = col + width - 1;
  int bottom = row + height - 1;

  putcell(row, col, f.tl, a);
  putrun(row, col + 1, width - 2, f.top, a);
  putcell(row, right, f.tr, a);
  for (int r = row + 1; r < bottom; ++r) {
    if (r > console::kRows) break;
    putcell(r, col, f.left, a);
    if (interior == Interior::clear) putrun(r, col + 1, width - 2, ' ', a);
    putcell(r, right, f.right, a);
  }
  putcell(bottom, col, f.bl, a);
  putrun(bottom, col + 1, width - 2, f.bottom, a);
  putcell(bottom, right, f.br, a);

  // The shadow only recolours, so the characters beneath stay readable.
  switch (signedbyte(static_cast<int>(shadow))) {
    case 1:
      putrun(row + height, col - 2, width, -1, kShadowAttr);
      fillrect(row + 1, col - 2, height, 2, -1, kShadowAttr);
      break;
    case 2:
      putrun(row + height, col + 2, width, -1, kShadowAttr);
      fillrect(row + 1, col + width, height, 2, -1, kShadowAttr);
      break;
    default:
      break;
  }
}

void fillarea(const Rect& r, int ch, int attr) {
  fillrect(lowbyte(r.row), lowbyte(r.col), r.height, r.width, lowbyte(ch), lowbyte(attr));
}

void colorarea(const Rect& r, int attr) {
  fillrect(lowbyte(r.row), lowbyte(r.col), r.height, r.width, -1, lowbyte(attr));
}

void cornermark(const Rect& box, int corner) {
  const int row = lowbyte(box.row);
  const int col = lowbyte(box.col);
  int c = signedbyte(corner);
  int r = (c == 3 || c >= 4) ? row + lowbyte(box.height) - 1 : row;
  int k = (c == 2 || c >= 4) ? col + lowbyte(box.width) - 1 : col;
  putcell(r, k, kCloseBox, -1);
}

void mcorner(int corner) {
  if (wincount() == 0) return;
  // 1 top-left, 2 top-right, 3 bottom-left, any other value bottom-right; the mark and the
  // click area always go to the same corner.
  int c = lowbyte(corner);
  if (c < 1 || c > 3) c = 4;
  WinRecord w = getwin();
  cornermark(w.box(), c);
  int r = (c >= 3) ? w.row + w.height - 1 : w.row;
  int k = (c == 2 || c == 4) ? w.col + w.width - 1 : w.col;
  screen::addarea(r, k, 2, 2, console::keychar(console::key::Esc),
                  console::keyscan(console::key::Esc));
}

}  // namespace ui
