#include "console/window/window.h"

#include <fcntl.h>
#include <poll.h>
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
#include "console/window/xconnection.h"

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

// The whole factor KELVMARK_WINDOW_SCALE asks for (1-8), 0 if it is not set; a value that is
// none of these is said in one line and left aside.
int askedscale() {
  const char* v = std::getenv("KELVMARK_WINDOW_SCALE");
  if (v == nullptr || *v == '\0') return 0;
  if (v[0] >= '1' && v[0] <= '8' && v[1] == '\0') return v[0] - '0';
  std::string line = std::string(program_invocation_short_name) + ": KELVMARK_WINDOW_SCALE=" + v +
                     " gilt nicht (erlaubt sind 1 bis 8); das Fenster nimmt seine eigene "
                     "Gr\xC3\xB6\xC3\x9F"
                     "e.\n";
  std::fputs(line.c_str(), stderr);
  return 0;
}

// The libraries behind SDL (Wayland's, D-Bus, input methods) write their own notes to the
// standard error, in English, while the window is being opened and closed; the user gets
// the program's German word instead. Standard error is set aside for that while.
class Quiet {
 public:
  Quiet() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~Quiet() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int saved_ = -1;
};

// SDL's own log lines are English too.
void nolog(void* /*userdata*/, int /*category*/, SDL_LogPriority /*priority*/,
           const char* /*message*/) {}

// The window's size for the whole factor `scale`, made smaller (still 16:10, never below
// 640 x 400) where the usable part of the screen has not that much room; `usable` may be
// null when SDL cannot say. A title bar of up to 40 pixels is kept free above the window.
SDL_Rect startsize(int scale, const SDL_Rect* usable) {
  int w = kWidth * scale;
  if (usable != nullptr) {
    w = std::min(w, usable->w);
    w = std::min(w, static_cast<int>(static_cast<int64_t>(usable->h - 40) * kWidth / kHeight));
  }
  // A multiple of 16 gives a whole height at 16:10.
  w = std::max(w / 16 * 16, kWidth);
  return SDL_Rect{0, 0, w, w / 16 * 10};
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
  askedscale_ = askedscale();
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
  if (!sdl::load(error)) return false;
  sdl::LogSetOutputFunction(&nolog, nullptr);
  // A text program lets the screen saver come; the signals are ours (below).
  sdl::SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl::SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is drawn by the program itself: no graphics driver is loaded for
  // it, where there is no graphics card no software rasterizer either.
  sdl::SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Blocked before SDL starts any thread of its own, so that only the watcher gets them.
  sigset_t set = endsignals();
  pthread_sigmask(SIG_BLOCK, &set, &savedmask_);
  blocked_ = true;
  // Every other signal that ends the process removes the partial file on its way.
  fatalsignals::install(nullptr);
  int up = 0;
  {
    Quiet quiet;
    up = sdl::InitSubSystem(SDL_INIT_VIDEO);
  }
  if (up != 0) {
    // SDL says why in English; without a display that is all there is to say.
    if (error) *error = "keine Anzeige";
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
  if (wakepipe_[0] < 0 && pipe2(wakepipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakepipe_[0] = wakepipe_[1] = -1;
  }
  stopping_ = false;
  watcher_ = std::thread([this] {
    sigset_t wanted = endsignals();
    for (;;) {
      int sig = 0;
      if (sigwait(&wanted, &sig) != 0) continue;
      if (stopping_) return;
      endsignal_ = sig;
      // The wait on the X connection wakes by the pipe, SDL's own by an event.
      if (xfd_ >= 0 && wakepipe_[1] >= 0) {
        char one = 1;
        ssize_t ignored = write(wakepipe_[1], &one, 1);
        (void)ignored;
      } else {
        SDL_Event ev{};
        ev.type = sigevent_;
        sdl::PushEvent(&ev);
      }
    }
  });

  SDL_Rect usable;
  const bool known = sdl::GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  const SDL_Rect size = startsize(startscale(known ? &usable : nullptr), known ? &usable : nullptr);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (const char* at = std::getenv("KELVMARK_WINDOW_AT")) {
    int ax = 0, ay = 0;
    if (std::sscanf(at, "%d,%d", &ax, &ay) == 2) {
      x = ax;
      y = ay;
    }
  }
  {
    Quiet quiet;
    win_ = sdl::CreateWindow(kTitle, x, y, size.w, size.h, SDL_WINDOW_RESIZABLE);
  }
  if (win_ == nullptr) {
    if (error)
      *error =
          "das Fenster l\x84\xE1t sich nicht \x94"
          "ffnen";
    destroy();
    return false;
  }
  sdl::SetWindowMinimumSize(win_, kWidth, kHeight);
  seticon();
  xfd_ = xconnectionfd(win_);
  catchconnectionloss();
  int w = 0, h = 0;
  sdl::GetWindowSize(win_, &w, &h);
  setplacement(w, h);
  altgr_ = sdl::GetKeyFromScancode(SDL_SCANCODE_RALT) == SDLK_MODE;
  {
    Quiet quiet;
    sdl::StartTextInput();
  }
  dirty_ = true;
  full_ = true;
  return true;
}

void Window::seticon() {
  Pixels icon = iconpicture();
  SDL_Surface* s = sdl::CreateRGBSurfaceFrom(icon.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                             0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u);
  if (s == nullptr) return;
  sdl::SetWindowIcon(win_, s);
  sdl::FreeSurface(s);
}

// The whole factor of the starting size: as asked, else twice the VGA's size where the
// desktop has room for it.
int Window::startscale(const SDL_Rect* usable) {
  if (askedscale_ > 0) return askedscale_;
  if (usable != nullptr && usable->w >= 2 * kWidth && usable->h >= 2 * kHeight + 40) return 2;
  return 1;
}

void Window::setplacement(int width, int height) {
  place_ = placement(width, height);
  scaler_.setsize(place_.w, place_.h);
  surface_ = nullptr;  // SDL makes it anew for the new size
  full_ = true;
  dirty_ = true;
}

void Window::destroy() {
  if (pointerhidden_) sdl::ShowCursor(SDL_ENABLE);
  pointerhidden_ = false;
  surface_ = nullptr;
  xfd_ = -1;
  if (win_) sdl::DestroyWindow(win_);
  win_ = nullptr;
  if (watcher_.joinable()) {
    stopping_ = true;
    pthread_kill(watcher_.native_handle(), SIGHUP);
    watcher_.join();
  }
  if (videoup_) sdl::Quit();
  videoup_ = false;
  for (int& fd : wakepipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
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

// Draws the cells whose look changed into the picture, scales what they reach into the
// window's surface and shows just those parts (all of it after a resize).
void Window::draw() {
  if (win_ == nullptr) return;
  if (surface_ == nullptr) {
    surface_ = sdl::GetWindowSurface(win_);
    if (surface_ == nullptr) return;  // tried again at the next change
    const Rect want = placement(surface_->w, surface_->h);
    if (!(want == place_)) {
      place_ = want;
      scaler_.setsize(place_.w, place_.h);
    }
    full_ = true;
  }
  // The pointer away from the picture takes its cell with it (a drag keeps it).
  Frame shown = frame_;
  if (!pointerover_ && buttons_ == 0) shown.mousevisible = false;
  rects_.clear();
  for (int r = 1; r <= kRows; ++r) {
    int first = 0, last = 0;
    for (int c = 1; c <= kCols; ++c) {
      Look look = lookof(shown, r, c, cursoron_, charon_);
      Look& was = looks_[static_cast<size_t>(r - 1) * kCols + static_cast<size_t>(c - 1)];
      if (!full_ && look == was) continue;
      was = look;
      drawlook(pixels_, r, c, look);
      if (first == 0) first = c;
      last = c;
    }
    if (first == 0 || full_) continue;
    Rect part = scaler_.reach(Rect{(first - 1) * kGlyphWidth, (r - 1) * kGlyphHeight,
                                   (last - first + 1) * kGlyphWidth, kGlyphHeight});
    if (part.w <= 0 || part.h <= 0) continue;
    put(part);
    SDL_Rect on{place_.x + part.x, place_.y + part.y, part.w, part.h};
    // Rows changed over the same columns go out as one.
    if (!rects_.empty() && rects_.back().x == on.x && rects_.back().w == on.w &&
        rects_.back().y + rects_.back().h >= on.y) {
      rects_.back().h = on.y + on.h - rects_.back().y;
    } else {
      rects_.push_back(on);
    }
  }
  bool shown_any = false;
  if (full_) {
    sdl::FillRect(surface_, nullptr, 0);
    put(Rect{0, 0, place_.w, place_.h});
    sdl::UpdateWindowSurface(win_);
    shown_any = true;
  } else if (exposed_) {
    sdl::UpdateWindowSurface(win_);
    shown_any = true;
  } else if (!rects_.empty()) {
    sdl::UpdateWindowSurfaceRects(win_, rects_.data(), static_cast<int>(rects_.size()));
    shown_any = true;
  }
  full_ = false;
  exposed_ = false;
  dirty_ = false;
  if (!shown_any) return;
  if (!shotpath_.empty()) writeshot();
  if (presented_) presented_();
}

// Scales a part of the picture (its place in the scaled picture) into the window's surface.
void Window::put(const Rect& part) {
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  const int x = place_.x + part.x;
  const int y = place_.y + part.y;
  const SDL_PixelFormat* f = surface_->format;
  if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu &&
      surface_->pitch % 4 == 0) {
    // The picture's own layout (X11's usual 24-bit visual): scaled straight into place.
    auto* to = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * surface_->pitch) + x;
    scaler_.scale(pixels_, part, to, surface_->pitch / 4);
    return;
  }
  converted_.resize(static_cast<size_t>(part.w) * part.h);
  scaler_.scale(pixels_, part, converted_.data(), part.w);
  sdl::ConvertPixels(part.w, part.h, SDL_PIXELFORMAT_ARGB8888, converted_.data(), part.w * 4,
                     f->format,
                     base + static_cast<ptrdiff_t>(y) * surface_->pitch +
                         static_cast<ptrdiff_t>(x) * f->BytesPerPixel,
                     surface_->pitch);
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

// The picture as the window shows it, borders and all, as a binary PPM file (written beside
// and renamed, so that a reader never sees half of it).
void Window::writeshot() {
  const int w = surface_->w, h = surface_->h;
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  if (sdl::ConvertPixels(w, h, surface_->format->format, surface_->pixels, surface_->pitch,
                         SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
    return;
  }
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

// The shift flags as the program has seen the keyboard: SDL's state now, but Alt as it was
// when the last event handed on came. Behind on its events, the program would otherwise
// see Alt let go before the button it let go while Alt was still held.
bool Window::liveshift(uint8_t* flags) {
  while (!altat_.empty() && altat_.front().first <= delivered_) {
    altmods_ = altat_.front().second;
    altat_.pop_front();
  }
  const auto alt = static_cast<uint16_t>(KMOD_LALT | KMOD_RALT);
  auto mod = static_cast<uint16_t>((sdl::GetModState() & ~alt) | altmods_);
  if (altgr_ && (mod & KMOD_RALT)) mod |= KMOD_MODE;
  *flags = keys_.shift(mod);
  return true;
}

void Window::takein(const SDL_Event& ev) {
  std::vector<Event>& in = pending_.incoming();
  const size_t before = in.size();
  if ((ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) &&
      (ev.key.keysym.scancode == SDL_SCANCODE_LALT ||
       ev.key.keysym.scancode == SDL_SCANCODE_RALT)) {
    // Alt changes after the events taken in before it.
    altat_.emplace_back(appended_,
                        static_cast<uint16_t>(ev.key.keysym.mod & (KMOD_LALT | KMOD_RALT)));
  }
  try {
    handle(ev, in);
  } catch (...) {
    appended_ += in.size() - before;
    throw;
  }
  appended_ += in.size() - before;
}

void Window::handle(const SDL_Event& ev, std::vector<Event>& out) {
  auto withaltgr = [this](uint16_t mod) {
    if (altgr_ && (mod & KMOD_RALT)) mod |= KMOD_MODE;
    return mod;
  };
  // A window pixel as a pixel of the picture (outside it where the borders are).
  auto picturex = [this](int x) { return floordiv((x - place_.x) * kWidth, place_.w); };
  auto picturey = [this](int y) { return floordiv((y - place_.y) * kHeight, place_.h); };
  auto mouseevent = [&](Event::Kind kind, int wx, int wy, int button) {
    const int x = picturex(wx), y = picturey(wy);
    bool over = x >= 0 && x < kWidth && y >= 0 && y < kHeight;
    if (over != pointerhidden_) {
      // The system pointer is hidden over the cells: the program draws its own cursor.
      sdl::ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
      pointerhidden_ = over;
    }
    if (over != pointerover_) {
      pointerover_ = over;
      dirty_ = true;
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
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (ev.window.data1 < kWidth || ev.window.data2 < kHeight) {
            // Made smaller than the picture where no window manager keeps the minimum size.
            sdl::SetWindowSize(win_, std::max(ev.window.data1, kWidth),
                               std::max(ev.window.data2, kHeight));
          }
          setplacement(ev.window.data1, ev.window.data2);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          exposed_ = true;
          dirty_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          // The pointer has left the window: its inverted cell goes away.
          if (pointerover_) dirty_ = true;
          pointerover_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      keys_.keydown(ev.key.keysym.scancode, ev.key.keysym.sym, withaltgr(ev.key.keysym.mod),
                    ev.key.repeat != 0, out);
      break;
    case SDL_KEYUP:
      if (ev.key.keysym.scancode == SDL_SCANCODE_LALT ||
          ev.key.keysym.scancode == SDL_SCANCODE_RALT) {
        altchanged_ = true;
      }
      keys_.keyup(ev.key.keysym.scancode, withaltgr(ev.key.keysym.mod), out);
      break;
    case SDL_TEXTINPUT:
      keys_.text(ev.text.text, modstate(), out);
      break;
    case SDL_MOUSEMOTION: {
      int col = floordiv(picturex(ev.motion.x), kGlyphWidth) + 1;
      int row = floordiv(picturey(ev.motion.y), kGlyphHeight) + 1;
      bool moved = col != mousecol_ || row != mouserow_;
      mouseevent(Event::MouseMove, ev.motion.x, ev.motion.y, moved ? 0 : -1);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = buttonof(ev.button.button);
      if (button >= 0) {
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          buttons_ |= 1 << button;
        } else {
          buttons_ &= ~(1 << button);
        }
      }
      mouseevent(ev.type == SDL_MOUSEBUTTONDOWN ? Event::MousePress : Event::MouseRelease,
                 ev.button.x, ev.button.y, button);
      break;
    }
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
  const size_t before = out.size();
  const bool any = pending_.deliver(out);
  delivered_ += out.size() - before;
  return any;
}

// Takes in every event that has arrived, and draws what they changed.
void Window::pump() {
  // Ended by a signal: the window closes, then the program dies of it (runonwindow).
  if (endsignal_ != 0) throw ProgramEnd{128 + endsignal_};
  SDL_Event ev;
  while (sdl::PollEvent(&ev)) takein(ev);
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
  if (xfd_ >= 0) {
    // Whatever drawing has read from the connection meanwhile is taken in first; then the
    // wait is on the connection and the signal pipe.
    if (sdl::PollEvent(&ev)) {
      takein(ev);
      return;
    }
    pollfd fds[2] = {{xfd_, POLLIN, 0}, {wakepipe_[0], POLLIN, 0}};
    ::poll(fds, wakepipe_[0] >= 0 ? 2 : 1, timeout);
    char drained[16];
    while (wakepipe_[0] >= 0 && read(wakepipe_[0], drained, sizeof drained) > 0) {
    }
    return;
  }
  int got = timeout < 0 ? sdl::WaitEvent(&ev) : sdl::WaitEventTimeout(&ev, timeout);
  if (got) takein(ev);
}

void Window::wait(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    pump();
    if (deliver(out)) return;
    // Alt let go ends a wait without an event: the key loops wait for it before they test
    // the mouse.
    if (altchanged_) {
      altchanged_ = false;
      return;
    }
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
