#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/terminal/termsignals.h"

namespace console {

namespace {

// Mode switches and their way back.
constexpr const char kAltScreenOn[] = "\x1b[?1049h";
constexpr const char kAltScreenOff[] = "\x1b[?1049l";
constexpr const char kWrapOff[] = "\x1b[?7l";
constexpr const char kWrapOn[] = "\x1b[?7h";
constexpr const char kCursorOn[] = "\x1b[?25h";
// The keypad in application mode, so that its keys can be told from the top row's.
constexpr const char kKeypadOn[] = "\x1b=";
constexpr const char kKeypadOff[] = "\x1b>";
// Every motion is reported (1003), with button events (1002) for terminals that have no
// motion reports, in SGR form (1006).
constexpr const char kMouseOn[] = "\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l";
constexpr const char kNormal[] = "\x1b[0m";
// The progressive keyboard protocol: the query of its flags (with the device-attributes
// query behind it, which every terminal answers), "disambiguate escape codes" pushed, and
// popped again.
constexpr const char kKeyboardQuery[] = "\x1b[?u\x1b[c";
constexpr const char kKeyboardOn[] = "\x1b[>1u";
constexpr const char kKeyboardOff[] = "\x1b[<u";
// Everything at once, for the emergency restore.
constexpr const char kRestoreAll[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[0m\x1b>\x1b[?25h\x1b[?7h\x1b[?1049l";

constexpr uint64_t kTickNumer = 1193182;            // ticks per 65536 seconds
constexpr uint64_t kTickDenom = 65536000000000ull;  // 65536 s in nanoseconds

void writeall(int fd, const char* data, size_t len) {
  size_t done = 0;
  while (done < len) {
    ssize_t n = ::write(fd, data + done, len - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

uint64_t nanos(const timespec& t) {
  return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t elapsed(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return nanos(now) - nanos(start);
}

// The message shown while the window is smaller than the page (code page 437).
std::string smallmessage(int rows, int cols) {
  char size[48];
  std::snprintf(size, sizeof size, "(jetzt %d x %d)", cols, rows);
  const std::string lines[] = {
      "Das Fenster ist zu klein.",
      "Bitte auf mindestens",
      "80 x 25 Zeichen vergr\x94\xe1"
      "ern.",
      size,
  };
  std::string out = "\x1b[0m\x1b[2J";
  int row = 1;
  for (const std::string& line : lines) {
    out += "\x1b[" + std::to_string(row++) + "H";
    out += cp437toutf8(line.substr(0, static_cast<size_t>(cols > 0 ? cols : 1)));
  }
  return out;
}

}  // namespace

// ---- Set-up and the way back ----

Terminal::Terminal()
    : mode_(colormode(processenv())), display_(displayclass(processenv())), writer_(mode_) {
  const char* m = std::getenv("KELVMARK_MOUSE");
  mouse_ = !(m != nullptr && std::strcmp(m, "0") == 0);
  decoder_.setescdelay(escdelaysetting(std::getenv("KELVMARK_ESCDELAY")));
  clock_gettime(CLOCK_MONOTONIC, &start_);
  lastframe_.cells = &lastpage_;
  for (Cell& c : lastpage_) c = Cell{' ', 0x07};
  queue_.incoming().reserve(64);
}

Terminal::~Terminal() {
  close();
}

bool Terminal::open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    in_ = out_ = fd;
    ownfd_ = true;
  } else {
    in_ = STDIN_FILENO;
    out_ = STDOUT_FILENO;
  }
  if (tcgetattr(in_, &saved_) != 0) {
    close();
    return false;
  }
  // The keys the tty turns into signals (ISIG stays on in raw mode), for the keyboard
  // protocol's reports of them.
  auto signalkey = [this](int which) {
    const cc_t c = saved_.c_cc[which];
    return (saved_.c_lflag & ISIG) == 0 || c == _POSIX_VDISABLE ? -1 : int{c};
  };
  decoder_.setsignalkeys(signalkey(VINTR), signalkey(VQUIT), signalkey(VSUSP));
  termsignals::install();
  enter();
  return true;
}

void Terminal::close() {
  if (active_) leave();
  termsignals::uninstall();
  if (ownfd_ && in_ >= 0) ::close(in_);
  ownfd_ = false;
  in_ = out_ = -1;
}

void Terminal::enter() {
  if (active_ || in_ < 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // ISIG stays on: Ctrl+C ends the program in order, Ctrl+Z suspends it.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;  // Ctrl+Y is a key of the program
#endif
  armrestore();
  tcsetattr(in_, TCSADRAIN, &raw);
  undo_.push_back({true, {}});
  std::string on;
  on += kAltScreenOn;
  undo_.push_back({false, kAltScreenOff});
  on += kWrapOff;
  undo_.push_back({false, kWrapOn});
  on += kKeypadOn;
  undo_.push_back({false, kCursorOn});
  undo_.push_back({false, kKeypadOff});
  undo_.push_back({false, kNormal});
  if (mouseon_) {
    on += kMouseOn;
    undo_.push_back({false, kMouseOff});
  }
  if (keyboard_) {
    on += kKeyboardOn;
    undo_.push_back({false, kKeyboardOff});
  } else if (!keyboardasked_) {
    on += kKeyboardQuery;
    keyboardasked_ = true;
    ++attributesdue_;
  }
  active_ = true;
  send(on);
  readsize();
  writer_.invalidate();
  toosmall_ = false;
  redraw();
}

void Terminal::leave() {
  if (!active_) return;
  std::string bytes;
  bool termios = false;
  while (!undo_.empty()) {
    Undo u = std::move(undo_.back());
    undo_.pop_back();
    if (u.termios) {
      termios = true;
    } else {
      bytes += u.bytes;
    }
  }
  writeall(out_, bytes.data(), bytes.size());
  if (termios) tcsetattr(in_, TCSADRAIN, &saved_);
  termsignals::disarm();
  active_ = false;
}

// The emergency way back: everything at once, the keyboard protocol's flags first where
// they were pushed.
void Terminal::armrestore() {
  std::string all = keyboard_ ? kKeyboardOff : "";
  all += kRestoreAll;
  termsignals::arm(out_, saved_, all.data(), all.size());
}

// The terminal's answers to the start-up queries: where it speaks the keyboard protocol, it
// is turned on now.
void Terminal::answered() {
  const KeyDecoder::Answers a = decoder_.takeanswers();
  attributesdue_ = std::max(0, attributesdue_ - a.attributes);
  if (!a.keyboard || keyboard_) return;
  keyboard_ = true;
  if (!active_) return;
  undo_.push_back({false, kKeyboardOff});
  armrestore();
  send(kKeyboardOn);
}

void Terminal::send(const std::string& bytes) {
  if (out_ >= 0) writeall(out_, bytes.data(), bytes.size());
}

namespace {

// How many answers to a device-attributes query `bytes` hold: ESC [ ? digits and ";" c.
int attributesanswers(std::string_view bytes) {
  int n = 0;
  for (size_t at = bytes.find("\x1b[?"); at != std::string_view::npos;
       at = bytes.find("\x1b[?", at + 1)) {
    size_t i = at + 3;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i < bytes.size() && bytes[i] == 'c') ++n;
  }
  return n;
}

}  // namespace

void Terminal::draininput() {
  // Reports already on their way (mouse moves, key repeats) must not spill into the shell.
  // A terminal answers a device-attributes query after everything it sent before it, so
  // once the answer is in, nothing is in flight any more (the answer to the query at the
  // start, where it has not come yet, comes before it). A terminal that never answers is
  // waited for kDrainWait at most.
  constexpr auto kDrainWait = std::chrono::milliseconds(100);
  std::string ask = mouseon_ && active_ ? kMouseOff : "";
  ask += "\x1b[c";
  send(ask);
  const int due = attributesdue_ + 1;
  attributesdue_ = 0;
  int answers = 0;
  const auto end = std::chrono::steady_clock::now() + kDrainWait;
  std::string seen;
  char buf[512];
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0 || !(p.revents & POLLIN)) break;
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, size_t(n));
    // Counted up to the last ESC, which may begin an answer not yet whole.
    const size_t cut = std::min(seen.size(), seen.rfind('\x1b'));
    answers += attributesanswers(std::string_view(seen).substr(0, cut));
    seen.erase(0, cut);
    if (answers + attributesanswers(seen) >= due) break;
  }
  tcflush(in_, TCIFLUSH);
}

// ---- Screen ----

void Terminal::readsize() {
  winsize ws{};
  rows_ = cols_ = 0;
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  if (rows_ <= 0 || cols_ <= 0) {
    const SizeSetting size = sizesetting(processenv());
    rows_ = size.rows;
    cols_ = size.cols;
  }
  if (rows_ <= 0 || cols_ <= 0) {
    rows_ = kRows;
    cols_ = kCols;
  }
}

// Shows the last frame again from scratch, or the message while the window is too small.
void Terminal::redraw() {
  if (!active_) return;
  if (rows_ < kRows || cols_ < kCols) {
    if (!asked_) {
      asked_ = true;
      send("\x1b[8;25;80t");  // terminals that allow it grow the window
    }
    toosmall_ = true;
    writer_.invalidate();
    send(smallmessage(rows_, cols_));
    return;
  }
  toosmall_ = false;
  writer_.invalidate();
  if (!haveframe_) return;
  buf_.clear();
  writer_.render(lastframe_, buf_);
  send(buf_);
}

void Terminal::present(const Frame& frame) {
  if (frame.cells) lastpage_ = *frame.cells;
  lastframe_ = frame;
  lastframe_.cells = &lastpage_;
  haveframe_ = true;
  if (!active_ || toosmall_) return;
  buf_.clear();
  writer_.render(lastframe_, buf_);
  if (!buf_.empty()) send(buf_);
}

// ---- Input ----

void Terminal::handlesignals() {
  unsigned bits = termsignals::take();
  if (!bits) return;
  termsignals::drain();
  if (bits & termsignals::End) {
    endsignal_ = termsignals::endsignal();
    throw ProgramEnd{128 + endsignal_};
  }
  if (bits & termsignals::Stop) {
    bool mouse = mouseon_;
    draininput();
    leave();
    termsignals::stopself(termsignals::stopsignal());
    mouseon_ = mouse;
    enter();  // reads the size again and redraws everything
    bits = termsignals::take() & termsignals::End;
    if (bits) {
      endsignal_ = termsignals::endsignal();
      throw ProgramEnd{128 + endsignal_};
    }
    return;
  }
  if ((bits & termsignals::Continue) && active_) {
    // Continued after a stop we did not see coming: the shell may have changed the modes.
    bool mouse = mouseon_;
    leave();
    mouseon_ = mouse;
    enter();
    return;
  }
  if (bits & termsignals::Resize) {
    readsize();
    redraw();
  }
}

void Terminal::readinput(int timeoutms) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {termsignals::wakefd(), POLLIN, 0}};
  int n = ::poll(fds, 2, timeoutms);
  // The wake-up bytes are read here, whatever the signal: a byte left in the pipe would
  // make every later poll return at once. The flags they stand for are taken by
  // handlesignals, which runs before every poll.
  if (n > 0 && (fds[1].revents & POLLIN)) termsignals::drain();
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t got = ::read(in_, buf, sizeof buf);
    if (got > 0) {
      decoder_.feedat(std::string_view(buf, static_cast<size_t>(got)), KeyDecoder::Clock::now(),
                      queue_.incoming());
      answered();
      if (int sig = decoder_.takesignal()) {
        // A signal key reported by the keyboard protocol: the signal goes where the tty
        // would send it, to the terminal's foreground process group.
        const pid_t group = tcgetpgrp(in_);
        ::kill(group > 0 ? -group : 0, sig);
      }
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has gone away: end as on a hang-up.
      endsignal_ = SIGHUP;
      throw ProgramEnd{128 + SIGHUP};
    }
  }
  decoder_.expire(KeyDecoder::Clock::now(), queue_.incoming());
  if (toosmall_) {
    // The program's screen is hidden behind the note: what is typed now would act unseen.
    queue_.clear();
  }
}

bool Terminal::deliver(std::vector<Event>& out) {
  return queue_.deliver(out);
}

uint32_t Terminal::ticks() {
  auto ns = static_cast<unsigned __int128>(elapsed(start_));
  return static_cast<uint32_t>(ns * kTickNumer / kTickDenom);
}

bool Terminal::reached(uint32_t deadline) {
  return static_cast<int32_t>(ticks() - deadline) >= 0;
}

// Milliseconds until the tick count reaches `deadline`, rounded up.
int Terminal::msuntil(uint32_t deadline) {
  uint64_t now = elapsed(start_);
  auto nowticks =
      static_cast<uint64_t>(static_cast<unsigned __int128>(now) * kTickNumer / kTickDenom);
  auto diff = static_cast<int32_t>(deadline - static_cast<uint32_t>(nowticks));
  if (diff <= 0) return 0;
  uint64_t target = nowticks + static_cast<uint64_t>(diff);
  auto at = static_cast<uint64_t>(
      (static_cast<unsigned __int128>(target) * kTickDenom + kTickNumer - 1) / kTickNumer);
  uint64_t ms = (at - now + 999999) / 1000000;
  return ms > 86400000 ? 86400000 : static_cast<int>(ms);
}

void Terminal::wait(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    handlesignals();
    if (deliver(out)) return;
    if (deadline != kNoDeadline && reached(deadline)) return;
    int timeout = deadline == kNoDeadline ? -1 : msuntil(deadline);
    if (decoder_.pending()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(decoder_.expiry() -
                                                               KeyDecoder::Clock::now());
      int ms = left.count() < 0 ? 0 : static_cast<int>(left.count());
      if (timeout < 0 || ms < timeout) timeout = ms;
    }
    readinput(timeout);
  }
}

void Terminal::poll(std::vector<Event>& out) {
  handlesignals();
  if (queue_.empty()) readinput(0);
  deliver(out);
}

void Terminal::sleepuntil(uint32_t deadline, std::vector<Event>& out) {
  for (;;) {
    size_t before = out.size();
    wait(deadline, out);
    if (reached(deadline)) return;
    for (size_t i = before; i < out.size(); ++i) {
      if (out[i].kind == Event::MousePress || out[i].kind == Event::MouseRelease) return;
    }
  }
}

void Terminal::mousereporting(bool on) {
  on = on && mouse_;
  if (on == mouseon_) return;
  mouseon_ = on;
  if (!active_) return;
  if (on) {
    undo_.push_back({false, kMouseOff});
    send(kMouseOn);
  } else {
    for (auto it = undo_.begin(); it != undo_.end(); ++it) {
      if (!it->termios && it->bytes == kMouseOff) {
        undo_.erase(it);
        break;
      }
    }
    send(kMouseOff);
  }
}

std::tm Terminal::today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// ---- Other programs and the end ----

void Terminal::release() {
  bool mouse = mouseon_;
  if (active_) draininput();
  leave();
  mouseon_ = mouse;
  released_ = true;
  termsignals::childmode(true);
}

void Terminal::reacquire() {
  if (!released_) return;
  released_ = false;
  termsignals::childmode(false);
  enter();
}

int Terminal::exec(const std::string& path, const std::vector<std::string>& argv) {
  bool mouse = mouseon_;
  if (active_) draininput();
  leave();
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  termsignals::uninstall();
  ::execv(path.c_str(), args.data());
  // Still here: the program could not be started.
  termsignals::install();
  mouseon_ = mouse;
  enter();
  return -1;
}

void Terminal::shutdown(const std::string& message) {
  if (active_) draininput();
  leave();
  if (!message.empty()) {
    std::string text = messageutf8(message);
    text += '\n';
    writeall(STDERR_FILENO, text.data(), text.size());
  }
}

namespace {

// Memory has run out where no run-time error can take it: before the program's error handler
// exists (even the exception could not be made then), in a program without one, or while
// it runs. The terminal is put back and the program ends.
void nomemory() {
  if (memorytrapped()) throw std::bad_alloc();
  termsignals::emergencyrestore();
  char text[160];
  int n =
      std::snprintf(text, sizeof text, "%s: Nicht genug Speicher\n", program_invocation_short_name);
  if (n > 0) writeall(STDERR_FILENO, text, std::min(static_cast<size_t>(n), sizeof text - 1));
  _exit(1);
}

}  // namespace

int runonterminal(const std::function<void()>& program) {
  std::set_new_handler(nomemory);
  auto refuse = [](const char* why) {
    std::string text = cp437toutf8(std::string(program_invocation_short_name) + ": " + why +
                                   " Bitte das Programm direkt in einem Terminalfenster "
                                   "starten.\n");
    writeall(STDERR_FILENO, text.data(), text.size());
    return 1;
  };
  // Not on a terminal at all: that is what to say, whatever TERM holds.
  const char* noterminal = "Ein- und Ausgabe m\x81ssen ein Terminal sein.";
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return refuse(noterminal);
  if (!fullscreenterminal(processenv())) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
      return refuse(term == nullptr
                        ? "Die Art des Terminals ist unbekannt (TERM ist nicht gesetzt)."
                        : "Die Art des Terminals ist unbekannt (TERM ist leer).");
    }
    return refuse("Dieses Terminal (TERM=dumb) kann keinen ganzen Bildschirm darstellen.");
  }
  Terminal term;
  if (!term.open()) return refuse(noterminal);
  int code = run(term, program);
  int sig = term.endsignal();
  term.close();
  if (sig != 0) {
    // Die of the signal, as the shell expects of a program ended this way.
    signal(sig, SIG_DFL);
    raise(sig);
  }
  return code;
}

}  // namespace console
