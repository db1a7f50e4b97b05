#include "tools/tipgroups/tipgroups.h"

namespace tipgroups {

namespace {

constexpr std::array<Group, groupcount> table{{
    {"A", "A", "kelva"}, {"B", "B", "kelvb"},     {"CD", "C-D", "kelvCD"}, {"E", "E", "kelvE"},
    {"F", "F", "kelvF"}, {"G", "G", "kelvG"},     {"H", "H", "kelvH"},     {"IJ", "I-J", "kelvIJ"},
    {"K", "K", "kelvK"}, {"L", "L", "kelvL"},     {"M", "M", "kelvM"},     {"N", "N", "kelvN"},
    {"O", "O", "kelvO"}, {"PQ", "P-Q", "kelvPQ"}, {"R", "R", "kelvR"},     {"S", "S", "kelvS"},
    {"T", "T", "kelvT"}, {"UV", "U-V", "kelvUV"}, {"W", "W", "kelvW"},     {"XYZ", "X-Z", "kelvXZ"},
}};

// Base letter (upper case) of a code point, or 0 when it is no letter that starts a group.
char baseletter(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return static_cast<char>(cp - U'a' + 'A');
  if (cp >= U'A' && cp <= U'Z') return static_cast<char>(cp);
  switch (cp) {
    case U'ä':
    case U'Ä':
      return 'A';
    case U'ö':
    case U'Ö':
      return 'O';
    case U'ü':
    case U'Ü':
      return 'U';
    default:
      return 0;
  }
}

}  // namespace

const std::array<Group, groupcount>& groups() {
  return table;
}

int groupof(std::string_view keyword) {
  std::u32string text;
  if (!decodeutf8(keyword, text) || text.empty()) return -1;
  const char letter = baseletter(text[0]);
  if (letter == 0) return -1;
  for (int g = 0; g < groupcount; ++g) {
    if (table[g].letters.find(letter) != std::string_view::npos) return g;
  }
  return -1;
}

bool decodeutf8(std::string_view text, std::u32string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

void appendutf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool printable(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return true;
  static constexpr std::u32string_view extra = U"äöüÄÖÜßéèêàáçíóúñ°²½¼µ±·";
  return extra.find(cp) != std::u32string_view::npos;
}

std::string normname(std::string_view name) {
  std::u32string text;
  if (!decodeutf8(name, text)) return std::string(name);
  while (!text.empty() && text.back() == U' ') text.pop_back();
  std::string out;
  for (char32_t cp : text) {
    if (cp >= U'a' && cp <= U'z') cp = cp - U'a' + U'A';
    if (cp == U'ä') cp = U'Ä';
    if (cp == U'ö') cp = U'Ö';
    if (cp == U'ü') cp = U'Ü';
    appendutf8(out, cp);
  }
  return out;
}

std::string sortkey(std::string_view keyword) {
  std::u32string text;
  if (!decodeutf8(keyword, text)) return std::string(keyword);
  std::string out;
  for (char32_t cp : text) {
    if (cp == U'ß') {
      out += "ss";
      continue;
    }
    const char base = baseletter(cp);
    if (base != 0) {
      out.push_back(static_cast<char>(base - 'A' + 'a'));
    } else if (cp == U'é' || cp == U'è' || cp == U'ê') {
      out.push_back('e');
    } else {
      appendutf8(out, cp);
    }
  }
  return out;
}

}  // namespace tipgroups
