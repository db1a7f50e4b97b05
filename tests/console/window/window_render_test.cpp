// The window console's picture: glyphs in the VGA palette, bright backgrounds, the mouse
// cursor as the inverted cell and the text cursor as the VGA draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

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

// ---- Filling the window ----

using console::window::placement;
using console::window::Rect;
using console::window::Scaler;

TEST(WindowScale, ThePictureFillsTheWindowAsFarAsSixteenToTenAllows) {
  struct Case {
    int w, h;
    Rect at;
  };
  const Case cases[] = {
      {640, 400, {0, 0, 640, 400}},      {1280, 800, {0, 0, 1280, 800}},
      {1000, 700, {0, 37, 1000, 625}},   {1500, 900, {30, 0, 1440, 900}},
      {2000, 1200, {40, 0, 1920, 1200}}, {700, 400, {30, 0, 640, 400}},
      {641, 401, {0, 0, 641, 401}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement(c.w, c.h), c.at) << c.w << " x " << c.h;
  }
}

// Stripes one picture pixel wide, every colour of the palette: the hardest picture to scale.
Pixels stripes() {
  Pixels px(static_cast<size_t>(kWidth) * console::window::kHeight);
  for (int y = 0; y < console::window::kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      px[static_cast<size_t>(y) * kWidth + x] = console::window::pixelcolor((x * 7 + y * 3) % 16);
    }
  }
  return px;
}

Pixels scaled(const Pixels& px, int w, int h) {
  Scaler s;
  s.setsize(w, h);
  Pixels out(static_cast<size_t>(w) * h, 0);
  s.scale(px, Rect{0, 0, w, h}, out.data(), w);
  return out;
}

TEST(WindowScale, AWholeFactorGivesEachPixelAsABlock) {
  const Pixels px = stripes();
  for (int k : {1, 2, 3}) {
    const int w = kWidth * k, h = console::window::kHeight * k;
    const Pixels out = scaled(px, w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(out[static_cast<size_t>(y) * w + x], at(px, x / k, y / k))
            << "factor " << k << " at " << x << "," << y;
      }
    }
  }
}

// Between whole factors, along each axis, a window pixel either takes one picture pixel's
// colour or lies across one seam and mixes its two sides by how much of each it covers.
TEST(WindowScale, BetweenWholeFactorsOnlyThePixelAcrossASeamIsMixed) {
  // Black and white in columns that change every picture pixel, the rows all alike.
  Pixels px(static_cast<size_t>(kWidth) * console::window::kHeight);
  for (int y = 0; y < console::window::kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      px[static_cast<size_t>(y) * kWidth + x] = (x % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  for (int w : {641, 800, 1000, 1440, 1536, 1999}) {
    const int h = w * 10 / 16;
    const Pixels out = scaled(px, w, h);
    const uint32_t* row = &out[static_cast<size_t>(h / 2) * w];
    const double ratio = static_cast<double>(w) / kWidth;
    for (int x = 0; x < w; ++x) {
      // The part of picture pixels the window pixel covers, and the share that is white.
      const double from = x / ratio, to = (x + 1) / ratio;
      double white = 0;
      for (int p = static_cast<int>(from); p < to; ++p) {
        double lo = std::max(from, static_cast<double>(p)), hi = std::min(to, p + 1.0);
        if (p % 2) white += hi - lo;
      }
      const double want = white / (to - from) * 255;
      const int got = static_cast<int>(row[x] & 0xFF);
      ASSERT_NEAR(got, want, 2.0) << w << " wide, pixel " << x;
      EXPECT_EQ(row[x] & 0xFF, (row[x] >> 8) & 0xFF) << "grey, not coloured";
    }
  }
}

// What a changed part of the picture reaches is all that differs in the scaled picture.
TEST(WindowScale, AChangedCellReachesNoFurtherThanItsReach) {
  const Pixels before = stripes();
  for (int w : {640, 1000, 1280, 1440, 1999}) {
    const int h = w * 10 / 16;
    Scaler s;
    s.setsize(w, h);
    for (const Rect cell :
         {Rect{0, 0, 8, 16}, Rect{79 * 8, 24 * 16, 8, 16}, Rect{40 * 8, 12 * 16, 3 * 8, 16}}) {
      Pixels after = before;
      for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
          after[static_cast<size_t>(y) * kWidth + x] ^= 0x00FFFFFFu;
        }
      }
      const Pixels a = scaled(before, w, h), b = scaled(after, w, h);
      const Rect r = s.reach(cell);
      int changed = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (a[static_cast<size_t>(y) * w + x] == b[static_cast<size_t>(y) * w + x]) continue;
          ++changed;
          ASSERT_TRUE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
              << w << " wide: pixel " << x << "," << y << " outside the reach of the cell";
        }
      }
      EXPECT_GT(changed, 0);
      // Scaling just the reach into the old picture gives the new one.
      Pixels part = a;
      s.scale(after, r, part.data() + static_cast<ptrdiff_t>(r.y) * w + r.x, w);
      EXPECT_EQ(part, b) << w << " wide";
    }
  }
}

TEST(WindowScale, TheWindowIsBlackAroundThePicture) {
  const Pixels px = stripes();
  const Pixels win = console::window::windowpicture(px, 1000, 700);
  ASSERT_EQ(win.size(), 1000u * 700u);
  EXPECT_EQ(win[0], 0xFF000000u);
  EXPECT_EQ(win[size_t{36} * 1000 + 500], 0xFF000000u) << "the border above";
  EXPECT_EQ(win[size_t{37 + 625} * 1000 + 500], 0xFF000000u) << "the border below";
  EXPECT_EQ(win[size_t{37} * 1000], at(px, 0, 0)) << "the picture's corner";
}

// The window shows the project's icon: the rows of letters and their colours that the
// script making the icon's files holds.
TEST(WindowRender, TheWindowsIconIsTheProjectsIcon) {
  std::ifstream script(KV_SOURCE_DIR "/desktop/icons/mkicon.py");
  ASSERT_TRUE(script) << "desktop/icons/mkicon.py";
  std::map<char, uint32_t> colours;
  std::vector<std::string> rows;
  bool inpixels = false;
  for (std::string line; std::getline(script, line);) {
    char letter = 0;
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), " \"%c\": (0x%x, 0x%x, 0x%x)", &letter, &r, &g, &b) == 4) {
      colours[letter] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    if (line.rfind("PIXELS = [", 0) == 0) inpixels = true;
    if (inpixels && line == "]") inpixels = false;
    const size_t open = line.find('"'), close = line.rfind('"');
    if (inpixels && open != std::string::npos && close > open) {
      rows.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  ASSERT_EQ(rows.size(), 16u);
  const Pixels icon = console::window::iconpicture();
  const int n = console::window::kIconSize;
  ASSERT_EQ(icon.size(), static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const char letter = rows[static_cast<size_t>(y * 16 / n)].at(static_cast<size_t>(x * 16 / n));
      ASSERT_EQ(colours.count(letter), 1u) << letter;
      ASSERT_EQ(icon[static_cast<size_t>(y) * n + x], colours[letter]) << x << "," << y;
    }
  }
}

}  // namespace
