#include "console/terminal/termsignals.h"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "console/fatalsignals.h"

namespace console::termsignals {

namespace {

constexpr int kFlagSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGTSTP,
                                SIGTTOU, SIGTTIN, SIGCONT, SIGWINCH};
constexpr int kAll = sizeof kFlagSignals / sizeof *kFlagSignals;

std::atomic<unsigned> gFlags{0};
std::atomic<int> gEndSignal{0};
std::atomic<int> gStopSignal{0};
int gPipe[2] = {-1, -1};
bool gInstalled = false;
struct sigaction gOld[kAll];

// The emergency restore: plain data, read by the handlers.
volatile sig_atomic_t gArmed = 0;
int gFd = -1;
termios gSaved;
char gRestore[256];
size_t gRestoreLen = 0;

void sethandler(int sig, void (*fn)(int), int flags, struct sigaction* old);

// Stopped by `sig` as its default action stops a process; back after SIGCONT.
void stopbysignal(int sig) {
  struct sigaction old;
  sethandler(sig, SIG_DFL, 0, &old);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stopped here until SIGCONT
  sigaction(sig, &old, nullptr);
}

// Whether this process is in the foreground of the terminal it set up (or has set up none).
bool foreground() {
  if (gFd < 0) return true;
  pid_t fg = tcgetpgrp(gFd);
  return fg < 0 || fg == getpgrp();
}

void onflag(int sig) {
  int saved = errno;
  unsigned bit = 0;
  switch (sig) {
    case SIGWINCH:
      bit = Resize;
      break;
    case SIGTTOU:
    case SIGTTIN:
      if (!foreground()) {
        // The terminal stopped our access to it from the background: the terminal is not
        // ours to put back now. Stop at once; the access is made again after SIGCONT.
        stopbysignal(sig);
        errno = saved;
        return;
      }
      bit = Stop;
      gStopSignal.store(sig);
      break;
    case SIGTSTP:
      bit = Stop;
      gStopSignal.store(sig);
      break;
    case SIGCONT:
      bit = Continue;
      break;
    default:
      bit = End;
      gEndSignal.store(sig);
      break;
  }
  gFlags.fetch_or(bit);
  if (gPipe[1] >= 0) {
    char b = 0;
    ssize_t n = write(gPipe[1], &b, 1);  // a full pipe already wakes the loop
    (void)n;
  }
  errno = saved;
}

void onexit() {
  emergencyrestore();
}

void sethandler(int sig, void (*fn)(int), int flags, struct sigaction* old) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

}  // namespace

bool install() {
  if (gInstalled) return true;
  if (pipe(gPipe) != 0) return false;
  for (int fd : gPipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  gFlags.store(0);
  gEndSignal.store(0);
  gStopSignal.store(0);
  for (int i = 0; i < kAll; ++i) sethandler(kFlagSignals[i], onflag, SA_RESTART, &gOld[i]);
  fatalsignals::install(emergencyrestore);
  static bool exithook = false;
  if (!exithook) {
    std::atexit(onexit);
    exithook = true;
  }
  gInstalled = true;
  return true;
}

void uninstall() {
  if (!gInstalled) return;
  for (int i = 0; i < kAll; ++i) sigaction(kFlagSignals[i], &gOld[i], nullptr);
  fatalsignals::uninstall();
  for (int& fd : gPipe) {
    close(fd);
    fd = -1;
  }
  gInstalled = false;
}

int wakefd() {
  return gPipe[0];
}

void drain() {
  char buf[256];
  while (gPipe[0] >= 0 && read(gPipe[0], buf, sizeof buf) > 0) {
  }
}

unsigned take() {
  return gFlags.exchange(0);
}
int endsignal() {
  return gEndSignal.load();
}
int stopsignal() {
  return gStopSignal.load();
}

void childmode(bool on) {
  if (!gInstalled) return;
  for (int sig : {SIGINT, SIGQUIT})
    sethandler(sig, on ? SIG_IGN : onflag, on ? 0 : SA_RESTART, nullptr);
  for (int sig : {SIGTSTP, SIGTTOU, SIGTTIN})
    sethandler(sig, on ? SIG_DFL : onflag, on ? 0 : SA_RESTART, nullptr);
}

void stopself(int sig) {
  stopbysignal(sig == SIGTTOU || sig == SIGTTIN ? sig : SIGTSTP);
}

void arm(int fd, const termios& saved, const char* restore, size_t len) {
  gArmed = 0;
  gFd = fd;
  gSaved = saved;
  gRestoreLen = len < sizeof gRestore ? len : sizeof gRestore - 1;
  std::memcpy(gRestore, restore, gRestoreLen);
  gArmed = 1;
}

void disarm() {
  gArmed = 0;
}

void emergencyrestore() {
  if (!gArmed) return;
  gArmed = 0;
  size_t done = 0;
  while (done < gRestoreLen) {
    ssize_t n = write(gFd, gRestore + done, gRestoreLen - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  tcsetattr(gFd, TCSANOW, &gSaved);
}

}  // namespace console::termsignals
