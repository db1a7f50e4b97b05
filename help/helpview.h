// The help viewer: a help file in a centred, framed window over the current screen, with a
// title bar, a page of 11 text lines, links, a scroll bar, a close box and three buttons.
// The colour scheme and the back state live for the whole run of the program.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/windows.h"

namespace help {

// The viewer's window: top row, height and page height; the width comes from the file.
inline constexpr int kViewTop = 4;
inline constexpr int kViewHeight = 18;
inline constexpr int kViewPage = kViewHeight - 7;

// A colour scheme, in the order its nine bytes are used.
struct HelpScheme {
  ui::Frame frame = ui::Frame::blank;  // frame style of the window
  uint8_t window = 0;                  // frame, interior, separator line, button band
  uint8_t separator = 0;               // character of the line under the title bar
  ui::Shadow shadow = ui::Shadow::none;
  uint8_t title = 0;     // title bar
  uint8_t text = 0;      // normal text, padding, the blank after a link; search label
  uint8_t emphasis = 0;  // emphasised text; the search's wait text
  uint8_t selected = 0;  // the selected link's text; the search field
  uint8_t link = 0;      // every other link's text
};

// Chooses built-in scheme 1 to 5 for all later helpview calls; other numbers change nothing.
void helpcolor(int scheme);
HelpScheme helpscheme();  // the current scheme

// Shows the help file `file` (name used unchanged) from the entry named `startname` (CP437
// bytes, looked up exactly; entry 1 when no entry has that name) until the user leaves with
// Esc, the Exit button or the close box; the screen is then as it was before the call.
// Returns at once, drawing nothing, when the file cannot be opened or is not a help file.
// The viewer never draws a key line of its own, whatever `keyline` says; the bottom screen
// row is saved on entry and given back on leaving in any case.
//
// Entry numbers beyond the file's last entry (a back state left by another help file, or a
// damaged link) show the table of contents, entry 0, from its first line. A search hit on
// entry 0 opens the table of contents like any other hit.
void helpview(std::string_view file, std::string_view startname, int keyline);

// The back state: the topic shown before the current one, kept across calls and files.
struct BackState {
  int entry = 0;
  int top = 0;   // top line
  int link = 0;  // selected link number (0 wraps to the last link of the page)
};
BackState helpback();

// Puts the viewer's module state as it is at program start: scheme 3 and the back state at
// entry 0, top line 0, link 0. The program itself never needs to call it.
void helpreset();

}  // namespace help
