// The window console's handling of SDL's events, without a display: SDL's functions are
// replaced by stand-ins (every one returns nothing, zero or null unless given a part below)
// that hand the window the events of the script, so the window is opened, fed, drawn and
// closed as on a desktop. The bytes:
//
//   byte 0    the window: bit 0 it is opened (SDL's events come only then); the stand-ins fail
//   where bits 1-3 and 5 say
//             (the video, a display that nobody sees, the window, its surface); bit 4 the
//             screen's size is not known; bit 6 the right Alt key is AltGr; bit 7 no mouse
//             (KELVMARK_MOUSE=0)
//   byte 1    the settings: bits 0-3 KELVMARK_WINDOW_SCALE (kScales), bits 4-6
//             KELVMARK_DISPLAY (kDisplays), bit 7 a picture of every frame is written
//   byte 2    bit 0: the window waits on its X connection (a pipe here), not in SDL
//   the rest  the steps, each a byte (% 24) and its operands: events queued for the window
//             (keys down and up, text, mouse motion, buttons and wheel, the window's
//             events, the end of the program and its signals) and the window's calls that
//             take them in (poll, wait, sleepuntil), draw (present), and more (see below)
//
// Every event handed on is whole: a key with a code, a button 0-2 and a wheel notch 0-1, and
// mouse events only while the mouse reports. A window opened has the size its scale asks for.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "console/cells.h"
#include "console/console.h"
#include "console/platform.h"
#include "console/window/render.h"
#include "console/window/sdlapi.h"
#include "console/window/window.h"

namespace fs = std::filesystem;
namespace sdl = console::window::sdl;

namespace {

constexpr const char* kScales[16] = {nullptr, "1",  "2",  "3",  "8",
                                     "9",     "0",  "-1", "",   "x",
                                     "2 ",    " 4", "+3", "5x", "99999999999999999999",
                                     "7"};
constexpr const char* kDisplays[8] = {nullptr, "vga", "mono", "cga", "ega", "none", "", "x"};
constexpr uint32_t kSignalEvent = SDL_USEREVENT + 7;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "window_fuzzer: %s\n", what.c_str());
  std::abort();
}

struct Surface {
  SDL_Surface surface{};
  std::vector<uint8_t> pixels;
};

// What the stand-ins answer, set from the input.
struct Fake {
  std::deque<SDL_Event> events;
  uint8_t failing = 0;  // byte 0
  uint16_t mod = 0;
  int width = 0;  // of the window last made
  int height = 0;
  bool quitwhenempty = false;               // a wait with nothing to come gets SDL_QUIT
  bool clock = false;                       // the monotonic clock is this one
  bool xconnection = false;                 // the window has an X connection to wait on
  std::map<SDL_Window*, Surface> surfaces;  // of each window
  uint64_t now = 0;                         // nanoseconds; a wait that times out moves it on
};

Fake& fake() {
  static Fake f;
  return f;
}

// A thing for the pointers SDL hands out (never read: SDL's video is not started).
uint8_t gThing[64];

template <typename F>
struct Stub;
template <typename R, typename... A>
struct Stub<R (*)(A...)> {
  static R call(A... /*unused*/) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

int pollevent(SDL_Event* ev) {
  Fake& f = fake();
  if (f.events.empty()) return 0;
  if (ev != nullptr) *ev = f.events.front();
  f.events.pop_front();
  return 1;
}

int waitevent(SDL_Event* ev) {
  Fake& f = fake();
  if (f.events.empty() && f.quitwhenempty) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    f.events.push_back(quit);
  }
  return pollevent(ev);
}

// A wait for an event that comes, or that times out after `ms` on the clock of the run.
int waittimeout(SDL_Event* ev, int ms) {
  if (waitevent(ev)) return 1;
  if (ms > 0) fake().now += static_cast<uint64_t>(ms) * 1000000;
  return 0;
}

void installfakes() {
  std::string error;
  // The real library first, so that the window's own load finds it done and keeps the
  // stand-ins; without it the window cannot be opened and only its events are fuzzed.
  (void)sdl::load(&error);
#define KV_FAKE(name) sdl::name = &Stub<decltype(sdl::name)>::call;
  KV_SDL_FUNCTIONS(KV_FAKE)
#undef KV_FAKE
  sdl::PollEvent = pollevent;
  sdl::WaitEvent = waitevent;
  sdl::WaitEventTimeout = waittimeout;
  sdl::PushEvent = [](SDL_Event* ev) {
    fake().events.push_back(*ev);
    return 1;
  };
  sdl::GetModState = [] { return static_cast<SDL_Keymod>(fake().mod); };
  sdl::GetKeyFromScancode = [](SDL_Scancode sc) -> SDL_Keycode {
    return sc == SDL_SCANCODE_RALT && (fake().failing & 0x40) ? SDLK_MODE : SDLK_RALT;
  };
  sdl::InitSubSystem = [](Uint32 /*flags*/) { return fake().failing & 0x02 ? -1 : 0; };
  sdl::GetCurrentVideoDriver = []() -> const char* {
    return fake().failing & 0x04 ? "dummy" : "x11";
  };
  sdl::RegisterEvents = [](int /*n*/) { return kSignalEvent; };
  sdl::GetDisplayUsableBounds = [](int /*display*/, SDL_Rect* r) {
    *r = SDL_Rect{0, 0, 800, 540};  // a small screen: a small surface to draw into
    return fake().failing & 0x10 ? -1 : 0;
  };
  sdl::CreateWindow = [](const char* /*title*/, int /*x*/, int /*y*/, int w, int h,
                         Uint32 /*flags*/) -> SDL_Window* {
    fake().width = w;
    fake().height = h;
    // Each window its own (the program's opens beside the first).
    static size_t next = 0;
    next = (next + 1) % sizeof gThing;
    return fake().failing & 0x08 ? nullptr : reinterpret_cast<SDL_Window*>(&gThing[next]);
  };
  sdl::GetWindowSize = [](SDL_Window* /*w*/, int* w, int* h) {
    *w = fake().width;
    *h = fake().height;
  };
  sdl::SetWindowSize = [](SDL_Window* /*w*/, int w, int h) {
    fake().width = w;
    fake().height = h;
  };
  // The window's surface, in the layout of X11's usual visual or in one to convert to: one
  // for each window (the program's own may be open beside the first), of its size then.
  sdl::GetWindowSurface = [](SDL_Window* win) -> SDL_Surface* {
    Fake& f = fake();
    if (f.failing & 0x20) return nullptr;
    static SDL_PixelFormat argb{};
    static SDL_PixelFormat rgb565{};
    argb.format = SDL_PIXELFORMAT_ARGB8888;
    argb.BytesPerPixel = 4;
    argb.Rmask = 0xFF0000u;
    argb.Gmask = 0xFF00u;
    argb.Bmask = 0xFFu;
    rgb565.format = SDL_PIXELFORMAT_RGB565;
    rgb565.BytesPerPixel = 2;
    rgb565.Rmask = 0xF800u;
    rgb565.Gmask = 0x7E0u;
    rgb565.Bmask = 0x1Fu;
    Surface& s = f.surfaces[win];
    SDL_PixelFormat* format = f.mod & KMOD_SCROLL ? &rgb565 : &argb;
    s.surface.w = std::max(f.width, 1);
    s.surface.h = std::max(f.height, 1);
    s.surface.pitch = s.surface.w * format->BytesPerPixel;
    s.pixels.assign(static_cast<size_t>(s.surface.pitch) * s.surface.h, 0);
    s.surface.pixels = s.pixels.data();
    s.surface.format = format;
    return &s.surface;
  };
  sdl::UpdateWindowSurfaceRects = [](SDL_Window* win, const SDL_Rect* rects, int n) {
    const SDL_Surface& s = fake().surfaces[win].surface;
    for (int k = 0; k < n; ++k) {
      const SDL_Rect& r = rects[k];
      if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > s.w || r.y + r.h > s.h)
        fail("a part shown outside the window");
    }
    return 0;
  };
  // The X connection is the fuzzer's (xconnectionfd below), not found through SDL.
  sdl::GetWindowWMInfo = nullptr;
  sdl::ConvertPixels = [](int /*w*/, int /*h*/, Uint32 /*from*/, const void* /*src*/, int /*sp*/,
                          Uint32 /*to*/, void* /*dst*/,
                          int /*dp*/) { return fake().mod & KMOD_CAPS ? -1 : 0; };
  sdl::GetWindowPosition = [](SDL_Window* /*w*/, int* x, int* y) {
    *x = 10;
    *y = 20;
  };
}

fs::path& sandbox() {
  static fs::path path;
  return path;
}

void removesandbox() {
  std::error_code ec;
  if (!sandbox().empty()) fs::remove_all(sandbox(), ec);
}

// Runs `body` with standard error sent nowhere (the window's last message goes there).
template <typename Body>
void quietly(Body body) {
  std::fflush(stderr);
  const int saved = dup(2);
  const int null = ::open("/dev/null", O_WRONLY);
  dup2(null, 2);
  ::close(null);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  ::close(saved);
}

// The scancodes worth trying: the keys the window knows, and a few it does not.
SDL_Scancode scancodeof(uint8_t b) {
  static constexpr SDL_Scancode kKeys[] = {
      SDL_SCANCODE_A,           SDL_SCANCODE_E,         SDL_SCANCODE_Z,
      SDL_SCANCODE_1,           SDL_SCANCODE_0,         SDL_SCANCODE_F1,
      SDL_SCANCODE_F10,         SDL_SCANCODE_F11,       SDL_SCANCODE_F12,
      SDL_SCANCODE_KP_0,        SDL_SCANCODE_KP_5,      SDL_SCANCODE_KP_7,
      SDL_SCANCODE_KP_PERIOD,   SDL_SCANCODE_KP_ENTER,  SDL_SCANCODE_KP_DIVIDE,
      SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_MINUS,  SDL_SCANCODE_KP_PLUS,
      SDL_SCANCODE_HOME,        SDL_SCANCODE_LEFT,      SDL_SCANCODE_INSERT,
      SDL_SCANCODE_DELETE,      SDL_SCANCODE_PAGEDOWN,  SDL_SCANCODE_ESCAPE,
      SDL_SCANCODE_RETURN,      SDL_SCANCODE_TAB,       SDL_SCANCODE_BACKSPACE,
      SDL_SCANCODE_MINUS,       SDL_SCANCODE_EQUALS,    SDL_SCANCODE_LALT,
      SDL_SCANCODE_RALT,        SDL_SCANCODE_LSHIFT,    SDL_SCANCODE_RCTRL,
      SDL_SCANCODE_CAPSLOCK,    SDL_SCANCODE_LGUI,      SDL_SCANCODE_MODE,
      SDL_SCANCODE_SPACE,       SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_NONUSBACKSLASH,
      SDL_SCANCODE_GRAVE};
  constexpr size_t n = sizeof kKeys / sizeof kKeys[0];
  return b < n ? kKeys[b] : static_cast<SDL_Scancode>(b % SDL_NUM_SCANCODES);
}

uint16_t modof(uint8_t b) {
  static constexpr uint16_t kMods[8] = {KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_LALT,
                                        KMOD_RALT,   KMOD_NUM,    KMOD_CAPS,  KMOD_SCROLL};
  uint16_t mod = 0;
  for (int k = 0; k < 8; ++k)
    if (b & (1 << k)) mod |= kMods[k];
  return mod;
}

// Checks what the window handed on.
void checkevents(const std::vector<console::Event>& out, bool mouse) {
  for (const console::Event& e : out) {
    switch (e.kind) {
      case console::Event::Key:
        if (e.key == 0) fail("a key without a code");
        break;
      case console::Event::MouseWheel:
        if (!mouse || e.button > 1) fail("a wheel notch it should not give");
        break;
      default:
        if (!mouse || e.button > 2) fail("a mouse event it should not give");
        break;
    }
  }
}

}  // namespace

// The window reads the monotonic clock (the linker's --wrap, fuzz/console/CMakeLists.txt):
// in a run it reads the run's clock, which only a wait that times out moves on, so that
// blinking, tick deadlines and timeouts happen at once and the same way every time.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" int __real_clock_gettime(clockid_t clock, timespec* t);
extern "C" int __wrap_clock_gettime(clockid_t clock, timespec* t) {
  if (!fake().clock || clock != CLOCK_MONOTONIC) return __real_clock_gettime(clock, t);
  t->tv_sec = static_cast<time_t>(fake().now / 1000000000);
  t->tv_nsec = static_cast<long>(fake().now % 1000000000);
  return 0;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// The window's X connection: a pipe that never has anything to read, for the window's wait
// on the connection and its own pipe (whose waits the run's clock passes at once).
// (console::window::xconnectionfd by its linker's name).
extern "C" int __wrap__ZN7console6window13xconnectionfdEP10SDL_Window(  // NOLINT
    SDL_Window* /*win*/) {
  static int never[2] = {-1, -1};
  if (never[0] < 0 && pipe2(never, O_CLOEXEC | O_NONBLOCK) != 0) fail("no pipe");
  return fake().xconnection ? never[0] : -1;
}
extern "C" int __real_poll(pollfd* fds, nfds_t n, int timeout);   // NOLINT
extern "C" int __wrap_poll(pollfd* fds, nfds_t n, int timeout) {  // NOLINT
  Fake& f = fake();
  if (!f.clock) return __real_poll(fds, n, timeout);
  // Nothing more to come: the window is closed (the connection brings SDL_QUIT).
  if (f.quitwhenempty && f.events.empty()) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    f.events.push_back(quit);
  }
  if (timeout > 0) f.now += static_cast<uint64_t>(timeout) * 1000000;
  for (nfds_t k = 0; k < n; ++k) fds[k].revents = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    installfakes();
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "kvwindow_fuzz.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) fail("no temporary folder");
    sandbox() = name;
    std::atexit(removesandbox);
    return true;
  }();
  (void)ready;
  if (size < 3) return 0;
  Fake& f = fake();
  f = Fake{};
  f.failing = data[0];
  f.clock = true;
  f.now = 5000000000;
  if (data[0] & 0x80) {
    setenv("KELVMARK_MOUSE", "0", 1);
  } else {
    unsetenv("KELVMARK_MOUSE");
  }
  const char* scale = kScales[data[1] & 15];
  if (scale != nullptr) {
    setenv("KELVMARK_WINDOW_SCALE", scale, 1);
  } else {
    unsetenv("KELVMARK_WINDOW_SCALE");
  }
  const char* display = kDisplays[(data[1] >> 4) & 7];
  if (display != nullptr) {
    setenv("KELVMARK_DISPLAY", display, 1);
  } else {
    unsetenv("KELVMARK_DISPLAY");
  }
  if (data[1] & 0x80) {
    setenv("KELVMARK_WINDOW_SHOT", (sandbox() / "bild.ppm").c_str(), 1);
  } else {
    unsetenv("KELVMARK_WINDOW_SHOT");
  }
  unsetenv("KELVMARK_WINDOW_AT");

  const bool mouse = !(data[0] & 0x80);
  bool reporting = false;  // the mouse reports, or did since the run began (events wait)
  unsetenv("KELVMARK_CONSOLE");
  f.xconnection = (data[2] & 1) != 0;
  std::optional<console::window::Window> made;
  quietly([&] { made.emplace(); });  // a bad KELVMARK_WINDOW_SCALE is said on stderr
  console::window::Window& win = *made;
  bool opened = false;  // events come only to an open window, as SDL sends none before
  if (data[0] & 1) {
    std::string error;
    quietly([&] { opened = win.open(&error); });
    if (opened == ((data[0] & 0x0E) != 0))
      fail("opened where it should not, or not where it should");
    if (!opened && error.empty()) fail("not opened, and no reason");
    const int w = f.width, h = f.height;
    if (opened) {
      // 16:10, never below the picture, within the screen where its size is known.
      if (w < console::window::kWidth || w % 16 != 0 || h != w / 16 * 10 ||
          (!(data[0] & 0x10) && w > 800))
        fail("a window of " + std::to_string(w) + " x " + std::to_string(h));
      if (scale != nullptr && std::string(scale) == "1" && w != console::window::kWidth)
        fail("the scale 1 gave a width of " + std::to_string(w));
      if (scale != nullptr && std::string(scale) == "2" && w != ((data[0] & 0x10) ? 1280 : 800))
        fail("the scale 2 gave a width of " + std::to_string(w));
    }
  }

  console::Page page{};
  for (console::Cell& c : page) c = console::Cell{' ', 0x07};
  console::Frame frame{};
  frame.cells = &page;
  std::vector<console::Event> out;
  size_t i = 3;
  auto operand = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  auto push = [&](const SDL_Event& ev) {
    if (opened) f.events.push_back(ev);
  };
  try {
    while (i < size) {
      const uint8_t step = data[i++] % 24;
      SDL_Event ev{};
      switch (step) {
        case 0:  // a key goes down, or repeats
        case 1: {
          ev.type = SDL_KEYDOWN;
          ev.key.keysym.scancode = scancodeof(operand());
          const uint8_t sym = operand();
          ev.key.keysym.sym = sym < 26 ? SDLK_a + sym : sym;
          ev.key.keysym.mod = modof(operand());
          // The tables of the PC keyboard for that key and state.
          if (console::window::pcscan(ev.key.keysym.scancode) > 0x58)
            fail("a scan code beyond F12");
          const uint8_t flags = console::window::pcshift(ev.key.keysym.mod, sym & 1);
          if (((flags & 0x80) != 0) != ((sym & 1) != 0)) fail("the Insert flag lost");
          ev.key.repeat = step == 1 ? 1 : 0;
          push(ev);
          break;
        }
        case 2:  // a key goes up
          ev.type = SDL_KEYUP;
          ev.key.keysym.scancode = scancodeof(operand());
          ev.key.keysym.mod = modof(operand());
          push(ev);
          break;
        case 3: {  // typed text
          ev.type = SDL_TEXTINPUT;
          const size_t n = operand() % 8;
          for (size_t k = 0; k < n && k + 1 < sizeof ev.text.text; ++k)
            ev.text.text[k] = static_cast<char>(operand());
          push(ev);
          break;
        }
        case 4:  // the mouse moves, also beyond the page
          ev.type = SDL_MOUSEMOTION;
          ev.motion.x = operand() * 3 - 40;
          ev.motion.y = operand() * 2 - 20;
          ev.motion.xrel = operand() - 128;
          ev.motion.yrel = operand() - 128;
          push(ev);
          break;
        case 5:  // a button goes down or up
        case 6: {
          ev.type = step == 5 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          ev.button.button = static_cast<uint8_t>(operand() % 6);
          ev.button.x = operand() * 3 - 40;
          ev.button.y = operand() * 2 - 20;
          push(ev);
          break;
        }
        case 7: {  // the wheel turns
          ev.type = SDL_MOUSEWHEEL;
          const uint8_t w = operand();
          ev.wheel.y = w - 128;
          ev.wheel.direction = w & 1 ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
          push(ev);
          break;
        }
        case 8:  // the window is shown, exposed, resized ...
          ev.type = SDL_WINDOWEVENT;
          ev.window.event = static_cast<uint8_t>(operand() % 17);
          ev.window.data1 = operand() * 4;
          ev.window.data2 = operand() * 3;
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            f.width = ev.window.data1;  // as SDL has it when it reports the change
            f.height = ev.window.data2;
          }
          push(ev);
          break;
        case 9:
          ev.type = operand() & 1 ? SDL_RENDER_TARGETS_RESET : SDL_RENDER_DEVICE_RESET;
          push(ev);
          break;
        case 10:  // the window is closed
          ev.type = SDL_QUIT;
          push(ev);
          break;
        case 11:  // a signal's event, or one the window does not know
          ev.type = operand() & 1 ? kSignalEvent : SDL_CLIPBOARDUPDATE;
          push(ev);
          break;
        case 12:
          win.poll(out);
          break;
        case 13:  // waits until a few ticks from now at most
          win.wait(win.ticks() + operand() % 64, out);
          break;
        case 14:  // waits for what comes, or for the end of the program
          f.quitwhenempty = true;
          win.wait(console::kNoDeadline, out);
          f.quitwhenempty = false;
          break;
        case 15:
          win.sleepuntil(win.ticks(), out);
          break;
        case 16: {  // a frame: some cells, the cursor, the mouse cursor, blinking
          const uint8_t at = operand();
          page[size_t{at} * 8 % page.size()] = console::Cell{operand(), operand()};
          const uint8_t how = operand();
          frame.cursorvisible = how & 1;
          frame.cursorrow = 1 + how % 25;
          frame.cursorcol = 1 + at % 80;
          frame.mousevisible = how & 2;
          frame.mouserow = 1 + at % 25;
          frame.mousecol = 1 + how % 80;
          frame.blink = how & 4;
          win.present(frame);
          break;
        }
        case 17: {
          const bool on = operand() & 1;
          reporting = reporting || on;
          win.mousereporting(on);
          break;
        }
        case 18: {
          f.mod = modof(operand());
          uint8_t flags = 0;
          if (!win.liveshift(&flags)) fail("no shift state");
          break;
        }
        case 19:  // a program that cannot be started: the window comes back
          if (win.exec((sandbox() / "fehlt").string(), {"fehlt"}) != -1) fail("exec came back");
          opened = (data[0] & 0x0E) == 0;
          break;
        case 20:
          quietly([&] { win.shutdown(operand() & 1 ? "Auf Wiedersehen" : ""); });
          opened = false;
          break;
        case 21: {
          const std::tm t = win.today();
          if (t.tm_mon < 0 || t.tm_mon > 11) fail("no date");
          if (win.adapterclass() < 0 || win.adapterclass() > 4 || win.mousepresent() != mouse)
            fail("wrong display or mouse");
          break;
        }
        case 22:
          win.close();
          opened = false;
          break;
        default: {  // a whole program in a window of its own, until its events are used up
          int code = -1;
          std::string error;
          f.quitwhenempty = true;
          unsetenv("KELVMARK_WINDOW_SCALE");  // said once already, by the window above
          const bool ran = console::window::runonwindow(
              [] {
                console::mousereset();
                console::mouseshowcursor();
                console::print("Hallo");
                for (;;) {
                  console::waitevent();
                  while (console::keypending()) (void)console::keyremove();
                }
              },
              &code, &error);
          f.quitwhenempty = false;
          if (scale != nullptr) setenv("KELVMARK_WINDOW_SCALE", scale, 1);
          if (ran && code != 0 && code != 128)
            fail("the program ended with " + std::to_string(code));
          break;
        }
      }
      checkevents(out, mouse && reporting);
      out.clear();
    }
  } catch (const console::ProgramEnd&) {
    // The window closed, or a signal's event came: the program ends here.
  }
  f.clock = false;
  return 0;
}
