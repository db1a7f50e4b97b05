// The work of a page turn in the viewer: kelvmark of the release folder runs in a
// pseudo-terminal of 80 x 25 (TERM=xterm, the terminal's queries answered as xterm answers
// them), opens the whole collection (alle.hlp: G, A), turns pages (PgDn 5 times, PgUp 5
// times, as often as asked), closes the viewer and ends. Every key is sent after the frame
// of the one before has come. It prints the bytes a page turn sends (median) and, with
// --callgrind, the instructions of a page turn: the instructions callgrind counts for a run
// with the turns, less those of the same run without them, per turn. The goal is at most
// 100 000 instructions. --repeat N gives the median of N runs of each; --keep leaves the
// callgrind files of the runs (for callgrind_annotate) and names them.
//   bench_pageturn [--callgrind] [--keep] [--repeat N] [--rounds R] [DISK]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ptysession.h"

namespace {

using bench::Session;

struct Run {
  bool ok = false;
  std::vector<size_t> turnbytes;  // bytes sent for each page turn
  long long instructions = -1;    // counted by callgrind, -1 without it
};

long long callgrindtotal(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
      return std::atoll(line.c_str() + line.find(':') + 1);
    }
  }
  return -1;
}

// One run: `rounds` times PgDn 5 times and PgUp 5 times.
Run runonce(const std::string& disk, bool callgrind, int rounds, bool keep) {
  Run r;
  const auto quiet = std::chrono::milliseconds(callgrind ? 400 : 60);
  std::vector<std::string> argv;
  char out[] = "/tmp/kv-pageturn.XXXXXX";
  int fd = -1;
  if (callgrind) {
    fd = mkstemp(out);
    if (fd < 0) return r;
    close(fd);
    argv = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + std::string(out), "-q"};
  }
  argv.emplace_back("./kelvmark");
  Session s;
  if (!s.start(argv, disk)) return r;
  s.settle(quiet);
  for (const char* key : {"g", "a"}) {
    if (!s.send(key)) return r;
    s.settle(quiet);
  }
  for (int round = 0; round < rounds; ++round) {
    for (const char* key : {"\x1b[6~", "\x1b[5~"}) {
      for (int i = 0; i < 5; ++i) {
        if (!s.send(key)) return r;
        r.turnbytes.push_back(s.settle(quiet).size());
      }
    }
  }
  for (const char* key : {"\x1b", "e"}) {
    if (!s.send(key)) return r;
    s.settle(quiet);
  }
  if (!s.send("p")) return r;
  int code = s.finish();
  r.ok = code == 0;
  if (callgrind) {
    r.instructions = callgrindtotal(out);
    if (keep) {
      std::printf("callgrind file: %s (%d page turns)\n", out, rounds * 10);
    } else {
      std::remove(out);
    }
    r.ok = r.ok && r.instructions > 0;
  }
  return r;
}

template <typename T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bool callgrind = false, keep = false;
  int repeat = 5, rounds = 2;
  std::string disk = KV_DISK_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--callgrind") {
      callgrind = true;
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!a.empty() && a[0] != '-') {
      disk = a;
    } else {
      std::fprintf(
          stderr,
          "Aufruf: bench_pageturn [--callgrind] [--keep] [--repeat N] [--rounds R] [DISK]\n");
      return 2;
    }
  }
  if (callgrind && std::system("valgrind --version >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "bench_pageturn: valgrind fehlt\n");
    return 77;
  }
  const int turns = rounds * 10;
  std::vector<size_t> bytes;
  std::vector<long long> perturn;
  for (int i = 0; i < repeat; ++i) {
    Run with = runonce(disk, callgrind, rounds, keep);
    if (!with.ok) {
      std::fprintf(stderr, "bench_pageturn: der Lauf mit %d Seitenwechseln ging schief\n", turns);
      return 1;
    }
    bytes.push_back(median(with.turnbytes));
    if (callgrind) {
      Run without = runonce(disk, callgrind, 0, keep);
      if (!without.ok) {
        std::fprintf(stderr, "bench_pageturn: der Lauf ohne Seitenwechsel ging schief\n");
        return 1;
      }
      perturn.push_back((with.instructions - without.instructions) / turns);
      std::printf("run %d: %lld - %lld instructions, %lld per turn, %zu bytes per turn\n", i + 1,
                  with.instructions, without.instructions, perturn.back(), bytes.back());
    } else {
      std::printf("run %d: %zu bytes per turn\n", i + 1, bytes.back());
    }
    std::fflush(stdout);
  }
  std::printf("page turn: %zu bytes (median of %d runs)", median(bytes), repeat);
  if (callgrind) std::printf(", %lld instructions", median(perturn));
  std::printf("\n");
  return callgrind && median(perturn) > 100000 ? 1 : 0;
}
