#include "console/framewriter.h"

#include <cstdio>

#include "console/cp437.h"

namespace console {

namespace {

void appendnum(std::string& out, int n) {
  char buf[12];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
}

}  // namespace

void FrameWriter::moveto(std::string& out, int row, int col) {
  if (row == row_ && col == col_) return;
  out += "\x1b[";
  if (row == row_) {
    appendnum(out, col);
    out += 'G';
  } else {
    if (row != 1 || col != 1) {
      appendnum(out, row);
      if (col != 1) {
        out += ';';
        appendnum(out, col);
      }
    }
    out += 'H';
  }
  row_ = row;
  col_ = col;
}

void FrameWriter::render(const Frame& frame, std::string& out) {
  // What the terminal should show: the page with the mouse cursor drawn over its cell.
  Page want = frame.cells ? *frame.cells : Page{};
  if (frame.mousevisible && frame.mouserow >= 1 && frame.mouserow <= kRows && frame.mousecol >= 1 &&
      frame.mousecol <= kCols) {
    Cell& c = want[(frame.mouserow - 1) * kCols + (frame.mousecol - 1)];
    c.attr = static_cast<uint8_t>((c.attr & frame.mouseand) ^ frame.mousexor);
    if (frame.mousechar != 0) c.ch = frame.mousechar;
  }

  bool attrknown = known_;
  if (!known_) {
    // Cells outside the page are cleared once; the page itself is sent cell by cell.
    out += "\x1b[0m\x1b[2J\x1b[?25l";
    row_ = col_ = 0;
    cursorshown_ = false;
  }
  for (int i = 0; i < kCells; ++i) {
    const Cell& c = want[i];
    if (known_ && c == shown_[i]) continue;
    int row = i / kCols + 1;
    int col = i % kCols + 1;
    moveto(out, row, col);
    if (!attrknown || c.attr != attr_) {
      appendsgr(out, mode_, c.attr, attr_, attrknown);
      attr_ = c.attr;
      attrknown = true;
    }
    out += cp437utf8(c.ch);
    // Autowrap is off: after the last column the cursor stays on it (kCols + 1 marks
    // that it is not where the next cell would go).
    col_ = col + 1;
  }
  shown_ = want;

  if (frame.cursorvisible) {
    int row = frame.cursorrow < 1 ? 1 : (frame.cursorrow > kRows ? kRows : frame.cursorrow);
    int col = frame.cursorcol < 1 ? 1 : (frame.cursorcol > kCols ? kCols : frame.cursorcol);
    moveto(out, row, col);
    if (!cursorshown_) out += "\x1b[?25h";
    cursorshown_ = true;
  } else if (cursorshown_) {
    out += "\x1b[?25l";
    cursorshown_ = false;
  }
  known_ = true;
}

}  // namespace console
