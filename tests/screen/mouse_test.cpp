#include "screen/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "screen/keyboard.h"
#include "screen/textout.h"

namespace screen {
namespace {

using console::cellat;
using namespace console::key;

struct Produced {
  uint16_t key;
  uint32_t tick;
  friend bool operator==(const Produced&, const Produced&) = default;
};

// Runs a key loop over all click areas until the script is used up and returns every key
// read, with the tick count at which it was read. `setup` adds the areas.
std::vector<Produced> keyloop(console::VirtualConsole& vc, const std::function<void()>& setup) {
  std::vector<Produced> keys;
  console::run(vc, [&] {
    scrinit();
    setup();
    for (;;) {
      while (!pollinput(areacount())) {
      }
      uint16_t key = waitkey();
      keys.push_back({key, console::ticks()});
    }
  });
  return keys;
}

TEST(Mouse, AClickInAnAreaMakesItsKeyPending) {
  console::VirtualConsole vc;
  vc.click(4, 7).ticks(10).click(20, 20);
  auto keys = keyloop(vc, [] { addarea(3, 5, 2, 4, 'a', 0x1E); });
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, 0x1E61);
}

// While Alt is held the mouse waits: a click made and let go meanwhile is gone, a button
// held until Alt is let go counts then, and a key typed meanwhile comes at once.
TEST(Mouse, AClickWhileAltIsHeldCountsOnlyAsTheButtonIsWhenAltIsLetGo) {
  constexpr uint8_t kAlt = 0x08;
  struct Case {
    const char* name;
    std::function<void(console::VirtualConsole&)> script;
    std::vector<Produced> want;
  };
  const Case cases[] = {
      {"click within Alt",
       [](console::VirtualConsole& vc) {
         vc.shiftflags(kAlt).press(4, 7).ticks(1).release(4, 7).ticks(1).shiftflags(0).ticks(1);
       },
       {}},
      {"button held past Alt",
       [](console::VirtualConsole& vc) {
         vc.shiftflags(kAlt).press(4, 7).ticks(1).shiftflags(0).ticks(1).release(4, 7);
       },
       {{0x1E61, 1}}},
      {"key within Alt",
       [](console::VirtualConsole& vc) { vc.shiftflags(kAlt).ticks(1).key(0x2000).ticks(1); },
       {{0x2000, 1}}},
      {"click without Alt",
       [](console::VirtualConsole& vc) { vc.shiftflags(0).click(4, 7); },
       {{0x1E61, 0}}},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    c.script(vc);
    auto keys = keyloop(vc, [] { addarea(3, 5, 2, 4, 'a', 0x1E); });
    EXPECT_EQ(keys, c.want) << c.name;
  }
}

TEST(Mouse, AHeldArrowRepeatsAfterMoreThanSevenTicksThenEveryTick) {
  console::VirtualConsole vc;
  vc.press(3, 80).ticks(7).ticks(1).ticks(1).ticks(1).release(3, 80).ticks(5);
  auto keys = keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  std::vector<Produced> want = {{Up, 0}, {Up, 8}, {Up, 9}, {Up, 10}};
  EXPECT_EQ(keys, want);
}

TEST(Mouse, ReleasingBeforeTheFirstRepeatStopsIt) {
  console::VirtualConsole vc;
  vc.press(22, 80).ticks(3).release(22, 80).ticks(10).ticks(10);
  auto keys = keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  std::vector<Produced> want = {{Down, 0}};
  EXPECT_EQ(keys, want);
}

// A button still held when the caller polls again more than 5 ticks after the last key
// produces the key at once; within 5 ticks the first repeat waits its more than 7 ticks.
TEST(Mouse, AHeldKeyCountsAsNewMoreThanFiveTicksAfterTheLastOne) {
  struct Case {
    uint32_t gap;
    std::vector<Produced> want;
  } cases[] = {{6, {{Up, 0}, {Up, 6}}}, {5, {{Up, 0}}}};
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.press(5, 5).ticks(c.gap).ticks(1).release(5, 5);
    std::vector<Produced> keys;
    console::run(vc, [&] {
      scrinit();
      addarea(5, 5, 1, 1, 0, 0x48);
      for (;;) {
        while (!pollinput(1)) {
        }
        keys.push_back({waitkey(), console::ticks()});
        if (keys.size() == 1) console::waitevent();  // the caller is busy for a while
      }
    });
    EXPECT_EQ(keys, c.want) << c.gap;
  }
}

TEST(Mouse, TheOldestOfTheTestedOverlappingAreasWins) {
  for (int n : {2, 1}) {
    console::VirtualConsole vc;
    vc.click(7, 7);
    std::vector<uint16_t> keys;
    console::run(vc, [&] {
      scrinit();
      addarea(5, 5, 5, 5, 'a', 0x1E);
      addarea(6, 6, 5, 5, 'b', 0x30);
      while (!pollinput(n)) {
      }
      keys.push_back(waitkey());
    });
    ASSERT_EQ(keys.size(), 1u) << n;
    EXPECT_EQ(keys[0], n == 2 ? 0x1E61 : 0x3062) << n;
  }
}

TEST(Mouse, APressInsideThenAMoveOutProducesNothing) {
  console::VirtualConsole vc;
  vc.press(5, 6).move(12, 30).ticks(1);
  bool polled = true;
  console::run(vc, [&] {
    scrinit();
    addarea(5, 5, 2, 4, 'a', 0x1E);
    console::waitevent();  // the press
    console::waitevent();  // the move, both before the poll
    polled = pollinput(1);
    EXPECT_FALSE(console::keypending());
  });
  EXPECT_FALSE(polled);
}

TEST(Mouse, AVerticalScrollBarIsDrawnWithItsThreeAreas) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    scrinit();
    addarea(1, 1, 1, 1, 'x', 0x2D);
    const int track = scrollbar(3, 80, 20, Orientation::vertical);
    EXPECT_EQ(track, 3);
    ASSERT_EQ(areacount(), 4);
    EXPECT_EQ(cellat(3, 80), (console::Cell{24, 0x0F}));
    for (int r = 4; r <= 21; ++r) EXPECT_EQ(cellat(r, 80), (console::Cell{176, 0x0F})) << r;
    EXPECT_EQ(cellat(22, 80), (console::Cell{25, 0x0F}));
    ClickArea up = getarea(2), bar = getarea(3), down = getarea(4);
    EXPECT_EQ(up.key, Up);
    EXPECT_EQ(bar.row, 4);
    EXPECT_EQ(bar.height, 18);
    EXPECT_EQ(bar.width, 1);
    EXPECT_EQ(bar.key, 0);
    EXPECT_EQ(down.row, 22);
    EXPECT_EQ(down.key, Down);
  });
}

TEST(Mouse, AHorizontalScrollBarUsesItsOwnCharactersAndKeys) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    scrinit();
    const int track = scrollbar(24, 2, 30, Orientation::horizontal);
    EXPECT_EQ(track, 2);
    EXPECT_EQ(cellat(24, 2).ch, 17);
    EXPECT_EQ(cellat(24, 3).ch, 176);
    EXPECT_EQ(cellat(24, 30).ch, 176);
    EXPECT_EQ(cellat(24, 31).ch, 16);
    EXPECT_EQ(getarea(1).key, Left);
    EXPECT_EQ(getarea(2).width, 28);
    EXPECT_EQ(getarea(3).key, Right);
    setthumb(track, 50);
    EXPECT_EQ(cellat(24, 3 + 14), (console::Cell{29, 0x4F}));
  });
}

TEST(Mouse, SetthumbOnEighteenCells) {
  struct Case {
    int percentage, offset;
  } cases[] = {// only the low byte counts: 356 is 100
               {100, 17}, {50, 9}, {200, 0}, {0, 0}, {99, 17}, {356, 17}};
  console::VirtualConsole vc;
  console::run(vc, [&] {
    scrinit();
    const int track = scrollbar(3, 80, 20, Orientation::vertical);
    for (const Case& c : cases) {
      setthumb(track, c.percentage);
      for (int i = 0; i < 18; ++i) {
        console::Cell want = i == c.offset ? console::Cell{18, 0x4F} : console::Cell{176, 0x0F};
        EXPECT_EQ(cellat(4 + i, 80), want) << c.percentage << " cell " << i;
      }
    }
  });
}

TEST(Mouse, DraggingTheThumbGivesThePercentageAndKeyZero) {
  struct Case {
    int pressrow, releaserow, percentage;
  } cases[] = {{10, 4, 0}, {10, 12, 47}, {5, 21, 100}, {12, 24, 100}, {12, 1, 0}};
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    uint8_t dragchar = 0;
    vc.press(c.pressrow, 80)
        .check([&] { dragchar = vc.lastframe().mousechar; })
        .move(c.releaserow, 80)
        .release(c.releaserow, 80);
    std::vector<Produced> keys = keyloop(vc, [] {
      const int track = scrollbar(3, 80, 20, Orientation::vertical);
      setthumb(track, 50);
    });
    ASSERT_EQ(keys.size(), 1u) << c.releaserow;
    EXPECT_EQ(keys[0].key, 0) << c.releaserow;
    EXPECT_EQ(dragchar, 18) << c.releaserow;
    EXPECT_EQ(vc.lastframe().mousechar, 0) << c.releaserow;
  }
  // The percentage and the thumb, read inside the run.
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.press(c.pressrow, 80).release(c.releaserow, 80).check([&] {
      EXPECT_EQ(thumbpos(), c.percentage) << c.releaserow;
      int offset = 18 * c.percentage / 100;
      if (offset > 17) offset = 17;
      EXPECT_EQ(cellat(4 + offset, 80), (console::Cell{18, 0x4F})) << c.releaserow;
      EXPECT_EQ(mousepos().col, 80);
    });
    keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  }
}

TEST(Mouse, TheDragKeepsTheMouseOnTheTrack) {
  console::VirtualConsole vc;
  CellPos at;
  vc.press(8, 80).move(2, 40).check([&] { at = mousepos(); }).release(2, 40);
  keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  EXPECT_EQ(at, (CellPos{4, 80}));
}

TEST(Mouse, WithoutAMousePollinputIsTrueExactlyWhenAKeyIsPending) {
  console::VirtualConsole vc;
  vc.setmouse(false);
  vc.press(5, 5).release(5, 5).key(Esc).ticks(1);
  std::vector<std::pair<bool, bool>> polls;  // (key pending before, result)
  console::run(vc, [&] {
    scrinit();
    addarea(5, 5, 1, 1, 'a', 0x1E);
    scrollbar(3, 80, 20, Orientation::vertical);
    EXPECT_EQ(cellat(3, 80).ch, 24);  // drawn all the same
    for (int i = 0; i < 4; ++i) {
      bool pending = console::keypending();
      polls.emplace_back(pending, pollinput(areacount()) != 0);
      if (polls.back().second) {
        EXPECT_EQ(waitkey(), Esc);
      }
    }
    EXPECT_FALSE(leftdown());
    EXPECT_EQ(pressinfo(), Press{});
    EXPECT_EQ(mousepos(), CellPos{});
  });
  std::vector<std::pair<bool, bool>> want = {
      {false, false}, {false, false}, {false, false}, {true, true}};
  EXPECT_EQ(polls, want);
}

TEST(Mouse, TheCursorShowsOnlyWhileThePollWaits) {
  for (int adapterclass : {4, 1}) {
    console::VirtualConsole vc;
    vc.setadapter(adapterclass);
    console::Frame waiting{}, after{};
    bool mono = false;
    vc.move(3, 4);  // a report: from now on the pointer's cell is known
    vc.check([&] { waiting = vc.lastframe(); }).key(Esc).check([&] { after = vc.lastframe(); });
    vc.ticks(1);
    console::run(vc, [&] {
      scrinit();
      // The monochrome flag is never cleared, also not by a later program in this process.
      mono = monochrome();
      while (!pollinput(0)) {
      }
      waitkey();
      console::waitevent();
    });
    EXPECT_TRUE(mono || adapterclass != 1);
    EXPECT_TRUE(waiting.mousevisible);
    EXPECT_FALSE(after.mousevisible);
    EXPECT_EQ(waiting.mouseand, mono ? 0x7F : 0xFF);
    EXPECT_EQ(waiting.mousexor, mono ? 0x77 : 0xF7);
  }
}

// At start nothing tells where the pointer is: no cell is marked until a report comes; then
// the marked cell follows the pointer's moves.
TEST(Mouse, TheCursorWaitsForAReportAndThenFollowsThePointer) {
  console::VirtualConsole vc;
  std::vector<console::Frame> frames;
  auto keep = [&] { frames.push_back(vc.lastframe()); };
  vc.check(keep).move(12, 40).check(keep).move(13, 41).check(keep);
  console::run(vc, [] {
    scrinit();
    for (;;) {
      while (!pollinput(0)) {
      }
      waitkey();
    }
  });
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0].mousevisible);
  EXPECT_TRUE(frames[1].mousevisible);
  EXPECT_EQ(frames[1].mouserow, 12);
  EXPECT_EQ(frames[1].mousecol, 40);
  EXPECT_TRUE(frames[2].mousevisible);
  EXPECT_EQ(frames[2].mouserow, 13);
  EXPECT_EQ(frames[2].mousecol, 41);
}

TEST(Mouse, MotionWithoutAButtonProducesNoKey) {
  console::VirtualConsole vc;
  vc.move(4, 7).move(3, 5).move(20, 20).move(4, 6).type("x");
  auto keys = keyloop(vc, [] { addarea(3, 5, 2, 4, 'a', 0x1E); });
  std::vector<Produced> want = {{console::charkey('x'), 0}};
  EXPECT_EQ(keys, want);
}

TEST(Mouse, MotionOverAHeldArrowKeepsItsRepeat) {
  console::VirtualConsole vc;
  vc.press(3, 80).ticks(7).move(3, 80).ticks(1).move(3, 80).move(3, 80).ticks(1).ticks(1);
  vc.move(3, 80).release(3, 80).move(3, 80).ticks(5).move(4, 40);
  auto keys = keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  std::vector<Produced> want = {{Up, 0}, {Up, 8}, {Up, 9}, {Up, 10}};
  EXPECT_EQ(keys, want);
}

TEST(Mouse, MotionDuringAThumbDragMovesTheThumbCursorOnly) {
  console::VirtualConsole vc;
  std::vector<int> rows;
  auto note = [&] { rows.push_back(vc.lastframe().mouserow); };
  vc.press(10, 80).move(6, 80).check(note).move(8, 70).check(note).release(12, 80);
  std::vector<Produced> keys = keyloop(vc, [] { scrollbar(3, 80, 20, Orientation::vertical); });
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, 0);
  EXPECT_EQ(rows, (std::vector<int>{6, 8}));
}

TEST(Mouse, TheWheelGivesItsKeysOnlyWithAMouse) {
  for (bool mouse : {true, false}) {
    console::VirtualConsole vc;
    vc.setmouse(mouse);
    vc.bytes("\x1b[<64;10;5M\x1b[<65;10;5M\x1b[<65;11;6M").type("x");
    auto keys = keyloop(vc, [] {});
    std::vector<Produced> want = {
        {WheelUp, 0}, {WheelDown, 0}, {WheelDown, 0}, {console::charkey('x'), 0}};
    if (!mouse) want = {{console::charkey('x'), 0}};
    EXPECT_EQ(keys, want) << mouse;
  }
}

TEST(Mouse, ButtonsPressRecordAndRanges) {
  console::VirtualConsole vc;
  vc.press(7, 9, 1).move(1, 1).move(20, 70).move(25, 80);
  console::run(vc, [] {
    scrinit();
    console::waitevent();
    EXPECT_EQ(rightdown(), console::kTrue);
    EXPECT_EQ(leftdown(), console::kFalse);  // the left button's record: no press yet
    EXPECT_EQ(rightdown(), console::kTrue);
    const Press press = pressinfo();
    EXPECT_EQ(press.pos, (CellPos{7, 9}));
    EXPECT_EQ(press.count, 0);  // the driver's counter was reset by the first rightdown
    mousebox(3, 10, 2, 5);
    console::waitevent();
    EXPECT_EQ(mousepos(), (CellPos{3, 10}));
    console::waitevent();
    EXPECT_EQ(mousepos(), (CellPos{4, 14}));
    mousefull();
    console::waitevent();
    EXPECT_EQ(mousepos(), (CellPos{25, 80}));
  });
}

TEST(Mouse, TheAreaTableIsAStackOfFifty) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    scrinit();
    for (int i = 0; i < 51; ++i) addarea(1 + i % 25, 1 + i, 1, 1, i, 0);
    EXPECT_EQ(areacount(), 50);
    EXPECT_EQ(getarea(50).key, 49);
    dropareas(10);
    EXPECT_EQ(areacount(), 40);
    setareas(3);
    EXPECT_EQ(areacount(), 3);
    addarea(9, 9, 2, 2, 'q', 0x10);
    EXPECT_EQ(getarea(4).key, 0x1071);
  });
  // An AreaScope gives the count back however its scope ends.
  console::VirtualConsole scoped;
  console::run(scoped, [] {
    scrinit();
    addarea(1, 1, 1, 1, 'a', 0x1E);
    {
      const AreaScope areas;
      EXPECT_EQ(areas.count(), 1);
      addarea(2, 2, 1, 1, 'b', 0x30);
      addarea(3, 3, 1, 1, 'c', 0x2E);
      EXPECT_EQ(areacount(), 3);
    }
    EXPECT_EQ(areacount(), 1);
    try {
      const AreaScope areas;
      addarea(2, 2, 1, 1, 'b', 0x30);
      throw console::RuntimeError{};
    } catch (const console::RuntimeError&) {
    }
    EXPECT_EQ(areacount(), 1);
    addarea(4, 4, 1, 1, 'd', 0x20);
    EXPECT_EQ(getarea(2).key, 0x2064) << "the next area goes into the place given back";
  });
  // The next program starts with an empty table.
  console::VirtualConsole again;
  console::run(again, [] {
    scrinit();
    EXPECT_EQ(areacount(), 0);
  });
}

}  // namespace
}  // namespace screen
