// PC key codes of the keys a terminal sends: the named keys (cursor, editing and
// function keys, Tab, Enter, Backspace, Esc) with xterm modifiers, typed characters and
// control bytes, and the tables that tell which key a sequence stands for.
#pragma once

#include <cstdint>
#include <vector>

#include "console/platform.h"

namespace console::termkeys {

// xterm modifier bits (the parameter minus 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// Keys that arrive as sequences, before they become PC key codes.
enum class Named : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Insert,
  Delete,  // navigation
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Enter,
  Backspace,
  Esc,
};

// Append the key event of a named key, a typed code page 437 character, or a C0 control
// byte other than ESC, each with the modifiers that came with it.
void named(Named k, int mods, std::vector<Event>& out);
void character(uint8_t c, int mods, std::vector<Event>& out);
void control(uint8_t b, int mods, std::vector<Event>& out);

// Which key a sequence stands for: CSI n ~ (VT220, rxvt, Linux console); rxvt's Shift+F3..F10
// (CSI 25~ .. 34~); the final letters shared by CSI and SS3; rxvt's lower-case arrows.
bool tildekey(int n, Named& k);
bool rxvtshiftf(int n, Named& k);
bool letterkey(uint8_t final, Named& k);
bool rxvtarrow(uint8_t final, Named& k);

// The keypad in application mode (SS3 j .. y: * + , - . / 0-9) as the PC keyboard gives
// its keys with NumLock on: the character with the key's own scan code (keypad 8 is
// 0x4838, not the 8 of the top row). False for another final.
bool keypad(uint8_t final, int mods, std::vector<Event>& out);

}  // namespace console::termkeys
