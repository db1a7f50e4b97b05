#include "console/terminal/framewriter.h"

#include <cstdio>

#include "console/cp437.h"

namespace console {

namespace {

void appendnum(std::string& out, int n) {
  char buf[12];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
}

int digits(int n) {
  return n >= 100 ? 3 : (n >= 10 ? 2 : 1);
}

// A blank shows only its background: in colour it may be written in any rendition with the
// same background (monochrome renditions underline and reverse blanks, so there it may not).
bool blank(uint8_t ch) {
  return ch == ' ' || ch == 0x00;
}

}  // namespace

uint8_t FrameWriter::renditionfor(const Cell& c, uint8_t current) const {
  if (mode_ != ColorMode::Mono && blank(c.ch) && (c.attr & 0xF0) == (current & 0xF0))
    return current;
  return c.attr;
}

size_t FrameWriter::sgrcost(uint8_t to, uint8_t from) {
  scratch_.clear();
  appendsgr(scratch_, mode_, to, from, true, blink_);
  return scratch_.size();
}

// Cells `from`..`to`-1 of the row are unchanged. Rewriting them costs their glyphs and the
// renditions they need; the jump over them costs CSI col G. True when rewriting is cheaper (not
// just as cheap), counting the rendition the next changed cell needs after either.
bool FrameWriter::rewritegap(const Page& want, int row, int from, int to, const Cell& next) {
  const size_t jump = 3 + static_cast<size_t>(digits(to));
  uint8_t attr = attr_;
  size_t cost = 0;
  for (int col = from; col < to; ++col) {
    const Cell& c = want[(row - 1) * kCols + (col - 1)];
    const uint8_t use = renditionfor(c, attr);
    if (use != attr) {
      cost += sgrcost(use, attr);
      attr = use;
    }
    cost += cp437utf8(c.ch).size();
    if (cost > jump + sgrcost(renditionfor(next, attr_), attr_)) return false;
  }
  return cost + sgrcost(renditionfor(next, attr), attr) <
         jump + sgrcost(renditionfor(next, attr_), attr_);
}

void FrameWriter::put(int i, const Cell& c, std::string& out, bool& attrknown, bool exact) {
  const uint8_t use = attrknown && !exact ? renditionfor(c, attr_) : c.attr;
  sent_[i] = use;
  if (!attrknown || use != attr_) {
    appendsgr(out, mode_, use, attr_, attrknown, blink_);
    attr_ = use;
    attrknown = true;
  }
  out += cp437utf8(c.ch);
}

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

  if (frame.blink != blink_) {
    // Bit 7 means something else now: every cell is sent again.
    blink_ = frame.blink;
    known_ = false;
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
    if (attrknown && row == row_ && col > col_ && col_ >= 1 &&
        rewritegap(want, row, col_, col, c)) {
      for (int g = col_; g < col; ++g) {
        const int at = (row - 1) * kCols + (g - 1);
        put(at, want[at], out, attrknown);
      }
      col_ = col;
    }
    moveto(out, row, col);
    put(i, c, out, attrknown);
    // Autowrap is off: after the last column the cursor stays on it (kCols + 1 marks
    // that it is not where the next cell would go).
    col_ = col + 1;
  }
  shown_ = want;

  if (frame.cursorvisible) {
    int row = frame.cursorrow < 1 ? 1 : (frame.cursorrow > kRows ? kRows : frame.cursorrow);
    int col = frame.cursorcol < 1 ? 1 : (frame.cursorcol > kCols ? kCols : frame.cursorcol);
    // Some terminals draw the cursor in the colours of its cell: that cell gets its own.
    const int at = (row - 1) * kCols + (col - 1);
    if (sent_[at] != want[at].attr) {
      moveto(out, row, col);
      put(at, want[at], out, attrknown, true);
      col_ = col + 1;
    }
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
