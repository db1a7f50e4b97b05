// A one-row text across a whole screen row in a normal and a highlight attribute; every "^"
// in the text switches between the two and is not shown.
#pragma once

#include <string_view>

namespace ui {

// Both attributes 0: the pair remembered from the last call (at first 0x74 and 0x70).
// Otherwise the pair given is used and remembered, also when one of the two is 0.
void statusline(int row, std::string_view text, int normal, int highlight);

// Puts the remembered pair back to 0x74 / 0x70, as at program start (for tests, which run
// many programs in one process).
void statusreset();

}  // namespace ui
