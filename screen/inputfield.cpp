#include "screen/inputfield.h"

#include "console/console.h"
#include "console/keymap.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"

namespace screen {

namespace {

constexpr uint16_t kFieldClick = 0x0009;  // the key of the field's own click area

struct Field {
  int row = 1, col = 1;
  std::string& text;
  int width = 1;
  int pos = 0;
  bool insert = true;
};

void clamp(Field& f) {
  if (f.pos < 0) f.pos = 0;
  if (f.pos >= f.width) f.pos = f.width - 1;
}

// Length of the text without its trailing spaces.
int trimmed(const std::string& text) {
  int n = static_cast<int>(text.size());
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

void deleteat(Field& f) {
  for (int i = f.pos; i + 1 < f.width; ++i) f.text[i] = f.text[i + 1];
  f.text[f.width - 1] = ' ';
}

void store(Field& f, uint8_t ch) {
  if (f.insert) {
    for (int i = f.width - 1; i > f.pos; --i) f.text[i] = f.text[i - 1];
  }
  f.text[f.pos] = static_cast<char>(ch);
  ++f.pos;
  clamp(f);
}

void wordright(Field& f) {
  int i = f.pos;
  while (i < f.width && f.text[i] != ' ') ++i;
  while (i < f.width && f.text[i] == ' ') ++i;
  int end = trimmed(f.text);
  f.pos = i >= end ? end : i;
}

void wordleft(Field& f) {
  if (f.pos <= 1) {
    f.pos = 0;
    return;
  }
  int i = f.pos - 1;
  while (i >= 0 && f.text[i] == ' ') --i;
  while (i >= 0 && f.text[i] != ' ') --i;
  f.pos = i + 1;
}

// The editing keys; false for a key that is none of them.
bool editkey(Field& f, uint16_t key, const std::string& backup) {
  uint8_t scan = console::keyscan(key), ch = console::keychar(key);
  if (scan == console::keyscan(console::key::Left)) {
    --f.pos;
  } else if (scan == console::keyscan(console::key::Right)) {
    ++f.pos;
  } else if (scan == console::keyscan(console::key::Home)) {
    f.pos = 0;
  } else if (scan == console::keyscan(console::key::End)) {
    f.pos = trimmed(f.text);
  } else if (scan == console::keyscan(console::key::Delete)) {
    deleteat(f);
  } else if (ch == console::keychar(console::key::Backspace)) {
    if (f.pos > 0) {
      --f.pos;
      deleteat(f);
    }
  } else if (ch == console::keychar(console::key::CtrlY)) {
    f.text.assign(f.width, ' ');
    f.pos = 0;
  } else if (scan == console::keyscan(console::key::Insert)) {
    f.insert = !f.insert;
  } else if (scan == console::keyscan(console::key::CtrlRight)) {
    wordright(f);
  } else if (scan == console::keyscan(console::key::CtrlLeft)) {
    wordleft(f);
  } else if (ch == console::keychar(console::key::CtrlU)) {
    f.text = backup;
    f.pos = 0;
  } else {
    return false;
  }
  clamp(f);
  return true;
}

// Makes End the only pending key; a key just put back with unreadkey stays behind it.
// Keys that are kept stay behind End.
void starttypeahead(Typeahead ahead) {
  if (ahead == Typeahead::keep) {
    injectkeys({console::key::End});
  } else if (unreadwaiting()) {
    stuffkeys({console::key::End, console::keypeek()});
  } else {
    stuffkeys({console::key::End});
  }
}

}  // namespace

uint16_t inputfield(int row, int col, std::string& text, Typeahead ahead) {
  // Every caller passes at least one character; an empty field has nothing to edit.
  if (text.empty()) return console::key::Esc;
  Field f{row & 0xFF, col & 0xFF, text, static_cast<int>(text.size())};
  const bool mouse = mousebuild();

  starttypeahead(ahead);
  int countdown = 3;
  const AreaScope areas;  // the field's click area goes at the end
  console::cursor(1);
  const std::string backup = text;
  if (mouse)
    addarea(f.row, f.col, 1, f.width, console::keychar(kFieldClick), console::keyscan(kFieldClick));
  const int active = areacount();

  uint16_t key = 0;
  // Reads left until the first-key rule's character comes back (after its Ctrl+Y); 0: none
  // on its way. Its code is that of a click in the field, but it is a character to store.
  int replay = 0;
  for (;;) {
    uint8_t attr = console::cellat(f.row, f.col).attr;
    putat(f.row, f.col, f.text, attr);
    console::setcursorpos(f.row, f.col + f.pos);

    if (mouse) {
      while (!pollinput(active)) {
      }
    }
    const Keystroke stroke = waitkeystroke();
    key = stroke.key;
    const uint8_t shift = stroke.shift;
    --countdown;
    uint8_t scan = console::keyscan(key), ch = console::keychar(key);
    const bool replayed = replay > 0 && --replay == 0;

    if (mouse && key == kFieldClick && !replayed && leftdown()) {
      if (rightdown()) {
        key = console::key::Enter;
        break;
      }
      const auto [r, c] = mousepos();
      if (r == f.row && c >= f.col && c < f.col + f.width) f.pos = c - f.col;
      continue;
    }

    // A character without a key of its own (typed with Alt on the keypad, or the first-key
    // rule's replay) is stored at once; so is any character typed with Alt in the build
    // without mouse support.
    bool direct =
        mouse ? (ch != 0 && scan == 0) : (ch != 0 && (shift & console::shiftflag::Alt) != 0);
    if (!direct && ch < 32) {
      if (editkey(f, key, backup)) continue;
      if (ch == console::keychar(console::key::Esc) || ch == console::keychar(console::key::Enter))
        break;
      if (ch == 0) continue;  // a key without a character that edits nothing
    }
    store(f, ch);
    // A character as the first key pressed replaces the old text: the field is cleared and
    // the character stored again, ahead of the keys typed behind it.
    if (countdown == 1) {
      injectkeys({console::key::CtrlY, ch});
      replay = 2;
    }
  }

  console::cursor(0);
  return key;
}

}  // namespace screen
