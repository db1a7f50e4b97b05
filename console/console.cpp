#include "console/console.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <vector>

#include "console/fatalsignals.h"
#include "console/keymap.h"

namespace console {

namespace {

struct Button {
  bool down = false;
  int presses = 0;
  int lastx = 0;
  int lasty = 0;
};

struct QueuedKey {
  uint16_t code;
  uint8_t shift;
};

struct State {
  Platform* platform = nullptr;
  Page page{};
  int row = 1;
  int col = 1;
  bool cursorvisible = true;
  bool blink = false;
  uint8_t attr = 0x07;

  // Keyboard queue: a ring of kQueueSize keys.
  QueuedKey queue[kQueueSize]{};
  int head = 0;
  int count = 0;
  // Keys typed while the queue was full, in the order they came from `heldfirst` on: they
  // stay in the input, ahead of the queue, and move up into it as keys are read. Only while
  // the queue is full does this hold any (and only then does it take memory).
  std::vector<QueuedKey> held;
  size_t heldfirst = 0;
  uint8_t lastshift = 0;

  // Mouse driver.
  bool mouse = false;
  bool mouseshown = false;
  bool mouseknown = false;  // a report has told where the pointer is
  uint8_t mouseand = 0xFF;
  uint8_t mousexor = 0xF7;
  uint8_t mousechar = 0;
  int mx = 0;
  int my = 0;
  int xmin = 0, xmax = (kCols - 1) * 8, ymin = 0, ymax = (kRows - 1) * 8;
  Button buttons[3];

  Interpreter interpreter;
  std::function<void()> onclose;
  bool handler = false;
  bool erroractive = false;
  std::string endmessage;

  std::vector<Event> events;
};

State& st() {
  static State state;
  return state;
}

Platform& platform() {
  return *st().platform;
}

const char* errortext(ErrorCode number) {
  switch (number) {
    case ErrorCode::badcall:
      return "Unzulässiger Funktionsaufruf";
    case ErrorCode::nomemory:
      return "Nicht genügend Speicher";
    case ErrorCode::noresume:
      return "RESUME fehlt";
    case ErrorCode::strayresume:
      return "RESUME ohne Fehler";
    default:
      return "Unbekannter Fehler";
  }
}

// The console's own message for an error nobody handles; the program then ends.
[[noreturn]] void fatal(ErrorCode number) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Laufzeitfehler %d: %s", static_cast<int>(number),
                errortext(number));
  st().endmessage = buf;
  throw ProgramEnd{1};
}

int clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// A key from the keyboard: into the queue, or, while it is full, behind the keys waiting
// for a place in it.
void keyarrives(uint16_t code, uint8_t shift) {
  State& s = st();
  if (s.heldfirst == s.held.size() && keyappend(code, shift)) return;
  s.held.push_back(QueuedKey{code, shift});
}

// The first held key moves up to the end of the queue, which has a place for it.
void keymovesup() {
  State& s = st();
  if (s.heldfirst == s.held.size()) return;
  const QueuedKey k = s.held[s.heldfirst++];
  if (s.heldfirst == s.held.size()) {
    s.held.clear();
    s.heldfirst = 0;
  }
  keyappend(k.code, k.shift);
}

// A key that loses its place in the queue waits ahead of the held ones.
void keymovesback(const QueuedKey& k) {
  State& s = st();
  if (s.heldfirst > 0) {
    s.held[--s.heldfirst] = k;
  } else {
    s.held.insert(s.held.begin(), k);
  }
}

void deliver() {
  State& s = st();
  for (const Event& ev : s.events) {
    switch (ev.kind) {
      case Event::Key:
        keyarrives(ev.key, ev.shift);
        break;
      case Event::MouseWheel:
        if (!s.mouse) break;
        s.mx = clamp((ev.col - 1) * 8, s.xmin, s.xmax);
        s.my = clamp((ev.row - 1) * 8, s.ymin, s.ymax);
        s.mouseknown = true;
        keyarrives(ev.button == 0 ? key::WheelUp : key::WheelDown, 0);
        break;
      case Event::MouseMove:
      case Event::MousePress:
      case Event::MouseRelease: {
        if (!s.mouse) break;
        s.mx = clamp((ev.col - 1) * 8, s.xmin, s.xmax);
        s.my = clamp((ev.row - 1) * 8, s.ymin, s.ymax);
        s.mouseknown = true;
        if (ev.button > 2) break;
        Button& b = s.buttons[ev.button];
        if (ev.kind == Event::MousePress) {
          b.down = true;
          ++b.presses;
          b.lastx = s.mx;
          b.lasty = s.my;
        } else if (ev.kind == Event::MouseRelease) {
          b.down = false;
        }
        break;
      }
    }
  }
  s.events.clear();
}

Frame frame() {
  const State& s = st();
  Frame f;
  f.cells = &s.page;
  f.cursorrow = s.row;
  f.cursorcol = s.col;
  f.cursorvisible = s.cursorvisible;
  // Until a report has come the pointer could be anywhere: no cell is marked.
  f.mousevisible = s.mouse && s.mouseshown && s.mouseknown;
  f.mouserow = s.my / 8 + 1;
  f.mousecol = s.mx / 8 + 1;
  f.mouseand = s.mouseand;
  f.mousexor = s.mousexor;
  f.mousechar = s.mousechar;
  f.blink = s.blink;
  return f;
}

void reset(Platform& p) {
  State& s = st();
  s = State{};
  s.platform = &p;
  for (Cell& c : s.page) c = Cell{' ', 0x07};
}

}  // namespace

int run(Platform& p, const std::function<void()>& program) {
  reset(p);
  int code = 0;
  try {
    program();
    if (st().erroractive) fatal(ErrorCode::noresume);
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const ScriptEnd&) {
    code = kScriptEnd;
  } catch (const RuntimeError& err) {
    // Thrown past every handler: the console's own message.
    try {
      fatal(err.number);
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
  } catch (const std::bad_alloc&) {
    // Memory ran out where no handler takes it (run-time error 7 without a handler).
    st().endmessage = "Nicht genug Speicher";
    code = 1;
  } catch (const std::exception& e) {
    st().endmessage = std::string("Interner Fehler: ") + e.what();
    code = 1;
  } catch (...) {
    st().endmessage = "Interner Fehler";
    code = 1;
  }
  p.shutdown(st().endmessage);
  st().platform = nullptr;
  return code;
}

// ---- Page and cursor ----

Page& page() {
  return st().page;
}
Cell& cellat(int row, int col) {
  return st().page[(row - 1) * kCols + (col - 1)];
}
int cursorrow() {
  return st().row;
}
int cursorcol() {
  return st().col;
}
bool cursorvisible() {
  return st().cursorvisible;
}
void setcursorpos(int row, int col) {
  st().row = clamp(row, 1, kRows);
  st().col = clamp(col, 1, kCols);
}

void cls() {
  State& s = st();
  for (Cell& c : s.page) c = Cell{' ', s.attr};
  s.row = 1;
  s.col = 1;
}

void locate(std::optional<int> row, std::optional<int> col) {
  int r = row.value_or(st().row);
  int c = col.value_or(st().col);
  if (r < 1 || r > kRows || c < 1 || c > kCols) raiseerror(ErrorCode::badcall);
  st().row = r;
  st().col = c;
}

void color(std::optional<int> fg, std::optional<int> bg) {
  if (fg && (*fg < 0 || *fg > 31)) raiseerror(ErrorCode::badcall);
  if (bg && (*bg < 0 || *bg > 15)) raiseerror(ErrorCode::badcall);
  uint8_t a = st().attr;
  if (fg) {
    a = static_cast<uint8_t>((a & 0x70) | (*fg & 0x0F) | (*fg >= 16 ? 0x80 : 0));
  }
  if (bg) a = static_cast<uint8_t>((a & 0x8F) | ((*bg & 7) << 4));
  st().attr = a;
}

uint8_t textattr() {
  return st().attr;
}

void print(std::string_view text) {
  State& s = st();
  for (char ch : text) {
    cellat(s.row, s.col) = Cell{static_cast<uint8_t>(ch), s.attr};
    if (++s.col > kCols) newline();
  }
}

void newline() {
  State& s = st();
  s.col = 1;
  if (s.row + 1 <= kRows - 1) {
    ++s.row;
    return;
  }
  // From row 24 or 25: rows 1-24 scroll up; row 25 never scrolls.
  for (int i = 0; i < (kRows - 2) * kCols; ++i) s.page[i] = s.page[i + kCols];
  for (int c = 1; c <= kCols; ++c) cellat(kRows - 1, c) = Cell{' ', s.attr};
  s.row = kRows - 1;
}

void cursor(int visible) {
  st().cursorvisible = visible != 0;
}

void setblink(bool on) {
  st().blink = on;
}
bool blinking() {
  return st().blink;
}

// ---- Timer and waiting ----

uint32_t ticks() {
  return platform().ticks();
}

void delay(double seconds) {
  if (!(seconds >= 0 && seconds <= 86400)) raiseerror(ErrorCode::badcall);
  auto n = static_cast<uint32_t>(std::lround(seconds * 18.20648));
  if (n == 0) return;
  uint32_t deadline = ticks() + n;
  while (static_cast<int32_t>(ticks() - deadline) < 0) {
    platform().present(frame());
    platform().sleepuntil(deadline, st().events);
    deliver();
  }
}

void waitevent(uint32_t deadline) {
  platform().present(frame());
  platform().wait(deadline, st().events);
  deliver();
}

void pumpevents() {
  if (!st().platform) return;
  platform().poll(st().events);
  deliver();
}

void showpage() {
  if (st().platform) platform().present(frame());
}

void takeinput() {
  // The platform hands over what it holds in portions (one button change at a time, one
  // read of the terminal at a time); a flood that never ends is cut off after a while.
  for (int round = 0; round < 256; ++round) {
    platform().poll(st().events);
    if (st().events.empty()) return;
    deliver();
  }
}

// ---- Keyboard queue ----

bool keypending() {
  return st().count > 0;
}

uint16_t keypeek() {
  return st().count ? st().queue[st().head].code : 0;
}

uint16_t keyremove() {
  State& s = st();
  if (!s.count) return 0;
  QueuedKey k = s.queue[s.head];
  s.head = (s.head + 1) % kQueueSize;
  --s.count;
  keymovesup();
  // Where the platform knows the keyboard's shift flags, they are read at this moment.
  uint8_t live = 0;
  if (s.platform && s.platform->liveshift(&live)) k.shift = live;
  s.lastshift = k.shift;
  return k.code;
}

bool keyappend(uint16_t code, uint8_t shift) {
  State& s = st();
  if (s.count == kQueueSize) return false;
  s.queue[(s.head + s.count) % kQueueSize] = QueuedKey{code, shift};
  ++s.count;
  return true;
}

void keyprepend(uint16_t code, uint8_t shift) {
  State& s = st();
  if (s.count == kQueueSize) {
    // The last key has no place any more: it goes back to wait first for one.
    --s.count;
    keymovesback(s.queue[(s.head + s.count) % kQueueSize]);
  }
  s.head = (s.head + kQueueSize - 1) % kQueueSize;
  s.queue[s.head] = QueuedKey{code, shift};
  ++s.count;
}

void keyclear() {
  st().count = 0;
  st().held.clear();
  st().heldfirst = 0;
}
int keycount() {
  return st().count;
}
uint8_t shiftstate() {
  return st().lastshift;
}
bool altheld() {
  State& s = st();
  uint8_t live = 0;
  return s.platform && s.platform->liveshift(&live) && (live & 0x08) != 0;
}

// ---- Mouse driver ----

bool mousereset() {
  State& s = st();
  s.mouse = s.platform->mousepresent();
  s.mouseshown = false;
  s.mouseknown = false;
  s.mousechar = 0;
  for (Button& b : s.buttons) b = Button{};
  s.platform->mousereporting(s.mouse);
  return s.mouse;
}

bool mousepresent() {
  return st().mouse;
}
void mouseshowcursor() {
  st().mouseshown = true;
}
void mousehidecursor() {
  st().mouseshown = false;
}
void mousecursormask(uint8_t andmask, uint8_t xormask) {
  st().mouseand = andmask;
  st().mousexor = xormask;
}
void mousecursorchar(uint8_t ch) {
  st().mousechar = ch;
}

MouseState mouseposition() {
  const State& s = st();
  return MouseState{
      s.mx, s.my,
      (s.buttons[0].down ? 1 : 0) | (s.buttons[1].down ? 2 : 0) | (s.buttons[2].down ? 4 : 0)};
}

ButtonPresses mousepressinfo(int button) {
  if (button < 0 || button > 2) return ButtonPresses{};
  Button& b = st().buttons[button];
  const ButtonPresses presses{b.presses, b.lastx, b.lasty, b.down};
  b.presses = 0;
  return presses;
}

void mouserange(int xmin, int xmax, int ymin, int ymax) {
  State& s = st();
  s.xmin = xmin;
  s.xmax = xmax;
  s.ymin = ymin;
  s.ymax = ymax;
  s.mx = clamp(s.mx, xmin, xmax);
  s.my = clamp(s.my, ymin, ymax);
}

// ---- Display ----

int adapterclass() {
  return platform().adapterclass();
}

// ---- Date, commands, end ----

std::string datetext() {
  std::tm t = platform().today();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", (t.tm_mon + 1) % 100, t.tm_mday % 100,
                (t.tm_year + 1900) % 10000);
  return buf;
}

void setinterpreter(Interpreter interpreter) {
  st().interpreter = std::move(interpreter);
}

int shell(std::string_view cmdline) {
  State& s = st();
  if (!s.interpreter) raiseerror(ErrorCode::badcall);
  int row = s.row, col = s.col;
  bool visible = s.cursorvisible;
  platform().present(frame());
  int code = s.interpreter(cmdline);
  s.row = row;
  s.col = col;
  s.cursorvisible = visible;
  return code;
}

void runcmd(std::string_view cmdline) {
  State& s = st();
  if (!s.interpreter) raiseerror(ErrorCode::badcall);
  throw ProgramEnd{s.interpreter(cmdline)};
}

void endprog() {
  throw ProgramEnd{0};
}

void setonclose(std::function<void()> onclose) {
  st().onclose = std::move(onclose);
}

void windowclosed() {
  if (std::function<void()> onclose = st().onclose) onclose();
  endprog();
}

bool execprogram(const std::string& path) {
  platform().present(frame());
  int code = platform().exec(path, {path});
  if (code < 0) return false;
  throw ProgramEnd{code};
}

void shellprint(std::string_view text) {
  for (char ch : text) {
    if (ch == '\n') {
      newline();
    } else if (ch != '\r') {
      print(std::string_view(&ch, 1));
    }
  }
  platform().present(frame());
}

void partialfile(const std::string& path) {
  fatalsignals::setpartial(path.empty() ? nullptr : path.c_str());
}

// ---- Working memory ----

std::unique_ptr<uint8_t[]> getblock(size_t size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size ? size : 1]);
}

// ---- Run-time errors ----

void onerror(bool installed) {
  st().handler = installed;
}

void raiseerror(ErrorCode number) {
  State& s = st();
  if (!s.handler || s.erroractive) fatal(number);
  s.erroractive = true;
  throw RuntimeError{number};
}

void resume() {
  if (!st().erroractive) raiseerror(ErrorCode::strayresume);
  st().erroractive = false;
}

bool erroractive() {
  return st().erroractive;
}

void memoryerror() {
  raiseerror(ErrorCode::nomemory);
}

bool memorytrapped() {
  return st().platform != nullptr && st().handler && !st().erroractive;
}

}  // namespace console
