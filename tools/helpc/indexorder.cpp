#include "tools/helpc/indexorder.h"

#include <algorithm>
#include <cstdint>

namespace helpc {

namespace {

// Base letters of the letters 0x80-0xA5 of code page 437; empty for the signs among them.
constexpr std::string_view kAccented[] = {
    "C", "U",  "E",  "A", "A", "A", "A", "C", "E", "E", "E", "I", "I", "I", "A", "A",  // 0x80
    "E", "AE", "AE", "O", "O", "O", "U", "U", "Y", "O", "U", "",  "",  "",  "",  "",   // 0x90
    "A", "I",  "O",  "U", "N", "N",                                                    // 0xA0
};

bool byteless(std::string_view x, std::string_view y) {
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                      [](char p, char q) { return uint8_t(p) < uint8_t(q); });
}

}  // namespace

std::string indexkey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    auto b = uint8_t(c);
    if (b >= 'a' && b <= 'z') {
      key += char(b - 'a' + 'A');
    } else if (b == 0xE1) {  // ß
      key += "SS";
    } else if (b >= 0x80 && b <= 0xA5 && !kAccented[b - 0x80].empty()) {
      key += kAccented[b - 0x80];
    } else {
      key += c;
    }
  }
  return key;
}

bool indexbefore(std::string_view a, std::string_view b) {
  std::string ka = indexkey(a);
  std::string kb = indexkey(b);
  return ka != kb ? byteless(ka, kb) : byteless(a, b);
}

}  // namespace helpc
