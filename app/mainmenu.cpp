#include "app/mainmenu.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "app/tipmenu.h"
#include "screen/inputfield.h"
#include "screen/textout.h"
#include "ui/menubar.h"
#include "ui/windows.h"

namespace app {

namespace {

// The pieces of the definition string, joined with nothing between them; the items of the
// two TIPS pull-downs come from the table of the tip groups. Texts are code page 437: 0xE1
// is ß, 0x81 ü, 0x84 ä, 0x94 ö.
constexpr std::string_view kHinweise[] = {
    "[HINWEISE]",
    "<Hx>Begriffsuche",
    "<- >",
    "<A >Allgemein",
};
constexpr std::string_view kTipsAM = "[TIPS A-M]";
constexpr std::string_view kTipsNZ = "[N-Z]";
// clang-format off
constexpr std::string_view kRest[] = {
    "[GESAMT-TIPS]",
    "<A >Gesamt-Verzeichnis",
    "[FARBEN]",
    "<S >Schwarz-Wei\xE1",
    "<B >Blau",
    "<R >Blau-Grau",
    "<G >Grau-Blau",
    "<W >Wei\xE1-Magenta",
    "[ENDE]",
    "<P >Programm beenden",
};
// clang-format on

// One item a group, its first letter the hotkey and its label in a column of three; the
// first item says what the column means ("<C >             C-D").
static_assert(std::all_of(tips::kGroups.begin(), tips::kGroups.end(),
                          [](const tips::Group& g) {
                            return !g.label.empty() && g.label.size() <= 3;
                          }),
              "a group's label fills at most the column of three");
void appendgroups(std::string& menu, size_t first, size_t end) {
  for (size_t g = first; g < end; ++g) {
    const std::string_view label = tips::kGroups[g].label;
    menu += '<';
    menu += label[0];
    menu += " >";
    menu += g == first ? "Suchbegriffe " : "             ";
    menu += label;
    menu.append(3 - label.size(), ' ');
  }
}

struct NoteText {
  int row, col;
  std::string_view text;
};

constexpr NoteText kNote[] = {
    {9, 16, "Allgemeiner Hinweis"},
    {11, 16, "Das Programm ist so aufgebaut, da\xE1 Sie unter"},
    {12, 16, "dem Men\x81punkt TIPS den entsprechenden Anfangs-"},
    {13, 16, "buchstaben ausw\x84hlen. Durch Anklicken mit der"},
    {14, 16,
     "Maus auf das Feld INDEX, oder durch Dr\x81"
     "cken der"},
    {15, 16,
     "Taste <F1> \x94"
     "ffnet sich das Inhaltsverzeichnis."},
    {16, 16,
     "Punkt aussuchen und die Eingabetaste dr\x81"
     "cken."},
    {17, 16, "Stichwortsuche = Taste <F> * Ebenso Bild auf/ab"},
    {19, 33, "[ TASTE ]"},
};

}  // namespace

std::string mainmenu() {
  const auto am = static_cast<size_t>(kGroupsAM);
  std::string menu;
  for (std::string_view piece : kHinweise) menu += piece;
  menu += kTipsAM;
  appendgroups(menu, 0, am);
  menu += kTipsNZ;
  appendgroups(menu, am, tips::kGroups.size());
  for (std::string_view piece : kRest) menu += piece;
  return menu;
}

void notewindow() {
  ui::menuclose();
  ui::menuclose();
  constexpr int kRedOnWhite = 0xF4;
  ui::openwin(ui::Rect{8, 10, 12, 60}, kRedOnWhite, ui::Frame::doubled, ui::Shadow::right);
  for (const NoteText& t : kNote) screen::puttext(t.row, t.col, t.text);
  // The field in the top-left cell of the title row only waits for Enter or Esc; what is
  // typed there is not used. The menu bar redraws row 1 afterwards.
  std::string answer = "!";
  screen::inputfield(1, 1, answer);
  ui::closewin();
}

}  // namespace app
