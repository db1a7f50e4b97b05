#include <gtest/gtest.h>

#include <string>

#include "tests/help/viewer/viewerharness.h"

namespace viewertest {
namespace {

using namespace console::key;

std::string first() {
  return line(0).substr(0, 8);
}

TEST(ViewerMouse, HeldDownArrowScrollsAtOnceThenRepeats) {
  console::VirtualConsole vc;
  // The first key at once, the next after more than 7 ticks, then one a tick.
  vc.press(20, kBarCol).check([] { EXPECT_EQ(first(), "Zeile 02"); });
  vc.ticks(8).check([] { EXPECT_EQ(first(), "Zeile 03"); });
  vc.ticks(1).check([] { EXPECT_EQ(first(), "Zeile 04"); });
  vc.ticks(1).check([] {
    EXPECT_EQ(first(), "Zeile 05");
    EXPECT_EQ(selected(), "Eins");  // link 1 of the page is now the one on line 15
  });
  vc.release(20, kBarCol).ticks(20).check([] { EXPECT_EQ(first(), "Zeile 05"); });
  view(vc, "viewer.hlp", "Lang");
}

// A notch of the wheel scrolls three lines, wherever the pointer is; the selection stays.
TEST(ViewerMouse, TheWheelScrollsThreeLinesANotch) {
  console::VirtualConsole vc;
  vc.bytes("\x1b[<65;40;10M").check([] { EXPECT_EQ(first(), "Zeile 04"); });
  vc.bytes("\x1b[<65;1;1M\x1b[<65;1;1M").check([] { EXPECT_EQ(first(), "Zeile 10"); });
  vc.bytes("\x1b[<64;40;10M").check([] { EXPECT_EQ(first(), "Zeile 07"); });
  vc.bytes("\x1b[<64;40;10M\x1b[<64;40;10M\x1b[<64;40;10M").check([] {
    EXPECT_EQ(first(), "Zeile 01");                                     // the top line stops at 0
    EXPECT_EQ(text(kPromptRow, kLeft + 2, 9), std::string(9, '\xCD'));  // no search
  });
  view(vc, "viewer.hlp", "Lang");
}

// The keypad's 8 and 2 (application mode, or NumLock on) scroll by a line; the top row's 8
// starts a search.
TEST(ViewerMouse, KeypadEightAndTwoScrollALine) {
  console::VirtualConsole vc;
  vc.bytes("\x1bOr\x1bOr").check([] { EXPECT_EQ(first(), "Zeile 03"); });
  vc.bytes("\x1bOx").check([] { EXPECT_EQ(first(), "Zeile 02"); });
  vc.bytes("8").check([] { EXPECT_EQ(text(kPromptRow, kLeft + 2, 10), "  Finde: 8"); });
  view(vc, "viewer.hlp", "Lang");
}

TEST(ViewerMouse, ReleasingBeforeTheRepeatGivesOneLine) {
  console::VirtualConsole vc;
  vc.key(PgDn).press(7, kBarCol).check([] { EXPECT_EQ(first(), "Zeile 11"); });
  vc.ticks(3).release(7, kBarCol).ticks(20).check([] { EXPECT_EQ(first(), "Zeile 11"); });
  view(vc, "viewer.hlp", "Lang");
}

TEST(ViewerMouse, KeyboardUpAndDownMoveTheSelectionNotThePage) {
  console::VirtualConsole vc;
  vc.key(Down).check([] {
    EXPECT_EQ(first(), "Zeile 01");
    EXPECT_EQ(selected(), "Start");
  });
  vc.key(PgDn).key(Up).check([] {
    EXPECT_EQ(first(), "Zeile 12");
    EXPECT_EQ(selected(), "Zwei");  // row step 2: 1 - 2 is below 1, so the last link
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(ViewerMouse, DraggingTheThumbSetsTheTopLine) {
  console::VirtualConsole vc;
  vc.press(13, kBarCol).move(16, kBarCol).release(19, kBarCol).check([] {
    EXPECT_EQ(first(), "Zeile 20");  // 100 %: the last top line, 19
    EXPECT_EQ(thumbrow(), 19);
  });
  vc.ticks(10).press(19, kBarCol).release(13, kBarCol).check([] {
    EXPECT_EQ(first(), "Zeile 09");  // 45 % of 19
    EXPECT_EQ(thumbrow(), 13);
  });
  vc.ticks(10).press(13, kBarCol).release(8, kBarCol).check([] {
    EXPECT_EQ(first(), "Zeile 01");
    EXPECT_EQ(thumbrow(), 8);
    EXPECT_EQ(selected(), "Start");
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(ViewerMouse, DraggingOnAShortTopicKeepsItsPage) {
  console::VirtualConsole vc;
  console::Page before;
  vc.check([&] { before = console::page(); });
  vc.press(19, kBarCol).release(10, kBarCol).check([&] {
    EXPECT_EQ(first(), "Kurz ein");
    EXPECT_EQ(thumbrow(), 10);  // the thumb stays where it was dropped
  });
  vc.key(PgDn).check([&] { EXPECT_EQ(console::page(), before); });
  view(vc, "viewer.hlp", "Start");
}

TEST(ViewerMouse, ButtonsGiveTheirKeys) {
  console::VirtualConsole vc;
  vc.key(PgDn).click(19, 53).check([] { EXPECT_EQ(title(), "Inhaltsverzeichnis"); });
  vc.ticks(10).click(20, 62).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(first(), "Zeile 12");
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(ViewerMouse, WithoutAMouseTheKeysStillWork) {
  console::VirtualConsole vc;
  vc.setmouse(false);
  vc.click(19, 53).key(Down).key(PgDn).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(first(), "Zeile 12");
  });
  view(vc, "viewer.hlp", "Lang");
}

}  // namespace
}  // namespace viewertest
