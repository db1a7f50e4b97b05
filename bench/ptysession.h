// A program on a pseudo-terminal of 80 x 25 for the benchmarks that measure the real
// programs: TERM=xterm, the queries xterm answers (primary device attributes) answered as
// it does, the output read so that the program never blocks on it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

class Session {
 public:
  bool keyboardprotocol = false;  // answer as a terminal that speaks the keyboard protocol

  // Starts `argv` in `dir` on a new pseudo-terminal.
  bool start(const std::vector<std::string>& argv, const std::string& dir) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    started_ = Clock::now();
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

  Clock::time_point started() const { return started_; }
  // When the last byte of the last settle() came.
  Clock::time_point lastbyte() const { return lastbyte_; }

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
      last = lastbyte_ = Clock::now();
    }
    return got;
  }

  // Asks the program to end (SIGTERM).
  void terminate() { kill(pid_, SIGTERM); }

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
  // The queries xterm answers: primary device attributes; with `keyboardprotocol` also the
  // query of the keyboard protocol's flags, as kitty answers it.
  void answer(std::string_view bytes) {
    carry_ += bytes;
    size_t at = 0, done = 0;
    while ((at = carry_.find("\x1b[", at)) != std::string::npos) {
      std::string_view reply;
      if (carry_.compare(at, 3, "\x1b[c") == 0) {
        reply = "\x1b[?1;2c";
      } else if (carry_.compare(at, 4, "\x1b[?u") == 0 && keyboardprotocol) {
        reply = "\x1b[?0u";
      }
      at += 2;
      if (reply.empty()) continue;
      if (write(master_, reply.data(), reply.size()) < 0) return;
      done = at;
    }
    // A query split between two reads: its first bytes wait for the rest.
    carry_.erase(0, std::max(done, carry_.size() > 3 ? carry_.size() - 3 : 0));
  }

  int master_ = -1;
  Clock::time_point started_{}, lastbyte_{};
  pid_t pid_ = -1;
  std::string carry_;
};

}  // namespace bench
