// Turns frames into terminal bytes. It keeps what the terminal shows (the last frame sent,
// with the mouse cursor drawn in) and sends only the cells that changed: cursor moves as
// CSI row;col H (CSI col G within a row, nothing for the next cell), SGR only when the
// attribute changes, every glyph through the code page 437 table, blanks as blanks. The
// text cursor comes last. The page sits at the top left of the terminal.
//
// Fewer bytes for the same screen: unchanged cells between two changed ones in a row are
// written again where that costs less than CSI col G; and in colour a blank is written in
// the rendition in force when that has the blank's background (a blank shows nothing of
// its foreground), so a blank beside a link costs no colour switches. The cell under a
// visible text cursor is always in its own rendition.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/cells.h"
#include "console/terminal/colormode.h"

namespace console {

class FrameWriter {
 public:
  explicit FrameWriter(ColorMode mode = ColorMode::Ansi16);

  // Forget what the terminal shows: the next render() clears the screen and sends
  // everything (after a resize, SIGCONT, or the terminal handed back by a child).
  void invalidate() { known_ = false; }

  // Appends to `out` the bytes that make the terminal show `frame`.
  void render(const Frame& frame, std::string& out);

  ColorMode mode() const { return mode_; }

 private:
  // Where the bytes of one row go before they are appended to the output in one piece: a
  // row's worst case is a move, a full SGR switch and a 3-byte glyph in every cell.
  static constexpr size_t kRowBytes = kCols * (8 + kMaxSgr + 3) + 64;

  char* moveto(char* p, int row, int col);
  uint8_t renditionfor(const Cell& c, uint8_t current) const;
  size_t sgrcost(uint8_t to, uint8_t from) const;
  bool rewritegap(const Cell* row, int from, int to, const Cell& next) const;
  char* put(char* p, int i, const Cell& c, bool& attrknown, bool exact = false);

  ColorMode mode_;
  bool known_ = false;  // false: nothing of the terminal's state is known
  Page shown_{};
  std::array<uint8_t, kCells> sent_{};  // the rendition each cell was written in
  uint8_t attr_ = 0x07;                 // the rendition in force
  int row_ = 0;                         // where the terminal cursor is; 0: unknown
  int col_ = 0;
  bool cursorshown_ = false;
  bool blink_ = false;  // attribute bit 7 blinks (else a bright background)
  // The UTF-8 glyph of each cell byte: up to 3 bytes, the length in the fourth.
  std::array<std::array<char, 4>, 256> glyph_{};
};

}  // namespace console
