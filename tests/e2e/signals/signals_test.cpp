// Both programs on a terminal of their own (a pseudo-terminal), run as the user runs them:
// every signal that ends them puts the terminal back (settings, alternate screen, cursor,
// mouse modes, autowrap) and ends them by that signal; Ctrl+Z and fg leave them waiting
// without using the processor; Ctrl+C, SIGTERM and SIGHUP break off the installer's copy and
// leave no partial file.
//   signals_tests KELVMARK INSTALL [gtest options]
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ptyjob.h"

namespace fs = std::filesystem;

namespace {

std::string gKelvmark;
std::string gInstall;

struct Program {
  const char* name;
  const std::string* path;
  const char* ready;  // on the screen once the program waits for its first key
  bool mouse;         // it switches mouse reporting on
};

const Program kPrograms[] = {
    {"kelvmark", &gKelvmark, "QZ-KELVMARK 2.0", true},
    {"install", &gInstall, "INSTALLATION DES KELVMARK-PROGRAMMS", false},
};

// A fresh folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "kvsignals.XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> environment(const fs::path& home) {
  return {"TERM=xterm-256color", "HOME=" + home.string(), "KELVMARK_MOUSE", "LINES", "COLUMNS"};
}

// Every signal whose default action ends the process and that a program can catch.
std::vector<int> endingsignals() {
  std::vector<int> sigs = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                           SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
  sigs.push_back(SIGSTKFLT);
#endif
  sigs.push_back(SIGRTMIN);
  sigs.push_back(SIGRTMIN + 1);
  sigs.push_back(SIGRTMAX);
  return sigs;
}

std::string signame(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

std::string describe(int status) {
  if (status == -1) return "no end within the time";
  if (WIFSIGNALED(status)) return "ended by " + signame(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

// What a terminal shows after the program: its own screen, the cursor, autowrap, no mouse
// reports; and the settings it had before (stty).
void expectterminalback(e2e::PtyJob& job, const std::string& what) {
  e2e::ModeState m = e2e::modesafter(job.output());
  EXPECT_FALSE(m.altscreen) << what << ": still on the alternate screen";
  EXPECT_TRUE(m.cursor) << what << ": cursor hidden";
  EXPECT_TRUE(m.autowrap) << what << ": autowrap off";
  EXPECT_FALSE(m.keypad) << what << ": keypad still in application mode";
  EXPECT_FALSE(m.mouse) << what << ": mouse reporting on";
  EXPECT_TRUE(job.settingsback()) << what << ": terminal settings not restored";
}

TEST(Signals, EverySignalThatEndsTheProgramRestoresTheTerminalAndEndsByIt) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    for (int sig : endingsignals()) {
      std::string what = std::string(p.name) + " " + signame(sig);
      e2e::PtyJob job;
      ASSERT_TRUE(job.start({*p.path}, dir.path().string(), environment(dir.path()), false));
      // A program that never showed its screen: whether it ended (and how) tells why.
      ASSERT_TRUE(job.readuntil(p.ready)) << what << ": " << describe(job.finish(100)) << "\n"
                                          << job.output();
      job.readquiet(50);
      if (p.mouse) {
        ASSERT_TRUE(e2e::modesafter(job.output()).mouse) << what << ": no mouse reporting";
      }
      ASSERT_TRUE(e2e::modesafter(job.output()).altscreen) << what;
      kill(job.pid(), sig);
      int status = job.finish();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << what << ": " << describe(status);
      expectterminalback(job, what);
    }
  }
}

// The processor time the process has used, in nanoseconds, and whether it sleeps now.
uint64_t cputime(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  uint64_t ns = 0;
  in >> ns;
  return ns;
}

bool sleeping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
}

TEST(Signals, AfterCtrlZAndFgTheProgramWaitsWithoutUsingTheProcessor) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    std::string what = p.name;
    e2e::PtyJob job;
    ASSERT_TRUE(job.start({*p.path}, dir.path().string(), environment(dir.path()), true));
    ASSERT_TRUE(job.readuntil(p.ready)) << what << "\n" << job.output();
    job.readquiet(50);
    job.send("\x1a");  // Ctrl+Z: the terminal stops the foreground job
    ASSERT_TRUE(job.waitstopped()) << what << ": not stopped";
    job.readquiet(20, 2);
    expectterminalback(job, what + " stopped");
    job.output().clear();
    job.resume();
    ASSERT_TRUE(job.readuntil(p.ready)) << what << ": not redrawn after fg";
    job.readquiet(100);
    // One second of waiting for a key: asleep in every look, no processor time to speak of
    // (a spinning loop takes all it is given and is never found asleep).
    uint64_t before = cputime(job.pid());
    int asleep = 0;
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      asleep += sleeping(job.pid()) ? 1 : 0;
    }
    uint64_t used = cputime(job.pid()) - before;
    EXPECT_GE(asleep, 8) << what << ": found running " << 10 - asleep << " times in 10";
    EXPECT_LT(used, 100000000u) << what << ": " << used / 1000000 << " ms in 1 s of waiting";
    kill(job.pid(), SIGTERM);
    int status = job.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << what << ": " << describe(status);
    expectterminalback(job, what + " at the end");
  }
}

// A job that touches its terminal from the background is stopped by SIGTTOU (output,
// settings) or SIGTTIN (input); sent to the program in the foreground they stop it as Ctrl+Z
// does: the terminal put back first, everything set up again after fg.
TEST(Signals, TerminalStopsPutTheTerminalBackAndFgSetsItUpAgain) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    for (int sig : {SIGTTOU, SIGTTIN}) {
      std::string what = std::string(p.name) + " " + signame(sig);
      e2e::PtyJob job;
      ASSERT_TRUE(job.start({*p.path}, dir.path().string(), environment(dir.path()), true));
      ASSERT_TRUE(job.readuntil(p.ready)) << what << "\n" << job.output();
      job.readquiet(50);
      ASSERT_TRUE(e2e::modesafter(job.output()).keypad) << what;
      kill(job.pid(), sig);
      ASSERT_TRUE(job.waitstopped()) << what << ": not stopped";
      EXPECT_EQ(job.stopsignal(), sig) << what;
      job.readquiet(20, 2);
      expectterminalback(job, what + " stopped");
      job.output().clear();
      job.resume();
      ASSERT_TRUE(job.readuntil(p.ready)) << what << ": not redrawn after fg";
      job.readquiet(100);
      e2e::ModeState m = e2e::modesafter(job.output());
      EXPECT_TRUE(m.altscreen && !m.autowrap && m.keypad) << what << ": after fg";
      EXPECT_EQ(m.mouse, p.mouse) << what << ": mouse reporting after fg";
      kill(job.pid(), SIGTERM);
      int status = job.finish();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
          << what << ": " << describe(status);
      expectterminalback(job, what + " at the end");
    }
  }
}

// Started in the background, the program stops when it first sets up the terminal (it
// does not spin), and comes up as usual after fg.
TEST(Signals, StartedInTheBackgroundTheProgramStopsUntilFg) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    std::string what = p.name;
    e2e::PtyJob job;
    job.background = true;
    ASSERT_TRUE(job.start({*p.path}, dir.path().string(), environment(dir.path()), true));
    ASSERT_TRUE(job.waitstopped()) << what << ": not stopped";
    EXPECT_EQ(job.stopsignal(), SIGTTOU) << what;
    EXPECT_EQ(job.output().find(p.ready), std::string::npos) << what;
    job.resume();
    ASSERT_TRUE(job.readuntil(p.ready)) << what << ": not up after fg\n" << job.output();
    job.readquiet(100);
    kill(job.pid(), SIGTERM);
    int status = job.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << what << ": " << describe(status);
    expectterminalback(job, what + " at the end");
  }
}

// The frame that answers a key: something arrives, then nothing for a while.
bool nextframe(e2e::PtyJob& job) {
  size_t before = job.output().size();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (job.output().size() == before) {
    if (std::chrono::steady_clock::now() > end) return false;
    job.readquiet(10, 1);
  }
  job.readquiet(100);
  return true;
}

bool partialin(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().filename().string().rfind(".kvcopy", 0) == 0) return true;
  }
  return false;
}

// Ctrl+C typed, SIGTERM and SIGHUP sent while the copy runs, and SIGXFSZ when the copy
// grows past the file size limit.
TEST(Signals, SignalsStopTheCopyAndLeaveNoPartialFile) {
  enum How { Typed, Sent, SizeLimit };
  struct Case {
    int sig;
    How how;
  };
  for (Case c :
       {Case{SIGINT, Typed}, Case{SIGTERM, Sent}, Case{SIGHUP, Sent}, Case{SIGXFSZ, SizeLimit}}) {
    std::string what = signame(c.sig);
    TempDir dir;
    fs::path floppy = dir.path() / "floppy", home = dir.path() / "home";
    fs::create_directories(floppy);
    fs::create_directories(home);
    // A large file (sparse: it takes no room here, but all its bytes are copied) and a
    // stand-in for kelvmark that would say it has been started.
    {
      int fd = open((floppy / "grosz.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
      close(fd);
      std::ofstream standin(floppy / "kelvmark");
      standin << "#!/bin/sh\ntouch '" << (dir.path() / "gestartet").string() << "'\n";
    }
    fs::permissions(floppy / "kelvmark", fs::perms::owner_all);
    e2e::PtyJob job;
    if (c.how == SizeLimit) job.filelimit = 1 << 20;
    // The installer copies the folder that holds it: it lies on the floppy.
    fs::copy_file(gInstall, floppy / "install");
    ASSERT_TRUE(
        job.start({(floppy / "install").string()}, floppy.string(), environment(home), false));
    ASSERT_TRUE(job.readuntil("INSTALLATION DES KELVMARK-PROGRAMMS")) << job.output();
    job.readquiet(100);
    job.send("\r");  // drive C:
    ASSERT_TRUE(nextframe(job)) << what;
    job.send("\r");  // folder KELVMARK
    ASSERT_TRUE(nextframe(job)) << what;
    job.send("\r");  // J: the copy begins
    fs::path target = home / "KELVMARK";
    if (c.how != SizeLimit) {
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!partialin(target) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      ASSERT_TRUE(partialin(target)) << what << ": the copy did not begin";
    }
    if (c.how == Typed) job.send("\x03");
    if (c.how == Sent) kill(job.pid(), c.sig);
    int status = job.finish(60000);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig)
        << what << ": " << describe(status) << " (a shell shows " << 128 + c.sig << ")";
    EXPECT_FALSE(partialin(target)) << what << ": partial file left behind";
    EXPECT_FALSE(fs::exists(target / "grosz.dat")) << what << ": the copy went on to the end";
    EXPECT_FALSE(fs::exists(dir.path() / "gestartet")) << what << ": kelvmark was started";
    expectterminalback(job, what);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// How a start with an address space limit of `kib` KiB went.
enum class Start { Loader, NoMemory, Up, Other };

Start startwithlimit(const Program& p, const fs::path& dir, long long kib, std::string* what) {
  e2e::PtyJob job;
  job.memlimit = kib * 1024;
  *what = std::string(p.name) + " with ulimit -v " + std::to_string(kib);
  if (!job.start({*p.path}, dir.string(), environment(dir), false)) return Start::Other;
  int status = -1;
  Start start = Start::Other;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    if (job.output().find(p.ready) != std::string::npos) {
      kill(job.pid(), SIGTERM);
      status = job.finish();
      start = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? Start::Up : Start::Other;
      break;
    }
    status = job.finish(20);
    if (status != -1) {
      bool exited = WIFEXITED(status);
      if (exited && WEXITSTATUS(status) == 127) {
        start = Start::Loader;  // the loader gave up before the program itself ran
      } else if (exited && WEXITSTATUS(status) == 1 &&
                 job.output().find(std::string(p.name) + ": Nicht genug Speicher") !=
                     std::string::npos) {
        start = Start::NoMemory;
      }
      break;
    }
    if (std::chrono::steady_clock::now() > end) break;
  }
  if (start == Start::Other) *what += ": " + describe(status) + "\n" + job.output();
  e2e::ModeState m = e2e::modesafter(job.output());
  if (m.altscreen || !m.cursor || !m.autowrap || m.mouse || !job.settingsback()) {
    *what += ": terminal not restored";
    return Start::Other;
  }
  return start;
}

// Under a limit too tight for the start, either the loader refuses the program or the program
// says "Nicht genug Speicher" and ends with exit code 1, the terminal as it was; it never
// aborts. The limits tried lie just below the smallest one at which the program comes up.
TEST(Memory, TooLittleMemoryAtTheStartIsSaidAndEndsWithExitCode1) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than any limit tried";
  TempDir dir;
  for (const Program& p : kPrograms) {
    std::string what;
    long long lo = 1024, hi = 65536;  // KiB: fails, comes up
    ASSERT_EQ(startwithlimit(p, dir.path(), hi, &what), Start::Up) << what;
    while (hi - lo > 4) {
      long long mid = (lo + hi) / 2;
      (startwithlimit(p, dir.path(), mid, &what) == Start::Up ? hi : lo) = mid;
    }
    int said = 0;
    for (long long kib = hi - 4; kib > hi - 4 - 200; kib -= 4) {
      Start s = startwithlimit(p, dir.path(), kib, &what);
      EXPECT_NE(s, Start::Other) << what;
      said += s == Start::NoMemory ? 1 : 0;
    }
    EXPECT_GT(said, 0) << p.name << ": never said, below " << hi << " KiB";
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "Aufruf: signals_tests KELVMARK INSTALL [gtest-Optionen]\n");
    return 2;
  }
  gKelvmark = fs::absolute(argv[1]).string();
  gInstall = fs::absolute(argv[2]).string();
  return RUN_ALL_TESTS();
}
