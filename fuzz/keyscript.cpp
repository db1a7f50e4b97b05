#include "fuzz/keyscript.h"

#include <string_view>

#include "console/keymap.h"

namespace fuzzscript {

namespace {

using namespace console::key;

constexpr uint16_t kPlainKeys[16] = {Up,       Down,     Left,      Right,  PgUp, PgDn,
                                     Home,     End,      Insert,    Delete, F1,   AltF1,
                                     ShiftTab, CtrlLeft, CtrlRight, 0x4400 /* F10 */};
constexpr char kAltLetters[8] = {'A', 'E', 'H', 'I', 'P', 'S', 'T', 'X'};

}  // namespace

void appendscript(console::VirtualConsole& vc, std::span<const uint8_t> bytes) {
  size_t i = 0;
  uint8_t shift = 0;
  auto key = [&](uint16_t code) {
    vc.key(code, shift);
    shift = 0;
  };
  while (i < bytes.size()) {
    const uint8_t b = bytes[i++];
    const size_t left = bytes.size() - i;
    if (b < 0xE0) {
      key(console::charkey(b));
    } else if (b < 0xF0) {
      key(kPlainKeys[b - 0xE0]);
    } else if (b <= 0xF4) {
      if (left < 2) break;
      const int row = bytes[i] % 25 + 1;
      const int col = bytes[i + 1] % 80 + 1;
      i += 2;
      switch (b) {
        case 0xF0:
          vc.click(row, col);
          break;
        case 0xF1:
          vc.press(row, col);
          break;
        case 0xF2:
          vc.release(row, col);
          break;
        case 0xF3:
          vc.move(row, col);
          break;
        default:
          vc.click(row, col, 1);
          break;
      }
    } else if (b == 0xF5) {
      if (left < 1) break;
      vc.ticks(bytes[i++]);
    } else if (b == 0xF6) {
      if (left < 1) break;
      const size_t n = bytes[i++];
      if (bytes.size() - i < n) break;
      vc.bytes(std::string_view(reinterpret_cast<const char*>(bytes.data() + i), n));
      i += n;
    } else if (b == 0xF7) {
      if (left < 1) break;
      shift = bytes[i++] & 0x0F;
    } else {
      key(console::altkey(kAltLetters[b - 0xF8]));
    }
  }
}

}  // namespace fuzzscript
