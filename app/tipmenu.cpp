#include "app/tipmenu.h"

#include <array>
#include <cstddef>
#include <string>

#include "app/helpfiles.h"
#include "console/keymap.h"
#include "help/helpview.h"
#include "screen/mouse.h"
#include "ui/menubar.h"
#include "ui/statusline.h"

namespace app {

namespace {

// The help file name of group g of the table, and for g one past its end the file with every
// tip; the stems as written, in mixed case (the console finds them on disk in any case).
std::string_view filename(size_t g) {
  static const std::array<std::string, tips::kGroups.size() + 1> names = [] {
    std::array<std::string, tips::kGroups.size() + 1> n;
    for (size_t i = 0; i < tips::kGroups.size(); ++i)
      n[i] = std::string(tips::kGroups[i].stem) + ".hlp";
    n.back() = std::string(tips::kAllStem) + ".hlp";
    return n;
  }();
  return names[g];
}

constexpr std::string_view kStartName = "Inhaltsverzeichnis";
constexpr std::string_view kHelpKeys =
    "                  Index ^<F1>^ * Bild auf/ab * ^<F>^ Stichwortsuche";
// At most 80 visible characters; 0x81 is ü.
constexpr std::string_view kNotice =
    " QZ-KELVMARK 2.0 * Haushaltstips * ^Die DOS-Ausgabe, neu f\x81r Unix-Terminals^";

// The status lines of row 25: magenta on yellow, the highlighted stretches light grey.
constexpr int kNormal = 0xE5;
constexpr int kHighlight = 0xE7;

// Row 25 names the help file that could not be shown until the next key or click; the key
// (a click as the menu bar's click key) is left for the menu bar, which acts on it as usual.
void tellunusable(std::string_view file, HelpFileFound::Kind kind) {
  std::string text = "Hilfedatei ^" + std::string(file) + "^ ";
  text += kind == HelpFileFound::damaged ? "ist besch\x84"
                                           "digt"
                                         : "nicht gefunden";
  ui::statusline(25, text, kNormal, kHighlight);
  const screen::AreaScope areas;  // the click area over the screen goes at the end
  screen::addarea(1, 1, 25, 80, console::keychar(console::key::Mouse),
                  console::keyscan(console::key::Mouse));
  while (!screen::pollinput(screen::areacount())) {
  }
}

}  // namespace

std::string_view tipfile(int menu, int item) {
  const int groups = static_cast<int>(tips::kGroups.size());
  if (menu == 2 && item >= 1 && item <= kGroupsAM) return filename(static_cast<size_t>(item - 1));
  if (menu == 3 && item >= 1 && item <= groups - kGroupsAM)
    return filename(static_cast<size_t>(kGroupsAM + item - 1));
  if (menu == 4 && item == 1) return filename(tips::kGroups.size());
  return {};
}

std::string_view noticeline() {
  return kNotice;
}

void shownotice() {
  ui::statusline(25, kNotice, kNormal, kHighlight);
}

void showhelpkeys() {
  ui::statusline(25, kHelpKeys, kNormal, kHighlight);
}

void tipgroup(std::string_view file) {
  ui::menuclose();
  ui::menuclose();
  showhelpkeys();
  const HelpFileFound at = findhelpfile(file);
  if (at.kind == HelpFileFound::found) {
    help::helpview(at.path, kStartName, 0);
  } else {
    tellunusable(file, at.kind);
  }
  shownotice();
}

}  // namespace app
