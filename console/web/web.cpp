#include "console/web/web.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/web/bundle.h"

// The page's side (page.js): an event queue fed by the canvas, a wait that resolves on the
// next event or after a time, the canvas, and the page shown when the program has ended.
// NOLINTBEGIN: the page's functions are declared by the macros of the browser's build.
EM_ASYNC_JS(void, kvweb_wait, (int ms), { await Module.kvWait(ms); });
EM_JS(int, kvweb_next, (int* ev, char* code, char* key, int size),
      { return Module.kvNext(ev, code, key, size); });
EM_JS(void, kvweb_blit, (const uint32_t* rgba, int x, int y, int w, int h),
      { Module.kvBlit(rgba, x, y, w, h); });
EM_JS(int, kvweb_mods, (), { return Module.kvMods(); });
EM_JS(void, kvweb_end, (const char* message), { Module.kvEnd(UTF8ToString(message)); });
// NOLINTEND

namespace console::web {

namespace {

constexpr double kTicksPerMs = 1193182.0 / 65536000.0;  // the PC timer: 18.2 ticks a second
constexpr double kBlinkMs = window::kBlinkMicros / 1000.0;
constexpr double kCharBlinkMs = window::kCharBlinkMicros / 1000.0;

// The events of the page, as kvNext hands them over.
enum Kind { KeyDown = 1, KeyUp = 2, Move = 3, Press = 4, Release = 5, Wheel = 6, Leave = 7 };

// A pixel of the window's pictures (0xFFRRGGBB) as the canvas takes it (R, G, B, A in memory).
uint32_t rgba(uint32_t p) {
  return 0xFF000000u | (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;
}

}  // namespace

Web::Web() : start_(emscripten_get_now()) {
  pixels_.assign(static_cast<size_t>(window::kWidth) * window::kHeight, 0xFF000000u);
}

double Web::now() const {
  return emscripten_get_now() - start_;
}

uint32_t Web::ticks() {
  return static_cast<uint32_t>(static_cast<uint64_t>(now() * kTicksPerMs));
}

std::tm Web::today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// ---- Output ----

void Web::present(const Frame& frame) {
  if (!haveframe_ || frame.cursorvisible != frame_.cursorvisible ||
      frame.cursorrow != frame_.cursorrow || frame.cursorcol != frame_.cursorcol) {
    // A cursor shown anew or moved starts its blink shown.
    cursoron_ = true;
    blinkat_ = now() + kBlinkMs;
  }
  page_ = *frame.cells;
  frame_ = frame;
  frame_.cells = &page_;
  haveframe_ = true;
  charblinks_ = window::blinks(frame_);
  if (charblinks_ && charblinkat_ == 0) charblinkat_ = now() + kCharBlinkMs;
  draw();
}

// Draws the cells whose look changed since the canvas last showed them, and hands the
// rectangle around them to the canvas.
void Web::draw() {
  dirty_ = false;
  if (!haveframe_) return;
  auto inside = [](int r, int c) { return r >= 1 && r <= kRows && c >= 1 && c <= kCols; };
  const bool mouse =
      pointerover_ && frame_.mousevisible && inside(frame_.mouserow, frame_.mousecol);
  const bool cursor =
      frame_.cursorvisible && cursoron_ && inside(frame_.cursorrow, frame_.cursorcol);
  int top = kRows + 1, bottom = 0, left = kCols + 1, right = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const size_t i = static_cast<size_t>((r - 1) * kCols + (c - 1));
      Look look{page_[i].ch, page_[i].attr, false, false, true};
      if (mouse && r == frame_.mouserow && c == frame_.mousecol) {
        look.attr = static_cast<uint8_t>((look.attr & frame_.mouseand) ^ frame_.mousexor);
        if (frame_.mousechar) look.ch = frame_.mousechar;
      }
      look.hidden = frame_.blink && (look.attr & 0x80) != 0 && !charon_;
      look.cursor = cursor && r == frame_.cursorrow && c == frame_.cursorcol;
      if (look == shown_[i]) continue;
      shown_[i] = look;
      window::drawcell(pixels_, r, c, look.ch, look.attr, frame_.blink, !look.hidden);
      if (look.cursor) {
        const uint32_t fg = window::pixelcolor(look.attr & 0x0F);
        for (int y = window::kCursorTop; y <= window::kCursorBottom; ++y) {
          uint32_t* p = pixels_.data() +
                        static_cast<size_t>((r - 1) * window::kGlyphHeight + y) * window::kWidth +
                        static_cast<size_t>(c - 1) * window::kGlyphWidth;
          std::fill(p, p + window::kGlyphWidth, fg);
        }
      }
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  if (bottom == 0) return;
  const int x = (left - 1) * window::kGlyphWidth;
  const int y = (top - 1) * window::kGlyphHeight;
  const int w = (right - left + 1) * window::kGlyphWidth;
  const int h = (bottom - top + 1) * window::kGlyphHeight;
  rgba_.resize(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    const uint32_t* src = pixels_.data() + static_cast<size_t>(y + row) * window::kWidth + x;
    std::transform(src, src + w, rgba_.data() + static_cast<size_t>(row) * w, rgba);
  }
  kvweb_blit(rgba_.data(), x, y, w, h);
}

void Web::blinkstep() {
  const double t = now();
  if (frame_.cursorvisible && t >= blinkat_) {
    cursoron_ = !cursoron_;
    blinkat_ = t + kBlinkMs;
    dirty_ = true;
  }
  if (!charblinks_) {
    charon_ = true;
    charblinkat_ = 0;
  } else if (t >= charblinkat_) {
    charon_ = !charon_;
    charblinkat_ = t + kCharBlinkMs;
    dirty_ = true;
  }
}

// Milliseconds to the next change of a blink phase, -1 if nothing blinks.
int Web::nextblink() const {
  const double t = now();
  auto msto = [t](double at) { return at > t ? static_cast<int>(at - t + 0.999) : 0; };
  int ms = -1;
  if (haveframe_ && frame_.cursorvisible) ms = msto(blinkat_);
  if (charblinks_) {
    int c = msto(charblinkat_);
    ms = ms < 0 ? c : std::min(ms, c);
  }
  return ms;
}

// ---- Input ----

bool Web::liveshift(uint8_t* flags) {
  *flags = keys_.shift(static_cast<uint16_t>(kvweb_mods()));
  return true;
}

// Takes the events the page has queued, translated.
void Web::take(std::vector<Event>& out) {
  int ev[6];
  char code[64];
  char key[64];
  while (kvweb_next(ev, code, key, static_cast<int>(sizeof code)) != 0) {
    const auto mods = static_cast<uint16_t>(ev[1]);
    switch (ev[0]) {
      case KeyDown:
        keys_.keydown({code, key, mods, ev[2] != 0}, out);
        break;
      case KeyUp:
        keys_.keyup({code, key, mods, false}, out);
        // Alt let go ends a wait without an event: the key loops wait for it before they
        // test the mouse.
        if (std::string_view(code) == "AltLeft" || std::string_view(code) == "AltRight") {
          altchanged_ = true;
        }
        break;
      case Leave:
        // The pointer has left the canvas: its inverted cell goes away.
        if (pointerover_) dirty_ = true;
        pointerover_ = false;
        break;
      case Move:
      case Press:
      case Release:
      case Wheel: {
        mouserow_ = ev[4];
        mousecol_ = ev[5];
        if (!pointerover_) dirty_ = true;
        pointerover_ = true;
        if (!mouseon_) break;
        Event e;
        e.kind = ev[0] == Move      ? Event::MouseMove
                 : ev[0] == Press   ? Event::MousePress
                 : ev[0] == Release ? Event::MouseRelease
                                    : Event::MouseWheel;
        e.button = static_cast<uint8_t>(ev[3]);
        e.row = mouserow_;
        e.col = mousecol_;
        // Motion inside one cell says nothing new; motion after motion, only where it ends.
        if (e.kind == Event::MouseMove && !out.empty() && out.back().kind == Event::MouseMove) {
          out.back() = e;
        } else {
          out.push_back(e);
        }
        break;
      }
      default:
        break;
    }
  }
}

int Web::msuntil(uint32_t deadline, int cap) const {
  if (deadline == kNoDeadline) return cap;
  const double ticksnow = now() * kTicksPerMs;
  const double left = static_cast<double>(deadline) - ticksnow;
  if (left <= 0) return 0;
  const double ms = left / kTicksPerMs + 0.999;
  return static_cast<int>(std::min(ms, cap < 0 ? 2.0e9 : static_cast<double>(cap)));
}

void Web::pump() {
  take(pending_.incoming());
  blinkstep();
  if (dirty_) draw();
}

// Gives control back to the page until an event, the deadline or the next blink.
void Web::sleep(uint32_t deadline) {
  int timeout = msuntil(deadline, -1);
  int blink = nextblink();
  if (blink >= 0) timeout = timeout < 0 ? blink : std::min(timeout, blink);
  kvweb_wait(timeout);
}

void Web::wait(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    pump();
    if (pending_.deliver(out)) return;
    if (altchanged_) {
      altchanged_ = false;
      return;
    }
    if (deadline != kNoDeadline && msuntil(deadline, -1) == 0) return;
    sleep(deadline);
  }
}

void Web::poll(std::vector<Event>& out) {
  if (pending_.empty()) pump();
  pending_.deliver(out);
}

void Web::sleepuntil(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    pump();
    while (pending_.deliver(out)) {
    }
    if (deadline == kNoDeadline || msuntil(deadline, -1) == 0) return;
    sleep(deadline);
  }
}

// ---- Other programs and the end ----

int Web::exec(const std::string& path, const std::vector<std::string>& argv) {
  // A page runs no other program.
  (void)path;
  (void)argv;
  return -1;
}

void Web::shutdown(const std::string& message) {
  kvweb_end(message.empty() ? "" : messageutf8(message).c_str());
}

int runonweb(const std::function<void()>& program) {
  // The files come with the program as one bundle (bundle.h) in its own file system.
  std::ifstream in("/kelvmark.bundle", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  mkdir("/disk", 0755);
  if (auto files = unbundle(bytes)) {
    for (const BundledFile& f : *files) {
      std::ofstream out("/disk/" + f.name, std::ios::binary);
      out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    }
  }
  std::remove("/kelvmark.bundle");
  if (chdir("/disk") != 0) return 1;
  Web page;
  return run(page, program);
}

}  // namespace console::web
