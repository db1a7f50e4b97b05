// The idle program: a key loop with click areas that waits in pollinput with the mouse
// switched on, as every menu and viewer does. Row 3 counts the returns of pollinput (each
// is one wake-up); q ends it. idle_tmux.sh runs it and reads its CPU time.
#include <cstdio>

#include "console/console.h"
#include "console/terminal/terminal.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"

namespace {

void program() {
  screen::scrinit();
  console::cursor(0);
  screen::putat(1, 1, "Leerlauf: pollinput wartet", 0x1F);
  screen::putat(2, 1, screen::hasmouse() ? "Maus an" : "keine Maus", 0x1E);
  screen::scrollbar(3, 80, 20, screen::Orientation::vertical);
  screen::addarea(5, 5, 3, 20, 'a', 0x1E);
  long polls = 0;
  for (;;) {
    while (!screen::pollinput(screen::areacount())) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "Abfragen: %ld", ++polls);
      screen::putat(3, 1, buf, 0x07);
    }
    if (screen::waitkey() == 0x1071) return;
  }
}

}  // namespace

int main() {
  return console::runonterminal(program);
}
