#include "console/window/window.h"

#include <pthread.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "console/console.h"
#include "console/cp437.h"
#include "console/display.h"
#include "console/fatalsignals.h"
#include "console/startup.h"
#include "console/window/sdlapi.h"

namespace console::window {

namespace {

constexpr const char kTitle[] = "QZ-KELVMARK 2.0";

constexpr uint64_t kTickNumer = 1193182;            // ticks per 65536 seconds
constexpr uint64_t kTickDenom = 65536000000000ull;  // 65536 s in nanoseconds

uint64_t nanos(const timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t elapsed(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return nanos(now) - nanos(start);
}

bool sameframe(const Frame& a, const Frame& b) {
  return a.cursorrow == b.cursorrow && a.cursorcol == b.cursorcol &&
         a.cursorvisible == b.cursorvisible && a.mousevisible == b.mousevisible &&
         a.mouserow == b.mouserow && a.mousecol == b.mousecol && a.mouseand == b.mouseand &&
         a.mousexor == b.mousexor && a.mousechar == b.mousechar && a.blink == b.blink;
}

int floordiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Whole number from the environment within [lo, hi], or `dflt`.
int envnumber(const char* name, int lo, int hi, int dflt) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return dflt;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < lo || n > hi) return dflt;
  return static_cast<int>(n);
}

// The system timer: 1193182 / 65536 ticks a second since `start`.
uint32_t tickssince(const timespec& start) {
  uint64_t ns = elapsed(start);
  return static_cast<uint32_t>((static_cast<unsigned __int128>(ns) * kTickNumer) / kTickDenom);
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program, as on the terminal: a watcher thread takes
// them (they are blocked everywhere else) and wakes the event wait with an event of its own.
sigset_t endsignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  return set;
}

}  // namespace

Window::Window() {
  // The window shows the VGA; KELVMARK_DISPLAY may still name another display class.
  int named = displaynamed(std::getenv("KELVMARK_DISPLAY"));
  display_ = named >= 0 ? named : 4;
  const char* m = std::getenv("KELVMARK_MOUSE");
  mouse_ = !(m != nullptr && std::strcmp(m, "0") == 0);
  if (const char* shot = std::getenv("KELVMARK_WINDOW_SHOT")) shotpath_ = shot;
  clock_gettime(CLOCK_MONOTONIC, &start_);
  for (Cell& c : page_) c = Cell{' ', 0x07};
  frame_.cells = &page_;
  pixels_.assign(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
}

Window::~Window() {
  close();
}

bool Window::open(std::string* error) {
  return create(error);
}

void Window::close() {
  destroy();
}

bool Window::create(std::string* error) {
  // Sharp pixels at every size: nearest neighbour, whole factors only.
  if (!sdl::load(error)) return false;
  sdl::SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A text program lets the screen saver come; the signals are ours (below).
  sdl::SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl::SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Blocked before SDL starts any thread of its own, so that only the watcher gets them.
  sigset_t set = endsignals();
  pthread_sigmask(SIG_BLOCK, &set, &savedmask_);
  blocked_ = true;
  // Every other signal that ends the process removes the partial file on its way.
  fatalsignals::install(nullptr);
  if (sdl::InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = sdl::GetError();
    destroy();
    return false;
  }
  videoup_ = true;
  // Only a display that someone sees: SDL's stand-ins without one do not count.
  const char* driver = sdl::GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0) {
    if (error) *error = "keine Anzeige";
    destroy();
    return false;
  }
  sigevent_ = sdl::RegisterEvents(1);
  stopping_ = false;
  watcher_ = std::thread([this] {
    sigset_t wanted = endsignals();
    for (;;) {
      int sig = 0;
      if (sigwait(&wanted, &sig) != 0) continue;
      if (stopping_) return;
      endsignal_ = sig;
      SDL_Event ev{};
      ev.type = sigevent_;
      sdl::PushEvent(&ev);
    }
  });

  // Twice the VGA's size where the desktop has room for it.
  int scale = 1;
  SDL_Rect usable;
  if (sdl::GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kWidth &&
      usable.h >= 2 * kHeight + 40) {
    scale = 2;
  }
  scale = envnumber("KELVMARK_WINDOW_SCALE", 1, 8, scale);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (const char* at = std::getenv("KELVMARK_WINDOW_AT")) {
    int ax = 0, ay = 0;
    if (std::sscanf(at, "%d,%d", &ax, &ay) == 2) {
      x = ax;
      y = ay;
    }
  }
  win_ = sdl::CreateWindow(kTitle, x, y, kWidth * scale, kHeight * scale, SDL_WINDOW_RESIZABLE);
  if (win_ != nullptr) {
    sdl::SetWindowMinimumSize(win_, kWidth, kHeight);
    // With vertical sync where the display has it (no tearing), else without.
    ren_ = sdl::CreateRenderer(win_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (ren_ == nullptr) ren_ = sdl::CreateRenderer(win_, -1, 0);
  }
  if (ren_ != nullptr) {
    sdl::RenderSetLogicalSize(ren_, kWidth, kHeight);
    sdl::RenderSetIntegerScale(ren_, SDL_TRUE);
    tex_ = sdl::CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth,
                              kHeight);
  }
  if (tex_ == nullptr) {
    if (error) *error = sdl::GetError();
    destroy();
    return false;
  }
  altgr_ = sdl::GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE;
  sdl::StartTextInput();
  dirty_ = true;
  return true;
}

void Window::destroy() {
  if (pointerhidden_) sdl::ShowCursor(SDL_ENABLE);
  pointerhidden_ = false;
  if (tex_) sdl::DestroyTexture(tex_);
  if (ren_) sdl::DestroyRenderer(ren_);
  if (win_) sdl::DestroyWindow(win_);
  tex_ = nullptr;
  ren_ = nullptr;
  win_ = nullptr;
  if (watcher_.joinable()) {
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGHUP);
    watcher_.join();
  }
  if (videoup_) sdl::Quit();
  videoup_ = false;
  if (blocked_) {
    fatalsignals::uninstall();
    pthread_sigmask(SIG_SETMASK, &savedmask_, nullptr);
  }
  blocked_ = false;
}

// ---- Output ----

void Window::present(const Frame& frame) {
  if (haveframe_ && !dirty_ && sameframe(frame, frame_) && *frame.cells == page_) return;
  if (!haveframe_ || frame.cursorvisible != frame_.cursorvisible ||
      frame.cursorrow != frame_.cursorrow || frame.cursorcol != frame_.cursorcol) {
    // A cursor shown anew or moved starts its blink shown.
    cursoron_ = true;
    blinkat_ = elapsed(start_) / 1000 + kBlinkMicros;
  }
  page_ = *frame.cells;
  frame_ = frame;
  frame_.cells = &page_;
  haveframe_ = true;
  charblinks_ = blinks(frame_);
  if (charblinks_ && charblinkat_ == 0) charblinkat_ = elapsed(start_) / 1000 + kCharBlinkMicros;
  dirty_ = true;
  draw();
}

void Window::draw() {
  if (ren_ == nullptr) return;
  drawframe(pixels_, frame_, cursoron_, charon_);
  sdl::UpdateTexture(tex_, nullptr, pixels_.data(), kWidth * 4);
  sdl::SetRenderDrawColor(ren_, 0, 0, 0, 255);
  sdl::RenderClear(ren_);
  sdl::RenderCopy(ren_, tex_, nullptr, nullptr);
  if (!shotpath_.empty()) writeshot();
  sdl::RenderPresent(ren_);
  dirty_ = false;
  if (presented_) presented_();
}

void Window::blinkstep() {
  uint64_t now = elapsed(start_) / 1000;
  if (frame_.cursorvisible && now >= blinkat_) {
    cursoron_ = !cursoron_;
    blinkat_ = now + kBlinkMicros;
    dirty_ = true;
  }
  if (!charblinks_) {
    // Nothing blinks: the next blinking character starts shown, its phase anew.
    charon_ = true;
    charblinkat_ = 0;
  } else if (now >= charblinkat_) {
    charon_ = !charon_;
    charblinkat_ = now + kCharBlinkMicros;
    dirty_ = true;
  }
}

// Milliseconds to the next change of a blink phase, -1 if nothing blinks.
int Window::nextblink() const {
  uint64_t now = elapsed(start_) / 1000;
  auto msto = [now](uint64_t at) {
    return at > now ? static_cast<int>((at - now + 999) / 1000) : 0;
  };
  int ms = -1;
  if (frame_.cursorvisible) ms = msto(blinkat_);
  if (charblinks_) {
    int c = msto(charblinkat_);
    ms = ms < 0 ? c : std::min(ms, c);
  }
  return ms;
}

// The picture as the window shows it: the cells at their scale, as a binary PPM file
// (written beside and renamed, so that a reader never sees half of it).
void Window::writeshot() {
  // The whole window, borders and all: the scaling is set aside while it is read back.
  int w = 0, h = 0;
  if (sdl::GetRendererOutputSize(ren_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  sdl::RenderSetLogicalSize(ren_, 0, 0);
  int read = sdl::RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
  sdl::RenderSetLogicalSize(ren_, kWidth, kHeight);
  sdl::RenderSetIntegerScale(ren_, SDL_TRUE);
  if (read != 0) return;
  std::string tmp = shotpath_ + ".part";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << "P6\n" << w << ' ' << h << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    f.close();
    if (!f) return;
  }
  std::rename(tmp.c_str(), shotpath_.c_str());
}

// ---- Input ----

uint16_t Window::modstate() const {
  auto mod = static_cast<uint16_t>(sdl::GetModState());
  if (altgr_ && (mod & KMOD_RALT)) mod |= KMOD_MODE;
  return mod;
}

bool Window::liveshift(uint8_t* flags) {
  *flags = keys_.shift(modstate());
  return true;
}

void Window::handle(const SDL_Event& ev, std::vector<Event>& out) {
  auto withaltgr = [this](uint16_t mod) {
    if (altgr_ && (mod & KMOD_RALT)) mod |= KMOD_MODE;
    return mod;
  };
  auto mouseevent = [&](Event::Kind kind, int x, int y, int button) {
    bool over = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    if (over != pointerhidden_) {
      // The system pointer is hidden over the cells: the program draws its own cursor.
      sdl::ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
      pointerhidden_ = over;
    }
    mousecol_ = floordiv(x, kGlyphWidth) + 1;
    mouserow_ = floordiv(y, kGlyphHeight) + 1;
    if (!mouse_ || !mouseon_ || button < 0) return;
    Event e;
    e.kind = kind;
    e.col = mousecol_;
    e.row = mouserow_;
    e.button = static_cast<uint8_t>(button);
    // Motion inside one cell says nothing new.
    if (kind == Event::MouseMove && !out.empty() && out.back().kind == Event::MouseMove) {
      out.back() = e;
      return;
    }
    out.push_back(e);
  };
  auto buttonof = [](uint8_t b) {
    switch (b) {
      case SDL_BUTTON_LEFT:
        return 0;
      case SDL_BUTTON_RIGHT:
        return 1;
      case SDL_BUTTON_MIDDLE:
        return 2;
      default:
        return -1;
    }
  };

  if (sigevent_ != static_cast<uint32_t>(-1) && ev.type == sigevent_) {
    // Ended by a signal: the window closes, then the program dies of it (runonwindow).
    throw ProgramEnd{128 + endsignal_};
  }
  switch (ev.type) {
    case SDL_QUIT:
      // Closing the window ends the program as its own end item does, or as it says.
      windowclosed();
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
          ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) {
        dirty_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      dirty_ = true;
      break;
    case SDL_KEYDOWN:
      keys_.keydown(ev.key.keysym.scancode, ev.key.keysym.sym, withaltgr(ev.key.keysym.mod),
                    ev.key.repeat != 0, out);
      break;
    case SDL_KEYUP:
      keys_.keyup(ev.key.keysym.scancode, withaltgr(ev.key.keysym.mod), out);
      break;
    case SDL_TEXTINPUT:
      keys_.text(ev.text.text, modstate(), out);
      break;
    case SDL_MOUSEMOTION: {
      int col = floordiv(ev.motion.x, kGlyphWidth);
      int row = floordiv(ev.motion.y, kGlyphHeight);
      bool moved = col != floordiv(ev.motion.x - ev.motion.xrel, kGlyphWidth) ||
                   row != floordiv(ev.motion.y - ev.motion.yrel, kGlyphHeight);
      mouseevent(Event::MouseMove, ev.motion.x, ev.motion.y, moved ? 0 : -1);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      mouseevent(Event::MousePress, ev.button.x, ev.button.y, buttonof(ev.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      mouseevent(Event::MouseRelease, ev.button.x, ev.button.y, buttonof(ev.button.button));
      break;
    case SDL_MOUSEWHEEL: {
      // One event a notch, up or down, where the mouse stands: what a terminal reports as
      // the SGR buttons 64 and 65.
      int notches = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (!mouse_ || !mouseon_) break;
      for (int i = 0; i < std::min(std::abs(notches), 8); ++i) {
        Event e;
        e.kind = Event::MouseWheel;
        e.button = notches > 0 ? 0 : 1;
        e.row = mouserow_;
        e.col = mousecol_;
        out.push_back(e);
      }
      break;
    }
    default:
      break;
  }
}

int Window::msuntil(uint32_t deadline, int cap) const {
  if (deadline == kNoDeadline) return cap;
  auto left = static_cast<int32_t>(deadline - tickssince(start_));
  if (left <= 0) return 0;
  uint64_t ms = (static_cast<uint64_t>(left) * 65536000ull + kTickNumer - 1) / kTickNumer;
  return static_cast<int>(
      std::min<uint64_t>(ms, cap < 0 ? 0x7FFFFFFF : static_cast<uint64_t>(cap)));
}

bool Window::deliver(std::vector<Event>& out) {
  return pending_.deliver(out);
}

// Takes in every event that has arrived, and draws what they changed.
void Window::pump() {
  SDL_Event ev;
  while (sdl::PollEvent(&ev)) handle(ev, pending_.incoming());
  blinkstep();
  if (dirty_) draw();
}

// Sleeps until an event or the tick deadline or the next blink (text cursor, characters), without
// polling; then takes the event in.
void Window::sleep(uint32_t deadline) {
  int timeout = msuntil(deadline, -1);
  int blink = nextblink();
  if (blink >= 0) timeout = timeout < 0 ? blink : std::min(timeout, blink);
  SDL_Event ev;
  int got = timeout < 0 ? sdl::WaitEvent(&ev) : sdl::WaitEventTimeout(&ev, timeout);
  if (got) handle(ev, pending_.incoming());
}

void Window::wait(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    pump();
    if (deliver(out)) return;
    if (deadline != kNoDeadline && msuntil(deadline, -1) == 0) return;
    sleep(deadline);
  }
}

void Window::poll(std::vector<Event>& out) {
  if (pending_.empty()) pump();
  deliver(out);
}

void Window::sleepuntil(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    pump();
    while (deliver(out)) {
    }
    if (deadline == kNoDeadline || msuntil(deadline, -1) == 0) return;
    sleep(deadline);
  }
}

uint32_t Window::ticks() {
  return tickssince(start_);
}

std::tm Window::today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// ---- Other programs and the end ----

int Window::exec(const std::string& path, const std::vector<std::string>& argv) {
  // The program started in our place opens its own window where this one stood.
  if (win_ != nullptr) {
    int x = 0, y = 0;
    sdl::GetWindowPosition(win_, &x, &y);
    char at[32];
    std::snprintf(at, sizeof at, "%d,%d", x, y);
    setenv("KELVMARK_WINDOW_AT", at, 1);
  }
  setenv("KELVMARK_CONSOLE", "window", 1);
  destroy();
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  // Still here: the program could not be started.
  create(nullptr);
  return -1;
}

void Window::shutdown(const std::string& message) {
  destroy();
  if (!message.empty()) {
    std::string text = messageutf8(message);
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

bool runonwindow(const std::function<void()>& program, int* code, std::string* error) {
  Window win;
  if (!win.open(error)) return false;
  *code = run(win, program);
  int sig = win.endsignal();
  win.close();
  if (sig != 0) {
    // Die of the signal, as the shell expects of a program ended this way.
    signal(sig, SIG_DFL);
    raise(sig);
  }
  return true;
}

namespace {
// Linked into a program, the window console tells the start-up that it is there.
[[maybe_unused]] const bool registered = setwindowrunner(&runonwindow);
}  // namespace

}  // namespace console::window
