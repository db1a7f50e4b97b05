// The tip menus: the help file each pick of the TIPS and GESAMT-TIPS menus opens (one per
// group of initial letters and one with all tips), and showing it in the viewer.
#pragma once

#include <string_view>

#include "tips/groups.h"

namespace app {

// The groups of the pull-down TIPS A-M, the first of the table; N-Z holds the rest.
inline constexpr int kGroupsAM = [] {
  int n = 0;
  while (n < static_cast<int>(tips::kGroups.size()) && tips::kGroups[n].letters[0] <= 'M') ++n;
  return n;
}();
static_assert(kGroupsAM > 0 && kGroupsAM < static_cast<int>(tips::kGroups.size()),
              "both TIPS pull-downs hold groups");

// The help file of a pick, or an empty view when the pick is no tip group.
std::string_view tipfile(int menu, int item);

// Shows the help file `file` in the viewer at its table of contents, with the help key line
// on row 25 while it runs and the notice line afterwards.
void tipgroup(std::string_view file);

// The notice line of row 25 ("^" marks the highlighted stretch).
std::string_view noticeline();

// Write the notice line and the help key line (shown while the viewer runs) to row 25, in
// the colours of kelvmark's status lines.
void shownotice();
void showhelpkeys();

}  // namespace app
