// The main menu of kelvmark: its definition string and the general note window.
#pragma once

#include <string>

namespace app {

// The definition string, built anew at every restart (which resets the selection memory).
std::string mainmenu();

// The general note window behind HINWEISE / Allgemein.
void notewindow();

}  // namespace app
