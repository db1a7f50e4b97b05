// The idle probe: runs a program that waits ten seconds for a key on a pseudo-terminal and
// prints the CPU time it used. Waiting must sleep, not spin: the goal is at most 10 ms.
//   bench_console_idle [seconds]
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/terminal.h"

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (pid == 0) {
    int code = console::runonterminal([seconds] {
      console::cls();
      console::print("Warte auf eine Taste ...");
      uint32_t deadline = console::ticks() + static_cast<uint32_t>(seconds * 18.2065);
      while (!console::keypending() && static_cast<int32_t>(console::ticks() - deadline) < 0) {
        console::waitevent(deadline);
      }
    });
    _exit(code);
  }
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
  double ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
              (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
  std::printf("idle %.1f s: cpu %.2f ms (user %.2f, system %.2f), exit %d\n", seconds, ms,
              ru.ru_utime.tv_sec * 1000.0 + ru.ru_utime.tv_usec / 1000.0,
              ru.ru_stime.tv_sec * 1000.0 + ru.ru_stime.tv_usec / 1000.0,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return ms <= 10.0 ? 0 : 1;
}
