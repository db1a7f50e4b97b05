#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtualconsole.h"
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
    uint8_t shift = 0;
    EXPECT_EQ(waitkey(&shift), 0x00E1);
    EXPECT_TRUE(shift & console::shiftflag::Alt);
    EXPECT_EQ(waitkey(&shift), 0x1E61);
    EXPECT_EQ(shift, console::shiftflag::LeftShift);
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

}  // namespace
}  // namespace screen
