// PC key codes (scan code * 256 + character code, US layout scan codes) and the table that
// gives the key code of a typed character.
#pragma once

#include <cstdint>

namespace console {

namespace key {
inline constexpr uint16_t Enter = 0x1C0D;
inline constexpr uint16_t Esc = 0x011B;
inline constexpr uint16_t Tab = 0x0F09;
inline constexpr uint16_t ShiftTab = 0x0F00;
inline constexpr uint16_t Backspace = 0x0E08;
inline constexpr uint16_t Space = 0x3920;
inline constexpr uint16_t Up = 0x4800;
inline constexpr uint16_t Down = 0x5000;
inline constexpr uint16_t Left = 0x4B00;
inline constexpr uint16_t Right = 0x4D00;
inline constexpr uint16_t Home = 0x4700;
inline constexpr uint16_t End = 0x4F00;
inline constexpr uint16_t PgUp = 0x4900;
inline constexpr uint16_t PgDn = 0x5100;
inline constexpr uint16_t Insert = 0x5200;
inline constexpr uint16_t Delete = 0x5300;
inline constexpr uint16_t CtrlLeft = 0x7300;
inline constexpr uint16_t CtrlRight = 0x7400;
inline constexpr uint16_t F1 = 0x3B00;  // F2..F10: 0x3C00..0x4400
inline constexpr uint16_t AltF1 = 0x6800;
inline constexpr uint16_t CtrlU = 0x1615;
inline constexpr uint16_t CtrlY = 0x1519;
inline constexpr uint16_t Mouse = 0x0100;  // the click key of menus and the viewer's text
// One notch of the mouse wheel. The PC keyboard has no such keys; these scan codes are free
// on it, so every key loop that has no use for the wheel ignores them.
inline constexpr uint16_t WheelUp = 0xF500;
inline constexpr uint16_t WheelDown = 0xF600;
}  // namespace key

// The two halves of a key code. Key loops that test a key by its character (Esc, Enter and
// Tab also arrive with other scan codes, from click areas and Ctrl combinations) or by its
// scan code (the cursor keys also arrive with the keypad digits) compare these halves with the
// halves of the named keys above.
constexpr uint8_t keychar(uint16_t key) {
  return static_cast<uint8_t>(key & 0xFF);
}
constexpr uint8_t keyscan(uint16_t key) {
  return static_cast<uint8_t>(key >> 8);
}

namespace shiftflag {
inline constexpr uint8_t RightShift = 0x01;
inline constexpr uint8_t LeftShift = 0x02;
inline constexpr uint8_t Ctrl = 0x04;
inline constexpr uint8_t Alt = 0x08;
}  // namespace shiftflag

// Scan code of the letter key A-Z (US layout, scan code set 1), 0 for anything else.
uint8_t letterscan(char upper);

// The key code of a typed code page 437 character: its key's scan code (US layout; the
// umlauts and ß on the keys of a German keyboard) with the character. Characters without a
// key of their own get scan code 0 (as typed with Alt on the numeric keypad).
uint16_t charkey(uint8_t ch);

// Ctrl with a letter: character codes 1-26 with the letter's scan code.
uint16_t ctrlkey(char upper);

// Alt with a letter: character code 0 with the letter's scan code.
uint16_t altkey(char upper);

// Function keys F1-F10 (n = 1..10), with Shift, Ctrl or Alt (0x54.., 0x5E.., 0x68..).
uint16_t fkey(int n, uint8_t shift = 0);

}  // namespace console
