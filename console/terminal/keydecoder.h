// The decoder from terminal input to PC key codes and mouse events: a push parser fed byte
// by byte. It understands the sequences of xterm, tmux/screen, rxvt and the Linux console,
// xterm-style modifiers, SGR (1006), urxvt (1015) and X10 mouse reports, the key reports of
// the progressive keyboard protocol (CSI code ; modifiers u: Esc, Alt and Ctrl with a key,
// the keypad), and UTF-8 text, which it maps to code page 437. A lone ESC stays pending
// until timeout() is called after a short silence; ESC followed by a key within that time
// is Alt with the key. Where the terminal speaks the keyboard protocol, Esc comes as
// CSI 27 u and is a key at once.
//
// The terminal's answers to the queries at start-up (keyboard protocol flags CSI ? n u,
// device attributes CSI ? ... c) are no keys: they are counted for takeanswers().
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console {

// The silence after a lone ESC that makes it the Esc key: `setting` is the value of
// KELVMARK_ESCDELAY in milliseconds (0..10000); nullptr or anything else gives 25 ms.
std::chrono::milliseconds escdelaysetting(const char* setting);

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  KeyDecoder() { held_.reserve(64); }

  // Decode `bytes`; complete events are appended to `out`.
  void feed(std::string_view bytes, std::vector<Event>& out);
  // The silence after the last byte has lasted the Esc delay: a pending lone ESC becomes
  // the Esc key, an unfinished sequence is dropped.
  void timeout(std::vector<Event>& out);
  // True while bytes of an unfinished sequence (or a lone ESC) are held.
  bool pending() const { return !held_.empty(); }

  // The same with a clock: feedat() notes when the bytes came, expire() calls timeout()
  // once the silence since then has lasted the Esc delay and tells whether it did.
  void setescdelay(std::chrono::milliseconds delay) { delay_ = delay; }
  std::chrono::milliseconds escdelay() const { return delay_; }
  void feedat(std::string_view bytes, Clock::time_point now, std::vector<Event>& out);
  bool expire(Clock::time_point now, std::vector<Event>& out);
  // When a pending sequence runs out of time (meaningful while pending()).
  Clock::time_point expiry() const { return last_ + delay_; }

  // The answers that came since the last call: whether the terminal said which keyboard
  // protocol flags are in force (it speaks the protocol), and how many device-attributes
  // answers came.
  struct Answers {
    bool keyboard = false;
    int attributes = 0;
  };
  Answers takeanswers();

  // With the keyboard protocol the terminal sends Ctrl+C, Ctrl+\ and Ctrl+Z as key reports,
  // never as the bytes the tty turns into signals. Those keys are then the signals: the
  // control bytes that stand for SIGINT, SIGQUIT and SIGTSTP (-1: none) are given here, and
  // takesignal() returns the signal such a report stood for (0: none) and forgets it.
  void setsignalkeys(int intr, int quit, int susp);
  int takesignal();

 private:
  enum class State : uint8_t { Ground, Esc, Csi, CsiBracket, Ss3, X10, Utf8, Skip };

  void byte(uint8_t b, std::vector<Event>& out);
  void ground(uint8_t b, bool alt, std::vector<Event>& out);
  void reset() {
    state_ = State::Ground;
    held_.clear();
    alt_ = false;
  }
  void dispatchcsi(uint8_t final, std::vector<Event>& out);
  void keyreport(std::string_view body, int mods, std::vector<Event>& out);
  bool signalkey(uint8_t control, int mods);
  void dispatchss3(uint8_t final, std::vector<Event>& out);
  void x10(std::vector<Event>& out);
  void mouse(int cb, int col, int row, bool release, bool sgr, std::vector<Event>& out);

  State state_ = State::Ground;
  std::string held_;     // the bytes of the unfinished sequence
  bool alt_ = false;     // an ESC came before the sequence
  char32_t cp_ = 0;      // UTF-8: the code point so far
  int need_ = 0;         // UTF-8: continuation bytes still to come
  uint8_t buttons_ = 0;  // mouse buttons held (bit per button), for X10 releases
  std::chrono::milliseconds delay_{25};
  Clock::time_point last_{};
  Answers answers_;
  int signalkeys_[3] = {-1, -1, -1};  // the control bytes of SIGINT, SIGQUIT, SIGTSTP
  int signal_ = 0;
};

}  // namespace console
