// The emulated text page: 25 rows of 80 cells, each a code page 437 character and an attribute.
#pragma once

#include <array>
#include <cstdint>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kCells = kRows * kCols;

// Attribute: bits 0-3 foreground, bits 4-6 background, bit 7 bright background (or, with
// the display switched to blinking, a blinking character).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Page = std::array<Cell, kCells>;

// What the display shows at one moment: the page, the text cursor and the mouse cursor,
// which is drawn over the cells when the frame is sent and never written into them.
struct Frame {
  const Page* cells = nullptr;
  int cursorrow = 1;  // 1-based
  int cursorcol = 1;
  bool cursorvisible = false;
  bool mousevisible = false;
  int mouserow = 1;
  int mousecol = 1;
  uint8_t mouseand = 0xFF;  // cell attribute AND this, then XOR mousexor
  uint8_t mousexor = 0xF7;
  uint8_t mousechar = 0;  // 0 keeps the cell's character, otherwise shown instead of it
  bool blink = false;     // attribute bit 7 makes the character blink, not the background bright
};

}  // namespace console
