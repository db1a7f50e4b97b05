// Signals of the terminal platform. INT, TERM, HUP, QUIT, TSTP, TTOU, TTIN, CONT and WINCH
// only set flags and wake the main loop through a self-pipe; every other signal whose default
// action ends the process puts the terminal back with async-signal-safe calls on the
// console's way out (fatalsignals.h), which removes the partial file and ends the process by
// that signal. A TTOU or TTIN that comes while the process is not in the terminal's
// foreground (the terminal is another job's: it was touched from the background) stops the
// process at once, as its default action would, without touching the terminal.
#pragma once

#include <termios.h>

#include <cstddef>
#include <vector>

namespace console::termsignals {

// What the main loop has to handle; take() returns and clears the flags.
enum : unsigned {
  Resize = 1,    // SIGWINCH
  Stop = 2,      // SIGTSTP, SIGTTOU, SIGTTIN: stopsignal() tells which
  Continue = 4,  // SIGCONT
  End = 8,       // SIGINT, SIGTERM, SIGHUP, SIGQUIT: endsignal() tells which
};

// Installs the handlers (remembering the old ones) and creates the self-pipe.
bool install();
// Puts the old handlers back and closes the self-pipe.
void uninstall();
// The read end of the self-pipe, readable after a signal; drain() empties it.
int wakefd();
void drain();

unsigned take();
int endsignal();   // the last signal that asked to end, 0 if none
int stopsignal();  // the last signal that asked to stop, 0 if none

// While a child program has the terminal: INT and QUIT are ignored, TSTP, TTOU and TTIN
// stop us with it.
void childmode(bool on);

// Stops this process as the stop signal `sig` would (the terminal must already be put
// back); returns after SIGCONT.
void stopself(int sig);

// The emergency way back for crashes, uncaught exceptions and exit(): while armed, it
// writes `restore` to `fd` and sets `saved` again. The bytes are copied (at most 255).
void arm(int fd, const termios& saved, const char* restore, size_t len);
void disarm();
void emergencyrestore();  // async-signal-safe

}  // namespace console::termsignals
