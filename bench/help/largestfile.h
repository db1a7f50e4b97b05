// The largest help file the format allows: 65,536 index entries with names of 67 bytes,
// W = 75, topics of 249 lines holding the most links a page may have. Entry 1 shows the near
// topic, whose links lead to entry 1; every other entry the far topic, whose links lead to
// the last entry, at the end of the index.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "help/helpfile.h"

namespace benchhelp {

inline constexpr int kLast = 65535;  // N: 65,536 entries
inline constexpr int kWidth = 75;
inline constexpr int kLines = 249;

inline void put16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char(v >> 8 & 0xFF);
}

// Names of 67 bytes; the last entry's fits the search field, so a search can reach it.
inline constexpr std::string_view kLastName = "LETZTER EINTRAG";

inline std::string entryname(int k) {
  if (k == kLast) return std::string(kLastName);
  char number[8];
  std::snprintf(number, sizeof number, "%05d", k);
  return std::string(help::kMaxName - 5, 'N') + number;
}

// A topic of 249 lines: each line 15 links of 2 characters (6 bytes, 4 cells each) and 5
// characters of text: 95 bytes, 65 cells; 11 lines hold 165 links.
inline std::string topic(unsigned target) {
  std::string t;
  t += char(kWidth + 1);
  t += std::string(kWidth + 1, 'T');
  for (int i = 0; i < kLines; ++i) {
    std::string line = "Zeile";
    for (int j = 0; j < 15; ++j) {
      line += '\0';
      line += char(2);
      line += "ab";
      put16(line, target);
    }
    t += char(line.size());
    t += line;
  }
  return t;
}

inline std::string largesthelpfile() {
  std::string out(help::kSignature);
  out += char(kWidth);
  put16(out, kLast);
  uint32_t index = 0;
  for (int k = 0; k <= kLast; ++k) index += 6 + uint32_t(entryname(k).size());
  const std::string near = topic(1);
  const std::string far = topic(kLast);
  const uint32_t nearat = help::kIndexStart + index;
  const uint32_t farat = nearat + uint32_t(near.size());
  for (int k = 0; k <= kLast; ++k) {
    const std::string name = entryname(k);
    out += char(name.size());
    out += name;
    const uint32_t at = k == 1 ? nearat : farat;
    for (int b = 0; b < 4; ++b) out += char(at >> (8 * b) & 0xFF);
    out += char(kLines);
  }
  out += near;
  out += far;
  return out;
}

}  // namespace benchhelp
