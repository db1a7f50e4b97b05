// The keyword search of the help viewer: a prompt in the bottom frame line of the viewer's
// window asks for an entry name (exact search) or its beginning (prefix search) and looks
// it up in the index of the open help file. Only entry names are searched.
#pragma once

#include <cstdint>
#include <string_view>

#include "help/helpfile.h"

namespace help {

inline constexpr std::string_view kExactLabel = "  Suche: ";
inline constexpr std::string_view kPrefixLabel = "  Finde: ";
inline constexpr std::string_view kWaitText = "moment.. ";
inline constexpr int kSearchLength = 30;                // the field's width
inline constexpr int kPromptCells = 9 + kSearchLength;  // label and field
inline constexpr int kLabelOffset = 2;                  // from the window's left
inline constexpr int kFieldOffset = kLabelOffset + 9;   // column L + 11

// Where the prompt goes and its colours: `row` is the window's bottom frame line, `left`
// the window's left column.
struct FindPrompt {
  int row = 0;
  int left = 0;
  uint8_t label = 0;  // the label
  uint8_t wait = 0;   // the wait text over the label while the index is scanned
  uint8_t field = 0;  // the input field
};

// Runs one search. In prefix mode the caller has made the typed key pending again
// (unreadkey), so that it becomes the field's first character; keys typed behind the key
// that opened the prompt are not discarded but go into the field. Returns the number of the
// first matching entry, or -1 after Esc or when nothing matches. The prompt's 39 cells get
// back the character and colour of the frame cell left of them in any case.
int helpfind(Match mode, const FindPrompt& at);

}  // namespace help
