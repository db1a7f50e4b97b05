#include "tools/helpc/utf8cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace helpc {

namespace {

// What each byte shows: 0x00-0x1F and 0x7F as glyphs, 0x80-0xFF the code page's letters,
// signs and line drawing.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Characters outside the table that are commonly written for one of its bytes.
constexpr std::pair<char16_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x2126, 0xEA},  // ohm sign
};

using Reverse = std::array<std::pair<char16_t, uint8_t>, 32 + 128 + 1 + std::size(kAliases)>;

Reverse makereverse() {
  Reverse r{};
  size_t n = 0;
  for (int b = 1; b < 32; ++b) r[n++] = {kLow[b], uint8_t(b)};
  r[n++] = {0x2302, 0x7F};  // ⌂
  for (int b = 0; b < 128; ++b) r[n++] = {kHigh[b], uint8_t(0x80 + b)};
  for (auto a : kAliases) r[n++] = a;
  while (n < r.size()) r[n++] = {0xFFFF, 0};
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

int tocp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return int(c);
  if (c < 0x20 || c == 0x7F || c > 0xFFFF) return -1;
  static const Reverse reverse = makereverse();
  auto it = std::lower_bound(reverse.begin(), reverse.end(),
                             std::pair<char16_t, uint8_t>{char16_t(c), 0});
  return it != reverse.end() && it->first == c ? it->second : -1;
}

char32_t fromcp437(uint8_t b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return b;
  if (b == 0x7F) return 0x2302;
  return kHigh[b - 0x80];
}

bool decodeutf8(std::string_view in, std::u32string* out, size_t* badbyte) {
  out->clear();
  size_t i = 0;
  while (i < in.size()) {
    auto b = uint8_t(in[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0) {
      *badbyte = i;
      return false;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
      if (i + size_t(k) >= in.size() || (uint8_t(in[i + k]) & 0xC0) != 0x80) {
        *badbyte = i;
        return false;
      }
      c = c << 6 | (uint8_t(in[i + k]) & 0x3F);
    }
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      *badbyte = i;
      return false;
    }
    out->push_back(c);
    i += size_t(extra) + 1;
  }
  return true;
}

void appendutf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace helpc
