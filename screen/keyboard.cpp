#include "screen/keyboard.h"

#include "console/console.h"
#include "console/keymap.h"

namespace screen {

namespace {
struct State {
  uint16_t last = 0;  // the key most recently removed from the queue
  bool any = false;
  bool unread = false;  // the key at the head of the queue was put back by unreadkey
};
State& st() {
  static State state;
  return state;
}
}  // namespace

Keystroke waitkeystroke() {
  while (!console::keypending()) console::waitevent();
  const uint16_t key = console::keyremove();
  uint8_t flags = console::shiftstate();
  if (console::keyscan(key) == 0) flags |= console::shiftflag::Alt;
  st().last = key;
  st().any = true;
  st().unread = false;
  return Keystroke{key, flags};
}

uint16_t waitkey() {
  return waitkeystroke().key;
}

void stuffkeys(const uint16_t* keys, int count) {
  st().unread = false;
  console::takeinput();
  console::keyclear();
  if (count > console::kQueueSize) count = console::kQueueSize;
  for (int i = 0; i < count; ++i) console::keyappend(keys[i]);
}

void stuffkeys(std::initializer_list<uint16_t> keys) {
  stuffkeys(keys.begin(), static_cast<int>(keys.size()));
}

// Prepending from the last key to the first leaves them in order at the front; a full queue
// sends its last key back to wait each time.
void injectkeys(const uint16_t* keys, int count) {
  st().unread = false;
  if (count > console::kQueueSize) count = console::kQueueSize;
  for (int i = count - 1; i >= 0; --i) console::keyprepend(keys[i]);
}

void injectkeys(std::initializer_list<uint16_t> keys) {
  injectkeys(keys.begin(), static_cast<int>(keys.size()));
}

// Before any key has been read the result is 0.
uint16_t lastkey() {
  const uint16_t key = st().last;
  const uint8_t ch = console::keychar(key);
  if (ch >= 1 && ch <= 127) return ch;
  return console::keyscan(key);
}

void unreadkey() {
  if (!st().any) return;
  console::keyprepend(st().last);
  st().unread = true;
}

void flushkeys() {
  st().unread = false;
  console::takeinput();
  console::keyclear();
}

bool unreadwaiting() {
  return st().unread && console::keypending() && console::keypeek() == st().last;
}

void keyboardreset() {
  st() = State{};
}

}  // namespace screen
