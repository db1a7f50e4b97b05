// A page's key events to PC key codes and shift flags: the browser console's keyboard as a
// table, with the key positions and layout values a browser reports.
#include "console/web/webkeys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/keymap.h"

namespace {

using console::Event;
using console::web::DomKey;
using console::web::kAltGraph;
using console::web::KeyTranslator;

// Single bits, so a case can combine them: kNum | kLShift is 0x22, the shift byte that the row
// where Shift inverts Num Lock expects back.
constexpr uint16_t kLShift = 0x02, kRShift = 0x01, kCtrl = 0x04, kAlt = 0x08, kNum = 0x20;

// One row of the table: what the page reports (key position, layout value, flags) and the event it
// must become. The high byte of code is the scan code and the low byte the character, so 0x1474 is
// scan code 0x14 with 't' (0x74).
struct KeyCase {
  const char* name;
  DomKey key;
  uint16_t code;  // 0: no key at all
  // Compared only when code is not 0, because the test returns before it for rows that give no
  // key.
  uint8_t shift;
};

// A plain letter keeps the scan code of its position: KeyY typing z gives 0x157A. With Ctrl the
// typed letter decides instead: KeyZ typing y gives 0x1519, with scan code 0x15 and not the 0x2C
// of that position. AltGr must come out as 0x08 alone, even where the browser adds Ctrl and Alt to
// it.
const KeyCase kKeyCases[] = {
    {"letter", {"KeyT", "t", 0}, 0x1474, 0},
    {"capital", {"KeyT", "T", kLShift}, 0x1454, 0x02},
    {"right shift", {"KeyA", "A", kRShift}, 0x1E41, 0x01},
    {"space", {"Space", " ", 0}, 0x3920, 0},
    {"digit of the top row", {"Digit1", "1", 0}, 0x0231, 0},
    {"plus", {"Equal", "+", kLShift}, 0x0D2B, 0x02},
    // A German layout: the keys right of L and P type umlauts, Y and Z change places.
    {"ae from the layout", {"Quote", "\xC3\xA4", 0}, 0x2884, 0},
    {"oe from the layout", {"Semicolon", "\xC3\xB6", 0}, 0x2794, 0},
    {"Ue from the layout", {"BracketLeft", "\xC3\x9C", kLShift}, 0x1A9A, 0x02},
    {"sharp s from the layout", {"Minus", "\xC3\x9F", 0}, 0x0CE1, 0},
    {"z on the y key", {"KeyY", "z", 0}, 0x157A, 0},
    {"AltGr types through the layout", {"KeyQ", "@", kAltGraph}, 0x1040, 0x08},
    {"AltGr reported as Ctrl and Alt", {"KeyQ", "@", kAltGraph | kCtrl | kAlt}, 0x1040, 0x08},
    {"Enter", {"Enter", "Enter", 0}, 0x1C0D, 0},
    {"keypad Enter", {"NumpadEnter", "Enter", 0}, 0x1C0D, 0},
    {"Esc", {"Escape", "Escape", 0}, 0x011B, 0},
    {"Tab", {"Tab", "Tab", 0}, 0x0F09, 0},
    {"Shift+Tab", {"Tab", "Tab", kLShift}, 0x0F00, 0x02},
    {"Backspace", {"Backspace", "Backspace", 0}, 0x0E08, 0},
    {"Up", {"ArrowUp", "ArrowUp", 0}, 0x4800, 0},
    {"Down with Num Lock on", {"ArrowDown", "ArrowDown", kNum}, 0x5000, 0x20},
    {"Home", {"Home", "Home", 0}, 0x4700, 0},
    {"End", {"End", "End", 0}, 0x4F00, 0},
    {"Page Up", {"PageUp", "PageUp", 0}, 0x4900, 0},
    {"Page Down", {"PageDown", "PageDown", 0}, 0x5100, 0},
    {"Delete", {"Delete", "Delete", 0}, 0x5300, 0},
    {"Ctrl+Left", {"ArrowLeft", "ArrowLeft", kCtrl}, 0x7300, 0x04},
    {"Ctrl+Right", {"ArrowRight", "ArrowRight", kCtrl}, 0x7400, 0x04},
    {"Ctrl+U", {"KeyU", "u", kCtrl}, 0x1615, 0x04},
    {"Ctrl+Y on a German layout", {"KeyZ", "y", kCtrl}, 0x1519, 0x04},
    {"Alt+T", {"KeyT", "t", kAlt}, 0x1400, 0x08},
    {"Alt+T where Alt types a sign", {"KeyT", "\xE2\x80\xA0", kAlt}, 0x1400, 0x08},
    {"Alt+digit", {"Digit2", "2", kAlt}, 0x7900, 0x08},
    {"F1", {"F1", "F1", 0}, 0x3B00, 0},
    {"F5", {"F5", "F5", 0}, 0x3F00, 0},
    {"F10", {"F10", "F10", 0}, 0x4400, 0},
    {"Shift+F2", {"F2", "F2", kLShift}, 0x5500, 0x02},
    {"Ctrl+F3", {"F3", "F3", kCtrl}, 0x6000, 0x04},
    {"Alt+F1", {"F1", "F1", kAlt}, 0x6800, 0x08},
    {"F11", {"F11", "F11", 0}, 0x8500, 0},
    {"F12", {"F12", "F12", 0}, 0x8600, 0},
    {"Shift+F12", {"F12", "F12", kLShift}, 0x8800, 0x02},
    {"Alt+F11", {"F11", "F11", kAlt}, 0x8B00, 0x08},
    // The keypad: digits with the keys' scan codes where the layout types digits (Num Lock
    // on, or Shift with it off), the cursor block where it does not.
    {"keypad 8 with Num Lock", {"Numpad8", "8", kNum}, 0x4838, 0x20},
    {"keypad 2 with Num Lock", {"Numpad2", "2", kNum}, 0x5032, 0x20},
    {"keypad 0 with Num Lock", {"Numpad0", "0", kNum}, 0x5230, 0x20},
    {"keypad point with Num Lock", {"NumpadDecimal", ".", kNum}, 0x532E, 0x20},
    {"keypad comma of a German layout", {"NumpadDecimal", ",", kNum}, 0x532E, 0x20},
    {"keypad 8 without Num Lock", {"Numpad8", "ArrowUp", 0}, 0x4800, 0},
    {"keypad 7 without Num Lock", {"Numpad7", "Home", 0}, 0x4700, 0},
    {"keypad 3 without Num Lock", {"Numpad3", "PageDown", 0}, 0x5100, 0},
    {"keypad point without Num Lock", {"NumpadDecimal", "Delete", 0}, 0x5300, 0},
    {"Shift inverts Num Lock", {"Numpad8", "ArrowUp", kNum | kLShift}, 0x4800, 0x22},
    {"Shift on the keypad without Num Lock", {"Numpad4", "4", kLShift}, 0x4B34, 0x02},
    {"Ctrl+keypad 4", {"Numpad4", "ArrowLeft", kCtrl}, 0x7300, 0x04},
    {"keypad minus", {"NumpadSubtract", "-", kNum}, 0x4A2D, 0x20},
    {"keypad plus", {"NumpadAdd", "+", 0}, 0x4E2B, 0},
    {"keypad star", {"NumpadMultiply", "*", 0}, 0x372A, 0},
    {"keypad slash", {"NumpadDivide", "/", 0}, 0x352F, 0},
    {"a modifier alone", {"ShiftLeft", "Shift", kLShift}, 0, 0},
    {"Alt alone", {"AltLeft", "Alt", kAlt}, 0, 0},
    {"a dead key", {"Equal", "Dead", 0}, 0, 0},
    {"a character without one in code page 437", {"KeyE", "\xE2\x82\xAC", kAltGraph}, 0, 0},
    {"a key the PC has not", {"ContextMenu", "ContextMenu", 0}, 0, 0},
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

// Press and release go into the same list, so a size of one also proves that the release adds no
// second event.
TEST_P(KeyTable, GivesThePcKeyCode) {
  const KeyCase& c = GetParam();
  // A translator keeps state between keys, such as the Insert toggle and the number typed under
  // Alt, so each row starts with a new one.
  KeyTranslator kt;
  std::vector<Event> out;
  kt.keydown(c.key, out);
  kt.keyup(c.key, out);
  if (c.code == 0) {
    EXPECT_TRUE(out.empty()) << c.name << ": " << std::hex << (out.empty() ? 0 : out[0].key);
    return;
  }
  // An assertion that ends the test here, since out[0] is read below and would not exist in an
  // empty list.
  ASSERT_EQ(out.size(), 1u) << c.name;
  EXPECT_EQ(out[0].kind, Event::Key);
  EXPECT_EQ(out[0].key, c.code) << c.name << std::hex << ": 0x" << out[0].key;
  EXPECT_EQ(out[0].shift, c.shift) << c.name;
}

// The third argument names each test after its row, so a failing row can be recognised and run
// alone.
INSTANTIATE_TEST_SUITE_P(Web, KeyTable, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& param_info) {
                           std::string n;
                           // GoogleTest takes only letters, digits and underscores in these names:
                           // "Shift+F2" becomes Shift_F2. Names must also be unique, so two rows
                           // may not differ in punctuation alone. The cast keeps isalnum defined
                           // for negative char values.
                           for (const char* p = param_info.param.name; *p; ++p) {
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return n;
                         });

// Alt held while digits are typed on the keypad: the character comes when Alt goes up, with
// scan code 0; nothing comes for the digits themselves.
struct AltCase {
  const char* name;
  // Key positions in the order typed; the list may be empty, which is Alt pressed and released
  // alone.
  std::vector<const char*> digits;
  uint16_t code;
};

// The digits form a decimal number whose low byte is the character: 132 is 0x84, 321 - 256 = 65 is
// 0x41, and 0, 6, 6 is 66 or 0x42. A result of 0 is no key.
const AltCase kAltCases[] = {
    {"ae as 132", {"Numpad1", "Numpad3", "Numpad2"}, 0x0084},
    {"modulo 256", {"Numpad3", "Numpad2", "Numpad1"}, 0x0041},
    {"leading zeros", {"Numpad0", "Numpad6", "Numpad6"}, 0x0042},
    {"zero gives nothing", {"Numpad0"}, 0},
    {"no digits give nothing", {}, 0},
};

class AltKeypad : public testing::TestWithParam<AltCase> {};

TEST_P(AltKeypad, GivesTheCharacterWhenAltIsReleased) {
  const AltCase& c = GetParam();
  KeyTranslator kt;
  std::vector<Event> out;
  kt.keydown({"AltLeft", "Alt", kAlt | kNum}, out);
  for (const char* d : c.digits) {
    kt.keydown({d, "", kAlt | kNum}, out);
    // Each digit is released while Alt is still down, which must not deliver the number early.
    kt.keyup({d, "", kAlt | kNum}, out);
  }
  // Has to stand before Alt's release, because afterwards an event sent too early could not be
  // told from the right one.
  EXPECT_TRUE(out.empty()) << c.name << ": no key while Alt is held";
  // The flags no longer hold kAlt, as they describe the keyboard after the key went up.
  kt.keyup({"AltLeft", "Alt", kNum}, out);
  if (c.code == 0) {
    EXPECT_TRUE(out.empty()) << c.name;
    return;
  }
  ASSERT_EQ(out.size(), 1u) << c.name;
  EXPECT_EQ(out[0].key, c.code) << c.name << std::hex << ": 0x" << out[0].key;
}

// Without a name function the tests are numbered from 0, so the messages carry the case's name.
INSTANTIATE_TEST_SUITE_P(Web, AltKeypad, testing::ValuesIn(kAltCases));

// The 6 typed first must be dropped by the X; if it were kept, Alt's release would add a second
// event, 0x0006.
TEST(WebKeys, AnotherKeyWhileAltIsHeldEndsTheNumber) {
  KeyTranslator kt;
  std::vector<Event> out;
  kt.keydown({"AltLeft", "Alt", kAlt}, out);
  kt.keydown({"Numpad6", "6", kAlt}, out);
  kt.keydown({"KeyX", "x", kAlt}, out);
  kt.keyup({"AltLeft", "Alt", 0}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, console::altkey('X'));
}

TEST(WebKeys, InsertTogglesItsShiftFlagAndTheLocksCarryOver) {
  KeyTranslator kt;
  std::vector<Event> out;
  // With Insert still off, the lock bits handed in come back unchanged.
  EXPECT_EQ(kt.shift(0x70), 0x70);
  kt.keydown({"Insert", "Insert", 0}, out);
  // The argument is 0, so the 0x80 can only come from the translator's own toggle, which flips on
  // the press without waiting for a release.
  EXPECT_EQ(kt.shift(0), 0x80);
  // The keypad's 0 counts as Insert when the layout value says so, and flips the same toggle back.
  kt.keydown({"Numpad0", "Insert", 0}, out);
  EXPECT_EQ(kt.shift(0), 0x00);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].key, console::key::Insert);
  // The event keeps the flags of its own moment: 0x80 from the first press, although the second
  // has since cleared the toggle.
  EXPECT_EQ(out[0].shift, 0x80) << "the toggle as it stands after the key";
}

TEST(WebKeys, EveryPcKeyPositionHasItsScanCode) {
  using console::web::pcscan;
  EXPECT_EQ(pcscan("KeyA"), 0x1E);
  EXPECT_EQ(pcscan("KeyZ"), 0x2C);
  EXPECT_EQ(pcscan("Digit1"), 0x02);
  // The digit row runs from 1 to 0, so 0 comes last with 0x0B and not before the 0x02 of Digit1.
  EXPECT_EQ(pcscan("Digit0"), 0x0B);
  EXPECT_EQ(pcscan("F1"), 0x3B);
  EXPECT_EQ(pcscan("F10"), 0x44);
  // The scan code of the position, not the high byte of the key code, which is 0x86 for F12 in the
  // table above.
  EXPECT_EQ(pcscan("F12"), 0x58);
  EXPECT_EQ(pcscan("IntlBackslash"), 0x56);
  EXPECT_EQ(pcscan("Numpad5"), 0x4C);
  // Names close to known ones give 0: a function key past F12, the prefix without its letter, and
  // a lower-case letter.
  EXPECT_EQ(pcscan("F13"), 0);
  EXPECT_EQ(pcscan("Key"), 0);
  EXPECT_EQ(pcscan("Keya"), 0);
  EXPECT_EQ(pcscan(""), 0);
}

}  // namespace
