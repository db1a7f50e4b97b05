// The idle probe: runs a program that waits for a key on a pseudo-terminal and prints the
// CPU time it used. Waiting must sleep, not spin: the goal is at most 10 ms.
//   bench_console_idle [seconds]            ten seconds (or as given) from the start
//   bench_console_idle --suspend [seconds]  five seconds (or as given) after Ctrl+Z and fg:
//                                           the program runs as the foreground job of a
//                                           small job-control parent, as under a shell
#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/terminal/terminal.h"

namespace {

// A time of struct rusage in milliseconds.
double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// Waits for a key, or until `seconds` have passed (0: no limit).
int waitforkey(double seconds) {
  setenv("TERM", "xterm", 1);  // the pty is one, whatever the probe was started from
  return console::runonterminal([seconds] {
    console::cls();
    console::print("Warte auf eine Taste ...");
    if (seconds <= 0) {
      while (!console::keypending()) console::waitevent();
      return;
    }
    uint32_t deadline = console::ticks() + static_cast<uint32_t>(seconds * 18.2065);
    while (!console::keypending() && static_cast<int32_t>(console::ticks() - deadline) < 0) {
      console::waitevent(deadline);
    }
  });
}

// Reads the pty until `needle` has come (at most 10 s).
bool readuntil(int master, const char* needle) {
  std::string seen;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(needle) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    if (::poll(&p, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
  }
  return true;
}

// Keeps the pty read so the program never blocks on it, for `ms` milliseconds.
void drainfor(int master, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buf[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

uint64_t cpunanos(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  uint64_t ns = 0;
  in >> ns;
  return ns;
}

int fromstart(double seconds) {
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (pid == 0) _exit(waitforkey(seconds));
  // Read the child's output so it never blocks on a full pty.
  char buf[4096];
  int status = 0;
  rusage ru{};
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0 && read(master, buf, sizeof buf) <= 0) {
      // the child closed its side
    }
    pid_t done = wait4(pid, &status, WNOHANG, &ru);
    if (done == pid) break;
  }
  double user = milliseconds(ru.ru_utime), system = milliseconds(ru.ru_stime);
  double ms = user + system;
  std::printf("idle %.1f s: cpu %.2f ms (user %.2f, system %.2f), exit %d\n", seconds, ms, user,
              system, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return ms <= 10.0 ? 0 : 1;
}

int aftersuspend(double seconds) {
  int report[2];
  if (pipe(report) != 0) return 2;
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t shell = forkpty(&master, nullptr, nullptr, &ws);
  if (shell < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (shell == 0) {
    // The job-control parent: the program is its foreground job; a stop is answered as fg.
    close(report[0]);
    signal(SIGTTOU, SIG_IGN);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      _exit(waitforkey(0));
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    if (write(report[1], &job, sizeof job) != sizeof job) _exit(3);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpid());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      if (write(report[1], "C", 1) != 1) _exit(3);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  close(report[1]);
  pid_t job = -1;
  if (read(report[0], &job, sizeof job) != sizeof job) return 2;
  if (!readuntil(master, "Warte")) {
    std::fprintf(stderr, "das Programm zeigt nichts\n");
    return 2;
  }
  drainfor(master, 100);
  if (write(master, "\x1a", 1) != 1) return 2;  // Ctrl+Z
  char c = 0;
  if (read(report[0], &c, 1) != 1 || c != 'C') return 2;
  if (!readuntil(master, "Warte")) {
    std::fprintf(stderr, "nach fg nicht neu gezeichnet\n");
    return 2;
  }
  drainfor(master, 200);
  uint64_t before = cpunanos(job);
  drainfor(master, static_cast<int>(seconds * 1000));
  uint64_t used = cpunanos(job) - before;
  if (write(master, "q", 1) != 1) return 2;
  int status = 0;
  drainfor(master, 100);
  waitpid(shell, &status, 0);
  double ms = static_cast<double>(used) / 1e6;
  std::printf("idle %.1f s after Ctrl+Z and fg: cpu %.2f ms, exit %d\n", seconds, ms,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return ms <= 10.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--suspend") == 0) {
    return aftersuspend(argc > 2 ? std::atof(argv[2]) : 5.0);
  }
  return fromstart(argc > 1 ? std::atof(argv[1]) : 10.0);
}
