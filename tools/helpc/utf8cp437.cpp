#include "tools/helpc/utf8cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/cp437.h"

namespace helpc {

namespace {

// Characters outside the code page that are commonly written for one of its bytes.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x2126, 0xEA},  // ohm sign
};

}  // namespace

int tocp437(char32_t c) {
  // Control characters have no byte: bytes 0x01-0x1F and 0x7F stand for glyphs.
  if (c < 0x20 || c == 0x7F) return -1;
  for (auto [alias, byte] : kAliases)
    if (c == alias) return byte;
  return console::unicodetocp437(c);
}

char32_t fromcp437(uint8_t b) {
  return b == 0 ? U' ' : console::cp437tounicode(b);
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
  console::appendutf8(out, c);
}

}  // namespace helpc
