#include "help/helpfind.h"

#include <string>

#include "console/console.h"
#include "console/keymap.h"
#include "screen/inputfield.h"
#include "screen/keyboard.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace help {

int helpfind(Match mode, const FindPrompt& at) {
  const int labelcol = at.left + kLabelOffset;
  const int fieldcol = at.left + kFieldOffset;
  std::string_view label = mode == Match::exact ? kExactLabel : kPrefixLabel;
  screen::puttabs(screen::celladdr(at.row, labelcol), label, static_cast<int>(label.size()), 1,
                  at.label);
  ui::fillarea(ui::Rect{at.row, fieldcol, 1, kSearchLength}, ' ', at.field);

  int hit = -1;
  {
    std::string text(kSearchLength, ' ');
    uint16_t ended = 0;
    // The keys typed behind the key that opened the prompt are the search text.
    screen::Typeahead ahead = screen::Typeahead::keep;
    do {
      screen::inputfield(at.row, fieldcol, text, ahead);
      ahead = screen::Typeahead::discard;
      ended = screen::lastkey();
    } while (ended != console::keychar(console::key::Esc) &&
             ended != console::keychar(console::key::Enter));

    if (ended == console::keychar(console::key::Enter)) {
      screen::putat(at.row, labelcol, kWaitText, at.wait);
      console::showpage();          // the scan waits for nothing: the wait text must be seen first
      hit = findentry(text, mode);  // the reader normalises the text
    }
  }

  // The frame line character next to the prompt goes back over all 39 cells.
  const console::Cell frame = console::cellat(at.row, at.left + 1);
  ui::fillarea(ui::Rect{at.row, labelcol, 1, kPromptCells}, frame.ch, frame.attr);
  return hit;
}

}  // namespace help
