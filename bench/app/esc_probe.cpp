// Esc in the viewer, from the key to the screen without the viewer: kelvmark of the release
// folder in a pseudo-terminal of 80 x 25 opens the whole collection (G, A) and closes it with
// Esc, N times (default 15), once on a terminal as xterm answers (Esc is a lone ESC byte,
// which waits for the Esc delay, 25 ms) and once on a terminal that speaks the progressive
// keyboard protocol (it answers the query of its flags as kitty does; Esc is CSI 27 u). The
// time is from the write of the key to the last byte of the frame it brings; the medians are
// printed. The goal: with the protocol, Esc takes no Esc delay (at most 5 ms).
//   bench_esc [--repeat N] [DISK]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ptysession.h"

namespace {

using bench::Clock;
using bench::Session;

// Milliseconds from each Esc to its frame, `times` times; empty when the program failed.
std::vector<double> escs(const std::string& disk, bool protocol, int times) {
  const auto quiet = std::chrono::milliseconds(60);
  Session s;
  s.keyboardprotocol = protocol;
  std::vector<double> ms;
  if (!s.start({"./kelvmark"}, disk)) return {};
  s.settle(quiet);
  s.send("g");
  s.settle(quiet);
  for (int i = 0; i < times; ++i) {
    s.send("a");
    s.settle(quiet);
    const std::string esc = protocol ? "\x1b[27u" : "\x1b";
    const auto sent = Clock::now();
    s.send(esc);
    if (s.settle(quiet).empty()) return {};
    ms.push_back(std::chrono::duration<double, std::milli>(s.lastbyte() - sent).count());
    s.send("g");  // the menu again, for the next round
    s.settle(quiet);
  }
  s.send("\x1b");
  s.settle(quiet);
  s.send("ep");
  if (s.finish() != 0) return {};
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 15;
  std::string disk = KV_DISK_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (!a.empty() && a[0] != '-') {
      disk = a;
    } else {
      std::fprintf(stderr, "Aufruf: bench_esc [--repeat N] [DISK]\n");
      return 2;
    }
  }
  const std::vector<double> legacy = escs(disk, false, repeat);
  const std::vector<double> protocol = escs(disk, true, repeat);
  if (legacy.empty() || protocol.empty()) {
    std::fprintf(stderr, "bench_esc: kelvmark lief nicht wie erwartet\n");
    return 1;
  }
  std::printf(
      "Esc closes the viewer: %.2f ms as xterm sends it (a lone ESC), %.2f ms with the "
      "keyboard protocol (CSI 27 u); medians of %d\n",
      median(legacy), median(protocol), repeat);
  return median(protocol) <= 5.0 ? 0 : 1;
}
