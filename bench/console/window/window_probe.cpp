// The window from outside, as the user and the system see it: what a waiting program costs,
// and how long a key takes to change the picture on the X server. Works the same for
// kelvmark's own window and for a terminal emulator running kelvmark on the terminal, so
// the two can be compared.
//   window_probe idle PID SECONDS [XPID]   CPU time (all threads), wake-ups a second
//                                          (context switches), resident memory and threads
//                                          of PID over SECONDS; with XPID also the X
//                                          server's CPU time meanwhile
//   window_probe keys WINDOW COUNT         presses Right COUNT times (XTEST) and times each
//                                          from the key to the first changed pixel of the
//                                          menu bar (a line of pixels through the middle
//                                          of the second of 25 rows), read back from the X
//                                          server: a single line, so that reading it back
//                                          costs the X server little
// Figures in milliseconds; run each a few times and take the median.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Usage {
  uint64_t cpuns = 0;     // run time of all threads
  uint64_t switches = 0;  // voluntary and forced context switches of all threads
  long rsskb = 0;
  int threads = 0;
};

uint64_t numberafter(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::strtoull(text.c_str() + at + key.size(), nullptr, 10);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Usage usage(long pid) {
  Usage u;
  const std::string base = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(base + "/task", ec)) {
    std::string p = task.path().string();
    u.cpuns += std::strtoull(slurp(p + "/schedstat").c_str(), nullptr, 10);
    std::string st = slurp(p + "/status");
    u.switches += numberafter(st, "\nvoluntary_ctxt_switches:") +
                  numberafter(st, "\nnonvoluntary_ctxt_switches:");
    ++u.threads;
  }
  u.rsskb = static_cast<long>(numberafter(slurp(base + "/status"), "\nVmRSS:"));
  return u;
}

int idle(long pid, double seconds, long xpid) {
  Usage a = usage(pid);
  Usage xa = xpid > 0 ? usage(xpid) : Usage{};
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  Usage b = usage(pid);
  Usage xb = xpid > 0 ? usage(xpid) : Usage{};
  if (b.threads == 0) {
    std::fprintf(stderr, "window_probe: Prozess %ld ist nicht mehr da\n", pid);
    return 1;
  }
  std::printf("%.0f s Warten: %.1f ms CPU, %.1f Aufwachen/s, %.1f MB resident, %d Threads", seconds,
              static_cast<double>(b.cpuns - a.cpuns) / 1e6,
              static_cast<double>(b.switches - a.switches) / seconds,
              static_cast<double>(b.rsskb) / 1024.0, b.threads);
  if (xpid > 0) {
    std::printf(", X-Server %.1f ms CPU", static_cast<double>(xb.cpuns - xa.cpuns) / 1e6);
  }
  std::printf("\n");
  return 0;
}

// XTEST is loaded at run time: the library is there wherever an X server is, its header
// often not.
using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);

// A line of the window's pixels, as the X server holds it.
std::vector<char> grab(Display* d, Window w, int width, int y) {
  XImage* img = XGetImage(d, w, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  std::vector<char> px(img->data, img->data + img->bytes_per_line);
  XDestroyImage(img);
  return px;
}

int keys(Window w, int count) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "window_probe: keine Anzeige\n");
    return 1;
  }
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  auto fake = xtst ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
  if (fake == nullptr) {
    std::fprintf(stderr, "window_probe: libXtst.so.6 fehlt\n");
    return 1;
  }
  XWindowAttributes attr{};
  XGetWindowAttributes(d, w, &attr);
  const int width = attr.width;
  const int line = attr.height * 3 / 50;  // row 2 of 25, in its middle
  const unsigned code = XKeysymToKeycode(d, XK_Right);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    std::vector<char> before = grab(d, w, width, line);
    if (before.empty()) break;
    Clock::time_point t0 = Clock::now();
    fake(d, code, 1, 0);
    XFlush(d);
    bool changed = false;
    while (Clock::now() - t0 < std::chrono::seconds(2)) {
      if (grab(d, w, width, line) != before) {
        changed = true;
        break;
      }
    }
    Clock::time_point t1 = Clock::now();
    fake(d, code, 0, 0);
    XFlush(d);
    if (changed) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  XCloseDisplay(d);
  if (ms.empty()) {
    std::printf("Taste bis Bild: keine Messung\n");
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("Taste bis Bild: %zu Tasten, Median %.3f ms, schlechteste %.3f ms\n", ms.size(),
              ms[ms.size() / 2], ms.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "idle" && argc >= 4) {
    return idle(std::atol(argv[2]), std::atof(argv[3]), argc > 4 ? std::atol(argv[4]) : 0);
  }
  if (mode == "keys" && argc == 4) {
    return keys(static_cast<Window>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
  }
  std::fprintf(stderr, "Aufruf: window_probe idle PID SEKUNDEN [X-PID] | keys FENSTER ANZAHL\n");
  return 2;
}
