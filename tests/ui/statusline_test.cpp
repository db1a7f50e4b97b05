#include "ui/statusline.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "screen/textout.h"
#include "tests/screenpicture.h"
#include "ui/windows.h"

namespace ui {
namespace {

// Runs body on a fresh screen filled with a pattern, the status line's memory as at start.
void onscreen(const std::function<void()>& body) {
  console::VirtualConsole vc;
  console::run(vc, [&] {
    screen::scrinit();
    statusreset();
    fillarea(Rect{1, 1, 25, 80}, '#', 0x1F);
    body();
  });
}

// The row as a string of characters and one of attributes.
std::string chars(int row) {
  return screenpicture::text(row, 1, 80);
}
std::string attrs(int row) {
  return screenpicture::attrs(row, 1, 80);
}

std::string pad(std::string s, char fill) {
  s.resize(80, fill);
  return s;
}

TEST(StatusLine, CaretsSwitchAttributesAndTheFillIsNormal) {
  constexpr char N = '\xE5';
  constexpr char H = '\xE7';
  struct Case {
    std::string text;
    std::string shown;
    std::string attrs;  // of the written cells; the rest of the row is normal
  } cases[] = {
      {"Index ^<F1>^ Bild", "Index <F1> Bild",
       std::string(6, N) + std::string(4, H) + std::string(5, N)},
      {"ohne", "ohne", std::string(4, N)},
      {"a^^b", "ab", std::string(2, N)},
      {"^ungerade", "ungerade", std::string(8, H)},  // the fill stays normal all the same
      {"", "", ""},
  };
  for (const Case& c : cases) {
    onscreen([&] {
      statusline(25, c.text, 0xE5, 0xE7);
      EXPECT_EQ(chars(25), pad(c.shown, ' ')) << c.text;
      EXPECT_EQ(attrs(25), pad(c.attrs, N)) << c.text;
      EXPECT_EQ(chars(24), std::string(80, '#'));
    });
  }
}

TEST(StatusLine, StartsWith74And70AndRemembersTheLastPair) {
  onscreen([] {
    statusline(3, "a^b", 0, 0);
    EXPECT_EQ(console::cellat(3, 1).attr, 0x74);
    EXPECT_EQ(console::cellat(3, 2).attr, 0x70);
    EXPECT_EQ(console::cellat(3, 80).attr, 0x74);

    statusline(3, "a^b", 0x4F, 0xE0);
    statusline(4, "a^b", 0, 0);
    EXPECT_EQ(console::cellat(4, 1).attr, 0x4F);
    EXPECT_EQ(console::cellat(4, 2).attr, 0xE0);

    // One attribute 0 is still a new pair.
    statusline(5, "a^b", 0x1E, 0);
    EXPECT_EQ(console::cellat(5, 2).attr, 0x00);
    statusline(6, "a^b", 0, 0);
    EXPECT_EQ(console::cellat(6, 1).attr, 0x1E);
    EXPECT_EQ(console::cellat(6, 2).attr, 0x00);
  });
}

TEST(StatusLine, EqualAttributesShowNoSwitch) {
  onscreen([] {
    statusline(25, "x^y^z", 0x30, 0x30);
    EXPECT_EQ(attrs(25), std::string(80, '\x30'));
    EXPECT_EQ(chars(25), pad("xyz", ' '));
  });
}

TEST(StatusLine, ALongTextIsCutAtTheRowsEnd) {
  onscreen([] {
    std::string text(100, 'L');
    text[90] = '^';
    statusline(24, text, 0x70, 0x07);
    EXPECT_EQ(chars(24), std::string(80, 'L'));
    EXPECT_EQ(attrs(24), std::string(80, '\x70'));
    EXPECT_EQ(chars(25), std::string(80, '#'));
    EXPECT_EQ(console::cellat(25, 1).attr, 0x1F);
  });
}

}  // namespace
}  // namespace ui
