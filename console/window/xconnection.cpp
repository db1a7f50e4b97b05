#include "console/window/xconnection.h"

#if __has_include(<X11/Xlib.h>)
#include <SDL_syswm.h>
#endif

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

}  // namespace console::window
