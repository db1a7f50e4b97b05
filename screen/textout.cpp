#include "screen/textout.h"

#include "console/console.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/sysquery.h"

namespace screen {

namespace {

struct State {
  bool monochrome = false;
  bool mousebuild = true;
};

State& st() {
  static State state;
  return state;
}

// Writes one cell at a page index; indices outside the page are dropped.
void putcell(int index, int ch, int attr) {
  if (index < 0 || index >= console::kCells) return;
  console::Cell& c = console::page()[index];
  if (ch >= 0) c.ch = static_cast<uint8_t>(ch);
  if (attr >= 0) c.attr = static_cast<uint8_t>(attr);
}

uint8_t lowbyte(int v) {
  return static_cast<uint8_t>(v & 0xFF);
}

}  // namespace

void scrinit(bool withmouse) {
  st().mousebuild = withmouse;
  keyboardreset();
  st().monochrome = false;  // found again by vidinfo; a new program starts unknown
  vidinfo();
  if (withmouse) mousesetup();
  // Attribute bit 7 is a bright background, never a blinking character.
  console::setblink(false);
}

bool mousebuild() {
  return st().mousebuild;
}

VideoState vidinfo() {
  VideoState v;
  if (adapter() == 1) {
    st().monochrome = true;
    v.monochrome = true;
    v.mode = 7;
    v.rows = 25;
  } else {
    v.rows = scrrows();
  }
  v.columns = console::kCols;
  return v;
}

bool monochrome() {
  return st().monochrome;
}

int celladdr(int row, int col) {
  return (lowbyte(row) - 1) * console::kCols + (lowbyte(col) - 1);
}

int scrrows() {
  return console::kRows;
}

void putat(int row, int col, std::string_view text, int attr) {
  int index = celladdr(row, col);
  for (char ch : text) putcell(index++, static_cast<uint8_t>(ch), lowbyte(attr));
}

void puttext(int row, int col, std::string_view text) {
  int index = celladdr(row, col);
  for (char ch : text) putcell(index++, static_cast<uint8_t>(ch), -1);
}

void putcenter(int row, int left, int right, std::string_view text, int attr) {
  int sum = lowbyte(left) + lowbyte(right) - static_cast<int>(text.size());
  // Rounds towards minus infinity, also for texts wider than the span.
  int start = (sum >= 0 ? sum / 2 : -((-sum + 1) / 2)) + 1;
  int index = (lowbyte(row) - 1) * console::kCols + (start - 1);
  for (char ch : text) putcell(index++, static_cast<uint8_t>(ch), lowbyte(attr));
}

void puttabs(int start, std::string_view text, int length, int mode, int attr) {
  int a = mode == 0 ? -1 : lowbyte(attr);
  int index = start;
  int n = length < static_cast<int>(text.size()) ? length : static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    auto ch = static_cast<uint8_t>(text[i]);
    if (ch != 9) {
      putcell(index++, ch, a);
      continue;
    }
    // Tab stops every 8 cells from the start cell; a tab writes at least one blank.
    do {
      putcell(index++, ' ', a);
    } while ((index - start) % 8 != 0);
  }
}

void fillcells(int row, int col, int rows, int cols, int ch, int attr) {
  if (cols <= 0) return;
  int first = (lowbyte(row) - 1) * console::kCols + (lowbyte(col) - 1);
  int r = 0;
  do {
    int rowstart = first + r * console::kCols;
    if (rowstart >= console::kCells) break;
    for (int c = 0; c < cols; ++c) putcell(rowstart + c, ch, attr);
  } while (++r < rows);
}

}  // namespace screen
