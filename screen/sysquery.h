// System queries: the display adapter class.
#pragma once

#include "console/truth.h"

namespace screen {

int adapter();  // 0 none, 1 monochrome, 2 CGA, 3 EGA, 4 VGA/MCGA
console::truth ismono();
console::truth iscga();
console::truth isega();

}  // namespace screen
