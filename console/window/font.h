// The font of the window console: the 256 glyphs of code page 437, 8 x 16 pixels each, one
// byte a pixel row with the leftmost pixel in bit 7.
#pragma once

#include <cstdint>

namespace console::window {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// Pixel row 0-15 (0 at the top) of the glyph of cell byte `ch`.
uint8_t glyphrow(uint8_t ch, int row);

}  // namespace console::window
