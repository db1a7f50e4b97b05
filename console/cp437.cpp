#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace console {

namespace {

// clang-format off
constexpr char16_t kTable[256] = {
    // 0x00-0x1F: blank, then the graphic glyphs of the control codes.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20-0x7E: ASCII (filled in below), 0x7F: the house.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2302,
    // 0x80-0xFF
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

struct Tables {
  char32_t unicode[256];
  // UTF-8 of each byte: up to 3 bytes and the length.
  char utf8[256][4];
  uint8_t len[256];
  // Non-ASCII code points sorted, with their byte, for the reverse lookup.
  std::array<std::pair<char32_t, uint8_t>, 256 - 95> reverse;
};

const Tables& tables() {
  static const Tables built = [] {
    Tables t{};
    size_t n = 0;
    for (int b = 0; b < 256; ++b) {
      char32_t cp = (b >= 0x20 && b <= 0x7E) ? static_cast<char32_t>(b) : kTable[b];
      t.unicode[b] = cp;
      std::string s;
      appendutf8(s, cp);
      std::copy(s.begin(), s.end(), t.utf8[b]);
      t.len[b] = static_cast<uint8_t>(s.size());
      if (b < 0x20 || b > 0x7E) {
        // 0x00 shows as a blank but a typed blank is 0x20: keep it out of the reverse map.
        t.reverse[n++] = {b == 0 ? char32_t{0} : cp, static_cast<uint8_t>(b)};
      }
    }
    std::sort(t.reverse.begin(), t.reverse.end());
    return t;
  }();
  return built;
}

}  // namespace

void appendutf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t cp437tounicode(uint8_t ch) {
  return tables().unicode[ch];
}

std::string_view cp437utf8(uint8_t ch) {
  const Tables& t = tables();
  return {t.utf8[ch], t.len[ch]};
}

int unicodetocp437(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return static_cast<int>(cp);
  if (cp == 0) return -1;
  const auto& rev = tables().reverse;
  auto it = std::lower_bound(rev.begin(), rev.end(), std::pair<char32_t, uint8_t>{cp, 0});
  if (it == rev.end() || it->first != cp) return -1;
  return it->second;
}

namespace {

bool isutf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    size_t n = 0;  // continuation bytes
    if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
    } else if (b >= 0x80) {
      return false;
    }
    if (i + n >= s.size() && n > 0) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace

std::string messageutf8(const std::string& message) {
  return isutf8(message) ? message : cp437toutf8(message);
}

std::string cp437toutf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) {
    auto b = static_cast<uint8_t>(c);
    if (b == '\n' || b == '\r' || b == '\t') {
      out += c;  // line structure of a message stays as it is
    } else {
      out += cp437utf8(b);
    }
  }
  return out;
}

}  // namespace console
