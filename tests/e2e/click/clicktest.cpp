// The click test: a window with one click area and a close box on the real terminal. Every
// key read is named in row 21 ("Taste 2E63") with the number of keys so far; q ends it.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace {

void program() {
  screen::scrinit();
  ui::wininit();
  console::cursor(0);
  ui::fillarea(ui::Rect{1, 1, 25, 80}, 0xB0, 0x17);
  screen::putat(1, 1, "Klicktest", 0x70);
  ui::openwin(ui::Rect{4, 10, 10, 40}, 0x1F, ui::Frame::doubled, ui::Shadow::right);
  screen::putat(6, 14, "[ Hier klicken ]", 0x4F);
  screen::addarea(6, 14, 1, 16, 'c', 0x2E);
  ui::mcorner(2);
  screen::putat(20, 2, screen::hasmouse() ? "Maus da" : "keine Maus", 0x1E);
  long count = 0;
  for (;;) {
    while (!screen::pollinput(screen::areacount())) {
    }
    uint16_t key = screen::waitkey();
    char buf[40];
    std::snprintf(buf, sizeof buf, "Taste %04X, Tasten: %ld", key, ++count);
    screen::putat(21, 2, buf, 0x1E);
    if (key == 0x1071) return;
  }
}

}  // namespace

int main() {
  return console::runonterminal(program);
}
