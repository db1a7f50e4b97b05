#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "screen/textout.h"

namespace screen {
namespace {

using namespace console::key;

TEST(Keyboard, StuffkeysKeepsFifteenAndCountZeroEmptiesTheQueue) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    std::vector<uint16_t> many(20);
    for (int i = 0; i < 20; ++i) many[i] = static_cast<uint16_t>(0x1E61 + i);
    stuffkeys(many.data(), 20);
    EXPECT_EQ(console::keycount(), 15);
    EXPECT_EQ(waitkey(), 0x1E61);
    stuffkeys(many.data(), 0);
    EXPECT_FALSE(console::keypending());
  });
}

TEST(Keyboard, LastkeyGivesTheCharacterOrTheScanCode) {
  struct Case {
    uint16_t key;
    uint16_t expected;
  } cases[] = {
      {0x2884, 0x28},  // ä: the scan code, not 0x84
      {Down, 0x50},   {Enter, 13}, {0x1E61, 'a'}, {0x0080, 0x00},
  };
  console::VirtualConsole vc;
  for (const Case& c : cases) vc.key(c.key);
  console::run(vc, [&] {
    scrinit();
    EXPECT_EQ(lastkey(), 0);  // nothing read yet
    for (const Case& c : cases) {
      EXPECT_EQ(waitkey(), c.key);
      EXPECT_EQ(lastkey(), c.expected) << std::hex << c.key;
    }
  });
}

TEST(Keyboard, UnreadkeyPutsTheKeyAheadOfOthers) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    // Move the ring's start so that the unread key lands before its first slot.
    for (int i = 0; i < 15; ++i) {
      stuffkeys({Home});
      waitkey();
    }
    stuffkeys({Left, Right});
    EXPECT_EQ(waitkey(), Left);
    unreadkey();
    EXPECT_EQ(waitkey(), Left);
    EXPECT_EQ(waitkey(), Right);
  });
}

TEST(Keyboard, WaitkeyWaitsAndMarksKeypadCharactersWithAlt) {
  console::VirtualConsole vc;
  vc.key(0x00E1).key(0x1E61, console::shiftflag::LeftShift);
  console::run(vc, [] {
    const Keystroke keypad = waitkeystroke();
    EXPECT_EQ(keypad.key, 0x00E1);
    EXPECT_TRUE(keypad.shift & console::shiftflag::Alt);
    const Keystroke shifted = waitkeystroke();
    EXPECT_EQ(shifted.key, 0x1E61);
    EXPECT_EQ(shifted.shift, console::shiftflag::LeftShift);
  });
}

TEST(Keyboard, FlushkeysDiscardsPendingKeys) {
  console::VirtualConsole vc;
  vc.key(Esc);
  console::run(vc, [] {
    stuffkeys({Enter, Tab});
    flushkeys();
    EXPECT_EQ(waitkey(), Esc);  // only what arrives later
  });
}

// What a queue holds, first key first.
std::vector<uint16_t> pending() {
  std::vector<uint16_t> keys;
  while (console::keypending()) keys.push_back(console::keyremove());
  return keys;
}

uint16_t letter(int i) {
  return static_cast<uint16_t>(0x1E61 + i);
}

TEST(Keyboard, InjectedKeysGoInFrontAndTheTypedKeysStayBehindInOrder) {
  struct Case {
    const char* what;
    int typed;  // keys pending before
    std::vector<uint16_t> injected;
    std::vector<uint16_t> want;
  } cases[] = {
      {"nothing pending", 0, {Enter}, {Enter}},
      {"two typed ahead", 2, {Enter}, {Enter, letter(0), letter(1)}},
      {"two injected", 3, {CtrlY, letter(9)}, {CtrlY, letter(9), letter(0), letter(1), letter(2)}},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    console::run(vc, [&] {
      for (int i = 0; i < c.typed; ++i) console::keyappend(letter(i));
      injectkeys(c.injected.data(), static_cast<int>(c.injected.size()));
      EXPECT_EQ(pending(), c.want) << c.what;
    });
  }
}

TEST(Keyboard, TypedKeysThatAFullQueuePushesOutWaitBehindItInOrder) {
  console::VirtualConsole vc;
  console::run(vc, [] {
    // 14 typed, 3 injected: the queue holds 15, the last two typed keys come after them.
    for (int i = 0; i < 14; ++i) console::keyappend(letter(i));
    injectkeys({Enter, Tab, Esc});
    EXPECT_EQ(console::keycount(), 15);
    std::vector<uint16_t> want = {Enter, Tab, Esc};
    for (int i = 0; i < 14; ++i) want.push_back(letter(i));
    EXPECT_EQ(pending(), want);
    // More than 15 injected: the first 15 of them, then the key typed before.
    std::vector<uint16_t> many(20);
    for (int i = 0; i < 20; ++i) many[i] = letter(i);
    console::keyappend(Esc);
    injectkeys(many.data(), 20);
    want.assign(many.begin(), many.begin() + 15);
    want.push_back(Esc);
    EXPECT_EQ(pending(), want);
  });
}

// Keys that arrive while the queue is full wait where they came from and move up as keys
// are read; a key put back or injected in front of a full queue pushes the last one back
// to them. Throwing typed keys away (flushkeys, stuffkeys) takes the waiting ones too.
TEST(Keyboard, ABurstOfTwentyKeysKeepsAllTwenty) {
  const std::string burst = "abcdefghijklmnopqrst";
  auto keysof = [](std::string_view s) {
    std::vector<uint16_t> keys;
    for (char c : s) keys.push_back(console::charkey(static_cast<uint8_t>(c)));
    return keys;
  };
  console::VirtualConsole vc;
  vc.bytes(burst).bytes(burst).bytes(burst).bytes("xy");
  console::run(vc, [&] {
    console::waitevent();
    EXPECT_EQ(console::keycount(), 15);
    EXPECT_EQ(pending(), keysof(burst));
    // The first key read and put back, as the viewer does before its search.
    console::waitevent();
    EXPECT_EQ(waitkey(), console::charkey('a'));
    unreadkey();
    injectkeys({End});
    std::vector<uint16_t> want = {End};
    for (uint16_t k : keysof(burst)) want.push_back(k);
    EXPECT_EQ(pending(), want);
    // Discarded: the waiting keys as well as the queue's.
    console::waitevent();
    flushkeys();
    EXPECT_FALSE(console::keypending());
    EXPECT_EQ(waitkey(), console::charkey('x'));
  });
}

TEST(Keyboard, DiscardingAlsoTakesWhatTheTerminalHoldsStill) {
  struct Case {
    const char* what;
    std::function<void()> discard;
  } cases[] = {
      {"flushkeys", [] { flushkeys(); }},
      {"stuffkeys", [] { stuffkeys({Tab}); }},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.typeahead("ab").key(Esc);
    std::vector<uint16_t> read;
    console::run(vc, [&] {
      c.discard();
      while (read.empty() || read.back() != Esc) read.push_back(waitkey());
    });
    std::vector<uint16_t> want = {Esc};
    if (std::string_view(c.what) == "stuffkeys") want.insert(want.begin(), Tab);
    EXPECT_EQ(read, want) << c.what;
  }
}

}  // namespace
}  // namespace screen
