// The window console's keyboard: SDL's key events (the key's position as its scancode, the
// user's layout as its key symbol and typed text) become the key codes of a PC keyboard:
// scan code of the key's position x 256 + character code, with the PC's shift flags.
// Keys with a meaning of their own (cursor and function keys, the keypad, Ctrl and Alt
// combinations) are taken from the key-down event; characters come from the text the
// layout gives, so umlauts arrive as their code page 437 bytes. Alt held while digits are
// typed on the keypad gives that character, with scan code 0, when Alt is released.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console::window {

// The scan code (set 1, as the PC's keyboard gives it) of the key at a position; 0 for
// keys the PC keyboard has not.
uint8_t pcscan(SDL_Scancode sc);

// The PC shift flags for SDL's modifier state: bit 0 right Shift, 1 left Shift, 2 Ctrl,
// 3 Alt, 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert (the PC's own toggle).
uint8_t pcshift(uint16_t mod, bool insert);

class KeyTranslator {
 public:
  // A key went down (`repeat`: the key is held and repeats).
  void keydown(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod, bool repeat,
               std::vector<Event>& out);
  // A key went up; `mod` is the modifier state after it.
  void keyup(SDL_Scancode sc, uint16_t mod, std::vector<Event>& out);
  // Text typed (UTF-8), following the key-down event of the key that gave it.
  void text(std::string_view utf8, uint16_t mod, std::vector<Event>& out);

  // The shift flags as they are now.
  uint8_t shift(uint16_t mod) const { return pcshift(mod, insert_); }

 private:
  void emit(uint16_t code, uint16_t mod, std::vector<Event>& out);

  uint8_t textscan_ = 0;  // scan code of the key whose text is expected, 0: none
  bool textdone_ = true;  // the last key down gave its key code itself: drop its text
  bool altdown_ = false;  // Alt is held (the keypad number is being typed)
  int altdigits_ = 0;     // digits typed on the keypad meanwhile
  int altvalue_ = 0;      // their number, modulo 256
  bool insert_ = false;   // the Insert toggle
};

}  // namespace console::window
