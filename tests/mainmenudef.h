// The definition string of kelvmark's main menu, written out by hand: the menu tests run
// the bar on it, and kelvmark's tests check that the program builds exactly this string.
// Code page 437: "\xE1" is sharp s.
#pragma once

#include <string>

namespace menutest {

inline std::string mainmenudef() {
  return std::string("[HINWEISE]") + "<Hx>Begriffsuche" + "<- >" + "<A >Allgemein" + "[TIPS A-M]" +
         "<A >Suchbegriffe A  " + "<B >             B  " + "<C >             C-D" +
         "<E >             E  " + "<F >             F  " + "<G >             G  " +
         "<H >             H  " + "<I >             I-J" + "<K >             K  " +
         "<L >             L  " + "<M >             M  " + "[N-Z]" + "<N >Suchbegriffe N  " +
         "<O >             O  " + "<P >             P-Q" + "<R >             R  " +
         "<S >             S  " + "<T >             T  " + "<U >             U-V" +
         "<W >             W  " + "<X >             X-Z" + "[GESAMT-TIPS]" +
         "<A >Gesamt-Verzeichnis" + "[FARBEN]" + "<S >Schwarz-Wei\xE1" + "<B >Blau" +
         "<R >Blau-Grau" + "<G >Grau-Blau" + "<W >Wei\xE1-Magenta" + "[ENDE]" +
         "<P >Programm beenden";
}

}  // namespace menutest
