// SDL2 as the window console uses it, loaded from the system's shared library when a window
// is asked for. The programs do not depend on SDL2 and the fifty-odd libraries behind it
// (sound, X11, Wayland, D-Bus) unless they open a window: on the terminal they start as
// fast and as small as without it. Call the functions as sdl::CreateWindow(...).
#pragma once

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;

namespace console::window::sdl {

// clang-format off
#define KV_SDL_FUNCTIONS(X) \
  X(ConvertPixels) \
  X(CreateRGBSurfaceFrom) \
  X(CreateWindow) \
  X(DestroyWindow) \
  X(FillRect) \
  X(FreeSurface) \
  X(GetCurrentVideoDriver) \
  X(GetDisplayUsableBounds) \
  X(GetKeyFromScancode) \
  X(GetModState) \
  X(GetWindowPosition) \
  X(GetWindowSize) \
  X(GetWindowSurface) \
  X(InitSubSystem) \
  X(LogSetOutputFunction) \
  X(PollEvent) \
  X(PushEvent) \
  X(Quit) \
  X(RegisterEvents) \
  X(SetHint) \
  X(SetWindowIcon) \
  X(SetWindowMinimumSize) \
  X(SetWindowSize) \
  X(ShowCursor) \
  X(StartTextInput) \
  X(UpdateWindowSurface) \
  X(UpdateWindowSurfaceRects) \
  X(WaitEvent) \
  X(WaitEventTimeout)
// clang-format on

// The macros below paste a function name where a declaration wants one, so the name takes no
// parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define KV_SDL_DECLARE(name) extern decltype(&::SDL_##name) name;
KV_SDL_FUNCTIONS(KV_SDL_DECLARE)
#undef KV_SDL_DECLARE
// NOLINTEND(bugprone-macro-parentheses)

// Loads the library and all the functions above (once; later calls only report). False,
// with the reason in `error`, when SDL2 is not installed or lacks one of them.
bool load(std::string* error);

// SDL_GetWindowWMInfo (SDL_syswm.h, which brings the X11 headers along: only the module
// that needs it includes that): null where the library lacks it.
extern SDL_bool (*GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*);

}  // namespace console::window::sdl
