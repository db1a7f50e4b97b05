// The real platform: the controlling terminal. Raw mode, the alternate screen with
// autowrap off, the keypad in application mode, mouse reporting (1003 every motion, 1002
// button events where there is no motion, with 1006 SGR reports), the 80 x 25
// page at the top left; every mode is put back on every way out. At the first start it asks
// whether the terminal speaks the progressive keyboard protocol (CSI ? u, followed by a
// device-attributes query that every terminal answers); it does not wait for the answer.
// Where the terminal answers with its flags, "disambiguate escape codes" is pushed
// (CSI > 1 u) and popped again (CSI < u) on every way out, like the mouse modes: Esc then
// comes as a sequence of its own and acts without the Esc delay.
#pragma once

#include <termios.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "console/eventqueue.h"
#include "console/platform.h"
#include "console/terminal/colormode.h"
#include "console/terminal/framewriter.h"
#include "console/terminal/keydecoder.h"

namespace console {

// Runs `program` on the controlling terminal and returns its exit code. Without a terminal
// on standard input and output, or on a terminal that cannot show a full screen (TERM=dumb),
// it says so on stderr and returns 1. A program ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT
// puts the terminal back and then dies of that signal (every other ending signal does the
// same at once, see termsignals.h). Memory that runs out where no run-time error handler
// takes it ends the program with "Nicht genug Speicher" and exit code 1.
int runonterminal(const std::function<void()>& program);

class Terminal : public Platform {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes the terminal: false when standard input or output is not a terminal.
  bool open();
  // Puts everything back and lets go of the terminal and the signals.
  void close();
  // The signal that ended the program (0 if none).
  int endsignal() const { return endsignal_; }

  void present(const Frame& frame) override;
  void wait(uint32_t deadline, std::vector<Event>& out) override;
  void poll(std::vector<Event>& out) override;
  void sleepuntil(uint32_t deadline, std::vector<Event>& out) override;
  uint32_t ticks() override;
  int adapterclass() override { return display_; }
  bool mousepresent() override { return mouse_; }
  void mousereporting(bool on) override;
  std::tm today() override;
  void release() override;
  void reacquire() override;
  int exec(const std::string& path, const std::vector<std::string>& argv) override;
  void shutdown(const std::string& message) override;

 private:
  struct Undo {
    bool termios;       // put the saved terminal settings back
    std::string bytes;  // or send these
  };

  void enter();
  void leave();
  void send(const std::string& bytes);
  void readsize();
  void redraw();
  void handlesignals();
  void readinput(int timeoutms);
  bool deliver(std::vector<Event>& out);
  int msuntil(uint32_t deadline);
  bool reached(uint32_t deadline);
  void draininput();
  void answered();
  void armrestore();

  int in_ = -1;
  int out_ = -1;
  bool ownfd_ = false;
  bool active_ = false;    // our modes are on
  bool released_ = false;  // a child program has the terminal
  termios saved_{};
  std::vector<Undo> undo_;

  ColorMode mode_;
  int display_;
  bool mouse_ = true;
  bool mouseon_ = false;
  int rows_ = 25;
  int cols_ = 80;
  bool asked_ = false;          // the 80 x 25 request has been sent
  bool keyboardasked_ = false;  // the keyboard protocol query has been sent
  bool keyboard_ = false;       // the terminal speaks the keyboard protocol
  int attributesdue_ = 0;       // device-attributes answers still to come
  bool toosmall_ = false;       // the window is smaller than the page: the message is shown
  int endsignal_ = 0;

  KeyDecoder decoder_;
  FrameWriter writer_;
  EventQueue queue_;  // decoded, not yet delivered
  Page lastpage_{};
  Frame lastframe_{};
  bool haveframe_ = false;
  std::string buf_;
  timespec start_{};
};

}  // namespace console
