// The installer's command interpreter: the few commands its installation runs, carried out
// on the drives of install/drives.h. Nothing of a command line ever reaches another shell;
// the typed drive letter and folder name are only data.
//
//   X:\          make drive X current at its root
//   md NAME      create the folder NAME in the current folder (also mkdir)
//   cd NAME      make it the current folder; cd alone shows the current folder (also chdir)
//   copy S:*.*   copy every file of the current folder of drive S into the current folder
//   NAME         run the program NAME (".exe" optional, any case) of the current folder in
//                place of this one
//
// A trailing ">nul" discards the command's messages. Failures show the messages of the DOS
// command interpreter through the cursor, in code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace install {

// Runs one command line; returns its exit code (0 done, 1 failed). A program that starts
// never returns here.
int doscommand(std::string_view cmdline);

// The messages the commands have shown (not those sent to nul) since the last
// clearmessages(), in order. The terminal's screen goes when the program ends, so the
// program repeats them on the normal screen when no program took its place.
const std::vector<std::string>& shownmessages();
void clearmessages();

// Every message of the command run last, also those sent to nul.
const std::vector<std::string>& commandmessages();

// Shows a line as the commands show theirs: through the cursor, and among shownmessages().
void showmessage(std::string_view text);

}  // namespace install
