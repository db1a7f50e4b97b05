// A byte string as the script of a virtual console, so that a fuzzer drives a key loop with
// typed text, the keys without a character, the mouse and the timer:
//
//   0x00-0xDF       the byte typed as its key (Enter 0x0D, Esc 0x1B, Tab 0x09 ...)
//   0xE0-0xEF       a key without a character: Up, Down, Left, Right, PgUp, PgDn, Home,
//                   End, Insert, Delete, F1, Alt+F1, Shift+Tab, Ctrl+Left, Ctrl+Right, F10
//   0xF0 R C        a left click on row R % 25 + 1, column C % 80 + 1
//   0xF1 R C        a left press there; 0xF2 R C a left release; 0xF3 R C the mouse moves there
//   0xF4 R C        a right click
//   0xF5 N          the timer advances by N ticks
//   0xF6 N BYTES    N bytes of terminal input through the decoder, as one read
//   0xF7 B          a key with the shift flags B & 0x0F; the key is the next step's
//   0xF8-0xFF       Alt with the letters A, E, H, I, P, S, T, X
//
// A step cut short by the end of the bytes is left out.
#pragma once

#include <cstdint>
#include <span>

#include "console/virtual/virtualconsole.h"

namespace fuzzscript {

// Appends the steps of `bytes` to the script of `vc`.
void appendscript(console::VirtualConsole& vc, std::span<const uint8_t> bytes);

}  // namespace fuzzscript
