// The window console's picture: glyphs in the VGA palette, bright backgrounds, the mouse
// cursor as the inverted cell and the text cursor as the VGA draws it.
#include <gtest/gtest.h>

#include <string>

#include "console/cells.h"
#include "console/window/font.h"
#include "console/window/render.h"

namespace {

using console::window::drawframe;
using console::window::glyphrow;
using console::window::kWidth;
using console::window::Pixels;

uint32_t at(const Pixels& px, int x, int y) {
  return px[static_cast<size_t>(y) * kWidth + x];
}

// The pixels of one cell as rows of '#' (foreground) and '.' (background).
std::string cellpicture(const Pixels& px, int row, int col, uint32_t fg) {
  std::string s;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x)
      s += at(px, (col - 1) * 8 + x, (row - 1) * 16 + y) == fg ? '#' : '.';
    s += '\n';
  }
  return s;
}

struct Screen {
  console::Page page{};
  console::Frame frame{};
  Screen() {
    for (console::Cell& c : page) c = console::Cell{' ', 0x07};
    frame.cells = &page;
  }
};

TEST(WindowRender, TheSixteenColoursAreTheVgasOwn) {
  const uint32_t expect[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA,
                               0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
                               0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                               0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(console::window::pixelcolor(i), expect[i]) << i;
}

TEST(WindowRender, ACellIsItsGlyphInItsColours) {
  Screen s;
  s.page[0] = console::Cell{'A', 0x1F};  // bright white on blue
  Pixels px;
  drawframe(px, s.frame, true);
  EXPECT_EQ(cellpicture(px, 1, 1, 0xFFFFFFFF),
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "...##...\n"
            "..#..#..\n"
            "..#..#..\n"
            ".#....#.\n"
            ".#....#.\n"
            ".######.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".#....#.\n"
            ".#....#.\n"
            "........\n"
            "........\n");
  EXPECT_EQ(at(px, 0, 0), 0xFF0000AAu) << "blue background";
  EXPECT_EQ(at(px, 8, 0), 0xFF000000u) << "the next cell is light grey on black";
}

TEST(WindowRender, BitSevenIsABrightBackground) {
  Screen s;
  s.page[1] = console::Cell{' ', 0xE0};  // black on yellow
  Pixels px;
  drawframe(px, s.frame, true);
  EXPECT_EQ(at(px, 8, 0), 0xFFFFFF55u);
}

TEST(WindowRender, BoxDrawingGlyphsReachTheCellEdges) {
  // Frames join: the horizontal lines run through both side edges, the vertical ones
  // through the top and bottom edges.
  for (uint8_t ch : {uint8_t{0xC4}, uint8_t{0xCD}, uint8_t{0xC5}, uint8_t{0xCE}}) {
    int rows = 0;
    for (int y = 0; y < 16; ++y) rows += (glyphrow(ch, y) & 0x81) == 0x81;
    EXPECT_GE(rows, 1) << std::hex << int{ch};
  }
  for (uint8_t ch : {uint8_t{0xB3}, uint8_t{0xBA}, uint8_t{0xC5}}) {
    EXPECT_NE(glyphrow(ch, 0), 0) << std::hex << int{ch};
    EXPECT_EQ(glyphrow(ch, 0), glyphrow(ch, 15)) << std::hex << int{ch};
  }
  for (int y = 0; y < 16; ++y) EXPECT_EQ(glyphrow(0xDB, y), 0xFF) << "full block";
  for (int y = 0; y < 16; ++y) EXPECT_EQ(glyphrow(0x00, y), 0x00) << "0 shows as a blank";
}

TEST(WindowRender, TheMouseCursorInvertsItsCell) {
  Screen s;
  s.page[(3 - 1) * 80 + (5 - 1)] = console::Cell{'A', 0x1F};
  s.frame.mousevisible = true;
  s.frame.mouserow = 3;
  s.frame.mousecol = 5;
  Pixels px;
  drawframe(px, s.frame, true);
  // 0x1F AND 0xFF XOR 0xF7 = 0xE8: dark grey on yellow.
  EXPECT_EQ(at(px, 4 * 8, 2 * 16), 0xFFFFFF55u) << "bright yellow background";
  EXPECT_EQ(at(px, 4 * 8 + 3, 2 * 16 + 4), 0xFF555555u) << "dark grey glyph";
  // The thumb character of a drag replaces the cell's character.
  s.frame.mousechar = 0x12;
  drawframe(px, s.frame, true);
  EXPECT_EQ(at(px, 4 * 8 + 3, 2 * 16 + 4), 0xFFFFFF55u) << "the A is gone";
}

TEST(WindowRender, TheTextCursorIsTwoLinesInTheForegroundAndBlinks) {
  Screen s;
  s.page[(10 - 1) * 80 + (20 - 1)] = console::Cell{' ', 0x1E};  // yellow on blue
  s.frame.cursorvisible = true;
  s.frame.cursorrow = 10;
  s.frame.cursorcol = 20;
  Pixels on, off;
  drawframe(on, s.frame, true);
  drawframe(off, s.frame, false);
  for (int y = 0; y < 16; ++y) {
    uint32_t expect = (y == 13 || y == 14) ? 0xFFFFFF55u : 0xFF0000AAu;
    EXPECT_EQ(at(on, 19 * 8, 9 * 16 + y), expect) << "row " << y;
    EXPECT_EQ(at(off, 19 * 8 + 7, 9 * 16 + y), 0xFF0000AAu) << "hidden phase, row " << y;
  }
  s.frame.cursorvisible = false;
  Pixels hidden;
  drawframe(hidden, s.frame, true);
  EXPECT_EQ(hidden, off);
}

// Bit 7 is a bright background; with the display switched to blinking it is the
// character's blink instead: the background of bits 4-6, the glyph seen in one phase only,
// the text cursor blinking on its own.
TEST(WindowRender, BitSevenIsABrightBackgroundOrTheCharactersBlink) {
  Screen s;
  s.page[0] = console::Cell{'A', 0x9E};  // yellow on blue, bit 7
  const int gx = 3, gy = 4;              // a pixel of the A's glyph
  Pixels px;
  for (bool phase : {true, false}) {
    drawframe(px, s.frame, true, phase);
    EXPECT_EQ(at(px, 0, 0), 0xFF5555FFu) << "bright blue background, phase " << phase;
    EXPECT_EQ(at(px, gx, gy), 0xFFFFFF55u) << "the A is always seen, phase " << phase;
  }
  EXPECT_FALSE(console::window::blinks(s.frame));

  s.frame.blink = true;
  EXPECT_TRUE(console::window::blinks(s.frame));
  drawframe(px, s.frame, true, true);
  EXPECT_EQ(at(px, 0, 0), 0xFF0000AAu) << "blue background";
  EXPECT_EQ(at(px, gx, gy), 0xFFFFFF55u) << "the A shown";
  drawframe(px, s.frame, true, false);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(at(px, x, y), 0xFF0000AAu) << "the A hidden " << x << "," << y;
  }
  // A cell without bit 7 does not blink; the text cursor keeps its own phase.
  s.page[1] = console::Cell{'A', 0x1E};
  s.frame.cursorvisible = true;
  s.frame.cursorrow = 1;
  s.frame.cursorcol = 1;
  drawframe(px, s.frame, true, false);
  EXPECT_EQ(at(px, 8 + gx, gy), 0xFFFFFF55u) << "the second A is seen";
  EXPECT_EQ(at(px, 0, 13), 0xFFFFFF55u) << "the cursor in the hidden phase of the A";

  // Nothing of bit 7 on the page: nothing blinks, unless the mouse cursor's XOR sets it.
  s.page[0].attr = 0x1E;
  EXPECT_FALSE(console::window::blinks(s.frame));
  s.frame.mousevisible = true;
  s.frame.mouserow = 1;
  s.frame.mousecol = 2;
  EXPECT_TRUE(console::window::blinks(s.frame)) << "0x1E XOR 0xF7 has bit 7";
}

}  // namespace
