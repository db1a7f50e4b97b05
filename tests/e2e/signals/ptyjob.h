// A program run on a pseudo-terminal of its own: what it sends, the terminal settings it
// leaves behind and how it ends. With job control a small parent plays the shell: the program
// runs as the foreground job of the terminal's session, so Ctrl+Z really stops it, and
// resume() does what fg does.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

namespace e2e {

class PtyJob {
 public:
  PtyJob() = default;
  ~PtyJob();
  PtyJob(const PtyJob&) = delete;
  PtyJob& operator=(const PtyJob&) = delete;

  // Starts argv[0] in `dir` on an 80 x 25 terminal. `env` changes the environment: "K=V"
  // sets, "K" removes. No core files are written.
  bool start(const std::vector<std::string>& argv, const std::string& dir,
             const std::vector<std::string>& env, bool jobcontrol);

  // The file size limit of the program (ulimit -f), set before start(); -1: unchanged.
  long long filelimit = -1;
  // Its address space limit in bytes (ulimit -v), set before start(); -1: unchanged.
  long long memlimit = -1;
  // With job control: started in the background (as with "&"), the shell keeps the terminal
  // until resume(). Set before start().
  bool background = false;

  pid_t pid() const { return pid_; }
  std::string& output() { return output_; }

  // Reads what the program sent until `needle` shows up (false after `seconds`).
  bool readuntil(const std::string& needle, int seconds = 15);
  // Reads until nothing has come for `ms` milliseconds (at most `seconds`).
  void readquiet(int ms, int seconds = 15);
  void send(const std::string& bytes);

  // With job control: waits until the program has stopped and the shell has the terminal
  // back; resume() hands the terminal to it again and continues it.
  bool waitstopped(int seconds = 15);
  void resume();
  // The signal of the last stop.
  int stopsignal() const { return stopsignal_; }

  // Waits for the end (reading the rest of the output); the wait status, -1 on a timeout.
  int finish(int ms = 15000);

  // Whether the terminal's settings are those it had before the program started.
  bool settingsback() const;

 private:
  bool readsome(int ms);

  pid_t pid_ = -1;    // the program
  pid_t shell_ = -1;  // the job-control parent
  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;   // shell -> test: the program's pid, "S" when stopped, "E" and status
  int control_ = -1;  // test -> shell: "f" for fg
  termios initial_{};
  int stopsignal_ = 0;
  std::string output_;
};

// The DEC private modes (?1049, ?25, ?7, mouse modes ...) that `bytes` leaves set, as a
// terminal that starts in its default state would keep them: mode -> on.
struct ModeState {
  bool altscreen = false;
  bool cursor = true;
  bool autowrap = true;
  bool keypad = false;  // application mode (ESC =, off with ESC >)
  bool mouse = false;   // any of 9, 1000, 1001, 1002, 1003, 1005, 1006, 1015
};
ModeState modesafter(const std::string& bytes);

}  // namespace e2e
