// System queries: the display adapter class and the current drive.
#pragma once

#include <string>

#include "console/truth.h"

namespace screen {

int adapter();  // 0 none, 1 monochrome, 2 CGA, 3 EGA, 4 VGA/MCGA
console::truth ismono();
console::truth iscga();
console::truth isega();

std::string curdrive();           // "A:" for drive 0, "B:" for 1, ...
void setcurrentdrive(int drive);  // kept by the installer's command interpreter

}  // namespace screen
