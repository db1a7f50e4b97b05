// Start-up time of the programs people start often: each runs in a pseudo-terminal of
// 80 x 25 in the release folder, and the time from its start to the last byte of its first
// screen (the output that comes before a quiet gap of 100 ms) is measured; then it is ended
// (Esc for helpview; SIGTERM for kelvmark, which puts the terminal back and ends). Prints
// the median of N runs (default 21) of each program; the goal is helpview within 1.1 times
// kelvmark. --helpview names another build of helpview to measure.
//   bench_startup [--repeat N] [--helpview PROGRAM] [DISK]
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ptysession.h"

namespace {

using bench::Session;

// Microseconds to the first screen, -1 when the program showed none.
double startonce(const std::vector<std::string>& argv, const std::string& dir, const char* end) {
  Session s;
  if (!s.start(argv, dir)) return -1;
  const std::string screen = s.settle(std::chrono::milliseconds(100));
  const double us = std::chrono::duration<double, std::micro>(s.lastbyte() - s.started()).count();
  if (end != nullptr) {
    s.send(end);
  } else {
    s.terminate();
  }
  s.finish();
  return screen.empty() ? -1 : us;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 21;
  std::string disk = KV_DISK_DIR;
  std::string helpview = KV_HELPVIEW;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--helpview" && i + 1 < argc) {
      helpview = argv[++i];
    } else if (!a.empty() && a[0] != '-') {
      disk = a;
    } else {
      std::fprintf(stderr, "Aufruf: bench_startup [--repeat N] [--helpview PROGRAM] [DISK]\n");
      return 2;
    }
  }
  struct Program {
    const char* name;
    std::vector<std::string> argv;
    const char* end;
    std::vector<double> us;
  } programs[] = {
      {"kelvmark", {"./kelvmark"}, nullptr, {}},
      {"helpview", {helpview, "alle.hlp"}, "\x1b", {}},
  };
  // The programs take turns, so that a slow moment of the machine falls on both.
  for (int i = 0; i < repeat; ++i) {
    for (Program& p : programs) {
      const double us = startonce(p.argv, disk, p.end);
      if (us < 0) {
        std::fprintf(stderr, "bench_startup: %s zeigt nichts\n", p.name);
        return 1;
      }
      p.us.push_back(us);
    }
  }
  const double kelvmark = median(programs[0].us), view = median(programs[1].us);
  for (const Program& p : programs) {
    std::printf("%s: %.0f us to the first screen (median of %d runs)\n", p.name, median(p.us),
                repeat);
  }
  std::printf("helpview / kelvmark: %.2f\n", view / kelvmark);
  return view <= 1.1 * kelvmark ? 0 : 1;
}
