// The one-line input field: edits `text` in place; its length is the field width.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// Returns the key that ended the input: Enter 0x1C0D or Esc 0x011B.
uint16_t inputfield(int row, int col, std::string& text);

}  // namespace screen
