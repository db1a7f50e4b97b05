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
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  bool ok = false;
  std::vector<size_t> turnbytes;  // bytes sent for each page turn
  long long instructions = -1;    // counted by callgrind, -1 without it
};

class Session {
 public:
  // Starts `argv` in `dir` on a new pseudo-terminal.
  bool start(const std::vector<std::string>& argv, const std::string& dir) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      unsetenv("COLORTERM");
      unsetenv("KELVMARK_CONSOLE");
      std::vector<char*> args;
      args.reserve(argv.size() + 1);
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    return true;
  }

  // Reads until `quiet` has passed without output after at least one byte came (or, with
  // `any` false, without waiting for a first byte), at most 60 s. Returns the bytes.
  std::string settle(std::chrono::milliseconds quiet, bool any = true) {
    std::string got;
    const auto end = Clock::now() + std::chrono::seconds(60);
    auto last = Clock::now();
    while (Clock::now() < end) {
      if ((!any || !got.empty()) && Clock::now() - last >= quiet) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      answer(std::string_view(buf, static_cast<size_t>(n)));
      last = Clock::now();
    }
    return got;
  }

  bool send(const std::string& keys) {
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Waits for the program's end, reading its last bytes; its exit code or -1.
  int finish() {
    const auto end = Clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (Clock::now() < end) {
      settle(std::chrono::milliseconds(20), false);
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        close(master_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    close(master_);
    return -1;
  }

 private:
  // The queries xterm answers: primary device attributes.
  void answer(std::string_view bytes) {
    carry_ += bytes;
    size_t at = 0;
    while ((at = carry_.find("\x1b[c", at)) != std::string::npos) {
      const char reply[] = "\x1b[?1;2c";
      if (write(master_, reply, sizeof reply - 1) < 0) return;
      at += 3;
    }
    if (carry_.size() > 8) carry_.erase(0, carry_.size() - 8);
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string carry_;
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
