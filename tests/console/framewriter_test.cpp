#include "console/framewriter.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

Page blankpage(uint8_t attr = 0x07) {
  Page p;
  for (Cell& c : p) c = Cell{' ', attr};
  return p;
}

Frame frameof(const Page& p) {
  Frame f;
  f.cells = &p;
  return f;
}

std::string render(FrameWriter& w, const Frame& f) {
  std::string out;
  w.render(f, out);
  return out;
}

// A writer that has already sent `p`.
FrameWriter primed(const Page& p, ColorMode mode = ColorMode::Ansi16) {
  FrameWriter w(mode);
  render(w, frameof(p));
  return w;
}

Cell& at(Page& p, int row, int col) {
  return p[(row - 1) * kCols + (col - 1)];
}

TEST(FrameWriter, FirstFrameClearsAndSendsEveryCell) {
  Page p = blankpage(0x1F);
  at(p, 1, 1).ch = 0xC9;  // the top left corner of a double frame
  FrameWriter w;
  std::string out = render(w, frameof(p));
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l";
  for (int row = 1; row <= kRows; ++row) {
    expected += row == 1 ? "\x1b[H\x1b[0;97;44m\xe2\x95\x94" : "\x1b[" + std::to_string(row) + "H ";
    expected += std::string(79, ' ');
  }
  EXPECT_EQ(out, expected);
}

TEST(FrameWriter, UnchangedFrameSendsNothing) {
  Page p = blankpage();
  FrameWriter w = primed(p);
  EXPECT_EQ(render(w, frameof(p)), "");
}

TEST(FrameWriter, SendsOnlyWhatChanged) {
  struct Change {
    int row, col;
    Cell cell;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    const char* expected;
  } cases[] = {
      {"one cell", {{10, 20, {'A', 0x07}}}, "\x1b[10;20HA"},
      {"one cell in a new colour", {{10, 20, {'A', 0x1E}}}, "\x1b[10;20H\x1b[93;44mA"},
      {"next cell needs no move", {{3, 1, {'a', 7}}, {3, 2, {'b', 7}}}, "\x1b[3Hab"},
      {"same row: column move", {{3, 5, {'a', 7}}, {3, 9, {'b', 7}}}, "\x1b[3;5Ha\x1b[9Gb"},
      {"last column, then the next row",
       {{4, 80, {'x', 7}}, {5, 1, {'y', 7}}},
       "\x1b[4;80Hx\x1b[5Hy"},
      {"control codes and the house as glyphs",
       {{1, 1, {0x10, 7}}, {1, 2, {0x7F, 7}}, {1, 3, {0x00, 7}}},
       "\x1b[H\xe2\x96\xba\xe2\x8c\x82 "},
      {"blanks are written as blanks",
       {{2, 1, {' ', 0x70}}, {2, 2, {' ', 0x70}}},
       "\x1b[2H\x1b[30;47m  "},
  };
  for (const Case& c : cases) {
    Page before = blankpage();
    FrameWriter w = primed(before);
    Page after = before;
    for (const Change& ch : c.changes) at(after, ch.row, ch.col) = ch.cell;
    EXPECT_EQ(render(w, frameof(after)), c.expected) << c.what;
    EXPECT_EQ(render(w, frameof(after)), "") << c.what;
  }
}

TEST(FrameWriter, MouseCursorIsDrawnOverTheCellAndRemovedAgain) {
  Page p = blankpage(0x1F);
  at(p, 5, 10).ch = 'M';
  FrameWriter w = primed(p);
  Frame f = frameof(p);
  f.mousevisible = true;
  f.mouserow = 5;
  f.mousecol = 10;
  f.mouseand = 0x77;
  f.mousexor = 0x77;  // (0x1F & 0x77) ^ 0x77 = 0x60
  EXPECT_EQ(render(w, f), "\x1b[5;10H\x1b[30;43mM");
  f.mousechar = 0x18;
  EXPECT_EQ(render(w, f), "\x1b[10G\xe2\x86\x91");
  f.mousevisible = false;
  EXPECT_EQ(render(w, f), "\x1b[10G\x1b[97;44mM");
  EXPECT_EQ(p[(5 - 1) * kCols + 9].attr, 0x1F);  // the page itself is untouched
}

TEST(FrameWriter, TextCursorComesLast) {
  Page p = blankpage();
  FrameWriter w = primed(p);
  Frame f = frameof(p);
  f.cursorvisible = true;
  f.cursorrow = 12;
  f.cursorcol = 40;
  EXPECT_EQ(render(w, f), "\x1b[12;40H\x1b[?25h");
  EXPECT_EQ(render(w, f), "");
  at(p, 1, 1).ch = 'Z';
  EXPECT_EQ(render(w, f), "\x1b[HZ\x1b[12;40H");
  f.cursorvisible = false;
  EXPECT_EQ(render(w, f), "\x1b[?25l");
}

TEST(FrameWriter, InvalidateRepaintsEverything) {
  Page p = blankpage();
  FrameWriter w = primed(p);
  w.invalidate();
  std::string out = render(w, frameof(p));
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  // Clear (14 bytes), one full SGR (10), the row moves (3 + 8 * 4 + 16 * 5), 2000 cells.
  EXPECT_EQ(out.size(), 14u + 10 + 3 + 8 * 4 + 16 * 5 + 2000);
}

TEST(FrameWriter, MonoModeUsesRenditionsOnly) {
  Page p = blankpage();
  FrameWriter w = primed(p, ColorMode::Mono);
  at(p, 1, 1) = Cell{'X', 0x70};
  at(p, 1, 2) = Cell{'Y', 0x0F};
  EXPECT_EQ(render(w, frameof(p)), "\x1b[H\x1b[0;7mX\x1b[0;1mY");
}

}  // namespace
}  // namespace console
