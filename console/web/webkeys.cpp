#include "console/web/webkeys.h"

#include "console/cp437.h"
#include "console/keymap.h"

namespace console::web {

namespace {

bool shifted(uint16_t mods) {
  return (mods & (shiftflag::LeftShift | shiftflag::RightShift)) != 0;
}
// Ctrl and Alt where they are not AltGr (which types characters of its own through the
// layout, and which some systems report as Ctrl and Alt together).
bool ctrl(uint16_t mods) {
  return (mods & shiftflag::Ctrl) != 0 && (mods & kAltGraph) == 0;
}
bool alt(uint16_t mods) {
  return (mods & shiftflag::Alt) != 0 && (mods & kAltGraph) == 0;
}

// The keypad: position, scan code, character with Num Lock, key code without it, with Ctrl.
struct Pad {
  std::string_view code;
  uint8_t scan;
  char digit;
  uint16_t nav;
  uint16_t ctrlnav;
};
constexpr Pad kPad[] = {
    {"Numpad7", 0x47, '7', key::Home, 0x7700},
    {"Numpad8", 0x48, '8', key::Up, 0},
    {"Numpad9", 0x49, '9', key::PgUp, 0x8400},
    {"Numpad4", 0x4B, '4', key::Left, key::CtrlLeft},
    {"Numpad5", 0x4C, '5', 0x4C00, 0},
    {"Numpad6", 0x4D, '6', key::Right, key::CtrlRight},
    {"Numpad1", 0x4F, '1', key::End, 0x7500},
    {"Numpad2", 0x50, '2', key::Down, 0},
    {"Numpad3", 0x51, '3', key::PgDn, 0x7600},
    {"Numpad0", 0x52, '0', key::Insert, 0},
    {"NumpadDecimal", 0x53, '.', key::Delete, 0},
};

// The grey cursor block: position, key code, with Ctrl.
struct Nav {
  std::string_view code;
  uint16_t key;
  uint16_t ctrlkey;
};
constexpr Nav kNav[] = {
    {"Home", key::Home, 0x7700},
    {"ArrowUp", key::Up, 0},
    {"PageUp", key::PgUp, 0x8400},
    {"ArrowLeft", key::Left, key::CtrlLeft},
    {"ArrowRight", key::Right, key::CtrlRight},
    {"End", key::End, 0x7500},
    {"ArrowDown", key::Down, 0},
    {"PageDown", key::PgDn, 0x7600},
    {"Insert", key::Insert, 0},
    {"Delete", key::Delete, 0},
};

// The other keys of the PC keyboard by position.
struct Scan {
  std::string_view code;
  uint8_t scan;
};
constexpr Scan kScans[] = {
    {"Escape", 0x01},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"NumpadEnter", 0x1C},
    {"ControlLeft", 0x1D},
    {"ControlRight", 0x1D},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"IntlHash", 0x2B},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"NumpadDivide", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"AltRight", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
};

// "KeyA" .. "KeyZ": the letter; 0 for any other position.
char letterat(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3];
  }
  return 0;
}

// "Digit1" .. "Digit9", "Digit0": 1 .. 10; 0 for any other position.
int digitat(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return code[5] == '0' ? 10 : code[5] - '0';
  }
  return 0;
}

// "F1" .. "F12": 1 .. 12; 0 for any other position.
int fkeyat(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int n = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

// The one character the layout types (UTF-8), as a code point; -1 where `key` names a key
// ("Enter", "Dead") rather than typing a character.
long typed(std::string_view key) {
  if (key.empty()) return -1;
  auto b = static_cast<uint8_t>(key[0]);
  int n = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (n < 0 || key.size() != static_cast<size_t>(n) + 1) return -1;
  long cp = n == 0 ? b : b & (0x3F >> n);
  for (int i = 1; i <= n; ++i) {
    auto c = static_cast<uint8_t>(key[static_cast<size_t>(i)]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (c & 0x3F);
  }
  return cp;
}

// The letter A-Z the key types in the user's layout, else the letter at its position.
char letterof(const DomKey& k) {
  long cp = typed(k.key);
  if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp - 'a' + 'A');
  if (cp >= 'A' && cp <= 'Z') return static_cast<char>(cp);
  return letterat(k.code);
}

}  // namespace

uint8_t pcscan(std::string_view code) {
  if (char l = letterat(code)) return letterscan(l);
  if (int d = digitat(code)) return static_cast<uint8_t>(0x01 + d);
  if (int f = fkeyat(code); f >= 1 && f <= 10) return static_cast<uint8_t>(0x3A + f);
  for (const Pad& p : kPad) {
    if (p.code == code) return p.scan;
  }
  for (const Nav& n : kNav) {
    if (n.code == code) return keyscan(n.key);
  }
  for (const Scan& s : kScans) {
    if (s.code == code) return s.scan;
  }
  return 0;
}

uint8_t KeyTranslator::shift(uint16_t mods) const {
  auto f = static_cast<uint8_t>(mods & 0x7F);
  // AltGr is the right Alt key; some systems report it as Ctrl and Alt together.
  if (mods & kAltGraph) f = static_cast<uint8_t>((f & ~shiftflag::Ctrl) | shiftflag::Alt);
  if (insert_) f |= 0x80;
  return f;
}

void KeyTranslator::emit(uint16_t code, uint16_t mods, std::vector<Event>& out) const {
  Event ev;
  ev.kind = Event::Key;
  ev.key = code;
  ev.shift = shift(mods);
  out.push_back(ev);
}

void KeyTranslator::keydown(const DomKey& k, std::vector<Event>& out) {
  const uint16_t mods = k.mods;
  std::string_view code = k.code;
  if (code == "AltLeft" || (code == "AltRight" && (mods & kAltGraph) == 0)) {
    if (!k.repeat) {
      altdown_ = true;
      altdigits_ = 0;
      altvalue_ = 0;
    }
    return;
  }
  if (code == "ShiftLeft" || code == "ShiftRight" || code == "ControlLeft" ||
      code == "ControlRight" || code == "AltRight" || code == "CapsLock" || code == "NumLock" ||
      code == "ScrollLock") {
    return;
  }

  // The keypad's digit keys: Alt numbers, digits where the layout types them (Num Lock on),
  // the cursor block where it does not.
  for (const Pad& p : kPad) {
    if (p.code != code) continue;
    if (alt(mods)) {
      if (p.digit != '.' && !k.repeat) {
        altvalue_ = (altvalue_ * 10 + (p.digit - '0')) % 256;
        ++altdigits_;
      }
      return;
    }
    if (ctrl(mods)) {
      if (p.ctrlnav) emit(p.ctrlnav, mods, out);
      return;
    }
    long cp = typed(k.key);
    bool digits = (cp >= '0' && cp <= '9') || cp == '.' || cp == ',';
    uint16_t pc =
        digits ? static_cast<uint16_t>(p.scan << 8 | static_cast<uint8_t>(p.digit)) : p.nav;
    if (!digits && pc == key::Insert) insert_ = !insert_;
    emit(pc, mods, out);
    return;
  }
  // Another key while Alt is held ends the keypad number.
  altdigits_ = 0;
  altvalue_ = 0;

  for (const Nav& n : kNav) {
    if (n.code != code) continue;
    if (alt(mods)) return;
    if (ctrl(mods)) {
      if (n.ctrlkey) emit(n.ctrlkey, mods, out);
      return;
    }
    if (n.key == key::Insert) insert_ = !insert_;
    emit(n.key, mods, out);
    return;
  }

  const uint8_t flags = shift(mods);
  if (int f = fkeyat(code)) {
    if (f <= 10) {
      emit(fkey(f, flags), mods, out);
    } else {
      int base = f == 11 ? 0x85 : 0x86;
      if (alt(mods)) {
        base += 6;
      } else if (ctrl(mods)) {
        base += 4;
      } else if (shifted(mods)) {
        base += 2;
      }
      emit(static_cast<uint16_t>(base << 8), mods, out);
    }
    return;
  }

  if (code == "Escape") {
    emit(alt(mods) ? 0x0100 : key::Esc, mods, out);
    return;
  }
  if (code == "Enter" || code == "NumpadEnter") {
    emit(alt(mods) ? 0x1C00 : ctrl(mods) ? 0x1C0A : key::Enter, mods, out);
    return;
  }
  if (code == "Tab") {
    if (!alt(mods) && !ctrl(mods)) emit(shifted(mods) ? key::ShiftTab : key::Tab, mods, out);
    return;
  }
  if (code == "Backspace") {
    emit(alt(mods) ? 0x0E00 : ctrl(mods) ? 0x0E7F : key::Backspace, mods, out);
    return;
  }
  struct Grey {
    std::string_view code;
    uint16_t key;
  };
  static constexpr Grey kGrey[] = {{"NumpadDivide", 0x352F},
                                   {"NumpadMultiply", 0x372A},
                                   {"NumpadSubtract", 0x4A2D},
                                   {"NumpadAdd", 0x4E2B}};
  for (const Grey& g : kGrey) {
    if (g.code == code) {
      emit(g.key, mods, out);
      return;
    }
  }

  if (alt(mods)) {
    // Alt with a letter of the user's layout, with a digit of the top row, with - and =.
    if (char l = letterof(k)) {
      emit(altkey(l), mods, out);
    } else if (int d = digitat(code)) {
      emit(static_cast<uint16_t>((0x77 + d) << 8), mods, out);
    } else if (code == "Minus") {
      emit(0x8200, mods, out);
    } else if (code == "Equal") {
      emit(0x8300, mods, out);
    }
    return;
  }
  if (ctrl(mods)) {
    if (char l = letterof(k)) emit(ctrlkey(l), mods, out);
    return;
  }
  // A character key: the character the layout types, with the scan code of its position.
  const uint8_t scan = pcscan(code);
  long cp = typed(k.key);
  if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF) return;
  int ch = unicodetocp437(static_cast<char32_t>(cp));
  if (ch > 0) {
    emit(scan ? static_cast<uint16_t>(scan << 8 | ch) : charkey(static_cast<uint8_t>(ch)), mods,
         out);
  }
  return;
}

void KeyTranslator::keyup(const DomKey& k, std::vector<Event>& out) {
  if (k.code != "AltLeft" && k.code != "AltRight") return;
  if (!altdown_ || alt(k.mods)) return;  // the other Alt key is still held
  altdown_ = false;
  if (altdigits_ > 0 && altvalue_ != 0) emit(static_cast<uint16_t>(altvalue_), k.mods, out);
  altdigits_ = 0;
  altvalue_ = 0;
}

}  // namespace console::web
