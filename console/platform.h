// The platform seam: what the console services need from a real terminal or from the
// virtual console that tests script. Only implementations of this interface know terminals.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "console/cells.h"

namespace console {

// One decoded input event.
struct Event {
  enum Kind : uint8_t { Key, MouseMove, MousePress, MouseRelease, MouseWheel };
  Kind kind = Key;
  uint16_t key = 0;    // Key: PC key code, scan code * 256 + character code
  uint8_t shift = 0;   // Key: PC shift flags (bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt)
  uint8_t button = 0;  // mouse: 0 left, 1 right, 2 middle; wheel: 0 up, 1 down (one notch)
  int row = 1;         // mouse: cell, 1-based, may lie outside the 80 x 25 page
  int col = 1;
};

inline constexpr uint32_t kNoDeadline = 0xFFFFFFFFu;

class Platform {
 public:
  virtual ~Platform() = default;

  // Show the frame: send only what changed since the last one.
  virtual void present(const Frame& frame) = 0;

  // Block until input arrives or the tick count reaches `deadline` (kNoDeadline: no
  // limit). Decoded events are appended to `out`; returning with none is allowed.
  virtual void wait(uint32_t deadline, std::vector<Event>& out) = 0;

  // Append the events that are available now, without blocking.
  virtual void poll(std::vector<Event>& out) = 0;

  // The console's delay: wait until the tick count reaches `deadline`, collecting the
  // input that arrives meanwhile into `out`.
  virtual void sleepuntil(uint32_t deadline, std::vector<Event>& out) = 0;

  // The system timer: 1193182 / 65536 ticks a second.
  virtual uint32_t ticks() = 0;

  // Display adapter class 0-4 (0 none, 1 monochrome, 2 CGA, 3 EGA, 4 VGA).
  virtual int adapterclass() = 0;

  // Whether a mouse answers its reset; the switch turns its reporting on or off.
  virtual bool mousepresent() = 0;
  virtual void mousereporting(bool on) = 0;

  // The PC shift flags as the keyboard holds them now (the moment a key is read): true with
  // `flags` set where the platform knows them; false leaves the flags that came with each
  // key (a terminal reports no shift state of its own).
  virtual bool liveshift(uint8_t* flags) {
    (void)flags;
    return false;
  }

  // Today's date (local time).
  virtual std::tm today() = 0;

  // Hand the terminal to another program and take it back (shell), or end the program
  // and run another in its place (runcmd). `exec` returns only if the program cannot run.
  virtual void release() = 0;
  virtual void reacquire() = 0;
  virtual int exec(const std::string& path, const std::vector<std::string>& argv) = 0;

  // The end of the program: the terminal is put back as it was. `message` (may be empty)
  // is shown to the user after that, on the normal screen.
  virtual void shutdown(const std::string& message) = 0;
};

}  // namespace console
