#include "console/window/sdlapi.h"

#include <dlfcn.h>

namespace console::window::sdl {

// NOLINTBEGIN(bugprone-macro-parentheses): the macros paste function names, not values
#define KV_SDL_DEFINE(name) decltype(&::SDL_##name) name = nullptr;
KV_SDL_FUNCTIONS(KV_SDL_DEFINE)
#undef KV_SDL_DEFINE

SDL_bool (*GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;

bool load(std::string* error) {
  static std::string failure;
  static bool loaded = [] {
    // The library of SDL 2's stable interface, as every distribution names it.
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      // The loader's reason is English and says no more than this.
      failure = "SDL2 ist nicht installiert: libSDL2-2.0.so.0 fehlt";
      return false;
    }
    bool all = true;
#define KV_SDL_LOOKUP(name)                                          \
  name = reinterpret_cast<decltype(name)>(dlsym(lib, "SDL_" #name)); \
  if (name == nullptr) {                                             \
    failure = "SDL_" #name " fehlt in libSDL2-2.0.so.0";             \
    all = false;                                                     \
  }
    GetWindowWMInfo =
        reinterpret_cast<decltype(GetWindowWMInfo)>(dlsym(lib, "SDL_GetWindowWMInfo"));
    KV_SDL_FUNCTIONS(KV_SDL_LOOKUP)
#undef KV_SDL_LOOKUP
    // NOLINTEND(bugprone-macro-parentheses)
    return all;
  }();
  if (!loaded && error) *error = failure;
  return loaded;
}

}  // namespace console::window::sdl
