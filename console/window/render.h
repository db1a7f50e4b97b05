// How the window console draws the text page: every cell as its code page 437 glyph in the
// VGA palette, the mouse cursor as the cell with its attribute changed by the driver's
// masks, and the text cursor as the VGA draws it; and how that 640 x 400 picture fills a
// window of any size. Pure functions of a frame, so that a test can compute the pixels the
// window must show for any screen.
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

// What one cell shows, all in one number: its character and attribute (the mouse cursor's
// already applied), whether the display blinks, whether a blinking character is hidden now
// and whether the text cursor is drawn in it. Two cells that look alike have the same look,
// so a frame need only draw again the cells whose look changed.
using Look = uint32_t;
Look lookof(const Frame& frame, int row, int col, bool cursoron, bool charon);
void drawlook(Pixels& px, int row, int col, Look look);

// A rectangle of pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Where the picture lies in a window of `width` x `height` pixels: as large as its 16:10
// shape allows, in the middle (black borders fill the rest). Never smaller than one pixel.
Rect placement(int width, int height);

// Scales the 640 x 400 picture to any larger size, sharp: every window pixel takes the
// colours of the part of the picture it covers. A whole factor gives each picture pixel
// as a block of window pixels; between whole factors the blocks are one pixel apart in
// size, and only the one window pixel that lies across a seam mixes the colours on its two
// sides, by how much of each it covers. (Sharper than scaling by the largest whole factor
// and then linearly, which mixes up to two pixels at a seam; at a whole factor the same.)
class Scaler {
 public:
  // The size the picture takes in the window.
  void setsize(int width, int height);
  int width() const { return static_cast<int>(cols_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  // The pixels of the scaled picture that the picture pixels in `src` reach (they change
  // when those change).
  Rect reach(const Rect& src) const;

  // Writes the part `dst` of the scaled picture to `out`, which points at where the part's
  // top left pixel goes, rows `pitch` pixels apart.
  void scale(const Pixels& px, const Rect& dst, uint32_t* out, int pitch) const;

 private:
  // A window pixel along one axis: the picture pixel it takes and the weight (0-256) it
  // mixes in of the next one.
  struct Tap {
    int at = 0;
    int next = 0;  // the next picture pixel, or `at` again at the edge
    int weight = 0;
  };
  struct Span {
    int first = 0, end = 0;  // the window pixels one picture pixel reaches
  };
  static void build(int size, int out, std::vector<Tap>& taps, std::vector<Span>& spans);
  static Span reachof(const std::vector<Span>& spans, int first, int end);
  void line(const Pixels& px, int srcrow, int x0, int x1, uint32_t* to) const;

  std::vector<Tap> cols_, rows_;
  bool purecols_ = true;  // no window column mixes two picture columns (a whole factor)
  std::vector<Span> colspans_, rowspans_;
};

// The window's icon, kIconSize pixels square as 0xAARRGGBB: the project's icon (its 16 x 16
// VGA pixels, each as a block).
inline constexpr int kIconSize = 32;
Pixels iconpicture();

// The whole window of `width` x `height` pixels as it shows the picture `px`: the scaled
// picture at its placement, black around it.
Pixels windowpicture(const Pixels& px, int width, int height);

}  // namespace console::window
