#include "console/terminal/termkeys.h"

#include "console/keymap.h"

namespace console::termkeys {

namespace {

// PC scan codes of the navigation keys: plain (also with Shift), with Ctrl, with Alt.
struct NavCodes {
  uint8_t plain, ctrl, alt;
};
constexpr NavCodes kNav[] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

uint8_t shiftflags(int mods) {
  uint8_t s = 0;
  if (mods & kShift) s |= shiftflag::LeftShift;
  if (mods & kCtrl) s |= shiftflag::Ctrl;
  if (mods & (kAlt | kMeta)) s |= shiftflag::Alt;
  return s;
}

void push(std::vector<Event>& out, uint16_t code, int mods) {
  Event ev;
  ev.key = code;
  ev.shift = shiftflags(mods);
  out.push_back(ev);
}

bool shiftedascii(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  for (const char* p = "~!@#$%^&*()_+{}|:\"<>?"; *p; ++p) {
    if (*p == static_cast<char>(c)) return true;
  }
  return false;
}

}  // namespace

void named(Named k, int mods, std::vector<Event>& out) {
  bool alt = mods & (kAlt | kMeta), ctrl = mods & kCtrl, shift = mods & kShift;
  auto n = static_cast<int>(k);
  uint16_t code = 0;
  if (k <= Named::Delete) {
    const NavCodes& c = kNav[n];
    code = static_cast<uint16_t>((alt ? c.alt : ctrl ? c.ctrl : c.plain) << 8);
  } else if (k <= Named::F10) {
    code = fkey(n - static_cast<int>(Named::F1) + 1, shiftflags(mods));
  } else if (k <= Named::F12) {
    int i = k == Named::F11 ? 0 : 1;
    code = static_cast<uint16_t>(((alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + i) << 8);
  } else if (k == Named::Tab) {
    code = alt ? 0xA500 : ctrl ? 0x9400 : shift ? key::ShiftTab : key::Tab;
  } else if (k == Named::Enter) {
    code = alt ? 0x1C00 : ctrl ? 0x1C0A : key::Enter;
  } else if (k == Named::Backspace) {
    code = alt ? 0x0E00 : ctrl ? 0x0E7F : key::Backspace;
  } else {
    code = alt ? 0x0100 : key::Esc;
  }
  push(out, code, mods);
}

// A typed code page 437 character, with the modifiers that came with it.
void character(uint8_t c, int mods, std::vector<Event>& out) {
  if (c < 0x80 && shiftedascii(c)) mods |= kShift;
  uint16_t code = charkey(c);
  if (mods & (kAlt | kMeta)) {
    auto scan = static_cast<uint8_t>(code >> 8);
    if (c >= '1' && c <= '9') {
      scan = static_cast<uint8_t>(0x78 + (c - '1'));
    } else if (c == '0') {
      scan = 0x81;
    } else if (c == '-') {
      scan = 0x82;
    } else if (c == '=') {
      scan = 0x83;
    }
    // Alt gives the key's scan code without a character; keys without one keep theirs.
    if (scan != 0) code = static_cast<uint16_t>(scan << 8);
  } else if (mods & kCtrl) {
    char up = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (up >= 'A' && up <= 'Z') code = ctrlkey(up);
  }
  push(out, code, mods);
}

// A C0 control byte as a key (ESC excluded).
void control(uint8_t b, int mods, std::vector<Event>& out) {
  switch (b) {
    case 0x0D:
    case 0x0A:
      return named(Named::Enter, mods, out);
    case 0x09:
      return named(Named::Tab, mods, out);
    case 0x08:
    case 0x7F:
      return named(Named::Backspace, mods, out);
    case 0x00:
      return push(out, 0x0300, mods | kCtrl);
    case 0x1C:
      return push(out, 0x2B1C, mods | kCtrl);
    case 0x1D:
      return push(out, 0x1B1D, mods | kCtrl);
    case 0x1E:
      return push(out, 0x071E, mods | kCtrl);
    case 0x1F:
      return push(out, 0x0C1F, mods | kCtrl);
    default:
      break;
  }
  char letter = static_cast<char>('A' + b - 1);
  if (mods & (kAlt | kMeta)) {
    push(out, altkey(letter), mods | kCtrl);
  } else {
    push(out, ctrlkey(letter), mods | kCtrl);
  }
}

// The key of CSI n ~ (VT220 style; also rxvt and the Linux console).
bool tildekey(int n, Named& k) {
  switch (n) {
    case 1:
    case 7:
      k = Named::Home;
      return true;
    case 2:
      k = Named::Insert;
      return true;
    case 3:
      k = Named::Delete;
      return true;
    case 4:
    case 8:
      k = Named::End;
      return true;
    case 5:
      k = Named::PgUp;
      return true;
    case 6:
      k = Named::PgDn;
      return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      k = static_cast<Named>(static_cast<int>(Named::F1) + n - 11);
      return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      k = static_cast<Named>(static_cast<int>(Named::F6) + n - 17);
      return true;
    case 23:
      k = Named::F11;
      return true;
    case 24:
      k = Named::F12;
      return true;
    default:
      return false;
  }
}

// rxvt sends Shift+F3..F10 as CSI 25~ .. 34~ (F1/F2 collide with xterm's F11/F12).
bool rxvtshiftf(int n, Named& k) {
  static constexpr int kCodes[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kCodes[i] == n) {
      k = static_cast<Named>(static_cast<int>(Named::F3) + i);
      return true;
    }
  }
  return false;
}

// Final letters shared by CSI and SS3: cursor keys, Home/End, F1-F4.
bool letterkey(uint8_t f, Named& k) {
  switch (f) {
    case 'A':
      k = Named::Up;
      return true;
    case 'B':
      k = Named::Down;
      return true;
    case 'C':
      k = Named::Right;
      return true;
    case 'D':
      k = Named::Left;
      return true;
    case 'H':
      k = Named::Home;
      return true;
    case 'F':
      k = Named::End;
      return true;
    case 'P':
      k = Named::F1;
      return true;
    case 'Q':
      k = Named::F2;
      return true;
    case 'R':
      k = Named::F3;
      return true;
    case 'S':
      k = Named::F4;
      return true;
    default:
      return false;
  }
}

bool keypad(uint8_t final, int mods, std::vector<Event>& out) {
  struct Pad {
    uint8_t ch, scan;
  };
  // j .. y: * + , - . / 0 1 2 3 4 5 6 7 8 9. The comma (a keypad key only on VT terminals)
  // is the decimal key of a German keypad; the slash has the enhanced keyboard's scan E0.
  static constexpr Pad kPad[] = {
      {'*', 0x37}, {'+', 0x4E}, {',', 0x53}, {'-', 0x4A}, {'.', 0x53}, {'/', 0xE0},
      {'0', 0x52}, {'1', 0x4F}, {'2', 0x50}, {'3', 0x51}, {'4', 0x4B}, {'5', 0x4C},
      {'6', 0x4D}, {'7', 0x47}, {'8', 0x48}, {'9', 0x49},
  };
  if (final < 'j' || final > 'y') return false;
  const Pad& p = kPad[final - 'j'];
  if (mods & (kAlt | kMeta | kCtrl)) {
    // With a modifier the key is what the same character typed with it gives.
    character(p.ch, mods, out);
  } else {
    push(out, static_cast<uint16_t>(p.scan << 8 | p.ch), mods);
  }
  return true;
}

// rxvt: lower-case finals are the cursor keys with Shift (CSI) or Ctrl (SS3).
bool rxvtarrow(uint8_t f, Named& k) {
  switch (f) {
    case 'a':
      k = Named::Up;
      return true;
    case 'b':
      k = Named::Down;
      return true;
    case 'c':
      k = Named::Right;
      return true;
    case 'd':
      k = Named::Left;
      return true;
    default:
      return false;
  }
}

}  // namespace console::termkeys
