#include "screen/inputfield.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "tests/screenpicture.h"

namespace screen {
namespace {

using namespace console::key;
using console::cellat;

constexpr int kRow = 10;
constexpr int kCol = 20;
constexpr uint8_t kAttr = 0x1F;

struct Outcome {
  std::string text;
  uint16_t key = 0;
  int pos = -1;  // the cursor's index in the field when the ending key was read
  int areasafter = -1;
  bool cursorafter = true;
};

// Runs one input field at (10, 20) over cells coloured 0x1F. `before` runs inside the
// program just before the field starts.
Outcome runfield(console::VirtualConsole& vc, std::string text, bool withmouse = true,
                 const std::function<void()>& before = {}) {
  Outcome out;
  console::run(vc, [&] {
    scrinit(withmouse);
    putat(kRow, kCol, std::string(text.size(), ' '), kAttr);
    if (before) before();
    out.key = inputfield(kRow, kCol, text);
    out.pos = console::cursorcol() - kCol;
    out.areasafter = areacount();
    out.cursorafter = console::cursorvisible();
  });
  out.text = text;
  return out;
}

uint16_t ch(char c) {
  return console::charkey(static_cast<uint8_t>(c));
}

TEST(Inputfield, EditingKeys) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint16_t> keys;
    std::string want;
    int pos;
    uint16_t end = Enter;
  } cases[] = {
      {"a character first replaces", "C", {ch('D'), Enter}, "D", 0},
      {"Enter at once keeps", "C", {Enter}, "C", 0},
      {"first key X", "KELVMARK", {ch('X'), Enter}, "X       ", 1},
      {"Home then X inserts", "KELVMARK", {Home, ch('X'), Enter}, "XKELVMAR", 1},
      {"word right", "ab cd", {Home, CtrlRight, Enter}, "ab cd", 3},
      {"word right twice", "ab cd", {Home, CtrlRight, CtrlRight, Enter}, "ab cd", 4},
      {"word left from 4", "ab cd", {Home, CtrlRight, CtrlRight, CtrlLeft, Enter}, "ab cd", 3},
      {"word left to 0",
       "ab cd",
       {Home, CtrlRight, CtrlRight, CtrlLeft, CtrlLeft, Enter},
       "ab cd",
       0},
      {"word left from 1", "ab cd", {Home, Right, CtrlLeft, Enter}, "ab cd", 0},
      {"starts behind a full text", "abcde", {Enter}, "abcde", 4},
      {"End behind two letters", "ab   ", {Home, End, Enter}, "ab   ", 2},
      {"Backspace at 0", "abc", {Home, Backspace, Enter}, "abc", 0},
      {"Backspace", "abc", {Backspace, Enter}, "ac ", 1},
      {"Delete at the last index", "abc", {Delete, Enter}, "ab ", 2},
      {"Delete", "abc", {Home, Delete, Enter}, "bc ", 0},
      {"insert mode", "abc", {Home, ch('X'), ch('Y'), Enter}, "XYa", 2},
      {"Insert off overwrites", "abc", {Home, Insert, ch('X'), ch('Y'), Enter}, "XYc", 2},
      {"Insert twice inserts", "abc", {Home, Insert, Insert, ch('X'), Enter}, "Xab", 1},
      {"Ctrl+U restores", "abc", {Home, Delete, ch('x'), Right, CtrlU, Enter}, "abc", 0},
      {"Ctrl+Y clears", "abc", {Home, CtrlY, Enter}, "   ", 0},
      {"Esc keeps the edits", "abc", {Home, Delete, Esc}, "bc ", 0, Esc},
      {"Right and Left stay inside", "abc", {Home, Right, Right, Right, Right, Enter}, "abc", 2},
      {"Left at 0", "abc", {Home, Left, Enter}, "abc", 0},
      {"keys without a character are ignored", "abc", {Home, F1, ch('X'), Enter}, "Xab", 1},
      {"a keypad character is stored", "abc", {Home, Right, 0x0084, Enter}, {'a', '\x84', 'b'}, 2},
      {"Tab is stored", "abc", {Home, Tab, Enter}, "\tab", 1},
      {"the last place is kept on a full line",
       "ab",
       {Home, Right, ch('x'), ch('y'), Enter},
       "ay",
       1},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    for (uint16_t k : c.keys) vc.key(k);
    Outcome o = runfield(vc, c.text);
    EXPECT_EQ(o.text, c.want) << c.name;
    EXPECT_EQ(o.pos, c.pos) << c.name;
    EXPECT_EQ(o.key, c.end) << c.name;
  }
}

TEST(Inputfield, ShowsTheFieldAndTheCursorWhileItRunsAndHidesTheCursorAfter) {
  console::VirtualConsole vc;
  bool visible = false;
  int row = 0, col = 0, areas = -1;
  std::string shown;
  uint8_t attr = 0;
  vc.key(Home).key(Right).check([&] {
    visible = console::cursorvisible();
    row = console::cursorrow();
    col = console::cursorcol();
    areas = areacount();
    shown = screenpicture::text(kRow, kCol, 4);
    attr = cellat(kRow, kCol + 3).attr;
  });
  vc.key(Enter);
  Outcome o = runfield(vc, "wxyz", true, [] { addarea(1, 1, 1, 1, 0x1B, 0x01); });
  EXPECT_TRUE(visible);
  EXPECT_EQ(row, kRow);
  EXPECT_EQ(col, kCol + 1);
  EXPECT_EQ(areas, 2);  // the caller's area and the field's own
  EXPECT_EQ(shown, "wxyz");
  EXPECT_EQ(attr, kAttr);
  EXPECT_EQ(o.areasafter, 1);
  EXPECT_FALSE(o.cursorafter);
}

TEST(Inputfield, KeysTypedBeforeTheFieldAreDiscarded) {
  console::VirtualConsole vc;
  vc.key(Enter);
  Outcome o = runfield(vc, "abc", true, [] {
    for (char c : std::string("zzz")) console::keyappend(ch(c));
    console::keyappend(Enter);
  });
  EXPECT_EQ(o.text, "abc");
  EXPECT_EQ(o.pos, 2);
}

TEST(Inputfield, AKeyPutBackWithUnreadkeyIsTheFirstKeyRead) {
  struct Case {
    bool unread;
    std::string want;
  } cases[] = {{true, "q  "}, {false, "abc"}};
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.key(Enter);
    Outcome o = runfield(vc, "abc", true, [&] {
      stuffkeys({ch('q'), ch('z')});
      waitkey();
      if (c.unread) unreadkey();
    });
    EXPECT_EQ(o.text, c.want) << c.unread;
  }
}

// Keys typed in one burst once the field shows: the first replaces the old text and all
// the others follow it.
TEST(Inputfield, ABurstTypedIntoTheFieldIsKeptWhole) {
  struct Case {
    const char* burst;
    std::string text, want;
  } cases[] = {
      {"MYFOLDER\r", "KELVMARK", "MYFOLDER"},
      {"TIPS\r", "KELVMARK", "TIPS    "},
      {"milch\r", std::string(30, ' '), "milch" + std::string(25, ' ')},
      {"D\r", "C", "D"},
  };
  for (const Case& c : cases) {
    for (bool mouse : {true, false}) {
      console::VirtualConsole vc;
      vc.bytes(c.burst);
      Outcome o = runfield(vc, c.text, mouse);
      EXPECT_EQ(o.key, Enter) << c.burst << mouse;
      EXPECT_EQ(o.text, c.want) << c.burst << mouse;
    }
  }
}

// A key typed while the program started (still in the terminal's input buffer when the
// field appears) is discarded with the rest: it does not become the field's first key.
TEST(Inputfield, KeysWaitingInTheTerminalWhenTheFieldStartsAreDiscarded) {
  for (bool mouse : {true, false}) {
    console::VirtualConsole vc;
    vc.typeahead("D").key(Enter);
    Outcome o = runfield(vc, "C", mouse);
    EXPECT_EQ(o.text, "C") << mouse;
    EXPECT_TRUE(vc.scriptdone()) << mouse;
  }
}

TEST(Inputfield, AFieldThatKeepsTheTypedAheadKeysReadsThemFirst) {
  console::VirtualConsole vc;
  vc.key(Enter);
  std::string text = "abc";
  console::run(vc, [&] {
    scrinit();
    putat(kRow, kCol, "   ", kAttr);
    for (char c : std::string("xy")) console::keyappend(ch(c));
    inputfield(kRow, kCol, text, Typeahead::keep);
  });
  EXPECT_EQ(text, "xy ");
}

TEST(Inputfield, ALeftClickInTheFieldMovesTheCursor) {
  console::VirtualConsole vc;
  vc.press(kRow, kCol + 3).release(kRow, kCol + 3).press(kRow + 1, kCol + 1);
  vc.release(kRow + 1, kCol + 1).key(Enter);
  Outcome o = runfield(vc, "abcdef");
  EXPECT_EQ(o.key, Enter);
  EXPECT_EQ(o.text, "abcdef");
  EXPECT_EQ(o.pos, 3);
}

TEST(Inputfield, TheRightButtonHeldWhileClickingEndsWithEnter) {
  console::VirtualConsole vc;
  vc.press(kRow, kCol + 1, 1).press(kRow, kCol + 4, 0);
  Outcome o = runfield(vc, "abcdef");
  EXPECT_EQ(o.key, Enter);
  EXPECT_EQ(o.text, "abcdef");
}

TEST(Inputfield, TheCallersAreasStayActive) {
  console::VirtualConsole vc;
  vc.key(Home).key(Delete).click(1, 1);
  Outcome o = runfield(vc, "abc", true, [] { addarea(1, 1, 1, 1, 0x1B, 0x01); });
  EXPECT_EQ(o.key, Esc);
  EXPECT_EQ(o.text, "bc ");
}

// The build without mouse support stores a character with Alt at once and has no area.
TEST(Inputfield, WithoutMouseSupportAltCharactersAreStoredAtOnce) {
  struct Case {
    bool withmouse;
    std::string want;
  } cases[] = {{false, "a\bb"}, {true, "bc "}};
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    int areas = -1, before = -2;
    vc.key(Home).key(Right).check([&] { areas = areacount(); });
    vc.key(Backspace, console::shiftflag::Alt).click(kRow, kCol).key(Enter);
    Outcome o = runfield(vc, "abc", c.withmouse, [&] { before = areacount(); });
    EXPECT_EQ(o.text, c.want) << c.withmouse;
    EXPECT_EQ(o.pos, c.withmouse ? 0 : 2) << c.withmouse;
    EXPECT_EQ(areas, before + (c.withmouse ? 1 : 0)) << c.withmouse;
  }
}

}  // namespace
}  // namespace screen
