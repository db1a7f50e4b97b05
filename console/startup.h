// The choice of console at start-up: the programs' main() runs them through runconsole,
// which takes the terminal, or the window where KELVMARK_CONSOLE=window asks for it and the
// programs are built with it. Nothing above the console knows which one runs.
#pragma once

#include <functional>
#include <string>

namespace console {

// Runs `program` on the chosen console and returns its exit code (see runonterminal).
// Where the window is asked for but cannot be had, a note says so on stderr and the
// program runs on the terminal.
int runconsole(const std::function<void()>& program);

// Asks for the window (as KELVMARK_CONSOLE=window does); the setting is inherited by the
// programs this one starts, so that they open their own window too.
void usewindow();

// Whether this program has the window console.
bool windowbuilt();

// How the window console makes itself known (it is linked into the programs that have it):
// runs the program in a window, `code` receiving its exit code; false, with the reason in
// `error`, when no window can be opened.
using WindowRunner = bool (*)(const std::function<void()>& program, int* code, std::string* error);
bool setwindowrunner(WindowRunner runner);

}  // namespace console
