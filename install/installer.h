// The program `install`: one screen that names the source drive and asks for the target
// drive, the folder and a confirmation; then the folder is made, the files of the source
// drive's current folder are copied into it and the main program starts there.
#pragma once

#include <string>
#include <string_view>

namespace install {

// The whole program, from the screen set-up to the start of the main program (which ends it)
// or to the end after a cancel.
void installmain();

// Today's date as DD.MM.YYYY from the console's MM-DD-YYYY.
std::string datedots(std::string_view mmddyyyy);

}  // namespace install
