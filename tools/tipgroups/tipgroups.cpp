#include "tools/tipgroups/tipgroups.h"

#include "console/cp437.h"
#include "tools/helpc/utf8cp437.h"

namespace tipgroups {

namespace {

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
  return tips::kGroups;
}

int groupof(std::string_view keyword) {
  std::u32string text;
  if (!decodeutf8(keyword, text) || text.empty()) return -1;
  const char letter = baseletter(text[0]);
  if (letter == 0) return -1;
  for (int g = 0; g < groupcount; ++g) {
    if (tips::kGroups[g].letters.find(letter) != std::string_view::npos) return g;
  }
  return -1;
}

bool decodeutf8(std::string_view text, std::u32string& out) {
  size_t bad = 0;
  return helpc::decodeutf8(text, &out, &bad);
}

void appendutf8(std::string& out, char32_t cp) {
  console::appendutf8(out, cp);
}

bool printable(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return true;
  static constexpr std::u32string_view extra = U"äöüÄÖÜßéèêàáçíóúñ°²½¼µ±·\u00A0";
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

std::string transliterate(std::string_view name) {
  std::u32string text;
  if (!decodeutf8(name, text)) return std::string(name);
  std::string out;
  for (char32_t cp : text) {
    switch (cp) {
      case U'ä':
        out += "ae";
        break;
      case U'ö':
        out += "oe";
        break;
      case U'ü':
        out += "ue";
        break;
      case U'Ä':
        out += "Ae";
        break;
      case U'Ö':
        out += "Oe";
        break;
      case U'Ü':
        out += "Ue";
        break;
      case U'ß':
        out += "ss";
        break;
      default:
        appendutf8(out, cp);
    }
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
