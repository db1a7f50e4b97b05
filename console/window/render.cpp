#include "console/window/render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "console/display.h"

namespace console::window {

namespace {

constexpr Look kLookBlink = 1u << 16;   // the display blinks: bit 7 is not a bright background
constexpr Look kLookHidden = 1u << 17;  // a blinking character in its hidden phase
constexpr Look kLookCursor = 1u << 18;  // the text cursor is drawn in the cell

}  // namespace

uint32_t pixelcolor(int index) {
  Rgb c = vgacolor(index);
  return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

void drawcell(Pixels& px, int row, int col, uint8_t ch, uint8_t attr, bool blink, bool charon) {
  px.resize(static_cast<size_t>(kWidth) * kHeight);
  // Background 0-7 from bits 4-6; bit 7 gives the bright half, or where the display blinks
  // the character's blink.
  const bool bit7 = (attr & 0x80) != 0;
  const uint32_t bg = pixelcolor(((attr >> 4) & 7) | (bit7 && !blink ? 8 : 0));
  const uint32_t fg = bit7 && blink && !charon ? bg : pixelcolor(attr & 0x0F);
  uint32_t* p = px.data() + static_cast<size_t>(row - 1) * kGlyphHeight * kWidth +
                static_cast<size_t>(col - 1) * kGlyphWidth;
  for (int y = 0; y < kGlyphHeight; ++y, p += kWidth) {
    uint8_t bits = glyphrow(ch, y);
    for (int x = 0; x < kGlyphWidth; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

bool blinks(const Frame& frame) {
  if (!frame.blink) return false;
  for (const Cell& c : *frame.cells) {
    if (c.attr & 0x80) return true;
  }
  if (frame.mousevisible && frame.mouserow >= 1 && frame.mouserow <= kRows && frame.mousecol >= 1 &&
      frame.mousecol <= kCols) {
    const Cell& cell = (*frame.cells)[(frame.mouserow - 1) * kCols + (frame.mousecol - 1)];
    if (((cell.attr & frame.mouseand) ^ frame.mousexor) & 0x80) return true;
  }
  return false;
}

Look lookof(const Frame& frame, int row, int col, bool cursoron, bool charon) {
  const Cell& cell = (*frame.cells)[(row - 1) * kCols + (col - 1)];
  uint8_t ch = cell.ch;
  uint8_t attr = cell.attr;
  if (frame.mousevisible && frame.mouserow == row && frame.mousecol == col) {
    attr = static_cast<uint8_t>((attr & frame.mouseand) ^ frame.mousexor);
    if (frame.mousechar) ch = frame.mousechar;
  }
  Look look = ch | static_cast<Look>(attr) << 8;
  if (frame.blink) {
    look |= kLookBlink;
    if ((attr & 0x80) && !charon) look |= kLookHidden;
  }
  if (frame.cursorvisible && cursoron && frame.cursorrow == row && frame.cursorcol == col) {
    look |= kLookCursor;
  }
  return look;
}

void drawlook(Pixels& px, int row, int col, Look look) {
  const auto ch = static_cast<uint8_t>(look);
  const auto attr = static_cast<uint8_t>(look >> 8);
  drawcell(px, row, col, ch, attr, (look & kLookBlink) != 0, (look & kLookHidden) == 0);
  if (look & kLookCursor) {
    const uint32_t fg = pixelcolor(attr & 0x0F);
    for (int y = kCursorTop; y <= kCursorBottom; ++y) {
      uint32_t* p = px.data() + static_cast<size_t>((row - 1) * kGlyphHeight + y) * kWidth +
                    static_cast<size_t>(col - 1) * kGlyphWidth;
      for (int x = 0; x < kGlyphWidth; ++x) p[x] = fg;
    }
  }
}

void drawframe(Pixels& px, const Frame& frame, bool cursoron, bool charon) {
  px.resize(static_cast<size_t>(kWidth) * kHeight);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) drawlook(px, r, c, lookof(frame, r, c, cursoron, charon));
  }
}

// ---- Filling the window ----

Rect placement(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // 16:10: the width is 1.6 times the height, as far as the window has room.
  int w = width;
  int h = static_cast<int>((static_cast<int64_t>(width) * kHeight + kWidth / 2) / kWidth);
  if (h > height) {
    h = height;
    w = static_cast<int>((static_cast<int64_t>(height) * kWidth + kHeight / 2) / kHeight);
    w = std::min(w, width);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return Rect{(width - w) / 2, (height - h) / 2, w, h};
}

void Scaler::build(int size, int out, std::vector<Tap>& taps, std::vector<Span>& spans) {
  taps.assign(static_cast<size_t>(out), Tap{});
  spans.assign(static_cast<size_t>(size), Span{out, 0});
  // A window pixel covers 1 / ratio of a picture pixel. Wholly inside one it takes its
  // colour; across a seam it mixes the two by how much of each it covers. (Shrunk, the
  // picture is mixed linearly.)
  const double ratio = static_cast<double>(out) / size;
  const double region = ratio > 1 ? 0.5 - 0.5 / ratio : 0;
  const double factor = std::max(ratio, 1.0);
  for (int j = 0; j < out; ++j) {
    const double texel = (j + 0.5) * size / out;
    const double floored = std::floor(texel);
    const double centre = texel - floored - 0.5;
    const double f = (centre - std::clamp(centre, -region, region)) * factor + 0.5;
    // Linear mixing of the two picture pixels around that point.
    const double p = floored + f - 0.5;
    int at = static_cast<int>(std::floor(p));
    auto weight = static_cast<int>(std::lround((p - at) * 256));
    if (weight >= 256) {
      ++at;
      weight = 0;
    }
    if (at < 0) {
      at = 0;
      weight = 0;
    }
    if (at >= size - 1) {
      at = size - 1;
      weight = 0;
    }
    taps[static_cast<size_t>(j)] = Tap{at, std::min(at + 1, size - 1), weight};
    auto touch = [&](int i) {
      Span& s = spans[static_cast<size_t>(i)];
      s.first = std::min(s.first, j);
      s.end = std::max(s.end, j + 1);
    };
    touch(at);
    if (weight > 0) touch(at + 1);
  }
}

void Scaler::setsize(int width, int height) {
  build(kWidth, std::max(width, 1), cols_, colspans_);
  build(kHeight, std::max(height, 1), rows_, rowspans_);
  purecols_ = std::all_of(cols_.begin(), cols_.end(), [](const Tap& t) { return t.weight == 0; });
}

Scaler::Span Scaler::reachof(const std::vector<Span>& spans, int first, int end) {
  Span r{0x7FFFFFFF, 0};
  for (int i = std::max(first, 0); i < std::min(end, static_cast<int>(spans.size())); ++i) {
    const Span& s = spans[static_cast<size_t>(i)];
    if (s.first >= s.end) continue;  // a picture pixel no window pixel takes (shrunk)
    r.first = std::min(r.first, s.first);
    r.end = std::max(r.end, s.end);
  }
  return r.first < r.end ? r : Span{};
}

Rect Scaler::reach(const Rect& src) const {
  const Span x = reachof(colspans_, src.x, src.x + src.w);
  const Span y = reachof(rowspans_, src.y, src.y + src.h);
  if (x.first >= x.end || y.first >= y.end) return Rect{};
  return Rect{x.first, y.first, x.end - x.first, y.end - y.first};
}

namespace {

// The loops over pixels hold no decision worth a fuzzer's attention, and its counters in
// every step would make each frame cost a hundred times more.
#if defined(__clang__)
#define KV_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define KV_PIXEL_LOOP
#endif

// `a` mixed with `weight`/256 of `b`, channel by channel.
uint32_t mix(uint32_t a, uint32_t b, int weight) {
  const auto wb = static_cast<uint32_t>(weight);
  const uint32_t wa = 256 - wb;
  const uint32_t rb = (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> 8) & 0xFF00FFu;
  const uint32_t g = (((a & 0x00FF00u) * wa + (b & 0x00FF00u) * wb) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

KV_PIXEL_LOOP void Scaler::line(const Pixels& px, int srcrow, int x0, int x1, uint32_t* to) const {
  const uint32_t* s = px.data() + static_cast<size_t>(srcrow) * kWidth;
  const Tap* t = cols_.data() + x0;
  const Tap* end = cols_.data() + x1;
  if (purecols_) {
    while (t != end) *to++ = s[(t++)->at];
    return;
  }
  // A weight of 0 gives the first pixel exactly.
  for (; t != end; ++t) *to++ = mix(s[t->at], s[t->next], t->weight);
}

KV_PIXEL_LOOP void Scaler::scale(const Pixels& px, const Rect& dst, uint32_t* out,
                                 int pitch) const {
  const int x0 = std::max(dst.x, 0);
  const int x1 = std::min(dst.x + dst.w, width());
  const int y0 = std::max(dst.y, 0);
  const int y1 = std::min(dst.y + dst.h, height());
  if (x0 >= x1 || y0 >= y1) return;
  std::vector<uint32_t> lower(static_cast<size_t>(x1 - x0));
  const Tap* previous = nullptr;
  const uint32_t* previousrow = nullptr;
  for (int y = y0; y < y1; ++y) {
    const Tap& t = rows_[static_cast<size_t>(y)];
    uint32_t* row = out + static_cast<ptrdiff_t>(y - dst.y) * pitch + (x0 - dst.x);
    if (previous != nullptr && t.weight == 0 && previous->weight == 0 && previous->at == t.at) {
      // The same picture row again (inside a block).
      std::copy(previousrow, previousrow + (x1 - x0), row);
    } else {
      line(px, t.at, x0, x1, row);
      if (t.weight != 0) {
        line(px, t.next, x0, x1, lower.data());
        for (int x = 0; x < x1 - x0; ++x)
          row[x] = mix(row[x], lower[static_cast<size_t>(x)], t.weight);
      }
    }
    previous = &t;
    previousrow = row;
  }
}

namespace {

// The project's icon, 16 x 16 pixels in VGA colours, a letter each (the hicolor files are
// made from the same rows): the grey menu bar with the menu sign and a red hotkey, below it
// on the blue screen a framed cyan window with two lines, a yellow link and its shadow.
constexpr const char* kIconRows[16] = {
    "GGGGGGGGGGGGGGGG", "GKKKKKGGGGGGGGGG", "GGGGGGGGRGKKGKKG", "GKKKKKGGRGKKGKKG",
    "GGGGGGGGRGKKGKKG", "GKKKKKGGGGGGGGGG", "GGGGGGGGGGGGGGGG", "BBBBBBBBBBBBBBBB",
    "BBBWWWWWWWWWWWBB", "BBBWCCCCCCCCCWKB", "BBBWCKKKKKKCCWKB", "BBBWCCCCCCCCCWKB",
    "BBBWCYYYCKKKCWKB", "BBBWCCCCCCCCCWKB", "BBBWWWWWWWWWWWKB", "BBBBKKKKKKKKKKKB",
};

int iconcolour(char letter) {
  switch (letter) {
    case 'B':
      return 1;
    case 'C':
      return 3;
    case 'R':
      return 4;
    case 'G':
      return 7;
    case 'Y':
      return 14;
    case 'W':
      return 15;
    default:
      return 0;
  }
}

}  // namespace

Pixels iconpicture() {
  constexpr int kBlock = kIconSize / 16;
  Pixels icon(static_cast<size_t>(kIconSize) * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      icon[static_cast<size_t>(y) * kIconSize + x] =
          pixelcolor(iconcolour(kIconRows[y / kBlock][x / kBlock]));
    }
  }
  return icon;
}

Pixels windowpicture(const Pixels& px, int width, int height) {
  Pixels out(static_cast<size_t>(width) * height, 0xFF000000u);
  const Rect at = placement(width, height);
  Scaler s;
  s.setsize(at.w, at.h);
  s.scale(px, Rect{0, 0, at.w, at.h}, out.data() + static_cast<ptrdiff_t>(at.y) * width + at.x,
          width);
  return out;
}

}  // namespace console::window
