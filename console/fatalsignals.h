// What every console does when a signal ends the process: the signals whose default action
// ends it (the crashes SEGV, BUS, FPE, ILL, ABRT, and TRAP, SYS, XCPU, XFSZ, USR1, USR2,
// ALRM, VTALRM, PROF, PIPE, IO, PWR, the real-time signals ...) and an uncaught exception
// first let the console put its device back (`restore`, async-signal-safe), then remove the
// partial file, and end the process by that signal. Of those signals, one that was ignored
// when the program started stays ignored; the crashes are always handled. The signals a
// console ends the program on by itself (INT, TERM, HUP, QUIT) are not among them. An end by
// exit() (a library that gives up, as Xlib does when the display goes) removes the partial
// file as well.
#pragma once

#include <vector>

namespace console::fatalsignals {

// Installs the handlers (remembering the old ones); `restore` may be nullptr.
void install(void (*restore)());
// Puts the old handlers back.
void uninstall();

// The signals that end the process by default and are handled here.
std::vector<int> handled();

// Names the file that an end by a signal or a crash removes (a copy not yet complete);
// nullptr: none. The name is copied (fewer than 4096 bytes).
void setpartial(const char* path);

}  // namespace console::fatalsignals
