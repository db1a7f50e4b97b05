#include "console/terminal/keydecoder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "console/cp437.h"
#include "console/keymap.h"
#include "console/terminal/termkeys.h"

namespace console {

namespace {

using namespace termkeys;

// The parameters of a CSI or SS3 sequence.
struct Params {
  uint8_t prefix = 0;  // a private marker < = > ? before the numbers, or 0
  int n = 0;           // how many numbers
  int v[8] = {};
  bool bad = false;  // something the decoder does not take (sub-parameters, too many)
  int at(int i, int dflt) const { return i < n && v[i] > 0 ? v[i] : dflt; }
};

Params parseparams(std::string_view body) {
  Params p;
  size_t i = 0;
  if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F)
    p.prefix = static_cast<uint8_t>(body[i++]);
  if (i == body.size()) return p;
  p.n = 1;
  for (; i < body.size(); ++i) {
    char c = body[i];
    if (c >= '0' && c <= '9') {
      if (p.v[p.n - 1] < 100000) p.v[p.n - 1] = p.v[p.n - 1] * 10 + (c - '0');
    } else if (c == ';') {
      if (p.n == 8) {
        p.bad = true;
        return p;
      }
      ++p.n;
    } else {
      p.bad = true;  // ':' sub-parameters, markers inside, intermediates
      return p;
    }
  }
  return p;
}

// The parameters of the held sequence: after ESC [ or ESC O, and one more ESC for Alt.
Params sequenceparams(std::string_view held, bool alt) {
  held.remove_prefix(alt ? 3 : 2);
  return parseparams(held);
}

// The xterm modifier parameter (1 + bits), 0 when absent.
int modsof(int param) {
  return param > 1 ? (param - 1) & 0x0F : 0;
}

// The control byte that Ctrl gives with a key other than a letter (the common superset of
// the VT100's table), or -1 when Ctrl leaves the key as it is.
int ctrlbyte(uint8_t c) {
  switch (c) {
    case ' ':
    case '2':
    case '@':
      return 0x00;
    case '3':
    case '[':
      return 0x1B;
    case '4':
    case '\\':
      return 0x1C;
    case '5':
    case ']':
      return 0x1D;
    case '6':
    case '^':
    case '~':
      return 0x1E;
    case '7':
    case '/':
    case '_':
      return 0x1F;
    case '8':
    case '?':
      return 0x7F;
    default:
      return -1;
  }
}

// The keypad's keys in the keyboard protocol: 57399 .. 57416 are 0-9 . / * - + Enter = , as the
// finals of the keypad in application mode (SS3 p .. y and so on); Enter and = have none.
constexpr int kKeypadFirst = 57399;
constexpr char kKeypadFinal[] = "pqrstuvwxynojmk\0\0l";
// 57417 .. 57426: the keypad's cursor and editing keys (with NumLock off).
constexpr int kKeypadNavFirst = 57417;
constexpr Named kKeypadNav[] = {Named::Left,   Named::Right, Named::Up,   Named::Down,
                                Named::PgUp,   Named::PgDn,  Named::Home, Named::End,
                                Named::Insert, Named::Delete};

}  // namespace

std::chrono::milliseconds escdelaysetting(const char* setting) {
  constexpr std::chrono::milliseconds kDefault{25};
  if (setting == nullptr || *setting == '\0') return kDefault;
  long v = 0;
  for (const char* p = setting; *p; ++p) {
    if (*p < '0' || *p > '9') return kDefault;
    v = v * 10 + (*p - '0');
    if (v > 10000) return kDefault;
  }
  return std::chrono::milliseconds(v);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<Event>& out) {
  for (char c : bytes) byte(static_cast<uint8_t>(c), out);
}

void KeyDecoder::feedat(std::string_view bytes, Clock::time_point now, std::vector<Event>& out) {
  if (!bytes.empty()) last_ = now;
  feed(bytes, out);
}

bool KeyDecoder::expire(Clock::time_point now, std::vector<Event>& out) {
  if (!pending() || now < expiry()) return false;
  timeout(out);
  return true;
}

void KeyDecoder::timeout(std::vector<Event>& out) {
  bool alt = alt_;
  State s = state_;
  size_t len = held_.size() - (alt ? 1 : 0);  // the sequence without an ESC prefix
  reset();
  // A doubled ESC is two presses of Esc.
  if (alt) named(Named::Esc, 0, out);
  if (s == State::Esc) {
    named(Named::Esc, 0, out);
  } else if (s == State::Csi && len == 2) {
    character('[', kAlt, out);  // Alt+[ typed on its own
  } else if (s == State::Ss3 && len == 2) {
    character('O', kAlt, out);
  }
  // Anything else unfinished is dropped.
}

void KeyDecoder::ground(uint8_t b, bool alt, std::vector<Event>& out) {
  int mods = alt ? kAlt : 0;
  if (b >= 0x20 && b < 0x7F) {
    character(b, mods, out);
  } else if (b < 0x20 || b == 0x7F) {
    control(b, mods, out);
  } else if (b >= 0xC2 && b <= 0xF4) {
    // The start of a UTF-8 sequence.
    state_ = State::Utf8;
    alt_ = alt;
    held_.push_back(static_cast<char>(b));
    need_ = b < 0xE0 ? 1 : (b < 0xF0 ? 2 : 3);
    cp_ = b & (b < 0xE0 ? 0x1F : (b < 0xF0 ? 0x0F : 0x07));
  }
  // Other bytes >= 0x80 cannot start a character: dropped.
}

void KeyDecoder::byte(uint8_t b, std::vector<Event>& out) {
  switch (state_) {
    case State::Ground:
      if (b == 0x1B) {
        state_ = State::Esc;
        held_.push_back('\x1b');
      } else {
        ground(b, false, out);
      }
      return;

    case State::Esc:
      if (b == '[') {
        state_ = State::Csi;
        held_.push_back('[');
      } else if (b == 'O') {
        state_ = State::Ss3;
        held_.push_back('O');
      } else if (b == 0x1B) {
        // ESC ESC: the first may be the Alt prefix of a sequence (rxvt); a third ESC
        // makes the first a press of Esc.
        if (alt_) {
          named(Named::Esc, 0, out);
        } else {
          alt_ = true;
          held_.push_back('\x1b');
        }
      } else {
        // ESC and a key within the delay: Alt with that key.
        bool doubled = alt_;
        reset();
        if (doubled) named(Named::Esc, 0, out);
        ground(b, true, out);
      }
      return;

    case State::Csi: {
      size_t start = alt_ ? 3 : 2;  // where the parameters begin in held_
      bool first = held_.size() == start;
      if (first && b == '[') {
        state_ = State::CsiBracket;
        held_.push_back('[');
      } else if (first && b == 'M') {
        state_ = State::X10;
        held_.push_back('M');
      } else if ((b >= 0x40 && b <= 0x7E) || b == '$') {
        dispatchcsi(b, out);  // '$' ends rxvt's Shift form of CSI n ~
      } else if (b >= 0x20 && b <= 0x3F) {
        held_.push_back(static_cast<char>(b));
        if (held_.size() > 48) {
          state_ = State::Skip;  // far too long to be anything: drop it to its end
          held_.resize(1);
          alt_ = false;
        }
      } else {
        // A control or a non-ASCII byte inside a sequence: the sequence is broken.
        reset();
        byte(b, out);
      }
      return;
    }

    case State::CsiBracket: {
      // The Linux console: CSI [ A .. E are F1..F5.
      bool alt = alt_;
      reset();
      if (b >= 'A' && b <= 'E') {
        named(static_cast<Named>(static_cast<int>(Named::F1) + (b - 'A')), alt ? kAlt : 0, out);
      } else if (b < 0x20 || b > 0x7E) {
        byte(b, out);
      }
      return;
    }

    case State::Ss3:
      if ((b >= '0' && b <= '9') || b == ';') {
        held_.push_back(static_cast<char>(b));
        if (held_.size() > 16) {
          state_ = State::Skip;
          held_.resize(1);
          alt_ = false;
        }
      } else if (b >= 0x40 && b <= 0x7E) {
        dispatchss3(b, out);
      } else {
        reset();
        byte(b, out);
      }
      return;

    case State::X10:
      if (b < 0x20) {
        // Report bytes are 32 and above; anything else means the report is broken.
        reset();
        byte(b, out);
        return;
      }
      held_.push_back(static_cast<char>(b));
      if (held_.size() == (alt_ ? 7u : 6u)) x10(out);
      return;

    case State::Utf8: {
      bool ok = (b & 0xC0) == 0x80;
      if (ok && held_.size() == 1 && need_ >= 2) {
        // The second byte also rules out overlong forms, surrogates and values > 10FFFF.
        auto lead = static_cast<uint8_t>(held_.back());
        if ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
            (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)) {
          ok = false;
        }
      }
      if (!ok) {
        reset();
        byte(b, out);
        return;
      }
      held_.push_back(static_cast<char>(b));
      cp_ = (cp_ << 6) | (b & 0x3F);
      if (--need_ == 0) {
        bool alt = alt_;
        char32_t cp = cp_;
        reset();
        int c = unicodetocp437(cp);
        // Only the characters of the upper half come this way; the graphic glyphs of the
        // control codes are not typed.
        if (c >= 0x80) character(static_cast<uint8_t>(c), alt ? kAlt : 0, out);
      }
      return;
    }

    case State::Skip:
      if (b >= 0x40 && b <= 0x7E) {
        reset();
      } else if (b < 0x20 || b > 0x7F) {
        // Esc, another control byte or a non-ASCII byte ends it and is taken anew.
        reset();
        byte(b, out);
      }
      return;
  }
}

KeyDecoder::Answers KeyDecoder::takeanswers() {
  Answers a = answers_;
  answers_ = Answers{};
  return a;
}

void KeyDecoder::setsignalkeys(int intr, int quit, int susp) {
  signalkeys_[0] = intr;
  signalkeys_[1] = quit;
  signalkeys_[2] = susp;
}

int KeyDecoder::takesignal() {
  const int sig = signal_;
  signal_ = 0;
  return sig;
}

// A Ctrl key whose control byte raises a signal at the tty: that signal, not a key. With Alt
// it is a key (the tty sees no such byte then either).
bool KeyDecoder::signalkey(uint8_t control, int mods) {
  static constexpr int kSignals[3] = {SIGINT, SIGQUIT, SIGTSTP};
  if (mods & kAlt) return false;
  for (int i = 0; i < 3; ++i) {
    if (signalkeys_[i] == control) {
      signal_ = kSignals[i];
      return true;
    }
  }
  return false;
}

// A key report of the keyboard protocol: CSI code[:alternates] [; modifiers[:event] [; text]] u,
// or its answer to the query of its flags, CSI ? flags u. Releases are no keys; a repeat is
// a press.
void KeyDecoder::keyreport(std::string_view body, int mods, std::vector<Event>& out) {
  if (!body.empty() && (body[0] < '0' || body[0] > '9')) {
    if (body[0] == '?') answers_.keyboard = true;
    return;  // other markers: nothing of this decoder's
  }
  int code = 0, modparam = 1, event = 1;
  int field = 0, sub = 0, v = 0;
  bool digits = false;
  auto store = [&] {
    if (field == 0 && sub == 0) code = v;
    if (field == 1 && sub == 0 && digits) modparam = v;
    if (field == 1 && sub == 1 && digits) event = v;
  };
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      v = std::min(v * 10 + (c - '0'), 0x110000);
      digits = true;
    } else if (c == ':' || c == ';') {
      store();
      v = 0;
      digits = false;
      if (c == ';') {
        ++field;
        sub = 0;
      } else {
        ++sub;
      }
    } else {
      return;  // not a key report
    }
  }
  store();
  if (event == 3) return;
  // Shift, Alt and Ctrl; Super, Hyper, Meta and the lock keys are not the PC's.
  const int m = mods | (modparam > 1 ? (modparam - 1) & (kShift | kAlt | kCtrl) : 0);

  if (code >= kKeypadFirst && code < kKeypadFirst + 18) {
    const int i = code - kKeypadFirst;
    if (code == 57414) {
      named(Named::Enter, m, out);
    } else if (code == 57415) {
      character('=', m, out);
    } else {
      keypad(static_cast<uint8_t>(kKeypadFinal[i]), m, out);
    }
    return;
  }
  if (code >= kKeypadNavFirst && code < kKeypadNavFirst + 10) {
    named(kKeypadNav[code - kKeypadNavFirst], m, out);
    return;
  }
  switch (code) {
    case 27:
      named(Named::Esc, m, out);
      return;
    case 13:
      named(Named::Enter, m, out);
      return;
    case 9:
      named(Named::Tab, m, out);
      return;
    case 8:
    case 127:
      named(Named::Backspace, m, out);
      return;
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    auto c = static_cast<uint8_t>(code);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if ((m & kCtrl) && letter) {
      const auto lower = static_cast<uint8_t>(c | 0x20);
      if (signalkey(static_cast<uint8_t>(lower - 'a' + 1), m)) return;
      character(lower, m, out);
      return;
    }
    if (m & kCtrl) {
      const int b = ctrlbyte(c);
      if (b >= 0) {
        // What the same key gives without the protocol.
        if (signalkey(static_cast<uint8_t>(b), m)) return;
        const int rest = m & ~kCtrl;
        if (b == 0x1B) {
          named(Named::Esc, rest, out);
        } else if (b == 0x7F) {
          named(Named::Backspace, rest, out);
        } else {
          control(static_cast<uint8_t>(b), rest, out);
        }
        return;
      }
    }
    if ((m & kShift) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    character(c, m, out);
    return;
  }
  if (code >= 0x80 && code < 57344) {
    const int c = unicodetocp437(static_cast<char32_t>(code));
    if (c >= 0x80) character(static_cast<uint8_t>(c), m, out);
  }
  // The private-use codes of keys the PC keyboard lacks (F13 and on, media keys, lone
  // modifiers): no key.
}

void KeyDecoder::dispatchcsi(uint8_t final, std::vector<Event>& out) {
  if (final == 'u') {
    std::string_view body(held_);
    body.remove_prefix(alt_ ? 3 : 2);
    char copy[64];
    const size_t n = std::min(body.size(), sizeof copy);
    std::copy_n(body.begin(), n, copy);
    const int mods = alt_ ? kAlt : 0;
    reset();
    keyreport(std::string_view(copy, n), mods, out);
    return;
  }
  Params p = sequenceparams(held_, alt_);
  int mods = (alt_ ? kAlt : 0);
  reset();
  if (p.bad) return;
  if (p.prefix == '?' && final == 'c') {
    ++answers_.attributes;
    return;
  }

  if (p.prefix == '<') {
    // SGR mouse report: CSI < b ; x ; y M (press, motion) or m (release).
    if ((final == 'M' || final == 'm') && p.n == 3) {
      mouse(p.v[0], p.v[1], p.v[2], final == 'm', true, out);
    }
    return;
  }
  if (p.prefix != 0) return;  // replies to queries that were never sent

  Named k;
  if (letterkey(final, k)) {
    // CSI A, CSI 1;5D: the first parameter is 1 and the second the modifier.
    named(k, mods | modsof(p.at(1, 1)), out);
    return;
  }
  switch (final) {
    case 'Z':
      named(Named::Tab, mods | kShift | modsof(p.at(1, 1)), out);
      return;
    case '~':
    case '$':
    case '^':
    case '@': {
      int n = p.at(0, 0);
      int extra = final == '$' ? kShift : final == '^' ? kCtrl : final == '@' ? kShift | kCtrl : 0;
      if (n == 27 && final == '~' && p.n == 3) {
        // xterm modifyOtherKeys: CSI 27 ; modifier ; character ~
        int ch = p.v[2];
        int m = mods | modsof(p.v[1]);
        if (ch == 0x1B) {
          named(Named::Esc, m, out);
        } else if (ch < 0x20 || ch == 0x7F) {
          control(static_cast<uint8_t>(ch), m, out);
        } else if (ch < 0x7F) {
          character(static_cast<uint8_t>(ch), m & ~kShift, out);
        } else {
          int c = unicodetocp437(static_cast<char32_t>(ch));
          if (c >= 0x80) character(static_cast<uint8_t>(c), m, out);
        }
        return;
      }
      if (tildekey(n, k)) {
        named(k, mods | extra | modsof(p.at(1, 1)), out);
      } else if (rxvtshiftf(n, k)) {
        named(k, mods | extra | kShift | modsof(p.at(1, 1)), out);
      }
      return;
    }
    case 'M':
      // urxvt mouse report: CSI b ; x ; y M with b offset by 32.
      if (p.n == 3 && p.v[0] >= 32) mouse(p.v[0] - 32, p.v[1], p.v[2], false, false, out);
      return;
    default:
      if (p.n == 0 && rxvtarrow(final, k)) named(k, mods | kShift, out);
      return;  // unknown: dropped whole
  }
}

void KeyDecoder::dispatchss3(uint8_t final, std::vector<Event>& out) {
  Params p = sequenceparams(held_, alt_);
  int mods = (alt_ ? kAlt : 0);
  reset();
  if (p.bad) return;
  // Old xterm and konsole put the modifier alone (SS3 5 P), newer ones as SS3 1;5P.
  if (p.n > 0) mods |= modsof(p.v[p.n - 1]);
  Named k;
  if (letterkey(final, k)) {
    named(k, mods, out);
  } else if (rxvtarrow(final, k)) {
    named(k, mods | kCtrl, out);
  } else if (final == 'M') {
    named(Named::Enter, mods, out);  // keypad Enter
  } else if (!keypad(final, mods, out) && final == 'X') {
    character('=', mods, out);
  }
}

void KeyDecoder::x10(std::vector<Event>& out) {
  size_t at = alt_ ? 4 : 3;
  int cb = static_cast<uint8_t>(held_[at]) - 32;
  int cx = static_cast<uint8_t>(held_[at + 1]) - 32;
  int cy = static_cast<uint8_t>(held_[at + 2]) - 32;
  reset();
  mouse(cb, cx, cy, false, false, out);
}

void KeyDecoder::mouse(int cb, int col, int row, bool release, bool sgr, std::vector<Event>& out) {
  if (col < 1 || row < 1) return;  // malformed
  if (cb & 128) return;            // extra buttons
  bool motion = cb & 32;
  int btn = cb & 3;
  if (cb & 64) {
    // The wheel: 64 up, 65 down, one report a notch. 66 and 67 (sideways) have no use.
    if (motion || release || btn > 1) return;
    Event ev;
    ev.kind = Event::MouseWheel;
    ev.button = static_cast<uint8_t>(btn);
    ev.row = row;
    ev.col = col;
    out.push_back(ev);
    return;
  }
  // Terminal order left, middle, right; ours left, right, middle.
  static constexpr uint8_t kButton[3] = {0, 2, 1};
  Event ev;
  ev.row = row;
  ev.col = col;
  if (motion) {
    ev.kind = Event::MouseMove;
    ev.button = btn == 3 ? 0 : kButton[btn];
    out.push_back(ev);
    return;
  }
  if (!sgr && btn == 3) {
    // X10 and urxvt releases do not say which button: every held button is released.
    ev.kind = Event::MouseRelease;
    if (buttons_ == 0) buttons_ = 1;
    for (uint8_t b = 0; b < 3; ++b) {
      if (buttons_ & (1u << b)) {
        ev.button = b;
        out.push_back(ev);
      }
    }
    buttons_ = 0;
    return;
  }
  if (btn == 3) return;
  ev.button = kButton[btn];
  if (release) {
    ev.kind = Event::MouseRelease;
    buttons_ = static_cast<uint8_t>(buttons_ & ~(1u << ev.button));
  } else {
    ev.kind = Event::MousePress;
    buttons_ = static_cast<uint8_t>(buttons_ | (1u << ev.button));
  }
  out.push_back(ev);
}

}  // namespace console
