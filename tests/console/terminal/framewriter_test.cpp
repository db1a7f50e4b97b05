#include "console/terminal/framewriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"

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
      {"same row: column move", {{3, 5, {'a', 7}}, {3, 15, {'b', 7}}}, "\x1b[3;5Ha\x1b[15Gb"},
      // Three unchanged blanks cost 3 bytes written again, CSI 9 G 4 bytes.
      {"a short gap is written again", {{3, 5, {'a', 7}}, {3, 9, {'b', 7}}}, "\x1b[3;5Ha   b"},
      // Five blanks cost as much as CSI 11 G.
      {"a gap as long as the jump is jumped",
       {{3, 5, {'a', 7}}, {3, 11, {'b', 7}}},
       "\x1b[3;5Ha\x1b[11Gb"},
      {"a gap in another colour would need two switches: jumped",
       {{6, 1, {'a', 0x1F}}, {6, 2, {'b', 0x1F}}, {6, 4, {'c', 0x1F}}},
       "\x1b[6H\x1b[97;44mab\x1b[4Gc"},
      {"a blank beside a link is written in the link's colour",
       {{2, 1, {'E', 0x1F}}, {2, 2, {' ', 0x17}}, {2, 3, {' ', 0x17}}, {2, 4, {'Z', 0x1F}}},
       "\x1b[2H\x1b[97;44mE  Z"},
      {"a blank on another background switches",
       {{2, 1, {'E', 0x1F}}, {2, 2, {' ', 0x27}}, {2, 3, {'Z', 0x1F}}},
       "\x1b[2H\x1b[97;44mE\x1b[37;42m \x1b[97;44mZ"},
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

TEST(FrameWriter, TheCellUnderTheTextCursorIsInItsOwnColours) {
  Page p = blankpage();
  FrameWriter w = primed(p);
  at(p, 3, 1) = Cell{'E', 0x1F};
  at(p, 3, 2) = Cell{' ', 0x17};
  Frame f = frameof(p);
  EXPECT_EQ(render(w, f), "\x1b[3H\x1b[97;44mE ");  // the blank in the colour in force
  f.cursorvisible = true;
  f.cursorrow = 3;
  f.cursorcol = 2;
  EXPECT_EQ(render(w, f), "\x1b[2G\x1b[37m \x1b[2G\x1b[?25h");
  EXPECT_EQ(render(w, f), "");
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

// The display switched to blinking and back: what bit 7 means changes for every cell, so
// the whole page is sent again, bit 7 as SGR 5 while it blinks.
TEST(FrameWriter, SwitchingTheBlinkModeRepaintsEverything) {
  Page p = blankpage();
  at(p, 2, 1) = Cell{'B', 0x9F};
  FrameWriter w = primed(p);
  Frame f = frameof(p);
  f.blink = true;
  std::string out = render(w, f);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[2H\x1b[97;44;5mB\x1b[37;40;25m "), std::string::npos) << out;
  EXPECT_EQ(render(w, f), "");
  f.blink = false;
  out = render(w, f);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[2H\x1b[97;104mB"), std::string::npos) << out;
  EXPECT_EQ(out.find("5m"), std::string::npos) << out;
}

TEST(FrameWriter, MonoModeUsesRenditionsOnly) {
  Page p = blankpage();
  FrameWriter w = primed(p, ColorMode::Mono);
  at(p, 1, 1) = Cell{'X', 0x70};
  at(p, 1, 2) = Cell{'Y', 0x0F};
  EXPECT_EQ(render(w, frameof(p)), "\x1b[H\x1b[0;7mX\x1b[0;1mY");
  // Reverse video shows on a blank: it keeps its own rendition.
  at(p, 2, 1) = Cell{'X', 0x0F};
  at(p, 2, 2) = Cell{' ', 0x70};
  EXPECT_EQ(render(w, frameof(p)), "\x1b[2HX\x1b[0;7m ");
}

// What a terminal shows after the writer's bytes: each cell's glyph (UTF-8), foreground and
// background, for the sequences the writer sends in the 16-colour mode.
struct Screen {
  struct Seen {
    std::string glyph = " ";
    int fg = 7, bg = 0;
  };
  Seen cells[kRows][kCols];
  int row = 1, col = 1, fg = 7, bg = 0;

  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) params += bytes[j++];
        apply(params, bytes[j]);
        i = j + 1;
        continue;
      }
      size_t n = 1;
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (b >= 0xF0)
        n = 4;
      else if (b >= 0xE0)
        n = 3;
      else if (b >= 0xC0)
        n = 2;
      ASSERT_TRUE(row >= 1 && row <= kRows && col >= 1 && col <= kCols) << row << "," << col;
      cells[row - 1][col - 1] = Seen{bytes.substr(i, n), fg, bg};
      if (col < kCols) ++col;
      i += n;
    }
  }
  void apply(const std::string& params, char op) {
    std::vector<int> n;
    std::string cur;
    for (char ch : params + ";") {
      if (ch == ';') {
        n.push_back(cur.empty() ? 0 : std::stoi(cur));
        cur.clear();
      } else if (ch != '?') {
        cur += ch;
      }
    }
    if (op == 'H') {
      row = n[0] ? n[0] : 1;
      col = n.size() > 1 && n[1] ? n[1] : 1;
    } else if (op == 'G') {
      col = n[0] ? n[0] : 1;
    } else if (op == 'm') {
      for (int v : n) {
        if (v == 0)
          fg = 7, bg = 0;
        else if (v >= 30 && v <= 37)
          fg = v - 30;
        else if (v >= 90 && v <= 97)
          fg = v - 90 + 8;
        else if (v >= 40 && v <= 47)
          bg = v - 40;
        else if (v >= 100 && v <= 107)
          bg = v - 100 + 8;
      }
    } else if (op == 'J') {
      for (auto& r : cells)
        for (Seen& c : r) c = Seen{" ", fg, bg};
    }
  }
};

// A cell looks as the page says: its glyph and background, and its foreground unless it is
// a blank (which shows none).
void looksas(const Screen& s, const Page& p) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour to ANSI colour
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = p[(r - 1) * kCols + (c - 1)];
      const Screen::Seen& seen = s.cells[r - 1][c - 1];
      const int fg = kAnsi[want.attr & 7] + (want.attr & 8);
      const int bg = kAnsi[(want.attr >> 4) & 7] + (want.attr & 0x80 ? 8 : 0);
      ASSERT_EQ(seen.glyph, cp437utf8(want.ch)) << r << "," << c;
      ASSERT_EQ(seen.bg, bg) << r << "," << c;
      if (want.ch != ' ' && want.ch != 0) {
        ASSERT_EQ(seen.fg, fg) << r << "," << c;
      }
    }
  }
}

TEST(FrameWriter, FewerBytesShowTheSameScreen) {
  // Pages of words in a few colours on two backgrounds, changed a little or a lot from one
  // frame to the next: whatever the writer leaves out, the terminal shows every page.
  std::mt19937 rng(14);
  const uint8_t attrs[] = {0x17, 0x1F, 0x1B, 0xF0, 0x7E, 0x70};
  const uint8_t glyphs[] = {' ', ' ', ' ', 'a', 'e', 0x84, 0xC4, 0xB3, 0x00};
  Page page = blankpage(0x17);
  FrameWriter w;
  Screen screen;
  for (int frame = 0; frame < 200; ++frame) {
    const int changes = frame % 3 == 0 ? 1500 : static_cast<int>(rng() % 200);
    for (int k = 0; k < changes; ++k) {
      Cell& c = page[rng() % kCells];
      c = Cell{glyphs[rng() % sizeof glyphs], attrs[rng() % sizeof attrs]};
    }
    screen.feed(render(w, frameof(page)));
    looksas(screen, page);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace console
