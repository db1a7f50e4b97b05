#include "console/window/xconnection.h"

#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#endif

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "console/window/sdlapi.h"

namespace console::window {

int xconnectionfd(SDL_Window* win) {
#if __has_include(<X11/Xlib.h>) && defined(SDL_VIDEO_DRIVER_X11)
  if (sdl::GetWindowWMInfo == nullptr) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl::GetWindowWMInfo(win, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
  if (info.info.x11.display == nullptr) return -1;
  return ConnectionNumber(info.info.x11.display);
#else
  (void)win;
  return -1;
#endif
}

#if __has_include(<X11/Xlib.h>) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib ends the program when its connection to the display breaks, with an English line of
// its own. The window says it in German instead and ends as Xlib would, with exit code 1,
// through exit(), so that what is left half done (a copy) is removed on the way out.
int connectionlost(Display* /*display*/) {
  static std::atomic<bool> once{false};
  if (once.exchange(true)) _exit(1);  // lost again on the way out
  const std::string line = std::string(program_invocation_short_name) +
                           ": Die Verbindung zur Anzeige ist abgebrochen.\n";
  ssize_t n = write(STDERR_FILENO, line.data(), line.size());
  (void)n;
  std::exit(1);
}

}  // namespace
#endif

void catchconnectionloss() {
#if __has_include(<X11/Xlib.h>) && defined(SDL_VIDEO_DRIVER_X11)
  // SDL has loaded Xlib for the window; its handler is set there, not in another copy.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using Handler = int (*)(Display*);
  auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetIOErrorHandler"));
  if (set != nullptr) set(&connectionlost);
  dlclose(x11);
#endif
}

}  // namespace console::window
