// Placeholder until the click areas arrive: the mouse is reset and nothing else.
#include "screen/mouse.h"

#include "console/console.h"

namespace screen {

void mousesetup() {
  console::mousereset();
}
bool hasmouse() {
  return console::mousepresent();
}

}  // namespace screen
