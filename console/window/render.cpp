#include "console/window/render.h"

#include <cstddef>

#include "console/display.h"

namespace console::window {

uint32_t pixelcolor(int index) {
  Rgb c = vgacolor(index);
  return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

void drawcell(Pixels& px, int row, int col, uint8_t ch, uint8_t attr, bool blink, bool charon) {
  px.resize(static_cast<size_t>(kWidth) * kHeight);
  // Background 0-7 from bits 4-6; bit 7 gives the bright half, or where the display blinks
  // the character's blink.
  const bool bit7 = (attr & 0x80) != 0;
  const uint32_t bg = pixelcolor(((attr >> 4) & 7) | (bit7 && !blink ? 8 : 0));
  const uint32_t fg = bit7 && blink && !charon ? bg : pixelcolor(attr & 0x0F);
  uint32_t* p = px.data() + static_cast<size_t>(row - 1) * kGlyphHeight * kWidth +
                static_cast<size_t>(col - 1) * kGlyphWidth;
  for (int y = 0; y < kGlyphHeight; ++y, p += kWidth) {
    uint8_t bits = glyphrow(ch, y);
    for (int x = 0; x < kGlyphWidth; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

bool blinks(const Frame& frame) {
  if (!frame.blink) return false;
  for (const Cell& c : *frame.cells) {
    if (c.attr & 0x80) return true;
  }
  if (frame.mousevisible && frame.mouserow >= 1 && frame.mouserow <= kRows && frame.mousecol >= 1 &&
      frame.mousecol <= kCols) {
    const Cell& cell = (*frame.cells)[(frame.mouserow - 1) * kCols + (frame.mousecol - 1)];
    if (((cell.attr & frame.mouseand) ^ frame.mousexor) & 0x80) return true;
  }
  return false;
}

void drawframe(Pixels& px, const Frame& frame, bool cursoron, bool charon) {
  px.resize(static_cast<size_t>(kWidth) * kHeight);
  const Page& page = *frame.cells;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = page[(r - 1) * kCols + (c - 1)];
      drawcell(px, r, c, cell.ch, cell.attr, frame.blink, charon);
    }
  }
  auto inside = [](int r, int c) { return r >= 1 && r <= kRows && c >= 1 && c <= kCols; };
  uint8_t cursorattr = 0;
  if (frame.cursorvisible && inside(frame.cursorrow, frame.cursorcol)) {
    cursorattr = page[(frame.cursorrow - 1) * kCols + (frame.cursorcol - 1)].attr;
  }
  if (frame.mousevisible && inside(frame.mouserow, frame.mousecol)) {
    const Cell& cell = page[(frame.mouserow - 1) * kCols + (frame.mousecol - 1)];
    auto attr = static_cast<uint8_t>((cell.attr & frame.mouseand) ^ frame.mousexor);
    drawcell(px, frame.mouserow, frame.mousecol, frame.mousechar ? frame.mousechar : cell.ch, attr,
             frame.blink, charon);
    if (frame.mouserow == frame.cursorrow && frame.mousecol == frame.cursorcol) {
      cursorattr = attr;
    }
  }
  if (frame.cursorvisible && cursoron && inside(frame.cursorrow, frame.cursorcol)) {
    const uint32_t fg = pixelcolor(cursorattr & 0x0F);
    for (int y = kCursorTop; y <= kCursorBottom; ++y) {
      uint32_t* p = px.data() +
                    static_cast<size_t>((frame.cursorrow - 1) * kGlyphHeight + y) * kWidth +
                    static_cast<size_t>(frame.cursorcol - 1) * kGlyphWidth;
      for (int x = 0; x < kGlyphWidth; ++x) p[x] = fg;
    }
  }
}

}  // namespace console::window
