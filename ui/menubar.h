// The menu bar: the title line on row 1, the menu titles of a definition string on row 2,
// and the loop that runs them with their pull-downs until an item is picked. Also the menu
// palettes that colour the whole menu system.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

inline constexpr int kPaletteSize = 15;
using MenuPalette = std::array<uint8_t, kPaletteSize>;

// Start of the program, after scrinit and wininit: no pull-down open, the ≡≡ click area
// (row 1, columns 1-2, Esc). The palette, the current menu and the last pick (menunum,
// itemnum) stay as they are.
void menuinit();

// Puts the menu state as it is at program start: the palette in force before any choice,
// current menu 1, nothing picked (menunum and itemnum 0). The program itself never needs to
// call it.
void menureset();

// Built-in palette n (1..5) becomes the current one; other numbers change nothing.
void menupalette(int n);
const MenuPalette& currentpalette();
MenuPalette builtinpalette(int n);  // 0: the palette in force before any choice
uint8_t palettebyte(int n);         // byte n (0..14) of the current palette

// Draws rows 1 and 2 and runs the bar until an item is picked. `def` is the definition
// string variable: the bar writes the selection memory of each menu into it.
void menubar(std::string_view title, std::string& def, int spacing);

int menunum();
int itemnum();

// Closes the innermost open pull-down; nothing happens when none is open.
void menuclose();

// A click on the bar: the character taken as a typed menu hotkey, 0 when the click selects
// nothing.
uint8_t mousetest();

// The letter-key conversion: a key on the position of a letter A-Z becomes that upper-case
// letter with its scan code kept, whatever character it carried; other keys stay as they are.
uint16_t letterkey(uint16_t key);

}  // namespace ui
