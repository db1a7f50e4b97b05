#include "console/window/sdlkeys.h"

#include "console/cp437.h"
#include "console/keymap.h"

namespace console::window {

namespace {

bool shifted(uint16_t mod) {
  return (mod & KMOD_SHIFT) != 0;
}
bool ctrl(uint16_t mod) {
  return (mod & KMOD_CTRL) != 0;
}
// Alt: the left Alt key, or the right one where the layout does not make it AltGr (which
// types characters of its own through the layout).
bool alt(uint16_t mod) {
  return (mod & KMOD_LALT) != 0 || ((mod & KMOD_RALT) != 0 && (mod & KMOD_MODE) == 0);
}

// The keypad: scan code, character with Num Lock, key code without it, with Ctrl.
struct Pad {
  SDL_Scancode sc;
  uint8_t scan;
  char digit;
  uint16_t nav;
  uint16_t ctrlnav;
};
constexpr Pad kPad[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', key::Home, 0x7700},
    {SDL_SCANCODE_KP_8, 0x48, '8', key::Up, 0},
    {SDL_SCANCODE_KP_9, 0x49, '9', key::PgUp, 0x8400},
    {SDL_SCANCODE_KP_4, 0x4B, '4', key::Left, key::CtrlLeft},
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0x4C00, 0},
    {SDL_SCANCODE_KP_6, 0x4D, '6', key::Right, key::CtrlRight},
    {SDL_SCANCODE_KP_1, 0x4F, '1', key::End, 0x7500},
    {SDL_SCANCODE_KP_2, 0x50, '2', key::Down, 0},
    {SDL_SCANCODE_KP_3, 0x51, '3', key::PgDn, 0x7600},
    {SDL_SCANCODE_KP_0, 0x52, '0', key::Insert, 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', key::Delete, 0},
};

// The grey cursor block: key code, with Ctrl.
struct Nav {
  SDL_Scancode sc;
  uint16_t code;
  uint16_t ctrlcode;
};
constexpr Nav kNav[] = {
    {SDL_SCANCODE_HOME, key::Home, 0x7700},
    {SDL_SCANCODE_UP, key::Up, 0},
    {SDL_SCANCODE_PAGEUP, key::PgUp, 0x8400},
    {SDL_SCANCODE_LEFT, key::Left, key::CtrlLeft},
    {SDL_SCANCODE_RIGHT, key::Right, key::CtrlRight},
    {SDL_SCANCODE_END, key::End, 0x7500},
    {SDL_SCANCODE_DOWN, key::Down, 0},
    {SDL_SCANCODE_PAGEDOWN, key::PgDn, 0x7600},
    {SDL_SCANCODE_INSERT, key::Insert, 0},
    {SDL_SCANCODE_DELETE, key::Delete, 0},
};

// The letter a key types in the user's layout, upper case; 0 if it types no letter A-Z.
char letterof(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>('A' + (sym - SDLK_a));
  return 0;
}

// Decodes one code point of UTF-8 at `i`; -1 for a broken sequence (one byte skipped).
long nextcodepoint(std::string_view s, size_t& i) {
  auto b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (n < 0) return -1;
  long cp = b & (0x3F >> n);
  for (int k = 0; k < n; ++k) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

uint8_t pcscan(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return letterscan(static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    return static_cast<uint8_t>(0x3B + (sc - SDL_SCANCODE_F1));
  }
  for (const Pad& p : kPad) {
    if (p.sc == sc) return p.scan;
  }
  for (const Nav& n : kNav) {
    if (n.sc == sc) return static_cast<uint8_t>(n.code >> 8);
  }
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return 0x01;
    case SDL_SCANCODE_MINUS:
      return 0x0C;
    case SDL_SCANCODE_EQUALS:
      return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
      return 0x0E;
    case SDL_SCANCODE_TAB:
      return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 0x1C;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 0x1D;
    case SDL_SCANCODE_SEMICOLON:
      return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x28;
    case SDL_SCANCODE_GRAVE:
      return 0x29;
    case SDL_SCANCODE_LSHIFT:
      return 0x2A;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_COMMA:
      return 0x33;
    case SDL_SCANCODE_PERIOD:
      return 0x34;
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x35;
    case SDL_SCANCODE_RSHIFT:
      return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x37;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return 0x38;
    case SDL_SCANCODE_SPACE:
      return 0x39;
    case SDL_SCANCODE_CAPSLOCK:
      return 0x3A;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 0x45;
    case SDL_SCANCODE_SCROLLLOCK:
      return 0x46;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_KP_PLUS:
      return 0x4E;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x56;
    case SDL_SCANCODE_F11:
      return 0x57;
    case SDL_SCANCODE_F12:
      return 0x58;
    default:
      return 0;
  }
}

uint8_t pcshift(uint16_t mod, bool insert) {
  uint8_t f = 0;
  if (mod & KMOD_RSHIFT) f |= 0x01;
  if (mod & KMOD_LSHIFT) f |= 0x02;
  if (mod & KMOD_CTRL) f |= 0x04;
  if (mod & KMOD_ALT) f |= 0x08;
  if (mod & KMOD_SCROLL) f |= 0x10;
  if (mod & KMOD_NUM) f |= 0x20;
  if (mod & KMOD_CAPS) f |= 0x40;
  if (insert) f |= 0x80;
  return f;
}

void KeyTranslator::emit(uint16_t code, uint16_t mod, std::vector<Event>& out) {
  Event ev;
  ev.kind = Event::Key;
  ev.key = code;
  ev.shift = shift(mod);
  out.push_back(ev);
}

void KeyTranslator::keydown(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod, bool repeat,
                            std::vector<Event>& out) {
  // Until proven otherwise the key gives its code here and any text it types is dropped.
  textdone_ = true;
  textscan_ = 0;
  switch (sc) {
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      if (!repeat && alt(mod)) {
        altdown_ = true;
        altdigits_ = 0;
        altvalue_ = 0;
      }
      return;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE:
      return;
    default:
      break;
  }

  // The keypad's digit keys: Alt numbers, digits with Num Lock (Shift inverts it), the
  // cursor block without.
  for (const Pad& p : kPad) {
    if (p.sc != sc) continue;
    if (alt(mod)) {
      if (p.digit != '.' && !repeat) {
        altvalue_ = (altvalue_ * 10 + (p.digit - '0')) % 256;
        ++altdigits_;
      }
      return;
    }
    if (ctrl(mod)) {
      if (p.ctrlnav) emit(p.ctrlnav, mod, out);
      return;
    }
    bool digits = ((mod & KMOD_NUM) != 0) != shifted(mod);
    uint16_t code = digits ? static_cast<uint16_t>(p.scan << 8 | p.digit) : p.nav;
    if (!digits && code == key::Insert) insert_ = !insert_;
    emit(code, mod, out);
    return;
  }
  // Another key while Alt is held ends the keypad number.
  altdigits_ = 0;
  altvalue_ = 0;

  for (const Nav& n : kNav) {
    if (n.sc != sc) continue;
    if (alt(mod)) return;
    if (ctrl(mod)) {
      if (n.ctrlcode) emit(n.ctrlcode, mod, out);
      return;
    }
    if (n.code == key::Insert) insert_ = !insert_;
    emit(n.code, mod, out);
    return;
  }

  uint8_t flags = shift(mod);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
    emit(fkey(sc - SDL_SCANCODE_F1 + 1, flags), mod, out);
    return;
  }
  if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) {
    int base = sc == SDL_SCANCODE_F11 ? 0x85 : 0x86;
    if (alt(mod)) {
      base += 6;
    } else if (ctrl(mod)) {
      base += 4;
    } else if (shifted(mod)) {
      base += 2;
    }
    emit(static_cast<uint16_t>(base << 8), mod, out);
    return;
  }

  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      emit(alt(mod) ? 0x0100 : key::Esc, mod, out);
      return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      emit(alt(mod) ? 0x1C00 : ctrl(mod) ? 0x1C0A : key::Enter, mod, out);
      return;
    case SDL_SCANCODE_TAB:
      if (alt(mod) || ctrl(mod)) return;
      emit(shifted(mod) ? key::ShiftTab : key::Tab, mod, out);
      return;
    case SDL_SCANCODE_BACKSPACE:
      emit(alt(mod) ? 0x0E00 : ctrl(mod) ? 0x0E7F : key::Backspace, mod, out);
      return;
    case SDL_SCANCODE_KP_DIVIDE:
      emit(0x352F, mod, out);
      return;
    case SDL_SCANCODE_KP_MULTIPLY:
      emit(0x372A, mod, out);
      return;
    case SDL_SCANCODE_KP_MINUS:
      emit(0x4A2D, mod, out);
      return;
    case SDL_SCANCODE_KP_PLUS:
      emit(0x4E2B, mod, out);
      return;
    default:
      break;
  }

  if (alt(mod)) {
    // Alt with a letter of the user's layout, with a digit of the top row, with - and =.
    if (char l = letterof(sym)) {
      emit(altkey(l), mod, out);
    } else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
      emit(static_cast<uint16_t>((0x78 + (sc - SDL_SCANCODE_1)) << 8), mod, out);
    } else if (sc == SDL_SCANCODE_MINUS) {
      emit(0x8200, mod, out);
    } else if (sc == SDL_SCANCODE_EQUALS) {
      emit(0x8300, mod, out);
    }
    return;
  }
  if (ctrl(mod) && !(mod & KMOD_MODE)) {
    if (char l = letterof(sym)) emit(ctrlkey(l), mod, out);
    return;
  }
  // A character key: its code comes with the text the layout makes of it.
  textdone_ = false;
  textscan_ = pcscan(sc);
}

void KeyTranslator::keyup(SDL_Scancode sc, uint16_t mod, std::vector<Event>& out) {
  if (sc != SDL_SCANCODE_LALT && sc != SDL_SCANCODE_RALT) return;
  if (!altdown_ || alt(mod)) return;  // the other Alt key is still held
  altdown_ = false;
  if (altdigits_ > 0 && altvalue_ != 0) emit(static_cast<uint16_t>(altvalue_), mod, out);
  altdigits_ = 0;
  altvalue_ = 0;
}

void KeyTranslator::text(std::string_view utf8, uint16_t mod, std::vector<Event>& out) {
  bool drop = textdone_;
  uint8_t scan = textscan_;
  textdone_ = true;
  textscan_ = 0;
  if (drop) return;
  size_t i = 0;
  bool first = true;
  while (i < utf8.size()) {
    long cp = nextcodepoint(utf8, i);
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF) continue;
    int ch = unicodetocp437(static_cast<char32_t>(cp));
    if (ch <= 0) continue;
    // The first character comes from the key just pressed; any more (an input method's
    // text) get the scan code of their key on the PC keyboard.
    uint16_t code =
        first && scan ? static_cast<uint16_t>(scan << 8 | ch) : charkey(static_cast<uint8_t>(ch));
    emit(code, mod, out);
    first = false;
  }
}

}  // namespace console::window
