#include "app/kelvmark.h"

#include <new>
#include <string>

#include "app/mainmenu.h"
#include "app/tipmenu.h"
#include "console/console.h"
#include "help/helpview.h"
#include "screen/mouse.h"
#include "screen/sysquery.h"
#include "screen/textout.h"
#include "ui/menubar.h"
#include "ui/windows.h"

namespace app {

namespace {

constexpr std::string_view kTitle = "QZ-KELVMARK 2.0";

// The background under the menu bar: horizontal lines (0xC4), yellow on light grey.
constexpr ui::Rect kScreen{1, 1, 25, 80};
constexpr int kPattern = 0xC4;
constexpr int kPatternAttr = 0x7E;

// The palette for a FARBEN item: Schwarz-Weiß always, the others fall back to it on a
// monochrome display.
int farbenpalette(int item) {
  constexpr int kColour[] = {5, 2, 1, 3, 4};
  if (item < 1 || item > 5) return 5;
  return screen::ismono() ? 5 : kColour[item - 1];
}

// The palette derived from the display class, asked in the order monochrome, CGA, EGA.
int startpalette() {
  if (screen::ismono()) return 5;
  if (screen::iscga()) return 2;
  screen::isega();  // EGA, VGA and an unknown display alike get palette 3
  return 3;
}

// Runs the menu bar and its actions until Programm beenden.
void mainloop(std::string& menu) {
  for (;;) {
    ui::menubar(kTitle, menu, 3);
    int m = ui::menunum();
    int i = ui::itemnum();
    if (m == 1 && i == 3) {
      notewindow();
    } else if (std::string_view file = tipfile(m, i); !file.empty()) {
      tipgroup(file);
    } else if (m == 5 && i >= 1 && i <= 5) {
      // The FARBEN pull-down stays open; the next menubar redraws it in the new palette.
      ui::menupalette(farbenpalette(i));
    } else {
      return;  // Programm beenden, and any pick without an action
    }
  }
}

void errorscreen() {
  console::cls();
  console::locate(15, 25);
  console::color(14, std::nullopt);
  console::print("EIN FEHLER IST AUFGETRETEN !");
  console::newline();
  console::locate(17, 25);
  console::print("DRUCKER-FEHLER? * FALSCHE EINGABE?");
  console::newline();
  console::delay(3);
}

}  // namespace

void kelvmarkmain() {
  screen::scrinit();
  ui::wininit();
  ui::menuinit();
  help::helpcolor(3);
  console::onerror(true);

  for (;;) {
    // What the stacks hold at the restart point. Windows and click areas left open by an
    // action that a run-time error broke off are not closed (the restart paints over them),
    // but their places are given back so that errors in a row cannot fill the stacks.
    const ui::WindowScope windows;
    const screen::AreaScope areas;
    try {
      try {
        std::string menu = mainmenu();
        ui::menupalette(startpalette());
        ui::fillarea(kScreen, kPattern, kPatternAttr);
        shownotice();
        mainloop(menu);
        return;
      } catch (const std::bad_alloc&) {
        console::memoryerror();  // memory run out: run-time error 7
      }
    } catch (const console::RuntimeError&) {
      errorscreen();
      console::resume();
    }
  }
}

}  // namespace app
