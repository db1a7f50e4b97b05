#include "console/fatalsignals.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace console::fatalsignals {

namespace {

// The crashes: handled whatever the disposition we were started with.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFatal = 64;

bool gInstalled = false;
int gFatal[kMaxFatal];  // the signals onfatal handles, and what they did before
struct sigaction gOldFatal[kMaxFatal];
int gFatalCount = 0;
std::terminate_handler gOldTerminate = nullptr;
void (*volatile gRestore)() = nullptr;

// The file that an end by a signal must not leave behind.
volatile sig_atomic_t gPartialSet = 0;
char gPartial[4096];

void restore() {
  if (void (*fn)() = gRestore) fn();
}

void removepartial() {
  if (!gPartialSet) return;
  gPartialSet = 0;
  unlink(gPartial);
}

void onfatal(int sig) {
  restore();
  removepartial();
  // The handler was installed with SA_RESETHAND: raising again (or returning to the
  // faulting instruction) ends the process the default way.
  raise(sig);
}

// A library that gives up ends the process with exit() (Xlib does when the connection to the
// display breaks): no destructor of the copy runs then, but this does.
void onexit() {
  removepartial();
}

void onterminate() {
  restore();
  removepartial();
  if (gOldTerminate) gOldTerminate();
  std::abort();
}

// The way back for a signal that ends the process: every other signal waits while the
// device is put back; the handler then goes (SA_RESETHAND) and the signal raised again
// ends the process the default way.
void setfatal(int sig, bool evenifignored) {
  if (gFatalCount == kMaxFatal) return;
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0) return;  // no such signal here
  // A signal ignored by whoever started us stays ignored (nohup and the like); a write
  // beyond the file size limit then fails with EFBIG instead of ending the program.
  if (!evenifignored && old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) return;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onfatal;
  sigfillset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  if (sigaction(sig, &sa, &gOldFatal[gFatalCount]) != 0) return;
  gFatal[gFatalCount++] = sig;
}

}  // namespace

void install(void (*restorefn)()) {
  gRestore = restorefn;
  if (gInstalled) return;
  gFatalCount = 0;
  for (int sig : kCrashSignals) setfatal(sig, true);
  for (int sig : handled()) {
    bool crash = false;
    for (int c : kCrashSignals) crash = crash || c == sig;
    if (!crash) setfatal(sig, false);
  }
  gOldTerminate = std::set_terminate(onterminate);
  [[maybe_unused]] static const bool atexitset = std::atexit(onexit) == 0;
  gInstalled = true;
}

void uninstall() {
  if (!gInstalled) return;
  for (int i = 0; i < gFatalCount; ++i) sigaction(gFatal[i], &gOldFatal[i], nullptr);
  gFatalCount = 0;
  std::set_terminate(gOldTerminate);
  gRestore = nullptr;
  gInstalled = false;
}

std::vector<int> handled() {
  std::vector<int> sigs = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS, SIGXCPU,
                           SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE};
#ifdef SIGIO
  sigs.push_back(SIGIO);
#endif
#ifdef SIGPWR
  sigs.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  sigs.push_back(SIGSTKFLT);
#endif
#ifdef SIGEMT
  sigs.push_back(SIGEMT);
#endif
#ifdef SIGLOST
  sigs.push_back(SIGLOST);
#endif
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigs.push_back(sig);
#endif
  return sigs;
}

void setpartial(const char* path) {
  gPartialSet = 0;
  if (path == nullptr) return;
  size_t len = std::strlen(path);
  if (len >= sizeof gPartial) return;
  std::memcpy(gPartial, path, len + 1);
  gPartialSet = 1;
}

}  // namespace console::fatalsignals
