// The browser console: the 80 x 25 page on a canvas of the page that holds the program,
// 8 x 16 pixels a cell in the VGA colours, the keyboard as a PC keyboard and the mouse (or a
// finger) in cells. While the program waits, control goes back to the browser: the program's
// stack is put aside until an event or the deadline comes (nothing runs meanwhile but the
// cursor's blink). Built only for the browser.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "console/eventqueue.h"
#include "console/platform.h"
#include "console/web/webkeys.h"
#include "console/window/render.h"

namespace console::web {

// Unpacks the files that come with the program into the working folder and runs `program`
// in the page; returns its exit code.
int runonweb(const std::function<void()>& program);

class Web : public Platform {
 public:
  Web();

  void present(const Frame& frame) override;
  void wait(uint32_t deadline, std::vector<Event>& out) override;
  void poll(std::vector<Event>& out) override;
  void sleepuntil(uint32_t deadline, std::vector<Event>& out) override;
  uint32_t ticks() override;
  int adapterclass() override { return 4; }
  bool mousepresent() override { return true; }
  void mousereporting(bool on) override { mouseon_ = on; }
  bool liveshift(uint8_t* flags) override;
  std::tm today() override;
  void release() override {}
  void reacquire() override {}
  int exec(const std::string& path, const std::vector<std::string>& argv) override;
  void shutdown(const std::string& message) override;

 private:
  // What one cell shows: its character and attribute after the mouse cursor, whether its
  // character is in the hidden phase of its blink, whether the text cursor is drawn in it.
  struct Look {
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool hidden = false;
    bool cursor = false;
    bool drawn = false;
    friend bool operator==(const Look&, const Look&) = default;
  };

  void pump();
  void sleep(uint32_t deadline);
  void take(std::vector<Event>& out);
  void draw();
  void blinkstep();
  int nextblink() const;
  int msuntil(uint32_t deadline, int cap) const;
  double now() const;

  KeyTranslator keys_;
  EventQueue pending_;
  bool mouseon_ = false;
  bool pointerover_ = true;  // the pointer is over the canvas: its cell shows the mouse cursor
  bool altchanged_ = false;  // Alt went up: a wait ends without an event
  int mouserow_ = 1;
  int mousecol_ = 1;

  Page page_{};
  Frame frame_{};
  bool haveframe_ = false;
  bool dirty_ = false;
  bool cursoron_ = true;
  double blinkat_ = 0;  // milliseconds: next change of the cursor's blink phase
  bool charblinks_ = false;
  bool charon_ = true;
  double charblinkat_ = 0;  // 0: not running

  std::array<Look, kCells> shown_{};
  window::Pixels pixels_;
  std::vector<uint32_t> rgba_;
  double start_ = 0;
};

}  // namespace console::web
