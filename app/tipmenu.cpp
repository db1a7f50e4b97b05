#include "app/tipmenu.h"

#include <string>

#include "app/helpfiles.h"
#include "console/keymap.h"
#include "help/helpview.h"
#include "screen/mouse.h"
#include "ui/menubar.h"
#include "ui/statusline.h"

namespace app {

namespace {

// Menu 2 items 1-11, menu 3 items 1-9, menu 4 item 1; the names as written, in mixed case
// (the console finds them on disk in any case).
constexpr std::string_view kTipsAM[] = {"kelva.hlp", "kelvb.hlp", "kelvCD.hlp", "kelvE.hlp",
                                        "kelvF.hlp", "kelvG.hlp", "kelvH.hlp",  "kelvIJ.hlp",
                                        "kelvK.hlp", "kelvL.hlp", "kelvM.hlp"};
constexpr std::string_view kTipsNZ[] = {"kelvN.hlp",  "kelvO.hlp", "kelvPQ.hlp",
                                        "kelvR.hlp",  "kelvS.hlp", "kelvT.hlp",
                                        "kelvUV.hlp", "kelvW.hlp", "kelvXZ.hlp"};
constexpr std::string_view kAllTips = "alle.hlp";

constexpr std::string_view kStartName = "Inhaltsverzeichnis";
constexpr std::string_view kHelpKeys =
    "                  Index ^<F1>^ * Bild auf/ab * ^<F>^ Stichwortsuche";
// At most 80 visible characters; 0x81 is ü.
constexpr std::string_view kNotice =
    " QZ-KELVMARK 2.0 * Haushaltstips * ^Die DOS-Ausgabe, neu f\x81r Unix-Terminals^";

constexpr int kNormal = 229;
constexpr int kHighlight = 231;

// Row 25 names the help file that could not be shown until the next key or click; the key
// (a click as the menu bar's click key) is left for the menu bar, which acts on it as usual.
void tellunusable(std::string_view file, HelpFileFound::Kind kind) {
  std::string text = "Hilfedatei ^" + std::string(file) + "^ ";
  text += kind == HelpFileFound::damaged ? "ist besch\x84"
                                           "digt"
                                         : "nicht gefunden";
  ui::statusline(25, text, kNormal, kHighlight);
  const int areas = screen::areacount();
  screen::addarea(1, 1, 25, 80, console::key::Mouse & 0xFF, console::key::Mouse >> 8);
  while (!screen::pollinput(screen::areacount())) {
  }
  screen::setareas(areas);
}

}  // namespace

std::string_view tipfile(int menu, int item) {
  if (menu == 2 && item >= 1 && item <= 11) return kTipsAM[item - 1];
  if (menu == 3 && item >= 1 && item <= 9) return kTipsNZ[item - 1];
  if (menu == 4 && item == 1) return kAllTips;
  return {};
}

std::string_view noticeline() {
  return kNotice;
}

std::string_view helpkeyline() {
  return kHelpKeys;
}

void tipgroup(std::string_view file) {
  ui::menuclose();
  ui::menuclose();
  ui::statusline(25, kHelpKeys, kNormal, kHighlight);
  const HelpFileFound at = findhelpfile(file);
  if (at.kind == HelpFileFound::found) {
    help::helpview(at.path, kStartName, 0);
  } else {
    tellunusable(file, at.kind);
  }
  ui::statusline(25, kNotice, kNormal, kHighlight);
}

}  // namespace app
