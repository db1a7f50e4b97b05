// The one-line input field: edits `text` in place; its length is the field width.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// What becomes of the keys pending when the field starts. The field normally discards
// them (they were typed before it appeared, for whatever was shown then); a field opened
// by a key the user typed for it (the help viewer's search prompt) keeps the keys typed
// behind that key, and they are the first keys the field reads.
enum class Typeahead { discard, keep };

// Returns the key that ended the input: Enter 0x1C0D or Esc 0x011B.
uint16_t inputfield(int row, int col, std::string& text, Typeahead ahead = Typeahead::discard);

}  // namespace screen
