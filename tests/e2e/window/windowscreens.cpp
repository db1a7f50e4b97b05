// The window console end to end: starts the real kelvmark and install with the window (on a
// virtual X server), types with xdotool, and compares every pixel of the window with what
// the font, the palette and the scaling give for the cells that the virtual console shows
// after the same keys. Then closes the window as a user does and expects the program to end
// as its own end item ends it.
//
//   windowscreens KELVMARK INSTALL TIPS DISK WORK   (TIPS: the test fixtures, DISK: the
//                                                    release folder with the bundled tips)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/kelvmark.h"
#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "console/window/render.h"
#include "install/installer.h"
#include "ui/menubar.h"

namespace {

using console::window::kHeight;
using console::window::kWidth;
using console::window::Pixels;
using console::window::placement;
using console::window::Rect;
using namespace std::chrono_literals;

// One thing the user does, for xdotool and for the virtual console.
struct Step {
  enum Kind {
    Key,
    Move,
    Click,
    WheelDown,
    Resize,
    Leave,         // the pointer leaves the window
    AltClick,      // a click with Alt held, Alt let go after the button
    AltHeldClick,  // the button pressed with Alt held and held until Alt is let go
  } kind;
  std::string xdo;    // Key: the xdotool command
  uint16_t code = 0;  // Key: the PC key code it gives
  int row = 0;        // Move, Click: the cell; Resize: the window's height in pixels
  int col = 0;        // Resize: its width
};

Step key(const std::string& xdo, uint16_t code) {
  return Step{Step::Key, "key --clearmodifiers " + xdo, code};
}

struct Scenario {
  const char* name;
  bool installer;             // install instead of kelvmark
  std::vector<Step> steps;    // what the user does
  bool mouse = false;         // with the mouse (else KELVMARK_MOUSE=0)
  int endsignal = 0;          // how it ends: 0 the window closed, else this signal
  bool thenkelvmark = false;  // the installer ends by starting kelvmark: its window is seen
  bool realtips = false;      // on the bundled tips (else on the test fixtures)
  const char* scale = "";     // KELVMARK_WINDOW_SCALE
  int width = 0, height = 0;  // the window's size it must have at the end (0: any)
};

const Scenario kScenarios[] = {
    {"Startbild", false, {}},
    {"Pull-down TIPS A-M", false, {key("t", console::charkey('t'))}},
    {"Hilfe auf einem Thema",
     false,
     {key("t", console::charkey('t')), key("e", console::charkey('e')),
      key("Return", console::key::Enter)}},
    {"Pull-down FARBEN mit Cursortasten",
     false,
     {key("f", console::charkey('f')), key("Down", console::key::Down),
      key("Down", console::key::Down)},
     false,
     SIGTERM},
    {"Mauszeiger als umgekehrte Zelle", false, {Step{Step::Move, "", 0, 12, 40}}, true},
    // The pointer gone from the window leaves no inverted cell behind.
    {"Mauszeiger verl\xC3\xA4sst das Fenster",
     false,
     {Step{Step::Move, "", 0, 25, 80}, Step{Step::Leave, "", 0, 0, 0}},
     true},
    // A click with Alt held is not taken while Alt is held; the button let go first, it is
    // gone. Held until Alt goes up, it opens the pull-down.
    {"Klick auf ENDE mit gehaltenem Alt", false, {Step{Step::AltClick, "", 0, 2, 56}}, true},
    {"Taste gehalten, bis Alt losgelassen ist",
     false,
     {Step{Step::AltHeldClick, "", 0, 2, 56}},
     true},
    {"Klick auf TIPS A-M", false, {Step{Step::Click, "", 0, 2, 16}}, true},
    // The table of contents of all tips is longer than the viewer: two notches scroll it.
    {"Rad im Gesamt-Verzeichnis",
     false,
     {key("g", console::charkey('g')), key("a", console::charkey('a')),
      Step{Step::WheelDown, "", 0, 12, 40}, Step{Step::WheelDown, "", 0, 12, 40}},
     true,
     0,
     false,
     true},
    // With Num Lock on, keypad 2 scrolls the viewer down a line and keypad 8 up again, as the
    // digits with their keys' scan codes; Num Lock is switched off again at the end. (The keys
    // are typed by their unshifted names: for KP_2 itself xdotool would hold Shift.)
    {"Ziffernblock mit Num Lock im Gesamt-Verzeichnis",
     false,
     {key("g", console::charkey('g')), key("a", console::charkey('a')),
      Step{Step::Key, "key Num_Lock KP_Down", 0x5032}, Step{Step::Key, "key KP_Down", 0x5032},
      Step{Step::Key, "key KP_Down", 0x5032}, Step{Step::Key, "key KP_Up Num_Lock", 0x4838}},
     false,
     0,
     false,
     true},
    // Resized, the window shows the picture as large as its 16:10 shape allows, in the
    // middle: 1500 x 900 and 1000 x 700 between whole factors, 2000 x 1200 at three times
    // (the screen is 1600 x 1000: the window may be larger than it). Made smaller than
    // 640 x 400, it takes that size again.
    {"Fenster 1500 x 900",
     false,
     {key("t", console::charkey('t')), Step{Step::Resize, "", 0, 900, 1500}},
     false,
     0,
     false,
     false,
     "",
     1500,
     900},
    {"Fenster 1000 x 700",
     false,
     {key("t", console::charkey('t')), Step{Step::Resize, "", 0, 700, 1000}},
     false,
     SIGQUIT,
     false,
     false,
     "",
     1000,
     700},
    {"Fenster 2000 x 1200",
     false,
     {Step{Step::Resize, "", 0, 1200, 2000}},
     false,
     0,
     false,
     false,
     "",
     2000,
     1200},
    {"Fenster 300 x 200 wird 640 x 400",
     false,
     {Step{Step::Resize, "", 0, 200, 300}},
     false,
     0,
     false,
     false,
     "",
     640,
     400},
    // Three times the picture does not fit the screen's 1000 rows: the window starts as large
    // as it has room for.
    {"KELVMARK_WINDOW_SCALE=3 auf 1600 x 1000", false, {}, false, 0, false, false, "3", 1536, 960},
    {"Installer", true, {}},
    // Alt held while 1, 3, 2 are typed on the keypad gives \x84 (ae) when Alt goes up.
    {"Installer: Alt+132 auf dem Ziffernblock",
     true,
     {Step{Step::Key, "keydown Alt_L key KP_1 key KP_3 key KP_2 keyup Alt_L", 0x0084}}},
    // Drive, folder and the question answered with Enter: the files are copied and the
    // kelvmark installed with them starts in its own window, the installer's gone.
    {"Installer startet kelvmark im eigenen Fenster",
     true,
     {key("Return", console::key::Enter), key("Return", console::key::Enter),
      key("Return", console::key::Enter)},
     false,
     0,
     true},
};

std::string g_work;

std::string shotpath() {
  return g_work + "/shot.ppm";
}

// The window's picture: width, height and RGB bytes; false while there is none.
bool readshot(int* w, int* h, std::vector<uint8_t>* rgb) {
  std::ifstream f(shotpath(), std::ios::binary);
  if (!f) return false;
  std::string magic;
  int maxval = 0;
  f >> magic >> *w >> *h >> maxval;
  if (magic != "P6" || maxval != 255 || *w <= 0 || *h <= 0) return false;
  f.get();
  rgb->resize(static_cast<size_t>(*w) * *h * 3);
  f.read(reinterpret_cast<char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
  return f.gcount() == static_cast<std::streamsize>(rgb->size());
}

// Compares the shot of the whole window with the expected picture of the cells, scaled to
// fill the window as far as 16:10 allows, black around it. Empty when every pixel matches,
// else where the first difference lies.
std::string compare(int w, int h, const std::vector<uint8_t>& rgb, const Pixels& expect) {
  const Pixels want = console::window::windowpicture(expect, w, h);
  const Rect at = placement(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      uint32_t got = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      uint32_t wanted = want[static_cast<size_t>(y) * w + x];
      if (got != wanted) {
        char buf[160];
        const int cx = x - at.x, cy = y - at.y;
        if (cx >= 0 && cy >= 0 && cx < at.w && cy < at.h) {
          std::snprintf(buf, sizeof buf, "Zeile %d, Spalte %d (Pixel %d,%d): %06X statt %06X",
                        cy * kHeight / at.h / 16 + 1, cx * kWidth / at.w / 8 + 1, x, y,
                        got & 0xFFFFFF, wanted & 0xFFFFFF);
        } else {
          std::snprintf(buf, sizeof buf, "Rand bei Pixel %d,%d: %06X statt schwarz", x, y,
                        got & 0xFFFFFF);
        }
        return buf;
      }
    }
  }
  return "";
}

// The cells the virtual console shows after the same keys, drawn by the window's font and
// palette, with the text cursor in either blink phase.
std::vector<Pixels> expected(const Scenario& sc) {
  ui::menureset();  // each scenario is a program start of its own
  console::VirtualConsole vc;
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  vc.settoday(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  vc.setmouse(sc.mouse);
  for (const Step& st : sc.steps) {
    if (st.kind == Step::Key) {
      vc.key(st.code);
    } else if (st.kind == Step::Move || st.kind == Step::AltClick) {
      vc.move(st.row, st.col);  // an Alt click is gone: the mouse is moved only
    } else if (st.kind == Step::Resize || st.kind == Step::Leave) {
      continue;  // the cells stay as they are
    } else if (st.kind == Step::WheelDown) {
      // As a terminal reports a notch down: SGR button 65.
      vc.move(st.row, st.col)
          .bytes("\x1b[<65;" + std::to_string(st.col) + ";" + std::to_string(st.row) + "M");
    } else {
      vc.move(st.row, st.col).press(st.row, st.col).release(st.row, st.col);
    }
  }
  console::Page page{};
  console::Frame shown{};
  auto take = [&](const console::VirtualConsole& v) {
    page = *v.lastframe().cells;
    shown = v.lastframe();
    shown.cells = &page;
  };
  const bool away = !sc.steps.empty() && sc.steps.back().kind == Step::Leave;
  if (sc.thenkelvmark) {
    console::VirtualConsole started;
    started.setmouse(sc.mouse);
    console::run(started, app::kelvmarkmain);
    take(started);
  } else if (sc.installer) {
    console::run(vc, install::installmain);
    take(vc);
  } else {
    console::run(vc, app::kelvmarkmain);
    take(vc);
  }
  if (away) shown.mousevisible = false;
  std::vector<Pixels> out(2);
  console::window::drawframe(out[0], shown, true);
  console::window::drawframe(out[1], shown, false);
  return out;
}

int sh(const std::string& cmd) {
  return std::system(cmd.c_str());
}

std::string shout(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Asks the window to close, as a window manager does when the user clicks its close box.
bool closewindow(unsigned long id) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = id;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, id, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
  return true;
}

// Whether the window shows the project's icon (its _NET_WM_ICON, as the window managers and
// task bars read it); empty when it does, else what differs.
std::string iconcheck(unsigned long id) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return "keine Anzeige";
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string why;
  if (XGetWindowProperty(d, id, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 16, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      data == nullptr || format != 32 || count < 2) {
    why = "kein Symbol";
  } else {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    const Pixels want = console::window::iconpicture();
    const int n = console::window::kIconSize;
    if (v[0] != static_cast<unsigned long>(n) || v[1] != static_cast<unsigned long>(n) ||
        count != 2 + want.size()) {
      why = "Symbol " + std::to_string(v[0]) + " x " + std::to_string(v[1]);
    }
    for (size_t k = 0; why.empty() && k < want.size(); ++k) {
      if ((v[2 + k] & 0xFFFFFFFFul) != want[k])
        why = "Symbol anders bei Pixel " + std::to_string(k);
    }
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(d);
  return why;
}

// Waits up to `limit` for `done`, checking ten times a second.
bool waitfor(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

bool runscenario(const Scenario& sc, const std::string& program, const std::string& folder) {
  std::printf("-- %s\n", sc.name);
  std::fflush(stdout);
  std::remove(shotpath().c_str());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    // An end by SIGQUIT leaves no core file among the help files.
    rlimit nocore{0, 0};
    setrlimit(RLIMIT_CORE, &nocore);
    setenv("KELVMARK_CONSOLE", "window", 1);
    setenv("KELVMARK_WINDOW_SHOT", shotpath().c_str(), 1);
    if (!sc.mouse) setenv("KELVMARK_MOUSE", "0", 1);
    setenv("KELVMARK_WINDOW_SCALE", sc.scale, 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ok = true;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  if (!waitfor([&] { return readshot(&w, &h, &rgb); }, 20s)) {
    std::printf("FEHLER: kein Fenster\n");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
  }
  std::string id = shout("xdotool search --name '^QZ-KELVMARK 2.0$' | head -n 1");
  if (id.empty()) {
    std::printf("FEHLER: kein Fenster mit dem Titel QZ-KELVMARK 2.0\n");
    ok = false;
  } else {
    if (std::string why = iconcheck(std::stoul(id)); !why.empty()) {
      std::printf("FEHLER: Das Fenster zeigt nicht das Symbol des Programms: %s\n", why.c_str());
      ok = false;
    }
    sh("xdotool windowfocus --sync " + id + " >/dev/null 2>&1");
    // Where the window's cells lie on the screen.
    int wx = 0, wy = 0, ww = kWidth, wh = kHeight;
    std::string geo = shout("xdotool getwindowgeometry --shell " + id);
    std::sscanf(geo.c_str() + geo.find("X="), "X=%d", &wx);
    std::sscanf(geo.c_str() + geo.find("Y="), "Y=%d", &wy);
    std::sscanf(geo.c_str() + geo.find("WIDTH="), "WIDTH=%d", &ww);
    std::sscanf(geo.c_str() + geo.find("HEIGHT="), "HEIGHT=%d", &wh);
    const Rect at = placement(ww, wh);
    for (const Step& st : sc.steps) {
      const std::string cell =
          "mousemove --sync " + std::to_string(wx + at.x + ((st.col - 1) * 8 + 4) * at.w / kWidth) +
          " " + std::to_string(wy + at.y + ((st.row - 1) * 16 + 8) * at.h / kHeight);
      if (st.kind == Step::Key) {
        sh("xdotool " + st.xdo);
      } else if (st.kind == Step::Resize) {
        sh("xdotool windowsize --sync " + id + " " + std::to_string(st.col) + " " +
           std::to_string(st.row));
      } else if (st.kind == Step::Leave) {
        // Beyond the window's right edge (the screen is wider).
        sh("xdotool mousemove --sync " + std::to_string(wx + ww + 20) + " " +
           std::to_string(wy + wh / 2));
      } else if (st.kind == Step::AltClick) {
        sh("xdotool " + cell + " keydown Alt_L sleep 0.2 click 1 sleep 0.2 keyup Alt_L");
      } else if (st.kind == Step::AltHeldClick) {
        sh("xdotool " + cell +
           " keydown Alt_L sleep 0.2 mousedown 1 sleep 0.2 keyup Alt_L sleep 0.2 mouseup 1");
      } else {
        sh("xdotool " + cell +
           (st.kind == Step::Click       ? " click 1"
            : st.kind == Step::WheelDown ? " click 5"
                                         : ""));
      }
      std::this_thread::sleep_for(150ms);
    }
  }

  std::vector<Pixels> want = expected(sc);
  std::string diff;
  bool same = waitfor(
      [&] {
        if (!readshot(&w, &h, &rgb)) return false;
        if (sc.width != 0 && (w != sc.width || h != sc.height)) {
          diff = "Fenster " + std::to_string(w) + " x " + std::to_string(h) + " statt " +
                 std::to_string(sc.width) + " x " + std::to_string(sc.height);
          return false;
        }
        for (const Pixels& p : want) {
          diff = compare(w, h, rgb, p);
          if (diff.empty()) return true;
        }
        return false;
      },
      20s);
  if (!same) {
    std::printf("FEHLER: Das Fenster zeigt nicht, was die virtuelle Konsole zeigt: %s\n",
                diff.c_str());
    ok = false;
  } else {
    std::printf("   Fenster %d x %d: jedes Pixel wie erwartet\n", w, h);
  }

  // The window shown now (kelvmark's, after the installer).
  id = shout("xdotool search --name '^QZ-KELVMARK 2.0$' | head -n 1");
  // Closing the window ends the program with exit code 0; a signal ends it by that signal.
  if (sc.endsignal != 0) {
    kill(pid, sc.endsignal);
  } else if (!id.empty()) {
    closewindow(std::stoul(id));
  }
  int status = 0;
  bool ended = waitfor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20s);
  if (!ended) {
    std::printf(
        "FEHLER: Das Schlie\xC3\x9F"
        "en des Fensters beendet das Programm nicht\n");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ok = false;
  } else if (sc.endsignal != 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == sc.endsignal)) {
    std::printf("FEHLER: Ende mit Status %d statt durch das Signal %d\n", status, sc.endsignal);
    ok = false;
  } else if (sc.endsignal == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::printf("FEHLER: Ende mit Status %d statt 0\n", status);
    ok = false;
  }
  return ok;
}

bool partialin(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.path().filename().string().rfind(".kvcopy", 0) == 0) return true;
  }
  return false;
}

// The installer's copy broken off in its window: SIGTERM ends it through the window's own
// way out, SIGUSR1 and SIGXFSZ (the file size limit reached) through the handlers of the
// signals that end the process. Each ends it by that signal and leaves no partial file.
// Closing the window breaks it off with exit code 130; losing the display (its X server
// ends) ends it too. Neither leaves a partial file.
enum class Break { Signal, Close, DisplayLost };

bool brokencopy(const std::string& install, Break how, int sig) {
  if (how == Break::Signal) {
    std::printf("-- Kopie abgebrochen durch %s\n", strsignal(sig));
  } else {
    std::printf("-- Kopie abgebrochen: %s\n",
                how == Break::Close ? "Fenster geschlossen" : "Anzeige verloren");
  }
  std::fflush(stdout);
  const std::string base = g_work + "/copy" +
                           (how == Break::Signal  ? std::to_string(sig)
                            : how == Break::Close ? std::string("close")
                                                  : std::string("display"));
  const std::string floppy = base + "/floppy", home = base + "/home";
  const std::string target = home + "/KELVMARK";
  std::filesystem::create_directories(floppy);
  std::filesystem::create_directories(home);
  // A large file (sparse: it takes no room here, but all its bytes are copied) and a
  // stand-in for kelvmark.
  int fd = open((floppy + "/grosz.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ftruncate(fd, off_t{1} << 30) != 0) return false;
  close(fd);
  std::ofstream(floppy + "/kelvmark") << "#!/bin/sh\nexit 0\n";
  chmod((floppy + "/kelvmark").c_str(), 0755);
  // The installer copies the folder it lies in.
  std::filesystem::copy_file(install, floppy + "/install",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string program = floppy + "/install";
  // The display that is lost: an X server of its own, which ends while the copy runs.
  pid_t xserver = -1;
  std::string olddisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (how == Break::DisplayLost) {
    int n = 150;
    while (n < 250 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string display = ":" + std::to_string(n);
    xserver = fork();
    if (xserver == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    setenv("DISPLAY", display.c_str(), 1);
    waitfor([&] { return sh("xdotool getdisplaygeometry >/dev/null 2>&1") == 0; }, 20s);
  }
  auto lostdisplay = [&] {
    if (xserver <= 0) return;
    kill(xserver, SIGTERM);
    waitpid(xserver, nullptr, 0);
    xserver = -1;
    setenv("DISPLAY", olddisplay.c_str(), 1);
  };
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(floppy.c_str()) != 0) _exit(126);
    rlimit nocore{0, 0};
    setrlimit(RLIMIT_CORE, &nocore);
    if (sig == SIGXFSZ) {
      rlimit onemeg{1 << 20, 1 << 20};
      setrlimit(RLIMIT_FSIZE, &onemeg);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("KELVMARK_CONSOLE", "window", 1);
    unsetenv("KELVMARK_WINDOW_SHOT");
    if (how == Break::DisplayLost) {
      int err = open((base + "/lost.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ok = true;
  std::string id;
  waitfor(
      [&] {
        id = shout("xdotool search --name '^QZ-KELVMARK 2.0$' | head -n 1");
        return !id.empty();
      },
      20s);
  if (id.empty()) {
    std::printf("FEHLER: kein Fenster\n");
    ok = false;
  } else {
    std::this_thread::sleep_for(300ms);
    sh("xdotool windowfocus --sync " + id + " >/dev/null 2>&1");
    // Drive, folder, and J: the copy begins.
    for (int i = 0; i < 3; ++i) {
      sh("xdotool key --clearmodifiers Return");
      std::this_thread::sleep_for(300ms);
    }
    if (sig != SIGXFSZ) {
      if (!waitfor([&] { return partialin(target); }, 30s)) {
        std::printf("FEHLER: Die Kopie hat nicht begonnen\n");
        ok = false;
      }
      if (how == Break::Signal) kill(pid, sig);
      if (how == Break::Close) closewindow(std::stoul(id));
      if (how == Break::DisplayLost) lostdisplay();
    }
  }
  lostdisplay();
  int status = 0;
  if (!waitfor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60s)) {
    std::printf("FEHLER: Das Programm endet nicht\n");
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }
  if (how == Break::Signal && !(WIFSIGNALED(status) && WTERMSIG(status) == sig)) {
    std::printf("FEHLER: Ende mit Status %d statt durch das Signal %d\n", status, sig);
    ok = false;
  }
  if (how == Break::Close && !(WIFEXITED(status) && WEXITSTATUS(status) == 130)) {
    std::printf("FEHLER: Ende mit Status %d statt mit Exit-Code 130\n", status);
    ok = false;
  }
  if (how == Break::DisplayLost && (!WIFEXITED(status) || WEXITSTATUS(status) == 0)) {
    std::printf("FEHLER: Ende mit Status %d statt mit einem Fehler\n", status);
    ok = false;
  }
  if (partialin(target)) {
    std::printf("FEHLER: Die halbe Kopie ist geblieben\n");
    ok = false;
  }
  if (std::filesystem::exists(target + "/grosz.dat")) {
    std::printf("FEHLER: Die Kopie lief bis zum Ende\n");
    ok = false;
  }
  if (how == Break::DisplayLost) {
    // The loss is said in German, without Xlib's English line.
    std::ifstream said(base + "/lost.stderr");
    std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    if (text.find("Die Verbindung zur Anzeige ist abgebrochen.") == std::string::npos ||
        text.find("X connection") != std::string::npos || text.find("XIO") != std::string::npos) {
      std::printf("FEHLER: Der Verlust der Anzeige ist nicht deutsch gesagt: %s\n", text.c_str());
      ok = false;
    }
  }
  if (ok) std::printf("   beendet (Status %d), keine halbe Kopie\n", status);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "Aufruf: windowscreens KELVMARK INSTALL TIPS DISK WORK\n");
    return 2;
  }
  const std::string kelvmark = argv[1];
  const std::string built = argv[2];
  const std::string tips = argv[3];
  const std::string disk = argv[4];
  g_work = argv[5];

  // The installer's floppy: the folder it starts in, with one help file; C: is a fresh home.
  const std::string floppy = g_work + "/floppy";
  const std::string home = g_work + "/home";
  mkdir(floppy.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  std::ofstream(floppy + "/kelva.hlp") << "Tipps\r\n";
  // The program the installer copies and starts (built with the window console).
  std::filesystem::copy_file(kelvmark, floppy + "/kelvmark",
                             std::filesystem::copy_options::overwrite_existing);
  // The installer lies on its floppy: it copies the folder that holds it.
  const std::string install = floppy + "/install";
  std::filesystem::copy_file(built, install, std::filesystem::copy_options::overwrite_existing);
  setenv("HOME", home.c_str(), 1);

  int failed = 0;
  for (const Scenario& sc : kScenarios) {
    // The virtual console reads the same help files from the same folder.
    const std::string& folder = sc.installer ? floppy : sc.realtips ? disk : tips;
    if (chdir(folder.c_str()) != 0) return 2;
    if (!runscenario(sc, sc.installer ? install : kelvmark, folder)) ++failed;
  }
  int cases = static_cast<int>(std::size(kScenarios));
  for (int sig : {SIGTERM, SIGUSR1, SIGXFSZ}) {
    ++cases;
    if (!brokencopy(install, Break::Signal, sig)) ++failed;
  }
  for (Break how : {Break::Close, Break::DisplayLost}) {
    ++cases;
    if (!brokencopy(install, how, 0)) ++failed;
  }
  std::printf("%d passed, %d failed\n", cases - failed, failed);
  return failed ? 1 : 0;
}
