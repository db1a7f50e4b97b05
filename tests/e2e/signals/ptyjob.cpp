#include "ptyjob.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> makeenv(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& c : changes) {
    std::string key = c.substr(0, c.find('='));
    for (auto it = env.begin(); it != env.end();) {
      if (it->compare(0, key.size() + 1, key + "=") == 0) {
        it = env.erase(it);
      } else {
        ++it;
      }
    }
    if (c.find('=') != std::string::npos) env.push_back(c);
  }
  return env;
}

[[noreturn]] void execprogram(const std::vector<std::string>& argv, const std::string& dir,
                              const std::vector<std::string>& env, long long filelimit,
                              long long memlimit) {
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  if (filelimit >= 0) {
    rlimit size{static_cast<rlim_t>(filelimit), static_cast<rlim_t>(filelimit)};
    setrlimit(RLIMIT_FSIZE, &size);
  }
  if (memlimit >= 0) {
    rlimit as{static_cast<rlim_t>(memlimit), static_cast<rlim_t>(memlimit)};
    setrlimit(RLIMIT_AS, &as);
  }
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

void writeall(int fd, const void* data, size_t len) {
  auto p = static_cast<const char*>(data);
  while (len > 0) {
    ssize_t n = write(fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    len -= static_cast<size_t>(n);
  }
}

bool readall(int fd, void* data, size_t len) {
  auto p = static_cast<char*>(data);
  while (len > 0) {
    ssize_t n = read(fd, p, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// The job-control parent: runs the program as the terminal's foreground job, reports its
// stops and its end, and continues it when told.
[[noreturn]] void runshell(const std::vector<std::string>& argv, const std::string& dir,
                           const std::vector<std::string>& env, long long filelimit,
                           long long memlimit, bool background, int report, int control) {
  signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal back from its stopped job
  pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    close(report);
    close(control);
    setpgid(0, 0);
    if (!background) tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execprogram(argv, dir, env, filelimit, memlimit);
  }
  setpgid(job, job);
  if (!background) tcsetpgrp(STDIN_FILENO, job);
  writeall(report, &job, sizeof job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) _exit(124);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpid());
      int sig = WSTOPSIG(status);
      writeall(report, "S", 1);
      writeall(report, &sig, sizeof sig);
      char c = 0;
      if (!readall(control, &c, 1)) _exit(123);
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      continue;
    }
    writeall(report, "E", 1);
    writeall(report, &status, sizeof status);
    _exit(0);
  }
}

}  // namespace

PtyJob::~PtyJob() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  if (shell_ > 0) {
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  } else if (pid_ > 0) {
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, report_, control_})
    if (fd >= 0) close(fd);
}

bool PtyJob::start(const std::vector<std::string>& argv, const std::string& dir,
                   const std::vector<std::string>& changes, bool jobcontrol) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return false;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &initial_);
  std::vector<std::string> env = makeenv(changes);
  int rep[2] = {-1, -1}, ctl[2] = {-1, -1};
  if (jobcontrol && (pipe(rep) != 0 || pipe(ctl) != 0)) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(master_);
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    if (slave_ > 2) close(slave_);
    if (!jobcontrol) execprogram(argv, dir, env, filelimit, memlimit);
    close(rep[0]);
    close(ctl[1]);
    runshell(argv, dir, env, filelimit, memlimit, background, rep[1], ctl[0]);
  }
  if (!jobcontrol) {
    pid_ = child;
    return true;
  }
  shell_ = child;
  close(rep[1]);
  close(ctl[0]);
  report_ = rep[0];
  control_ = ctl[1];
  pid_t job = -1;
  if (!readall(report_, &job, sizeof job)) return false;
  pid_ = job;
  return true;
}

bool PtyJob::readsome(int ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return false;
  char buf[8192];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  output_.append(buf, static_cast<size_t>(n));
  return true;
}

bool PtyJob::readuntil(const std::string& needle, int seconds) {
  auto end = Clock::now() + std::chrono::seconds(seconds);
  while (output_.find(needle) == std::string::npos) {
    if (Clock::now() > end) return false;
    readsome(20);
  }
  return true;
}

void PtyJob::readquiet(int ms, int seconds) {
  auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end && readsome(ms)) {
  }
}

void PtyJob::send(const std::string& bytes) {
  writeall(master_, bytes.data(), bytes.size());
}

bool PtyJob::waitstopped(int seconds) {
  auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    readsome(10);
    pollfd p{report_, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char c = 0;
      return readall(report_, &c, 1) && c == 'S' &&
             readall(report_, &stopsignal_, sizeof stopsignal_);
    }
  }
  return false;
}

void PtyJob::resume() {
  writeall(control_, "f", 1);
}

int PtyJob::finish(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  int status = -1;
  while (Clock::now() < end) {
    readsome(10);
    if (shell_ < 0) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) break;
      continue;
    }
    pollfd p{report_, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      char c = 0;
      if (!readall(report_, &c, 1) || c != 'E' || !readall(report_, &status, sizeof status)) {
        return -1;
      }
      waitpid(shell_, nullptr, 0);
      shell_ = -1;
      break;
    }
  }
  if (status == -1) return -1;
  pid_ = -1;
  while (readsome(20)) {
  }
  return status;
}

bool PtyJob::settingsback() const {
  termios now{};
  if (tcgetattr(slave_, &now) != 0) return false;
  return now.c_iflag == initial_.c_iflag && now.c_oflag == initial_.c_oflag &&
         now.c_cflag == initial_.c_cflag && now.c_lflag == initial_.c_lflag &&
         std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc) == 0;
}

ModeState modesafter(const std::string& s) {
  std::map<int, bool> modes;  // as sent last; a mode never sent keeps its default
  size_t i = 0;
  while ((i = s.find("\x1b[?", i)) != std::string::npos) {
    i += 3;
    std::vector<int> params;
    int v = 0;
    bool digits = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
      if (s[i] == ';') {
        params.push_back(v);
        v = 0;
      } else {
        v = v * 10 + (s[i] - '0');
        digits = true;
      }
      ++i;
    }
    if (digits) params.push_back(v);
    if (i >= s.size() || (s[i] != 'h' && s[i] != 'l')) continue;
    for (int p : params) modes[p] = s[i] == 'h';
  }
  auto mode = [&modes](int n, bool initial) {
    auto it = modes.find(n);
    return it == modes.end() ? initial : it->second;
  };
  ModeState m;
  m.altscreen = mode(1049, false) || mode(1047, false) || mode(47, false);
  m.cursor = mode(25, true);
  m.autowrap = mode(7, true);
  for (int n : {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015}) m.mouse = m.mouse || mode(n, false);
  // The keypad: the last of ESC = and ESC > sent.
  size_t on = s.rfind("\x1b="), off = s.rfind("\x1b>");
  m.keypad = on != std::string::npos && (off == std::string::npos || off < on);
  return m;
}

}  // namespace e2e
