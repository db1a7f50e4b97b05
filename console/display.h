// What every console shows alike: the colours of the VGA text palette, and the display
// adapter class that the KELVMARK_DISPLAY setting names.
#pragma once

#include <cstdint>

namespace console {

// The VGA text palette: the colour of index 0-15 (the attribute's nibbles, with bit 7 as the
// bright half of the background), as 24-bit terminals and the window console show it.
struct Rgb {
  uint8_t r, g, b;
};
Rgb vgacolor(int index);

// The display adapter class that a setting names: "none", "mono", "cga", "ega" or "vga" give
// 0-4; anything else (or nullptr) gives -1, and the console decides by itself.
int displaynamed(const char* name);

}  // namespace console
