// The tip groups, the one place that lists them: in menu order the initial letters each group
// covers, the group as the reader sees it and the stem of its help file; then the stem of the
// help file with every tip. kelvmark's menus, the tip generator and the build all take them
// from here (tips/TipGroups.cmake reads the lines of the table, so keep one group a line).
#pragma once

#include <array>
#include <string_view>

namespace tips {

struct Group {
  std::string_view letters;  // the initial letters the group covers, upper case ("CD")
  std::string_view label;    // the group as the reader sees it ("C-D")
  std::string_view stem;     // its help file name without extension ("kelvCD")
};

// Help file stems in mixed case on purpose: kelvmark asks for them so, and the console finds
// them on disk in any case.
// clang-format off
inline constexpr std::array<Group, 20> kGroups{{
    {"A", "A", "kelva"},
    {"B", "B", "kelvb"},
    {"CD", "C-D", "kelvCD"},
    {"E", "E", "kelvE"},
    {"F", "F", "kelvF"},
    {"G", "G", "kelvG"},
    {"H", "H", "kelvH"},
    {"IJ", "I-J", "kelvIJ"},
    {"K", "K", "kelvK"},
    {"L", "L", "kelvL"},
    {"M", "M", "kelvM"},
    {"N", "N", "kelvN"},
    {"O", "O", "kelvO"},
    {"PQ", "P-Q", "kelvPQ"},
    {"R", "R", "kelvR"},
    {"S", "S", "kelvS"},
    {"T", "T", "kelvT"},
    {"UV", "U-V", "kelvUV"},
    {"W", "W", "kelvW"},
    {"XYZ", "X-Z", "kelvXZ"},
}};
// clang-format on

// Stem of the help file that holds every tip.
inline constexpr std::string_view kAllStem = "alle";

}  // namespace tips
