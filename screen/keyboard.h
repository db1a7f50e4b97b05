// The keyboard primitives: read a key with the shift state, put keys into the queue, look
// at or re-queue the key just read, throw pending keys away.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace screen {

// A key read from the queue with the shift state that came with it (the PC keyboard flags of
// console::shiftflag). A character typed as a number on the keypad with Alt has scan code 0;
// Alt is reported for it although it is no longer down.
struct Keystroke {
  uint16_t key = 0;
  uint8_t shift = 0;
};
Keystroke waitkeystroke();  // waits until a key is pending
uint16_t waitkey();         // waitkeystroke without the shift state

// Makes these the only pending keys: what was typed ahead is thrown away (at most 15 are
// kept). Only for the places that mean to discard typed-ahead keys.
void stuffkeys(const uint16_t* keys, int count);
void stuffkeys(std::initializer_list<uint16_t> keys);

// Puts keys of the program's own (a hotkey's Enter, a click's key, the input field's
// replay) in front of the pending keys, in order; the keys typed ahead stay pending behind
// them. The queue keeps 15: typed keys that no longer fit wait, in order, for a place in it.
// Of more than 15 keys injected at once the first 15 are kept.
void injectkeys(const uint16_t* keys, int count);
void injectkeys(std::initializer_list<uint16_t> keys);
uint16_t lastkey();
void unreadkey();

// Discards the pending keys, also those the terminal has received but not yet handed over.
void flushkeys();

// True while the key put back by unreadkey is the first pending key, until a key is read
// or the queue is emptied or refilled.
bool unreadwaiting();

// Forgets the key last read (at program start, from scrinit).
void keyboardreset();

}  // namespace screen
