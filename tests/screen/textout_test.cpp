#include "screen/textout.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "screen/sysquery.h"
#include "tests/screenpicture.h"

namespace screen {
namespace {

using console::cellat;

// Runs body on a virtual console set up as a program does at start.
void onscreen(const std::function<void()>& body, int adapterclass = 4) {
  console::VirtualConsole vc;
  vc.setadapter(adapterclass);
  console::run(vc, [&] {
    scrinit();
    body();
  });
}

using screenpicture::text;

// The display's switch for bit 7 reaches the frame the platform shows; scrinit sets it to a
// bright background, whatever it was.
TEST(Textout, ScrinitMakesBitSevenABrightBackground) {
  console::VirtualConsole blinking;
  console::run(blinking, [] {
    console::setblink(true);
    console::waitevent(console::ticks());
  });
  EXPECT_TRUE(blinking.lastframe().blink);
  console::VirtualConsole vc;
  console::run(vc, [] {
    console::setblink(true);
    scrinit();
    EXPECT_FALSE(console::blinking());
    console::waitevent(console::ticks());
  });
  EXPECT_FALSE(vc.lastframe().blink);
}

TEST(Textout, EmptyTextsWriteNothing) {
  onscreen([] {
    console::Page before = console::page();
    putat(5, 5, "", 0x1F);
    puttext(5, 5, "");
    putcenter(5, 1, 80, "", 0x1F);
    puttabs(celladdr(5, 5), "", 0, 1, 0x1F);
    EXPECT_EQ(console::page(), before);
  });
}

TEST(Textout, PutatAtTheLastCellDropsWhatFollows) {
  onscreen([] {
    console::Page before = console::page();
    putat(25, 80, "XY", 0x4E);
    EXPECT_EQ(cellat(25, 80), (console::Cell{'X', 0x4E}));
    for (int i = 0; i < console::kCells - 1; ++i) EXPECT_EQ(console::page()[i], before[i]);
  });
}

TEST(Textout, PutatRunsOnIntoTheNextRow) {
  onscreen([] {
    putat(3, 79, "abc", 0x12);
    EXPECT_EQ(cellat(3, 79).ch, 'a');
    EXPECT_EQ(cellat(4, 1), (console::Cell{'c', 0x12}));
  });
}

TEST(Textout, PuttextKeepsEachCellsAttribute) {
  onscreen([] {
    putat(7, 1, "....", 0x11);
    cellat(7, 2).attr = 0x22;
    puttext(7, 1, "wxyz");
    EXPECT_EQ(cellat(7, 1), (console::Cell{'w', 0x11}));
    EXPECT_EQ(cellat(7, 2), (console::Cell{'x', 0x22}));
  });
}

TEST(Textout, PutcenterRoundsTowardsMinusInfinity) {
  struct Case {
    int left, right, length, startcol;
  } cases[] = {{1, 80, 20, 31}, {15, 64, 17, 32}, {10, 19, 14, 8}, {1, 80, 15, 34}};
  for (const Case& c : cases) {
    onscreen([&] {
      putcenter(2, c.left, c.right, std::string(c.length, 'Q'), 0x30);
      EXPECT_EQ(cellat(2, c.startcol).ch, 'Q') << c.left << "-" << c.right;
      EXPECT_NE(cellat(2, c.startcol - 1).ch, 'Q');
    });
  }
}

TEST(Textout, PuttabsTabStopsEveryEightCellsFromTheStart) {
  onscreen([] {
    puttabs(celladdr(1, 5), "a\tb", 3, 1, 0x1E);
    EXPECT_EQ(text(1, 5, 9), "a       b");
    EXPECT_EQ(cellat(1, 13), (console::Cell{'b', 0x1E}));
    EXPECT_EQ(cellat(1, 6).attr, 0x1E);

    puttabs(celladdr(2, 1), "12345678\tX", 10, 1, 0x07);
    EXPECT_EQ(text(2, 1, 17), "12345678        X");

    // Mode 0 keeps the attributes; the length limits the characters used.
    putat(3, 1, "          ", 0x5A);
    puttabs(celladdr(3, 1), "hello", 3, 0, 0x07);
    EXPECT_EQ(text(3, 1, 5), "hel  ");
    EXPECT_EQ(cellat(3, 1).attr, 0x5A);
  });
}

TEST(Textout, FillcellsTreatsZeroRowsAsOneAndZeroColumnsAsNothing) {
  onscreen([] {
    fillcells(10, 10, 0, 3, 'x', 0x70);
    EXPECT_EQ(text(10, 10, 3), "xxx");
    EXPECT_EQ(cellat(11, 10).ch, ' ');
    console::Page before = console::page();
    fillcells(12, 10, 5, 0, 'y', 0x70);
    EXPECT_EQ(console::page(), before);
    fillcells(24, 79, 5, 5, '#', 0x70);  // cut at the page's end
    EXPECT_EQ(cellat(25, 80).ch, '#');
  });
}

TEST(Textout, MonochromeDisplayIsMode7WithTwentyFiveRows) {
  onscreen(
      [] {
        VideoState v = vidinfo();
        EXPECT_TRUE(v.monochrome);
        EXPECT_EQ(v.mode, 7);
        EXPECT_EQ(v.rows, 25);
        EXPECT_TRUE(monochrome());
      },
      1);
  onscreen([] { EXPECT_EQ(vidinfo().mode, 3); }, 4);
}

TEST(Sysquery, ClassTests) {
  struct Case {
    int cls;
    console::truth mono, cga, ega;
  } cases[] = {{0, 0, 0, 0}, {1, -1, 0, 0}, {2, 0, -1, 0}, {3, 0, 0, -1}, {4, 0, 0, 0}};
  for (const Case& c : cases) {
    onscreen(
        [&] {
          EXPECT_EQ(adapter(), c.cls);
          EXPECT_EQ(ismono(), c.mono);
          EXPECT_EQ(iscga(), c.cga);
          EXPECT_EQ(isega(), c.ega);
        },
        c.cls);
  }
}

}  // namespace
}  // namespace screen
