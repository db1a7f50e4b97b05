#include "ui/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "tests/screenpicture.h"

namespace ui {
namespace {

using console::Cell;
using console::cellat;
using console::Page;

// Runs body on a virtual console set up as a program does at start.
void onscreen(const std::function<void()>& body) {
  console::VirtualConsole vc;
  console::run(vc, [&] {
    screen::scrinit();
    wininit();
    body();
  });
}

// Every cell different from its neighbours, so that a misplaced copy shows.
Page pattern(int seed) {
  Page p;
  for (int i = 0; i < console::kCells; ++i) {
    p[i] = Cell{static_cast<uint8_t>('!' + (i + seed) % 90), static_cast<uint8_t>(i * 7 + seed)};
  }
  return p;
}

int index(int row, int col) {
  return (row - 1) * console::kCols + (col - 1);
}

bool inside(int row, int col, int r0, int c0, int rows, int cols) {
  return row >= r0 && row < r0 + rows && col >= c0 && col < c0 + cols;
}

// Each frame style drawn as a cleared 4 x 5 box in attribute 0x1E, as it looks.
TEST(Windows, FrameStylesDrawTheirEightCharacters) {
  struct Case {
    int frame;
    std::initializer_list<std::string_view> box;
  } cases[] = {
      {0, {"     ", "     ", "     ", "     "}},
      {1, {"┌───┐", "│   │", "│   │", "└───┘"}},
      {2, {"╔═══╗", "║   ║", "║   ║", "╚═══╝"}},
      {3, {"╓───╖", "║   ║", "║   ║", "╙───╜"}},
      {4, {"╒═══╕", "│   │", "│   │", "╘═══╛"}},
      {5, {"█▄▄▄█", "█   █", "█   █", "█▀▀▀█"}},
      {6, {"▒▒▒▒▒", "▒   ▒", "▒   ▒", "▒▒▒▒▒"}},
      {7, {"_____", "     ", "     ", "_____"}},
      {8, {"╓───┐", "║   │", "║   │", "╚═══╛"}},
      {9, {"┌───╖", "│   ║", "│   ║", "╘═══╝"}},
      {10, {"┌───╖", "│   ║", "│   ║", "╘═══╝"}},
      {200, {"     ", "     ", "     ", "     "}},  // a negative byte: style 0
  };
  onscreen([&] {
    for (const Case& c : cases) {
      console::page() = pattern(3);
      drawbox(Rect{4, 10, 4, 5}, 0x1E, static_cast<Frame>(c.frame), Shadow::none, Interior::clear);
      EXPECT_TRUE(screenpicture::shows({4, 10, 4, 5}, c.box)) << "frame " << c.frame;
      EXPECT_TRUE(screenpicture::showscolours({4, 10, 4, 5}, {{'y', 0x1E}},
                                              {"yyyyy", "yyyyy", "yyyyy", "yyyyy"}))
          << "frame " << c.frame;
    }
  });
}

TEST(Windows, DrawboxWithoutClearKeepsTheInteriorAndAttrZeroTakesTheCornersColour) {
  onscreen([] {
    console::page() = pattern(0);
    Page before = console::page();
    uint8_t corner = cellat(3, 3).attr;
    drawbox(Rect{3, 3, 5, 6}, 0, Frame::single, Shadow::none, Interior::keep);
    EXPECT_EQ(cellat(3, 3), (Cell{0xDA, corner}));
    EXPECT_EQ(cellat(7, 8), (Cell{0xD9, corner}));
    for (int r = 4; r <= 6; ++r) {
      for (int c = 4; c <= 7; ++c) EXPECT_EQ(cellat(r, c), before[index(r, c)]);
    }
  });
}

TEST(Windows, SmallestBoxesHaveOnlyTheirFrame) {
  onscreen([] {
    console::page() = pattern(0);
    Page before = console::page();
    // Width 2 and height 2: the four corners.
    drawbox(Rect{2, 2, 2, 2}, 0x70, Frame::doubled, Shadow::none, Interior::clear);
    EXPECT_EQ(cellat(2, 2).ch, 0xC9);
    EXPECT_EQ(cellat(2, 3).ch, 0xBB);
    EXPECT_EQ(cellat(3, 2).ch, 0xC8);
    EXPECT_EQ(cellat(3, 3).ch, 0xBC);
    for (int i = 0; i < console::kCells; ++i) {
      int r = i / console::kCols + 1, c = i % console::kCols + 1;
      if (!inside(r, c, 2, 2, 2, 2)) {
        EXPECT_EQ(console::page()[i], before[i]) << r << "," << c;
      }
    }
  });
}

// For each shadow value: the cells a window saves are exactly the rectangle of the table,
// and closing it puts every one of them back.
TEST(Windows, OpenAndCloseSaveAndRestoreTheShadowedRectangle) {
  struct Case {
    int shadow;
    int r0, c0, rows, cols;  // the saved rectangle of a window at (5, 20), 6 x 30
  } cases[] = {
      {0, 5, 20, 6, 30}, {1, 5, 18, 7, 32},   {2, 5, 20, 7, 32},
      {3, 5, 20, 7, 32}, {200, 5, 20, 6, 30},
  };
  onscreen([&] {
    for (const Case& c : cases) {
      Page before = pattern(c.shadow);
      console::page() = before;
      openwin(Rect{5, 20, 6, 30}, 0x1F, Frame::doubled, static_cast<Shadow>(c.shadow));
      EXPECT_EQ(wincount(), 1);
      Page other = pattern(100);
      console::page() = other;
      closewin();
      EXPECT_EQ(wincount(), 0);
      for (int i = 0; i < console::kCells; ++i) {
        int r = i / console::kCols + 1, col = i % console::kCols + 1;
        const Cell& want = inside(r, col, c.r0, c.c0, c.rows, c.cols) ? before[i] : other[i];
        ASSERT_EQ(console::page()[i], want) << "shadow " << c.shadow << " at " << r << "," << col;
      }
    }
  });
}

TEST(Windows, ClosingGivesBackTheScreenOfBeforeTheOpening) {
  onscreen([] {
    Page before = pattern(9);
    console::page() = before;
    openwin(Rect{2, 3, 10, 40}, 0x1F, Frame::doubled, Shadow::left);
    openwin(Rect{8, 30, 12, 45}, 0x4E, Frame::single, Shadow::right);
    openwin(Rect{1, 1, 25, 80}, 0x07, Frame::blank, Shadow::none);
    EXPECT_NE(console::page(), before);
    closewin();
    closewin();
    closewin();
    EXPECT_EQ(console::page(), before);
  });
}

TEST(Windows, ShadowsRecolourOnlyTheirCells) {
  struct Case {
    int shadow;
    int bottomcol;  // first column of the bottom shadow row
    int sidecol;    // first of the two side columns
  } cases[] = {{1, 8, 8}, {2, 12, 20}};
  onscreen([&] {
    for (const Case& c : cases) {
      Page before = pattern(5);
      console::page() = before;
      openwin(Rect{4, 10, 5, 10}, 0x1F, Frame::single, static_cast<Shadow>(c.shadow));
      for (int col = c.bottomcol; col < c.bottomcol + 10; ++col) {
        EXPECT_EQ(cellat(9, col), (Cell{before[index(9, col)].ch, 7})) << col;
      }
      EXPECT_EQ(cellat(9, c.bottomcol - 1), before[index(9, c.bottomcol - 1)]);
      EXPECT_EQ(cellat(9, c.bottomcol + 10), before[index(9, c.bottomcol + 10)]);
      for (int row = 5; row <= 9; ++row) {
        for (int col = c.sidecol; col < c.sidecol + 2; ++col) {
          EXPECT_EQ(cellat(row, col), (Cell{before[index(row, col)].ch, 7})) << row << "," << col;
        }
      }
      EXPECT_EQ(cellat(4, c.sidecol), before[index(4, c.sidecol)]);
      closewin();
      EXPECT_EQ(console::page(), before);
    }
    // A shadow of 3 draws nothing beside the frame.
    Page before = pattern(6);
    console::page() = before;
    openwin(Rect{4, 10, 5, 10}, 0x1F, Frame::single, static_cast<Shadow>(3));
    EXPECT_EQ(cellat(9, 15), before[index(9, 15)]);
    EXPECT_EQ(cellat(6, 20), before[index(6, 20)]);
  });
}

// A window of 4 x 8 with each shadow on a blank screen in 0x70: the shadow keeps the
// characters beneath and turns their attribute to 0x07, one row below and two columns beside.
TEST(Windows, ShadowsAsPictures) {
  struct Case {
    int shadow;
    std::initializer_list<std::string_view> colours;  // rows 2-7, columns 2-15
  } cases[] = {
      {0,
       {"..............", "...wwwwwwww...", "...wwwwwwww...", "...wwwwwwww...", "...wwwwwwww...",
        ".............."}},
      {1,
       {"..............", "...wwwwwwww...", ".sswwwwwwww...", ".sswwwwwwww...", ".sswwwwwwww...",
        ".ssssssss....."}},
      {2,
       {"..............", "...wwwwwwww...", "...wwwwwwwwss.", "...wwwwwwwwss.", "...wwwwwwwwss.",
        ".....ssssssss."}},
  };
  onscreen([&] {
    for (const Case& c : cases) {
      fillarea(Rect{1, 1, 25, 80}, 'x', 0x70);
      openwin(Rect{3, 5, 4, 8}, 0x1F, Frame::single, static_cast<Shadow>(c.shadow));
      // Window in 0x1F, screen in 0x70, shadow in 0x07.
      EXPECT_TRUE(screenpicture::showscolours({2, 2, 6, 14},
                                              {{'w', 0x1F}, {'.', 0x70}, {'s', 0x07}}, c.colours))
          << "shadow " << c.shadow;
      EXPECT_TRUE(screenpicture::shows(
          {2, 2, 6, 14}, {"xxxxxxxxxxxxxx", "xxx┌──────┐xxx", "xxx│      │xxx", "xxx│      │xxx",
                          "xxx└──────┘xxx", "xxxxxxxxxxxxxx"}))
          << "shadow " << c.shadow;
      closewin();
    }
  });
}

TEST(Windows, SaveOnlyWindowDrawsNothingAndStillRestores) {
  onscreen([] {
    Page before = pattern(2);
    console::page() = before;
    openwin(Rect{25, 1, 1, 80}, 0, Frame::blank, Shadow::none);
    EXPECT_EQ(console::page(), before);
    EXPECT_EQ(getwin().attr, 0);
    screen::putat(25, 1, "anything", 0x4F);
    closewin();
    EXPECT_EQ(console::page(), before);
  });
}

TEST(Windows, TheFiftyFirstWindowAndClosingNothingChangeNothing) {
  onscreen([] {
    console::page() = pattern(1);
    Page first = console::page();
    closewin();
    EXPECT_EQ(console::page(), first);
    EXPECT_EQ(wincount(), 0);
    for (int i = 0; i < kMaxWindows; ++i)
      openwin(Rect{1 + i % 20, 1 + i, 4, 10}, 0x10 + i, Frame::single, Shadow::none);
    EXPECT_EQ(wincount(), kMaxWindows);
    Page full = console::page();
    WinRecord last = getwin();
    openwin(Rect{10, 10, 5, 5}, 0x70, Frame::doubled, Shadow::right);
    EXPECT_EQ(wincount(), kMaxWindows);
    EXPECT_EQ(console::page(), full);
    EXPECT_EQ(getwin().attr, last.attr);
    for (int i = 0; i < kMaxWindows; ++i) closewin();
    EXPECT_EQ(console::page(), first);
  });
}

TEST(Windows, GetwinGivesTheStoredFieldsOrZeros) {
  onscreen([] {
    WinRecord none = getwin();
    EXPECT_EQ(none.row + none.col + none.height + none.width + none.attr + none.shadow, 0);
    openwin(Rect{3, 4, 5, 6}, 0x1F, Frame::button, Shadow::right);
    WinRecord w = getwin();
    EXPECT_EQ(w.row, 3);
    EXPECT_EQ(w.col, 4);
    EXPECT_EQ(w.height, 5);
    EXPECT_EQ(w.width, 6);
    EXPECT_EQ(w.attr, 0x1F);
    EXPECT_EQ(w.shadow, 2);
  });
}

TEST(Windows, SetwincountLeavesTheWindowsAboveOnTheScreen) {
  onscreen([] {
    Page before = pattern(4);
    console::page() = before;
    openwin(Rect{2, 2, 5, 10}, 0x1F, Frame::single, Shadow::none);
    Page one = console::page();
    openwin(Rect{10, 10, 5, 10}, 0x2F, Frame::single, Shadow::none);
    openwin(Rect{16, 40, 5, 10}, 0x3F, Frame::single, Shadow::none);
    Page three = console::page();
    setwincount(2);
    closewin();  // closes window 2; window 3 stays drawn
    EXPECT_EQ(wincount(), 1);
    for (int i = 0; i < console::kCells; ++i) {
      int r = i / console::kCols + 1, c = i % console::kCols + 1;
      const Cell& want = inside(r, c, 10, 10, 5, 10) ? one[i] : three[i];
      ASSERT_EQ(console::page()[i], want) << r << "," << c;
    }
    // Reusing entry 2 releases its old saved screen and saves afresh.
    Page now = console::page();
    openwin(Rect{12, 60, 4, 8}, 0x4F, Frame::doubled, Shadow::none);
    closewin();
    EXPECT_EQ(console::page(), now);
  });
}

// A WindowScope gives back the count of its start, however the scope ends, and leaves the
// windows opened meanwhile on the screen; the next window goes into the entry given back.
TEST(Windows, WindowScopeGivesBackTheCountAndLeavesTheScreen) {
  onscreen([] {
    Page before = pattern(7);
    console::page() = before;
    openwin(Rect{2, 2, 5, 10}, 0x1F, Frame::single, Shadow::none);
    try {
      const WindowScope windows;
      openwin(Rect{10, 10, 5, 10}, 0x2F, Frame::doubled, Shadow::right);
      EXPECT_EQ(wincount(), 2);
      throw console::RuntimeError{};
    } catch (const console::RuntimeError&) {
    }
    EXPECT_EQ(wincount(), 1);
    EXPECT_EQ(cellat(10, 10), (Cell{0xC9, 0x2F})) << "the window stays drawn";
    {
      const WindowScope windows;
      openwin(Rect{12, 30, 4, 8}, 0x4F, Frame::single, Shadow::none);
    }
    EXPECT_EQ(wincount(), 1);
    closewin();
    EXPECT_EQ(wincount(), 0);
    EXPECT_EQ(cellat(2, 2), before[index(2, 2)]) << "window 1 closes with its own screen";
  });
}

TEST(Windows, APullDownInAHighEntrySurvivesTheApplicationsWindows) {
  onscreen([] {
    Page before = pattern(8);
    console::page() = before;
    setwincount(41);
    openwin(Rect{3, 5, 8, 20}, 0x70, Frame::single, Shadow::right);  // entry 42
    EXPECT_EQ(wincount(), 42);
    Page withpulldown = console::page();
    setwincount(0);
    openwin(Rect{10, 30, 10, 30}, 0x1F, Frame::doubled, Shadow::left);
    EXPECT_EQ(wincount(), 1);
    closewin();
    EXPECT_EQ(console::page(), withpulldown);
    setwincount(42);
    closewin();
    EXPECT_EQ(console::page(), before);
    setwincount(0);
    EXPECT_EQ(wincount(), 0);
  });
}

TEST(Windows, WininitEmptiesTheStack) {
  onscreen([] {
    openwin(Rect{3, 3, 5, 5}, 0x1F, Frame::single, Shadow::none);
    openwin(Rect{4, 4, 5, 5}, 0x1F, Frame::single, Shadow::none);
    wininit();
    EXPECT_EQ(wincount(), 0);
    Page now = console::page();
    closewin();
    EXPECT_EQ(console::page(), now);
  });
}

TEST(Windows, WindowsAtTheScreenEdgeWriteNothingBeyondIt) {
  onscreen([] {
    Page before = pattern(7);
    console::page() = before;
    // Shadow left of column 1 and below row 25.
    openwin(Rect{20, 1, 6, 10}, 0x1F, Frame::doubled, Shadow::left);
    for (int c = 1; c <= console::kCols; ++c) EXPECT_EQ(cellat(19, c), before[index(19, c)]) << c;
    openwin(Rect{2, 75, 5, 6}, 0x2F, Frame::single, Shadow::right);  // shadow right of column 80
    for (int r = 3; r <= 7; ++r) EXPECT_EQ(cellat(r + 1, 1), before[index(r + 1, 1)]) << r;
    closewin();
    closewin();
    EXPECT_EQ(console::page(), before);
  });
}

TEST(Windows, FillareaAndColorarea) {
  onscreen([] {
    Page before = pattern(0);
    console::page() = before;
    fillarea(Rect{3, 5, 0, 4}, 'x', 0x1E);  // 0 rows act like 1
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(cellat(3, c), (Cell{'x', 0x1E}));
    EXPECT_EQ(cellat(4, 5), before[index(4, 5)]);
    Page now = console::page();
    fillarea(Rect{3, 5, 4, 0}, 'y', 0x2E);  // 0 columns change nothing
    EXPECT_EQ(console::page(), now);
    colorarea(Rect{10, 10, 2, 3}, 0x4F);
    for (int r = 10; r <= 11; ++r) {
      for (int c = 10; c <= 12; ++c) EXPECT_EQ(cellat(r, c), (Cell{before[index(r, c)].ch, 0x4F}));
    }
    EXPECT_EQ(cellat(12, 10), before[index(12, 10)]);
    // Cut at the right edge: the next row keeps its cells.
    fillarea(Rect{5, 78, 2, 6}, '#', 0x70);
    EXPECT_EQ(cellat(5, 80), (Cell{'#', 0x70}));
    EXPECT_EQ(cellat(6, 1), before[index(6, 1)]);
  });
}

TEST(Windows, CornermarkPutsTheCloseBoxIntoOneCorner) {
  struct Case {
    int corner, row, col;
  } cases[] = {{0, 4, 10}, {1, 4, 10}, {2, 4, 29},  {3, 9, 10},
               {4, 9, 29}, {7, 9, 29}, {200, 4, 10}};
  onscreen([&] {
    for (const Case& c : cases) {
      console::page() = pattern(0);
      Page before = console::page();
      cornermark(Rect{4, 10, 6, 20}, c.corner);
      EXPECT_EQ(cellat(c.row, c.col), (Cell{0xFE, before[index(c.row, c.col)].attr}))
          << "corner " << c.corner;
      int changed = 0;
      for (int i = 0; i < console::kCells; ++i) changed += console::page()[i] != before[i];
      EXPECT_EQ(changed, 1) << "corner " << c.corner;
    }
  });
}

TEST(Windows, McornerMarksTheCornerAndAddsAnEscArea) {
  onscreen([] {
    mcorner(2);  // no window: nothing
    EXPECT_EQ(screen::areacount(), 0);
    openwin(Rect{5, 10, 8, 40}, 0x1F, Frame::doubled, Shadow::none);
    mcorner(2);
    EXPECT_EQ(cellat(5, 49), (Cell{0xFE, 0x1F}));
    ASSERT_EQ(screen::areacount(), 1);
    screen::ClickArea a = screen::getarea(1);
    EXPECT_EQ(a.row, 5);
    EXPECT_EQ(a.col, 49);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.key, console::key::Esc);
    mcorner(0);  // any value but 1-3: bottom right, mark and area alike
    EXPECT_EQ(cellat(12, 49).ch, 0xFE);
    EXPECT_EQ(screen::getarea(2).row, 12);
    EXPECT_EQ(screen::getarea(2).col, 49);
  });
}

TEST(Windows, AClickOnTheCloseBoxGivesEsc) {
  console::VirtualConsole vc;
  vc.press(6, 50).release(6, 50);
  uint16_t key = 0;
  console::run(vc, [&] {
    screen::scrinit();
    wininit();
    openwin(Rect{5, 10, 8, 40}, 0x1F, Frame::doubled, Shadow::none);
    mcorner(2);
    while (!screen::pollinput(screen::areacount())) {
    }
    key = screen::waitkey();
  });
  EXPECT_EQ(key, console::key::Esc);
}

}  // namespace
}  // namespace ui
