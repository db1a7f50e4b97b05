// What the browser test compares the page with: the start screen of kelvmark as the virtual
// console shows it, drawn as the window and the browser draw cells (a binary PPM of 640 x 400
// pixels), and the font those cells are drawn in (256 glyphs of 16 rows, one byte a row, as
// JSON), from which the test reads the characters back off the canvas.
//   webtestdata START.ppm FONT.json
#include <cstdio>
#include <fstream>
#include <string>

#include "app/kelvmark.h"
#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "console/window/font.h"
#include "console/window/render.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Aufruf: webtestdata START.ppm FONT.json\n", stderr);
    return 2;
  }
  using namespace console::window;
  console::VirtualConsole vc;
  bool written = false;
  vc.check([&] {
    Pixels px;
    drawframe(px, vc.lastframe(), true);
    std::ofstream f(argv[1], std::ios::binary);
    f << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
    for (uint32_t p : px) {
      const char rgb[3] = {static_cast<char>(p >> 16 & 0xFF), static_cast<char>(p >> 8 & 0xFF),
                           static_cast<char>(p & 0xFF)};
      f.write(rgb, 3);
    }
    written = static_cast<bool>(f);
  });
  console::run(vc, app::kelvmarkmain);
  std::ofstream font(argv[2]);
  font << "[";
  for (int ch = 0; ch < 256; ++ch) {
    font << (ch ? ",\n[" : "\n[");
    for (int row = 0; row < kGlyphHeight; ++row) {
      font << (row ? "," : "") << static_cast<int>(glyphrow(static_cast<uint8_t>(ch), row));
    }
    font << "]";
  }
  font << "\n]\n";
  return written && font ? 0 : 1;
}
