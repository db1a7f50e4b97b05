// SDL key events to PC key codes and shift flags: the window console's keyboard as a table.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/keymap.h"
#include "console/window/sdlkeys.h"

namespace {

using console::Event;
using console::window::KeyTranslator;

// One key pressed and released, with the text the layout makes of it ("" for none).
struct Press {
  SDL_Scancode sc;
  SDL_Keycode sym;
  uint16_t mod;
  const char* text;
};

std::vector<Event> type(KeyTranslator& kt, const Press& p) {
  std::vector<Event> out;
  kt.keydown(p.sc, p.sym, p.mod, false, out);
  if (*p.text) kt.text(p.text, p.mod, out);
  kt.keyup(p.sc, p.mod, out);
  return out;
}

struct KeyCase {
  const char* name;
  Press press;
  uint16_t code;  // 0: no key at all
  uint8_t shift;
};

constexpr uint16_t kNum = KMOD_NUM;

const KeyCase kKeyCases[] = {
    {"letter", {SDL_SCANCODE_T, SDLK_t, 0, "t"}, 0x1474, 0},
    {"capital", {SDL_SCANCODE_T, SDLK_t, KMOD_LSHIFT, "T"}, 0x1454, 0x02},
    {"right shift", {SDL_SCANCODE_A, SDLK_a, KMOD_RSHIFT, "A"}, 0x1E41, 0x01},
    {"space", {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, " "}, 0x3920, 0},
    {"digit of the top row", {SDL_SCANCODE_1, SDLK_1, 0, "1"}, 0x0231, 0},
    {"plus", {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, "+"}, 0x0D2B, 0x02},
    // A German layout: the keys right of L and P type umlauts, Y and Z change places.
    {"ae from the layout", {SDL_SCANCODE_APOSTROPHE, 0xE4, 0, "\xC3\xA4"}, 0x2884, 0},
    {"oe from the layout", {SDL_SCANCODE_SEMICOLON, 0xF6, 0, "\xC3\xB6"}, 0x2794, 0},
    {"Ue from the layout", {SDL_SCANCODE_LEFTBRACKET, 0xFC, KMOD_LSHIFT, "\xC3\x9C"}, 0x1A9A, 0x02},
    {"sharp s from the layout", {SDL_SCANCODE_MINUS, 0xDF, 0, "\xC3\x9F"}, 0x0CE1, 0},
    {"z on the y key", {SDL_SCANCODE_Y, SDLK_z, 0, "z"}, 0x157A, 0},
    {"AltGr types through the layout",
     {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE, "@"},
     0x1040,
     0x08},
    {"Enter", {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, ""}, 0x1C0D, 0},
    {"keypad Enter", {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, ""}, 0x1C0D, 0},
    {"Esc", {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, ""}, 0x011B, 0},
    {"Tab", {SDL_SCANCODE_TAB, SDLK_TAB, 0, "\t"}, 0x0F09, 0},
    {"Shift+Tab", {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, ""}, 0x0F00, 0x02},
    {"Backspace", {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, ""}, 0x0E08, 0},
    {"Up", {SDL_SCANCODE_UP, SDLK_UP, 0, ""}, 0x4800, 0},
    {"Down with Num Lock on", {SDL_SCANCODE_DOWN, SDLK_DOWN, kNum, ""}, 0x5000, 0x20},
    {"Home", {SDL_SCANCODE_HOME, SDLK_HOME, 0, ""}, 0x4700, 0},
    {"End", {SDL_SCANCODE_END, SDLK_END, 0, ""}, 0x4F00, 0},
    {"Page Up", {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, ""}, 0x4900, 0},
    {"Page Down", {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, ""}, 0x5100, 0},
    {"Delete", {SDL_SCANCODE_DELETE, SDLK_DELETE, 0, ""}, 0x5300, 0},
    {"Ctrl+Left", {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, ""}, 0x7300, 0x04},
    {"Ctrl+Right", {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL, ""}, 0x7400, 0x04},
    {"Ctrl+U", {SDL_SCANCODE_U, SDLK_u, KMOD_LCTRL, ""}, 0x1615, 0x04},
    {"Ctrl+Y on a German layout", {SDL_SCANCODE_Z, SDLK_y, KMOD_LCTRL, ""}, 0x1519, 0x04},
    {"Alt+T", {SDL_SCANCODE_T, SDLK_t, KMOD_LALT, "t"}, 0x1400, 0x08},
    {"Alt+digit", {SDL_SCANCODE_2, SDLK_2, KMOD_LALT, "2"}, 0x7900, 0x08},
    {"F1", {SDL_SCANCODE_F1, SDLK_F1, 0, ""}, 0x3B00, 0},
    {"F10", {SDL_SCANCODE_F10, SDLK_F10, 0, ""}, 0x4400, 0},
    {"Shift+F2", {SDL_SCANCODE_F2, SDLK_F2, KMOD_LSHIFT, ""}, 0x5500, 0x02},
    {"Ctrl+F3", {SDL_SCANCODE_F3, SDLK_F3, KMOD_LCTRL, ""}, 0x6000, 0x04},
    {"Alt+F1", {SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, ""}, 0x6800, 0x08},
    {"F11", {SDL_SCANCODE_F11, SDLK_F11, 0, ""}, 0x8500, 0},
    {"F12", {SDL_SCANCODE_F12, SDLK_F12, 0, ""}, 0x8600, 0},
    {"Shift+F12", {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, ""}, 0x8800, 0x02},
    {"Alt+F11", {SDL_SCANCODE_F11, SDLK_F11, KMOD_LALT, ""}, 0x8B00, 0x08},
    // The keypad with Num Lock: digits with the keys' scan codes; without: the cursor block.
    {"keypad 8 with Num Lock", {SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, "8"}, 0x4838, 0x20},
    {"keypad 2 with Num Lock", {SDL_SCANCODE_KP_2, SDLK_KP_2, kNum, "2"}, 0x5032, 0x20},
    {"keypad 0 with Num Lock", {SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, "0"}, 0x5230, 0x20},
    {"keypad point with Num Lock",
     {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, "."},
     0x532E,
     0x20},
    {"keypad 8 without Num Lock", {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, ""}, 0x4800, 0},
    {"keypad 2 without Num Lock", {SDL_SCANCODE_KP_2, SDLK_KP_2, 0, ""}, 0x5000, 0},
    {"keypad 7 without Num Lock", {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, ""}, 0x4700, 0},
    {"keypad 3 without Num Lock", {SDL_SCANCODE_KP_3, SDLK_KP_3, 0, ""}, 0x5100, 0},
    {"keypad point without Num Lock", {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, ""}, 0x5300, 0},
    {"Shift inverts Num Lock",
     {SDL_SCANCODE_KP_8, SDLK_KP_8, kNum | KMOD_LSHIFT, ""},
     0x4800,
     0x22},
    {"Shift on the keypad without Num Lock",
     {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LSHIFT, ""},
     0x4B34,
     0x02},
    {"Ctrl+keypad 4", {SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL, ""}, 0x7300, 0x04},
    {"keypad minus", {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum, "-"}, 0x4A2D, 0x20},
    {"keypad plus", {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, "+"}, 0x4E2B, 0},
    {"keypad star", {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, "*"}, 0x372A, 0},
    {"keypad slash", {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, "/"}, 0x352F, 0},
    {"a modifier alone", {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, ""}, 0, 0},
    {"text without a character in code page 437",
     {SDL_SCANCODE_E, SDLK_e, 0, "\xE2\x82\xAC"},
     0,
     0},
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesThePcKeyCode) {
  const KeyCase& c = GetParam();
  KeyTranslator kt;
  std::vector<Event> out = type(kt, c.press);
  if (c.code == 0) {
    EXPECT_TRUE(out.empty()) << c.name << ": " << std::hex << (out.empty() ? 0 : out[0].key);
    return;
  }
  ASSERT_EQ(out.size(), 1u) << c.name;
  EXPECT_EQ(out[0].kind, Event::Key);
  EXPECT_EQ(out[0].key, c.code) << c.name << std::hex << ": 0x" << out[0].key;
  EXPECT_EQ(out[0].shift, c.shift) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Window, KeyTable, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& param_info) {
                           std::string n;
                           for (const char* p = param_info.param.name; *p; ++p) {
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return n;
                         });

// Alt held while digits are typed on the keypad: the character comes when Alt goes up, with
// scan code 0; nothing comes for the digits themselves.
struct AltCase {
  const char* name;
  std::vector<SDL_Scancode> digits;
  uint16_t mod;  // besides Alt
  uint16_t code;
};

const AltCase kAltCases[] = {
    {"ae as 132", {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_2}, KMOD_NUM, 0x0084},
    {"without Num Lock too", {SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_5}, 0, 0x0041},
    {"modulo 256", {SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_1}, KMOD_NUM, 0x0041},
    {"leading zeros", {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_6}, KMOD_NUM, 0x0042},
    {"zero gives nothing", {SDL_SCANCODE_KP_0}, KMOD_NUM, 0},
    {"no digits give nothing", {}, KMOD_NUM, 0},
};

class AltKeypad : public testing::TestWithParam<AltCase> {};

TEST_P(AltKeypad, GivesTheCharacterWhenAltIsReleased) {
  const AltCase& c = GetParam();
  KeyTranslator kt;
  std::vector<Event> out;
  const auto held = static_cast<uint16_t>(c.mod | KMOD_LALT);
  kt.keydown(SDL_SCANCODE_LALT, SDLK_LALT, held, false, out);
  for (SDL_Scancode d : c.digits) {
    kt.keydown(d, SDL_SCANCODE_TO_KEYCODE(d), held, false, out);
    kt.keyup(d, held, out);
  }
  EXPECT_TRUE(out.empty()) << c.name << ": no key while Alt is held";
  kt.keyup(SDL_SCANCODE_LALT, c.mod, out);
  if (c.code == 0) {
    EXPECT_TRUE(out.empty()) << c.name;
    return;
  }
  ASSERT_EQ(out.size(), 1u) << c.name;
  EXPECT_EQ(out[0].key, c.code) << c.name << std::hex << ": 0x" << out[0].key;
  EXPECT_EQ(out[0].key >> 8, 0) << "scan code 0";
}

INSTANTIATE_TEST_SUITE_P(Window, AltKeypad, testing::ValuesIn(kAltCases));

TEST(WindowKeys, AnotherKeyWhileAltIsHeldEndsTheNumber) {
  KeyTranslator kt;
  std::vector<Event> out;
  const uint16_t held = KMOD_LALT | KMOD_NUM;
  kt.keydown(SDL_SCANCODE_LALT, SDLK_LALT, held, false, out);
  kt.keydown(SDL_SCANCODE_KP_6, SDLK_KP_6, held, false, out);
  kt.keydown(SDL_SCANCODE_X, SDLK_x, held, false, out);  // Alt+X
  kt.keyup(SDL_SCANCODE_LALT, KMOD_NUM, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, console::altkey('X'));
}

TEST(WindowKeys, ShiftStateCarriesTheLocksAndTheInsertToggle) {
  KeyTranslator kt;
  EXPECT_EQ(kt.shift(KMOD_CAPS | KMOD_NUM | KMOD_SCROLL), 0x70);
  EXPECT_EQ(kt.shift(KMOD_LCTRL | KMOD_RALT), 0x0C);
  std::vector<Event> out;
  kt.keydown(SDL_SCANCODE_INSERT, SDLK_INSERT, 0, false, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, console::key::Insert);
  EXPECT_EQ(kt.shift(0), 0x80) << "Insert on after one press";
  kt.keydown(SDL_SCANCODE_KP_0, SDLK_KP_0, 0, false, out);  // keypad Insert
  EXPECT_EQ(kt.shift(0), 0x00) << "and off after the second";
  kt.keydown(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, false, out);  // the digit 0
  EXPECT_EQ(kt.shift(KMOD_NUM), 0x20) << "a typed 0 does not toggle it";
}

TEST(WindowKeys, ScanCodesFollowTheKeysPosition) {
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_A), 0x1E);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_Z), 0x2C);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_0), 0x0B);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_NONUSBACKSLASH), 0x56);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_F12), 0x58);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_KP_5), 0x4C);
  EXPECT_EQ(console::window::pcscan(SDL_SCANCODE_APPLICATION), 0);
}

TEST(WindowKeys, TextOfAKeyThatGaveItsCodeIsDropped) {
  KeyTranslator kt;
  std::vector<Event> out;
  // The keypad digit came from the key-down event; its text must not come twice.
  kt.keydown(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, false, out);
  kt.text("5", KMOD_NUM, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, 0x4C35);
  // A repeated key types again, as the PC's typematic does.
  kt.keydown(SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].key, console::key::Down);
}

}  // namespace
