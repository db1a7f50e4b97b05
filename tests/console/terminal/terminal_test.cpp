// The terminal platform on a pseudo-terminal, in forked children: the modes at the start
// and their way back at every kind of end, keys and mouse reports through the real tty.
#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"

namespace console {
namespace {

constexpr const char kStart[] = "\x1b[?1049h\x1b[?7l";
constexpr const char kRestoreEnd[] = "\x1b[?7h\x1b[?1049l";

struct Child {
  pid_t pid = -1;
  int master = -1;
  int slave = -1;
  std::string output;

  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }

  // Reads what the child sent until `needle` shows up (at most 5 s).
  bool readuntil(const std::string& needle) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (!readsome(50)) continue;
    }
    return true;
  }

  bool readsome(int ms) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    output.append(buf, static_cast<size_t>(n));
    return true;
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Waits for the end (at most 5 s), reading the rest of the output; the wait status.
  int finish() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      readsome(20);
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        while (readsome(20)) {
        }
        return status;
      }
    }
    return -1;
  }

  // Whether the pty is back in its normal line mode.
  bool cooked() const {
    termios t{};
    if (tcgetattr(slave, &t) != 0) return false;
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
  }
};

// Runs `program` with runonterminal in a child whose controlling terminal is a new pty, with
// TERM set to `term` (not whatever terminal the tests were started from).
void spawn(Child& c, const std::function<void()>& program, const char* term = "xterm") {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(openpty(&c.master, &c.slave, nullptr, nullptr, &ws), 0);
  c.pid = fork();
  ASSERT_GE(c.pid, 0);
  if (c.pid == 0) {
    close(c.master);
    setsid();
    ioctl(c.slave, TIOCSCTTY, 0);
    dup2(c.slave, 0);
    dup2(c.slave, 1);
    dup2(c.slave, 2);
    if (term != nullptr) {
      setenv("TERM", term, 1);
    } else {
      unsetenv("TERM");
    }
    _exit(runonterminal(program));
  }
}

// A program that waits for keys until the test ends it.
void waitforever() {
  mousereset();
  for (;;) {
    waitevent();
    keyclear();
  }
}

TEST(Terminal, StartsInItsModesAndPutsThemBackAtTheEnd) {
  Child c;
  spawn(c, [] {
    print("Hallo");
    waitevent(ticks() + 1);
  });
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(c.output.find(kStart), 0u) << c.output;
  ASSERT_GE(c.output.size(), sizeof kRestoreEnd);
  EXPECT_EQ(c.output.substr(c.output.size() - (sizeof kRestoreEnd - 1)), kRestoreEnd);
  EXPECT_NE(c.output.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(c.output.find("Hallo"), std::string::npos);
  EXPECT_TRUE(c.cooked());
}

TEST(Terminal, EndSignalsRestoreTheTerminalAndEndWithTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    Child c;
    spawn(c, waitforever);
    ASSERT_TRUE(c.readuntil(kStart)) << sig;
    ASSERT_TRUE(c.readuntil("\x1b[2J")) << sig;  // the first frame: the program waits
    kill(c.pid, sig);
    int status = c.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(c.output.find("\x1b[?1002l"), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b[?1003l"), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b>"), std::string::npos) << sig;
    EXPECT_NE(c.output.rfind(kRestoreEnd), std::string::npos) << sig;
    EXPECT_TRUE(c.cooked()) << sig;
  }
}

// Ctrl+Z (SIGTSTP) and the stops of a job that touches the terminal from the background
// (SIGTTOU, SIGTTIN): every mode off before the stop, all of it on again and the screen
// drawn anew after it.
TEST(Terminal, SuspendPutsTheTerminalBackAndResumeRedrawsEverything) {
  for (int sig : {SIGTSTP, SIGTTOU, SIGTTIN}) {
    Child c;
    spawn(c, [] {
      print("Seite");
      waitforever();
    });
    ASSERT_TRUE(c.readuntil("Seite")) << sig;
    ASSERT_TRUE(c.readuntil("\x1b[?1006h")) << sig;
    c.output.clear();
    // The child leads a session of its own, so the stop itself is not carried out; the way
    // out and back in is the same.
    kill(c.pid, sig);
    ASSERT_TRUE(c.readuntil(kRestoreEnd)) << sig;
    ASSERT_TRUE(c.readuntil("Seite")) << sig;
    size_t back = c.output.find(kRestoreEnd);
    const std::string out = c.output.substr(0, back);
    for (const char* off : {"\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l", "\x1b>", "\x1b[?25h"})
      EXPECT_NE(out.find(off), std::string::npos) << sig << " " << off + 1;
    EXPECT_NE(c.output.find(kStart, back), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b=", back), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b[?1003h", back), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b[2J", back), std::string::npos) << sig;
    kill(c.pid, SIGTERM);
    int status = c.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << sig;
    EXPECT_TRUE(c.cooked()) << sig;
  }
}

TEST(Terminal, CrashRestoresTheTerminalAndDiesOfTheSignal) {
  for (int sig : {SIGSEGV, SIGFPE, SIGABRT}) {
    Child c;
    spawn(c, [sig] {
      waitevent(ticks() + 1);
      raise(sig);
    });
    int status = c.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_NE(c.output.find("\x1b[?25h\x1b[?7h\x1b[?1049l"), std::string::npos) << sig;
    EXPECT_NE(c.output.find("\x1b[?1003l"), std::string::npos) << sig;
    EXPECT_TRUE(c.cooked()) << sig;
  }
}

TEST(Terminal, KeysArriveThroughTheTty) {
  Child c;
  spawn(c, [] {
    uint16_t want[] = {key::CtrlLeft, 0x2884, key::Esc, key::Enter};
    for (uint16_t k : want) {
      while (!keypending()) waitevent();
      if (keyremove() != k) throw ProgramEnd{10};
    }
  });
  ASSERT_TRUE(c.readuntil("\x1b[2J"));
  c.send("\x1b[1;5D\xc3\xa4");
  c.send("\x1b");  // a lone ESC becomes Esc after the delay
  usleep(100 * 1000);
  c.send("\r");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Terminal, PressAndReleaseInOneReadReachTheProgramApart) {
  Child c;
  spawn(c, [] {
    mousereset();
    for (;;) {
      const ButtonPresses presses = mousepressinfo(0);
      if (presses.down || presses.count != 0) break;
      waitevent();
    }
    // The first batch holds the press only: the button is still down.
    if (!mousepressinfo(0).down) throw ProgramEnd{11};
    waitevent();
    const MouseState mouse = mouseposition();
    if (mouse.buttons != 0) throw ProgramEnd{12};
    if (mouse.x != 4 * 8 || mouse.y != 2 * 8) throw ProgramEnd{13};
  });
  ASSERT_TRUE(c.readuntil("\x1b[?1006h"));
  c.send("\x1b[<0;5;3M\x1b[<0;5;3m");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Every motion is asked for (and button events for terminals without it), with SGR reports
// and the keypad in application mode; at the end all of it is off again, after the page.
TEST(Terminal, AsksForMotionReportsAndTheKeypadAndTurnsThemOffAtTheEnd) {
  Child c;
  spawn(c, [] {
    mousereset();
    waitevent(ticks() + 1);
  });
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  size_t on = c.output.find("\x1b[?1002h\x1b[?1003h\x1b[?1006h");
  size_t off = c.output.rfind("\x1b[?1006l\x1b[?1003l\x1b[?1002l");
  ASSERT_NE(on, std::string::npos) << c.output;
  ASSERT_NE(off, std::string::npos) << c.output;
  EXPECT_LT(on, off);
  size_t keypad = c.output.find("\x1b=");
  size_t keypadoff = c.output.rfind("\x1b>");
  ASSERT_NE(keypad, std::string::npos);
  ASSERT_NE(keypadoff, std::string::npos);
  EXPECT_LT(keypad, keypadoff);
  EXPECT_GT(keypadoff, off);
}

// At the end the program reads until the terminal answers a device-attributes query, so
// mouse reports still on their way, even after a pause, are read and do not reach the shell.
TEST(Terminal, ReadsEverythingInFlightUntilTheTerminalAnswersAtTheEnd) {
  Child c;
  spawn(c, [] {
    mousereset();
    waitevent(ticks() + 1);
  });
  // The query at the end, after the mouse modes are off (the one at the start asks for the
  // keyboard protocol).
  ASSERT_TRUE(c.readuntil("\x1b[?1002l\x1b[c")) << c.output;
  const std::string report = "\x1b[<35;40;12M";
  c.send(report);
  usleep(30000);  // longer than a pause in the reports
  c.send(report + "\x1b[?1;2c");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  int pending = -1;
  ASSERT_EQ(ioctl(c.slave, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 0) << "left for the shell";
}

// ---- The progressive keyboard protocol ----

constexpr const char kKeyboardQuery[] = "\x1b[?u\x1b[c";
constexpr const char kKeyboardOn[] = "\x1b[>1u";
constexpr const char kKeyboardOff[] = "\x1b[<u";

// The Esc delay for the tests below: so long that an Esc that waited for it would not come
// before the test gives up.
class LongEscDelay {
 public:
  LongEscDelay() { setenv("KELVMARK_ESCDELAY", "10000", 1); }
  ~LongEscDelay() { unsetenv("KELVMARK_ESCDELAY"); }
};

// Answers the start-up queries as a terminal with the protocol does and waits until the
// program has turned it on.
void speakprotocol(Child& c) {
  ASSERT_TRUE(c.readuntil(kKeyboardQuery)) << c.output;
  c.send("\x1b[?0u\x1b[?62;c");
  ASSERT_TRUE(c.readuntil(kKeyboardOn)) << c.output;
}

// A program that ends with the number of the first key that is not `want` (0: all came).
void expectkeys(std::vector<uint16_t> want) {
  for (size_t i = 0; i < want.size(); ++i) {
    while (!keypending()) waitevent();
    if (keyremove() != want[i]) throw ProgramEnd{static_cast<int>(10 + i)};
  }
}

TEST(Terminal, UsesTheKeyboardProtocolWhereTheTerminalSpeaksItAndEscActsAtOnce) {
  LongEscDelay delay;
  Child c;
  spawn(c, [] { expectkeys({key::Esc, altkey('X'), key::Esc}); });
  speakprotocol(c);
  c.send("\x1b[27u\x1b[120;3u");
  c.send("\x1b[27u");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Popped again before the alternate screen is left, once.
  const size_t on = c.output.find(kKeyboardOn);
  const size_t off = c.output.find(kKeyboardOff, on);
  ASSERT_NE(off, std::string::npos) << c.output;
  EXPECT_EQ(c.output.find(kKeyboardOff, off + 1), std::string::npos);
  EXPECT_LT(off, c.output.rfind(kRestoreEnd));
  EXPECT_TRUE(c.cooked());
}

// A terminal that answers only the device attributes does not speak it: nothing is pushed,
// and a lone ESC is Esc after the delay as before.
TEST(Terminal, KeyboardProtocolStaysOffWhereTheTerminalDoesNotAnswer) {
  Child c;
  spawn(c, [] { expectkeys({key::Esc}); });
  ASSERT_TRUE(c.readuntil(kKeyboardQuery)) << c.output;
  c.send("\x1b[?62;c");
  ASSERT_TRUE(c.readuntil("\x1b[2J"));
  c.send("\x1b");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(c.output.find(kKeyboardOn), std::string::npos) << c.output;
  EXPECT_EQ(c.output.find(kKeyboardOff), std::string::npos) << c.output;
}

// Ctrl+Z and Ctrl+C come as key reports and do what the tty does with them: the suspend pops
// the flags with the other modes and pushes them again on the way back, Ctrl+C ends the
// program by SIGINT with everything put back.
TEST(Terminal, KeyboardProtocolSignalKeysSuspendAndEnd) {
  Child c;
  spawn(c, [] {
    print("Seite");
    waitforever();
  });
  speakprotocol(c);
  ASSERT_TRUE(c.readuntil("Seite"));
  c.output.clear();
  c.send("\x1b[122;5u");  // Ctrl+Z
  ASSERT_TRUE(c.readuntil(kRestoreEnd)) << c.output;
  ASSERT_TRUE(c.readuntil("Seite")) << c.output;
  const size_t off = c.output.find(kKeyboardOff);
  const size_t back = c.output.find(kRestoreEnd);
  ASSERT_NE(off, std::string::npos) << c.output;
  EXPECT_LT(off, back);
  EXPECT_NE(c.output.find(kKeyboardOn, back), std::string::npos) << c.output;
  c.output.clear();
  c.send("\x1b[99;5u");  // Ctrl+C
  int status = c.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_NE(c.output.find(kKeyboardOff), std::string::npos) << c.output;
  EXPECT_TRUE(c.cooked());
}

// A crash after the protocol was turned on pops its flags in the emergency restore.
TEST(Terminal, KeyboardProtocolIsTurnedOffByACrash) {
  Child c;
  spawn(c, [] {
    while (!keypending()) waitevent();
    raise(SIGSEGV);
  });
  speakprotocol(c);
  c.output.clear();
  c.send("x");
  int status = c.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const size_t off = c.output.find(kKeyboardOff);
  ASSERT_NE(off, std::string::npos) << c.output;
  EXPECT_LT(off, c.output.rfind("\x1b[?1049l"));
  EXPECT_TRUE(c.cooked());
}

TEST(Terminal, AWindowTooSmallDiscardsWhatIsTypedUntilItIsLargeEnough) {
  Child c;
  // Ends with the first key that reaches the program as its exit code.
  spawn(c, [] {
    while (!keypending()) waitevent();
    throw ProgramEnd{keyremove() & 0xFF};
  });
  ASSERT_TRUE(c.readuntil("\x1b[2J"));
  winsize small{};
  small.ws_row = 10;
  small.ws_col = 40;
  ASSERT_EQ(ioctl(c.master, TIOCSWINSZ, &small), 0);  // the terminal sends SIGWINCH
  ASSERT_TRUE(c.readuntil("Das Fenster ist zu klein"));
  c.send("ep");  // would act on the hidden screen
  usleep(200 * 1000);
  c.output.clear();
  winsize whole{};
  whole.ws_row = 25;
  whole.ws_col = 80;
  ASSERT_EQ(ioctl(c.master, TIOCSWINSZ, &whole), 0);
  ASSERT_TRUE(c.readuntil("\x1b[2J"));  // the program's screen again
  c.send("x");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 'x');
}

TEST(Terminal, CtrlCStillEndsWhileTheWindowIsTooSmall) {
  Child c;
  spawn(c, waitforever);
  ASSERT_TRUE(c.readuntil("\x1b[2J"));
  winsize small{};
  small.ws_row = 10;
  small.ws_col = 40;
  ASSERT_EQ(ioctl(c.master, TIOCSWINSZ, &small), 0);
  ASSERT_TRUE(c.readuntil("Das Fenster ist zu klein"));
  c.send("\x03");
  int status = c.finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(c.cooked());
}

TEST(Terminal, ADumbTerminalIsRefusedWithoutASingleEscapeSequence) {
  Child c;
  const auto hello = [] { print("Hallo"); };
  spawn(c, hello, "dumb");
  int status = c.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(c.output.find("TERM=dumb"), std::string::npos) << c.output;
  EXPECT_EQ(c.output.find('\x1b'), std::string::npos) << c.output;
  EXPECT_EQ(c.output.find("Hallo"), std::string::npos) << c.output;
  EXPECT_TRUE(c.cooked());
}

// Without TERM, or with an empty one, nothing says what the terminal can: refused as well.
TEST(Terminal, AnUnknownTerminalIsRefusedWithoutASingleEscapeSequence) {
  struct Case {
    const char* term;
    const char* said;
  } cases[] = {{nullptr, "TERM ist nicht gesetzt"}, {"", "TERM ist leer"}};
  for (const Case& k : cases) {
    Child c;
    const auto hello = [] { print("Hallo"); };
    spawn(c, hello, k.term);
    int status = c.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << k.said;
    EXPECT_NE(c.output.find(k.said), std::string::npos) << c.output;
    EXPECT_EQ(c.output.find('\x1b'), std::string::npos) << c.output;
    EXPECT_EQ(c.output.find("Hallo"), std::string::npos) << c.output;
    EXPECT_TRUE(c.cooked());
  }
}

TEST(Terminal, WithoutATerminalItSaysSoAndEnds) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    _exit(runonterminal([] {}));
  }
  close(err[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("m\xc3\xbcssen ein Terminal sein"), std::string::npos) << text;
}

}  // namespace
}  // namespace console
