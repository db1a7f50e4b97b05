// The window console against the terminal: how long a key takes to reach the screen, and
// what waiting costs. kelvmark's menu bar runs; Right moves its highlight, 100 times.
//   bench_window latency            the window: from the key event in SDL's queue to the
//                                   frame presented (needs a display; xvfb-run will do)
//   bench_window terminal-latency   the terminal: from the key's bytes written to the
//                                   pseudo-terminal to the first byte of the frame read back
//   bench_window idle [seconds]     CPU time of the window while waiting for a key, five
//                                   seconds (or as given), with the text cursor hidden and
//                                   with it shown (blinking)
// Figures in milliseconds; run each a few times and take the median.
#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/kelvmark.h"
#include "console/console.h"
#include "console/terminal/terminal.h"
#include "console/window/sdlapi.h"
#include "console/window/window.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kKeys = 100;

double msbetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void report(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%s: keine Messung\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s: %zu Tasten, Median %.3f ms, schlechteste %.3f ms\n", what, ms.size(),
              ms[ms.size() / 2], ms.back());
}

double cpums() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

int windowlatency() {
  console::window::Window win;
  std::string error;
  if (!win.open(&error)) {
    std::fprintf(stderr, "bench_window: kein Fenster (%s)\n", error.c_str());
    return 1;
  }
  std::mutex m;
  std::condition_variable cv;
  int presents = 0;
  win.setpresented([&] {
    std::lock_guard<std::mutex> lock(m);
    ++presents;
    cv.notify_all();
  });
  std::vector<double> ms;
  std::thread feeder([&] {
    {
      std::unique_lock<std::mutex> lock(m);
      cv.wait_for(lock, 10s, [&] { return presents > 0; });
    }
    std::this_thread::sleep_for(300ms);  // the start screen is complete
    for (int i = 0; i < kKeys; ++i) {
      std::unique_lock<std::mutex> lock(m);
      int before = presents;
      SDL_Event ev{};
      ev.type = SDL_KEYDOWN;
      ev.key.state = SDL_PRESSED;
      ev.key.keysym.scancode = SDL_SCANCODE_RIGHT;
      ev.key.keysym.sym = SDLK_RIGHT;
      Clock::time_point t0 = Clock::now();
      console::window::sdl::PushEvent(&ev);
      if (cv.wait_for(lock, 2s, [&] { return presents > before; })) {
        ms.push_back(msbetween(t0, Clock::now()));
      }
      lock.unlock();
      std::this_thread::sleep_for(10ms);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    console::window::sdl::PushEvent(&quit);
  });
  console::run(win, app::kelvmarkmain);
  feeder.join();
  win.close();
  report("Fenster, Taste bis Bild", ms);
  return 0;
}

// Reads what the program sends until it has been quiet for `quiet`.
void drain(int master, std::chrono::milliseconds quiet) {
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
    if (read(master, buf, sizeof buf) <= 0) return;
  }
}

int terminallatency() {
  int master = -1;
  winsize ws{25, 80, 0, 0};
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return 1;
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    unsetenv("KELVMARK_CONSOLE");
    _exit(console::runonterminal(app::kelvmarkmain));
  }
  drain(master, 500ms);  // the start screen
  std::vector<double> ms;
  for (int i = 0; i < kKeys; ++i) {
    Clock::time_point t0 = Clock::now();
    if (write(master, "\x1b[C", 3) != 3) break;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    ms.push_back(msbetween(t0, Clock::now()));
    drain(master, 20ms);
  }
  kill(pid, SIGTERM);
  drain(master, 100ms);
  waitpid(pid, nullptr, 0);
  report("Terminal, Taste bis Bild", ms);
  return 0;
}

int windowidle(double seconds) {
  for (bool cursor : {false, true}) {
    console::window::Window win;
    std::string error;
    if (!win.open(&error)) {
      std::fprintf(stderr, "bench_window: kein Fenster (%s)\n", error.c_str());
      return 1;
    }
    double used = 0;
    console::run(win, [&] {
      console::cls();
      console::print("Warte auf eine Taste ...");
      console::cursor(cursor ? 1 : 0);
      console::pumpevents();
      console::waitevent(console::ticks() + 9);  // the first frame is out
      double start = cpums();
      uint32_t deadline = console::ticks() + static_cast<uint32_t>(seconds * 18.2065);
      while (static_cast<int32_t>(console::ticks() - deadline) < 0) {
        console::waitevent(deadline);
        console::keyclear();
      }
      used = cpums() - start;
    });
    win.close();
    std::printf("Fenster, %.0f s Warten, Textcursor %s: %.1f ms CPU\n", seconds,
                cursor ? "blinkend" : "verborgen", used);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "latency") return windowlatency();
  if (mode == "terminal-latency") return terminallatency();
  if (mode == "idle") return windowidle(argc > 2 ? std::atof(argv[2]) : 5.0);
  std::fprintf(stderr, "Aufruf: bench_window latency | terminal-latency | idle [Sekunden]\n");
  return 2;
}
