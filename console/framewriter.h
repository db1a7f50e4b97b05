// Turns frames into terminal bytes. It keeps what the terminal shows (the last frame sent,
// with the mouse cursor drawn in) and sends only the cells that changed: cursor moves as
// CSI row;col H (CSI col G within a row, nothing for the next cell), SGR only when the
// attribute changes, every glyph through the code page 437 table, blanks as blanks. The
// text cursor comes last. The page sits at the top left of the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "console/cells.h"
#include "console/colormode.h"

namespace console {

class FrameWriter {
 public:
  explicit FrameWriter(ColorMode mode = ColorMode::Ansi16) : mode_(mode) {}

  // Forget what the terminal shows: the next render() clears the screen and sends
  // everything (after a resize, SIGCONT, or the terminal handed back by a child).
  void invalidate() { known_ = false; }

  // Appends to `out` the bytes that make the terminal show `frame`.
  void render(const Frame& frame, std::string& out);

  ColorMode mode() const { return mode_; }

 private:
  void moveto(std::string& out, int row, int col);

  ColorMode mode_;
  bool known_ = false;  // false: nothing of the terminal's state is known
  Page shown_{};
  uint8_t attr_ = 0x07;  // the rendition in force
  int row_ = 0;          // where the terminal cursor is; 0: unknown
  int col_ = 0;
  bool cursorshown_ = false;
};

}  // namespace console
