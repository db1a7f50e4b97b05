// The file descriptor of the X connection that SDL opened for a window, so that the window
// console can wait on it itself (with poll, beside its own pipe) rather than in SDL's wait:
// SDL wakes its own wait by an event sent to the window over a second connection, which can
// reach the X server after the window has closed, and Xlib then ends the program with an
// English error.
#pragma once

#include <SDL.h>

namespace console::window {

// The descriptor, or -1 where the window is not on X11 (Wayland, say) or it cannot be had.
int xconnectionfd(SDL_Window* win);

// Where the window is on X11: a broken connection to the display (the X server gone) is said
// in German, "Die Verbindung zur Anzeige ist abgebrochen.", and ends the program with exit
// code 1 through exit(), in place of Xlib's own English message.
void catchconnectionloss();

}  // namespace console::window
