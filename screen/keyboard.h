// The keyboard primitives: read a key with the shift state, put keys into the queue, look
// at or re-queue the key just read, throw pending keys away.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace screen {

uint16_t waitkey(uint8_t* shift = nullptr);
void stuffkeys(const uint16_t* keys, int count);
void stuffkeys(std::initializer_list<uint16_t> keys);
uint16_t lastkey();
void unreadkey();
void flushkeys();

// True while the key put back by unreadkey is the first pending key, until a key is read
// or the queue is emptied or refilled.
bool unreadwaiting();

// Forgets the key last read (at program start, from scrinit).
void keyboardreset();

}  // namespace screen
