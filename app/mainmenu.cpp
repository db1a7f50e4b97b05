#include "app/mainmenu.h"

#include <string_view>

#include "screen/inputfield.h"
#include "screen/textout.h"
#include "ui/menubar.h"
#include "ui/windows.h"

namespace app {

namespace {

// The pieces of the definition string, joined with nothing between them. Texts are code
// page 437: 0xE1 is ß, 0x81 ü, 0x84 ä, 0x94 ö.
constexpr std::string_view kMenuPieces[] = {
    "[HINWEISE]",
    "<Hx>Begriffsuche",
    "<- >",
    "<A >Allgemein",
    "[TIPS A-M]",
    "<A >Suchbegriffe A  ",
    "<B >             B  ",
    "<C >             C-D",
    "<E >             E  ",
    "<F >             F  ",
    "<G >             G  ",
    "<H >             H  ",
    "<I >             I-J",
    "<K >             K  ",
    "<L >             L  ",
    "<M >             M  ",
    "[N-Z]",
    "<N >Suchbegriffe N  ",
    "<O >             O  ",
    "<P >             P-Q",
    "<R >             R  ",
    "<S >             S  ",
    "<T >             T  ",
    "<U >             U-V",
    "<W >             W  ",
    "<X >             X-Z",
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
  std::string menu;
  for (std::string_view piece : kMenuPieces) menu += piece;
  return menu;
}

void notewindow() {
  ui::menuclose();
  ui::menuclose();
  ui::openwin(8, 10, 12, 60, 0xF4, 2, 2);
  for (const NoteText& t : kNote) screen::puttext(t.row, t.col, t.text);
  // The field in the top-left cell of the title row only waits for Enter or Esc; what is
  // typed there is not used. The menu bar redraws row 1 afterwards.
  std::string answer = "!";
  screen::inputfield(1, 1, answer);
  ui::closewin();
}

}  // namespace app
