// How the window console draws the text page: every cell as its code page 437 glyph in the
// VGA palette, the mouse cursor as the cell with its attribute changed by the driver's
// masks, and the text cursor as the VGA draws it. Pure functions of a frame, so that a test
// can compute the pixels the window must show for any screen.
#pragma once

#include <cstdint>
#include <vector>

#include "console/cells.h"
#include "console/window/font.h"

namespace console::window {

inline constexpr int kWidth = kCols * kGlyphWidth;    // 640
inline constexpr int kHeight = kRows * kGlyphHeight;  // 400

// The text cursor of the VGA at its start-up shape: pixel rows 13 and 14 of the cell, drawn
// in the cell's foreground colour. It blinks: 16 frames shown, 16 hidden, at 70 frames a
// second (on for 228.3 ms, off for 228.3 ms).
inline constexpr int kCursorTop = 13;
inline constexpr int kCursorBottom = 14;
inline constexpr int kBlinkMicros = 228'310;  // 16 / 70.086 s

// With the display switched to blinking, characters of attribute bit 7 blink at half the
// cursor's rate: 32 frames shown, 32 hidden (456.6 ms each).
inline constexpr int kCharBlinkMicros = 456'620;  // 32 / 70.086 s

// A picture of the page: kWidth x kHeight pixels as 0xFFRRGGBB, row by row.
using Pixels = std::vector<uint32_t>;

// The colour of palette index 0-15 as a pixel.
uint32_t pixelcolor(int index);

// Draws one cell at row and column (1-based). With `blink` (the display switched to
// blinking) bit 7 of the attribute makes the character blink: the background takes bits 4-6
// alone, and while `charon` (the blink phase) is false the character is not seen.
void drawcell(Pixels& px, int row, int col, uint8_t ch, uint8_t attr, bool blink = false,
              bool charon = true);

// Draws the whole frame: the cells, the mouse cursor where the frame shows it, and the text
// cursor if the frame shows it and `cursoron` (its blink phase) is true. `charon` is the
// blink phase of blinking characters, where the frame has the display blinking.
void drawframe(Pixels& px, const Frame& frame, bool cursoron, bool charon = true);

// Whether the frame shows a blinking character (the display blinks, a cell has bit 7).
bool blinks(const Frame& frame);

}  // namespace console::window
