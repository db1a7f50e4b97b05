// The browser console's keyboard: a page's key events (the key's position as its `code`, the
// user's layout as its `key`) become the key codes of a PC keyboard: scan code of the key's
// position x 256 + character code, with the PC's shift flags. Keys with a meaning of their own
// (cursor and function keys, the keypad, Ctrl and Alt combinations) are known by their
// position; characters come from the layout, so umlauts arrive as their code page 437 bytes.
// Alt held while digits are typed on the keypad gives that character, with scan code 0, when
// Alt is released.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console::web {

// The modifier state the page reports with each key event: the PC's shift flags in bits 0-6
// (right Shift, left Shift, Ctrl, Alt, Scroll Lock, Num Lock, Caps Lock) and AltGr in bit 8.
inline constexpr uint16_t kAltGraph = 0x100;

struct DomKey {
  std::string_view code;  // the key's position, as KeyboardEvent.code names it ("KeyA")
  std::string_view key;   // what the layout makes of it (KeyboardEvent.key: "a", "Enter")
  uint16_t mods = 0;
  bool repeat = false;
};

// The scan code (set 1, as the PC's keyboard gives it) of the key at a position; 0 for keys
// the PC keyboard has not.
uint8_t pcscan(std::string_view code);

class KeyTranslator {
 public:
  // A key went down.
  void keydown(const DomKey& k, std::vector<Event>& out);
  // A key went up; `mods` is the modifier state after it.
  void keyup(const DomKey& k, std::vector<Event>& out);

  // The shift flags as they are now.
  uint8_t shift(uint16_t mods) const;

 private:
  void emit(uint16_t code, uint16_t mods, std::vector<Event>& out) const;

  bool altdown_ = false;  // Alt is held (a keypad number may be typed)
  int altdigits_ = 0;     // digits typed on the keypad meanwhile
  int altvalue_ = 0;      // their number, modulo 256
  bool insert_ = false;   // the Insert toggle
};

}  // namespace console::web
