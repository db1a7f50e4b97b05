#include "app/tipgroups.h"

#include "help/helpview.h"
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
  help::helpview(file, kStartName, 0);
  ui::statusline(25, kNotice, kNormal, kHighlight);
}

}  // namespace app
