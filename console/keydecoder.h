// The decoder from terminal input to PC key codes and mouse events: a push parser fed byte
// by byte. It understands the sequences of xterm, tmux/screen, rxvt and the Linux console,
// xterm-style modifiers, SGR (1006) and X10 mouse reports, and UTF-8 text, which it maps to
// code page 437. A lone ESC stays pending until timeout() is called after a short silence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console {

class KeyDecoder {
 public:
  // Decode `bytes`; complete events are appended to `out`.
  void feed(std::string_view bytes, std::vector<Event>& out);
  // The silence after the last byte has lasted the Esc delay: a pending lone ESC becomes
  // the Esc key, an unfinished sequence is dropped.
  void timeout(std::vector<Event>& out);
  // True while bytes of an unfinished sequence (or a lone ESC) are held.
  bool pending() const { return !held_.empty(); }

 private:
  std::string held_;
};

}  // namespace console
