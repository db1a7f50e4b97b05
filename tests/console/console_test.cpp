#include "console/console.h"

#include <gtest/gtest.h>

#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"

namespace console {
namespace {

// Runs `program` on a fresh virtual console and returns its exit code.
int runon(VirtualConsole& vc, const std::function<void()>& program) {
  return run(vc, program);
}

TEST(Console, ClsFillsThePageInTheTextAttribute) {
  VirtualConsole vc;
  runon(vc, [] {
    color(15, 1);
    locate(7, 7);
    cls();
    for (const Cell& c : page()) ASSERT_EQ(c, (Cell{' ', 0x1F}));
    EXPECT_EQ(cursorrow(), 1);
    EXPECT_EQ(cursorcol(), 1);
  });
}

TEST(Console, ColorKeepsOmittedPartsAndMapsBrightForegrounds) {
  struct Case {
    std::optional<int> fg, bg;
    uint8_t expected;
  } cases[] = {
      {15, 1, 0x1F},
      {14, std::nullopt, 0x1E},  // after 15/1 the background stays blue
      {std::nullopt, 9, 0x1E},   // background 9 is blue, not bright
      {20, std::nullopt, 0x94},  // 16..31: bit 7 set
      {3, std::nullopt, 0x13},   // 0..15 clears bit 7 again
  };
  VirtualConsole vc;
  runon(vc, [&] {
    for (const Case& c : cases) {
      color(c.fg, c.bg);
      EXPECT_EQ(textattr(), c.expected);
    }
  });
}

TEST(Console, OutOfRangeArgumentsAreError5) {
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"locate 26,1", [] { locate(26, 1); }},
      {"locate 1,0", [] { locate(1, 0); }},
      {"color 32", [] { color(32, std::nullopt); }},
      {"color bg 16", [] { color(std::nullopt, 16); }},
      {"delay -1", [] { delay(-1); }},
      {"delay 86401", [] { delay(86401); }},
  };
  for (const Case& c : cases) {
    VirtualConsole vc;
    int number = 0;
    runon(vc, [&] {
      onerror(true);
      try {
        c.call();
      } catch (const RuntimeError& e) {
        number = static_cast<int>(e.number);  // the number the user sees
        resume();
      }
    });
    EXPECT_EQ(number, 5) << c.what;
  }
}

TEST(Console, LocateAcceptsTheLastCell) {
  VirtualConsole vc;
  EXPECT_EQ(runon(vc, [] { locate(25, 80); }), 0);
}

TEST(Console, ErrorWithoutHandlerEndsWithTheConsolesMessage) {
  VirtualConsole vc;
  EXPECT_EQ(runon(vc, [] { locate(0, 0); }), 1);
  EXPECT_NE(vc.endmessage().find("Laufzeitfehler 5"), std::string::npos);
}

TEST(Console, ResumeWithoutErrorIsError20AndAnErrorInTheHandlerEnds) {
  VirtualConsole vc;
  int number = 0;
  runon(vc, [&] {
    onerror(true);
    try {
      resume();
    } catch (const RuntimeError& e) {
      number = static_cast<int>(e.number);  // the number the user sees
      locate(99, 99);                       // while error active: the console's message and the end
    }
  });
  EXPECT_EQ(number, 20);
  EXPECT_NE(vc.endmessage().find("Laufzeitfehler 5"), std::string::npos);
}

TEST(Console, PrintWrapsAfterColumn80AndNewlineScrollsFromRow24) {
  VirtualConsole vc;
  runon(vc, [] {
    locate(10, 80);
    print("AB");
    EXPECT_EQ(cellat(10, 80).ch, 'A');
    EXPECT_EQ(cellat(11, 1).ch, 'B');
    EXPECT_EQ(cursorcol(), 2);

    locate(15, 5);
    newline();
    EXPECT_EQ(cursorrow(), 16);
    EXPECT_EQ(cursorcol(), 1);

    cellat(2, 1).ch = 'X';
    cellat(25, 1).ch = 'Z';
    locate(24, 1);
    newline();
    EXPECT_EQ(cellat(1, 1).ch, 'X');  // row 2 moved up
    EXPECT_EQ(cellat(24, 1).ch, ' ');
    EXPECT_EQ(cellat(25, 1).ch, 'Z');  // row 25 never scrolls
    EXPECT_EQ(cursorrow(), 24);

    locate(25, 3);
    newline();
    EXPECT_EQ(cursorrow(), 24);
  });
}

TEST(Console, DelayCountsRoundedTicksAndKeepsKeysPending) {
  VirtualConsole vc;
  vc.key(key::Enter);
  runon(vc, [] {
    uint32_t start = ticks();
    delay(3);
    EXPECT_EQ(ticks() - start, 55u);
    start = ticks();
    delay(0);
    EXPECT_EQ(ticks(), start);
    EXPECT_FALSE(keypending());
  });
}

TEST(Console, DatetextIsMonthDayYear) {
  VirtualConsole vc;
  vc.settoday(1991, 12, 24);
  runon(vc, [] { EXPECT_EQ(datetext(), "12-24-1991"); });
}

TEST(Console, KeyQueueHoldsFifteenAndPrependWrapsAround) {
  VirtualConsole vc;
  runon(vc, [] {
    for (int i = 0; i < 20; ++i) keyappend(static_cast<uint16_t>(i + 1));
    EXPECT_EQ(keycount(), kQueueSize);
    for (int i = 0; i < 14; ++i) keyremove();
    keyappend(100);
    keyprepend(99);  // storage wraps: head moves back over the ring's start
    EXPECT_EQ(keyremove(), 99);
    EXPECT_EQ(keyremove(), 15);
    EXPECT_EQ(keyremove(), 100);
    EXPECT_FALSE(keypending());
  });
}

TEST(Console, ShiftstateGivesTheFlagsOfTheKeyJustRemoved) {
  VirtualConsole vc;
  runon(vc, [] {
    keyappend(key::Tab, shiftflag::LeftShift);
    keyappend(key::Enter);
    keyprepend(key::Esc, shiftflag::Ctrl);
    EXPECT_EQ(keyremove(), key::Esc);
    EXPECT_EQ(shiftstate(), shiftflag::Ctrl);
    EXPECT_EQ(keyremove(), key::Tab);
    EXPECT_EQ(shiftstate(), shiftflag::LeftShift);
    EXPECT_EQ(keyremove(), key::Enter);
    EXPECT_EQ(shiftstate(), 0);
    // An empty queue gives 0 and leaves the flags of the last key.
    keyappend(key::Tab, shiftflag::Alt);
    keyremove();
    EXPECT_EQ(keyremove(), 0);
    EXPECT_EQ(shiftstate(), shiftflag::Alt);
  });
}

// A platform that knows the keyboard's shift flags (as the window does) gives them at the
// moment a key is read; one that does not (terminal, virtual console) gives the flags that
// came with the key.
TEST(Console, ShiftFlagsAreTheLiveOnesWhereThePlatformKnowsThem) {
  struct LiveShift : VirtualConsole {
    uint8_t now = 0;
    bool liveshift(uint8_t* flags) override {
      *flags = now;
      return true;
    }
  };
  LiveShift live;
  runon(live, [&] {
    keyappend(key::Enter, shiftflag::Ctrl);
    keyappend(key::Esc, shiftflag::Ctrl);
    live.now = 0x22;  // left Shift held, Num Lock on
    EXPECT_EQ(keyremove(), key::Enter);
    EXPECT_EQ(shiftstate(), 0x22);
    live.now = 0x00;
    EXPECT_EQ(keyremove(), key::Esc);
    EXPECT_EQ(shiftstate(), 0x00);
  });
  VirtualConsole vc;
  runon(vc, [] {
    keyappend(key::Enter, shiftflag::Ctrl);
    keyremove();
    EXPECT_EQ(shiftstate(), shiftflag::Ctrl);
  });
}

TEST(Console, ScriptFeedsWaitsAndEndsTheRunCleanly) {
  VirtualConsole vc;
  std::vector<uint16_t> seen;
  vc.key(key::Esc).check([&] { EXPECT_EQ(seen.size(), 1u); }).key(key::Enter);
  int code = runon(vc, [&] {
    for (;;) {
      waitevent();
      while (keypending()) seen.push_back(keyremove());
    }
  });
  EXPECT_EQ(code, kScriptEnd);
  EXPECT_EQ(seen, (std::vector<uint16_t>{key::Esc, key::Enter}));
}

TEST(Console, MousePressesAreCountedAndClampedToTheRange) {
  VirtualConsole vc;
  vc.press(5, 10).release(5, 10).move(30, 90);
  runon(vc, [] {
    ASSERT_TRUE(mousereset());
    waitevent();
    ButtonPresses presses = mousepressinfo(0);
    EXPECT_TRUE(presses.down);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(presses.x, 72);
    EXPECT_EQ(presses.y, 32);
    waitevent();
    presses = mousepressinfo(0);
    EXPECT_FALSE(presses.down);
    EXPECT_EQ(presses.count, 0);  // reset when read
    mouserange(0, 79 * 8, 0, 24 * 8);
    waitevent();
    const MouseState mouse = mouseposition();
    EXPECT_EQ(mouse.x, 79 * 8);
    EXPECT_EQ(mouse.y, 24 * 8);
    EXPECT_EQ(mouse.buttons, 0);
  });
}

TEST(Console, ShellNeedsAnInterpreterAndKeepsTheCursor) {
  VirtualConsole vc;
  EXPECT_EQ(runon(vc, [] { shell("dir"); }), 1);
  VirtualConsole vc2;
  std::string seen;
  runon(vc2, [&] {
    setinterpreter([&](std::string_view cmd) {
      seen = cmd;
      shellprint("Fehler\n");
      return 0;
    });
    locate(5, 5);
    shell("md X");
    EXPECT_EQ(cursorrow(), 5);
    EXPECT_EQ(cursorcol(), 5);
    EXPECT_EQ(cellat(5, 5).ch, 'F');
  });
  EXPECT_EQ(seen, "md X");
}

// A command may take long: the terminal shows the screen as it was when the command started,
// and each message of the command as soon as it is written. The exit code comes back.
TEST(Console, ShellShowsTheScreenBeforeTheCommandAndEachOfItsMessages) {
  VirtualConsole vc;
  std::vector<std::string> frames;
  auto row = [&vc](int r) {
    std::string text;
    for (int c = 1; c <= 10; ++c) text += char((*vc.lastframe().cells)[(r - 1) * kCols + c - 1].ch);
    return text;
  };
  int code = 0;
  runon(vc, [&] {
    setinterpreter([&](std::string_view) {
      frames.push_back(row(3));
      shellprint("Meldung\r\n");
      frames.push_back(row(5));
      return 4;
    });
    cls();
    locate(3, 1);
    print("BITTE WARTEN");
    locate(5, 1);
    code = shell("copy A:*.*");
  });
  EXPECT_EQ(code, 4);
  EXPECT_EQ(frames, (std::vector<std::string>{"BITTE WART", "Meldung   "}));
}

}  // namespace
}  // namespace console
