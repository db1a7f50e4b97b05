// Writes the help compiler sources: one per letter group and one with every tip. Each starts
// with its table of contents (the tips of the group as links in fixed columns) and the start
// page, asks for a sorted index, and holds every tip with all its names, so that every link
// and every search works in every file.
#pragma once

#include <string>
#include <vector>

#include "tools/tipgroups/tipsource.h"

namespace tipgroups {

// Most lines a topic may have, and most links a table-of-contents row may hold (a row's
// bytes are its cells plus two per link, and must stay within the width plus 20).
inline constexpr int maxtopiclines = 249;
inline constexpr int maxrowlinks = 10;

// The help source of group `group` (0 to 19), or of all tips for -1, at text width `width`.
// `tips` must be checked and sorted, with their spellings added (addspellings). False with `errors`
// filled when a limit would break.
bool writesource(const std::vector<Tip>& tips, int group, int width, std::string& out,
                 std::vector<std::string>& errors);

// Number of links per row of a table of contents whose longest entry has `longest`
// characters.
int tocperrow(int longest, int width);

}  // namespace tipgroups
