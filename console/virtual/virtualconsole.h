// The virtual console: the platform of the tests. It keeps no terminal; a script of input
// events (keys, terminal bytes through the real decoder, mouse moves, presses and releases,
// timer ticks) is handed to the program each time it waits, and checks in the script run at
// those moments to read the 80 x 25 cells. Like the real consoles it hands out at most one
// button press or release per wait, also of a terminal read that holds several. The timer advances
// only as the script says and through the console's delay. When the script is used up and the
// program waits again, the run ends cleanly (console::run returns kScriptEnd).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/eventqueue.h"
#include "console/platform.h"

namespace console {

class VirtualConsole : public Platform {
 public:
  VirtualConsole();
  ~VirtualConsole() override;

  // ---- The script (each call appends one step; all return *this to chain) ----
  VirtualConsole& key(uint16_t code, uint8_t shift = 0);
  VirtualConsole& keys(std::initializer_list<uint16_t> codes);
  VirtualConsole& type(std::string_view cp437);  // each byte as its key (console::charkey)
  // Keys that already lie in the terminal's input buffer: a wait hands them over one by
  // one as usual, and taking in what the terminal holds (console::takeinput) takes them all.
  VirtualConsole& typeahead(std::string_view cp437);
  VirtualConsole& bytes(std::string_view terminal);  // raw terminal input through the decoder
  VirtualConsole& move(int row, int col);            // the mouse to a cell
  VirtualConsole& press(int row, int col, int button = 0);
  VirtualConsole& release(int row, int col, int button = 0);
  VirtualConsole& click(int row, int col, int button = 0);  // press, then release
  VirtualConsole& ticks(uint32_t n);                        // the timer advances by n ticks
  // The keyboard's shift flags from now on, known as they are (as a window knows them):
  // a key removed from the queue then reports them, and Alt in them is held.
  VirtualConsole& shiftflags(uint8_t flags);
  VirtualConsole& check(std::function<void()> fn);  // runs when the program next waits
  VirtualConsole& fault(ErrorCode number);          // a run-time error raised inside the next wait
  VirtualConsole& nomemory();                       // an allocation that fails inside the next wait

  // ---- Settings (before the run) ----
  void setadapter(int cls) { adapter_ = cls; }
  void setmouse(bool present) { mouse_ = present; }
  void settoday(int year, int month, int day);

  // ---- What the run did ----
  int waits() const { return waits_; }  // how often the program waited for input
  uint32_t now() const { return ticks_; }
  bool scriptdone() const { return script_.empty(); }
  const std::vector<std::string>& execs() const { return execs_; }  // programs run in our place
  const std::string& endmessage() const { return endmessage_; }     // the console's last word
  const Frame& lastframe() const { return frame_; }                 // as last presented

  // Platform
  void present(const Frame& frame) override;
  void wait(uint32_t deadline, std::vector<Event>& out) override;
  void poll(std::vector<Event>& out) override;
  void sleepuntil(uint32_t deadline, std::vector<Event>& out) override;
  uint32_t ticks() override { return ticks_; }
  int adapterclass() override { return adapter_; }
  bool mousepresent() override { return mouse_; }
  void mousereporting(bool) override {}
  std::tm today() override { return today_; }
  void release() override {}
  void reacquire() override {}
  int exec(const std::string& path, const std::vector<std::string>& argv) override;
  void shutdown(const std::string& message) override { endmessage_ = message; }
  bool liveshift(uint8_t* flags) override {
    if (!liveknown_) return false;
    *flags = live_;
    return true;
  }

 private:
  struct Step {
    enum Kind { Event, Bytes, Ticks, Check, Fault, NoMemory, Shift } kind;
    console::Event event;
    std::string bytes;
    uint32_t n = 0;
    std::function<void()> fn;
    bool early = false;  // already received: a poll takes it in
  };
  void runchecks();

  std::deque<Step> script_;
  EventQueue pending_;  // decoded from terminal bytes, not yet handed out
  uint32_t ticks_ = 0;
  bool liveknown_ = false;  // the script has said the keyboard's shift flags
  uint8_t live_ = 0;
  int adapter_ = 4;
  bool mouse_ = true;
  std::tm today_{};
  int waits_ = 0;
  Frame frame_{};
  Page shown_{};
  std::vector<std::string> execs_;
  std::string endmessage_;
};

}  // namespace console
