#include "console/terminal/framewriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/cp437.h"

namespace console {

namespace {

static_assert(sizeof(Cell) == 2, "a row of cells is compared as bytes");

int digits(int n) {
  return n >= 100 ? 3 : (n >= 10 ? 2 : 1);
}

// A blank shows only its background: in colour it may be written in any rendition with the
// same background (monochrome renditions underline and reverse blanks, so there it may not).
bool blank(uint8_t ch) {
  return ch == ' ' || ch == 0x00;
}

// Four cells at once, for skipping the unchanged ones quickly.
uint64_t fourcells(const Cell* c) {
  uint64_t v;
  std::memcpy(&v, c, sizeof v);
  return v;
}

}  // namespace

FrameWriter::FrameWriter(ColorMode mode) : mode_(mode) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view g = cp437utf8(static_cast<uint8_t>(b));
    std::copy(g.begin(), g.end(), glyph_[b].begin());
    glyph_[b][3] = static_cast<char>(g.size());
  }
}

uint8_t FrameWriter::renditionfor(const Cell& c, uint8_t current) const {
  if (mode_ != ColorMode::Mono && blank(c.ch) && (c.attr & 0xF0) == (current & 0xF0))
    return current;
  return c.attr;
}

size_t FrameWriter::sgrcost(uint8_t to, uint8_t from) const {
  return to == from ? 0 : sgrlength(mode_, to, from, true, blink_);
}

// Cells `from`..`to`-1 of the row are unchanged. Rewriting them costs their glyphs and the
// renditions they need; the jump over them costs CSI col G. True when rewriting is cheaper (not
// just as cheap), counting the rendition the next changed cell needs after either.
bool FrameWriter::rewritegap(const Cell* row, int from, int to, const Cell& next) const {
  const size_t jump =
      3 + static_cast<size_t>(digits(to)) + sgrcost(renditionfor(next, attr_), attr_);
  uint8_t attr = attr_;
  size_t cost = 0;
  for (int col = from; col < to; ++col) {
    const Cell& c = row[col - 1];
    const uint8_t use = renditionfor(c, attr);
    if (use != attr) {
      cost += sgrcost(use, attr);
      attr = use;
    }
    cost += static_cast<size_t>(glyph_[c.ch][3]);
    if (cost > jump) return false;
  }
  return cost + sgrcost(renditionfor(next, attr), attr) < jump;
}

char* FrameWriter::put(char* p, int i, const Cell& c, bool& attrknown, bool exact) {
  const uint8_t use = attrknown && !exact ? renditionfor(c, attr_) : c.attr;
  sent_[i] = use;
  if (!attrknown || use != attr_) {
    p = writesgr(p, mode_, use, attr_, attrknown, blink_);
    attr_ = use;
    attrknown = true;
  }
  // All four bytes go; only the glyph's length counts.
  std::memcpy(p, glyph_[c.ch].data(), 4);
  return p + glyph_[c.ch][3];
}

char* FrameWriter::moveto(char* p, int row, int col) {
  if (row == row_ && col == col_) return p;
  *p++ = '\x1b';
  *p++ = '[';
  if (row == row_) {
    p = writenumber(p, col);
    *p++ = 'G';
  } else {
    if (row != 1 || col != 1) {
      p = writenumber(p, row);
      if (col != 1) {
        *p++ = ';';
        p = writenumber(p, col);
      }
    }
    *p++ = 'H';
  }
  row_ = row;
  col_ = col;
  return p;
}

void FrameWriter::render(const Frame& frame, std::string& out) {
  static const Page kBlank{};
  const Page& page = frame.cells ? *frame.cells : kBlank;
  // What the terminal should show: the page with the mouse cursor drawn over its cell.
  int mouseat = -1;
  Cell mousecell{};
  if (frame.mousevisible && frame.mouserow >= 1 && frame.mouserow <= kRows && frame.mousecol >= 1 &&
      frame.mousecol <= kCols) {
    mouseat = (frame.mouserow - 1) * kCols + (frame.mousecol - 1);
    mousecell = page[mouseat];
    mousecell.attr = static_cast<uint8_t>((mousecell.attr & frame.mouseand) ^ frame.mousexor);
    if (frame.mousechar != 0) mousecell.ch = frame.mousechar;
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
  std::array<Cell, kCols> withmouse;
  char buf[kRowBytes];
  for (int r = 0; r < kRows; ++r) {
    const Cell* want = page.data() + static_cast<ptrdiff_t>(r) * kCols;
    if (mouseat >= 0 && mouseat / kCols == r) {
      std::copy(want, want + kCols, withmouse.begin());
      withmouse[mouseat % kCols] = mousecell;
      want = withmouse.data();
    }
    Cell* shown = shown_.data() + static_cast<ptrdiff_t>(r) * kCols;
    if (known_ && std::memcmp(want, shown, sizeof(Cell) * kCols) == 0) continue;
    const int row = r + 1;
    char* p = buf;
    for (int x = 0; x < kCols; ++x) {
      if (known_) {
        while (x + 4 <= kCols && fourcells(want + x) == fourcells(shown + x)) x += 4;
        while (x < kCols && want[x] == shown[x]) ++x;
        if (x == kCols) break;
      }
      const Cell& c = want[x];
      const int col = x + 1;
      if (attrknown && row == row_ && col > col_ && col_ >= 1 && rewritegap(want, col_, col, c)) {
        for (int g = col_; g < col; ++g) p = put(p, r * kCols + g - 1, want[g - 1], attrknown);
        col_ = col;
      }
      if (row != row_ || col != col_) p = moveto(p, row, col);
      const int i = r * kCols + x;
      if (attrknown && renditionfor(c, attr_) == attr_) {
        // The common case, in line: the glyph alone.
        sent_[i] = attr_;
        std::memcpy(p, glyph_[c.ch].data(), 4);
        p += glyph_[c.ch][3];
      } else {
        p = put(p, i, c, attrknown);
      }
      // Autowrap is off: after the last column the cursor stays on it (kCols + 1 marks
      // that it is not where the next cell would go).
      col_ = col + 1;
    }
    std::copy(want, want + kCols, shown);
    out.append(buf, static_cast<size_t>(p - buf));
  }

  char* p = buf;
  if (frame.cursorvisible) {
    int row = frame.cursorrow < 1 ? 1 : (frame.cursorrow > kRows ? kRows : frame.cursorrow);
    int col = frame.cursorcol < 1 ? 1 : (frame.cursorcol > kCols ? kCols : frame.cursorcol);
    // Some terminals draw the cursor in the colours of its cell: that cell gets its own.
    const int at = (row - 1) * kCols + (col - 1);
    if (sent_[at] != shown_[at].attr) {
      p = moveto(p, row, col);
      p = put(p, at, shown_[at], attrknown, true);
      col_ = col + 1;
    }
    p = moveto(p, row, col);
    if (!cursorshown_) {
      std::memcpy(p, "\x1b[?25h", 6);
      p += 6;
    }
    cursorshown_ = true;
  } else if (cursorshown_) {
    std::memcpy(p, "\x1b[?25l", 6);
    p += 6;
    cursorshown_ = false;
  }
  out.append(buf, static_cast<size_t>(p - buf));
  known_ = true;
}

}  // namespace console
