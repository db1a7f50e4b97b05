// Minimal decoder: printable ASCII, Enter, Tab, Backspace and a lone ESC. The full decoder
// replaces this file.
#include "console/keydecoder.h"

#include "console/keymap.h"

namespace console {

void KeyDecoder::feed(std::string_view bytes, std::vector<Event>& out) {
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    if (!held_.empty()) {
      held_.clear();
      Event ev;
      ev.key = charkey(b);
      if (b >= 'a' && b <= 'z') ev.key = altkey(static_cast<char>(b - 32));
      ev.shift = shiftflag::Alt;
      out.push_back(ev);
      continue;
    }
    if (b == 0x1B) {
      held_.push_back(c);
      continue;
    }
    Event ev;
    if (b == '\r' || b == '\n') {
      ev.key = key::Enter;
    } else if (b == 0x7F || b == 0x08) {
      ev.key = key::Backspace;
    } else {
      ev.key = charkey(b);
    }
    out.push_back(ev);
  }
}

void KeyDecoder::timeout(std::vector<Event>& out) {
  if (held_ == "\x1b") {
    Event ev;
    ev.key = key::Esc;
    out.push_back(ev);
  }
  held_.clear();
}

}  // namespace console
