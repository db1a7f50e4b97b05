// The menu definition string: "[" title "]" followed by the menu's item section, menu after
// menu; an item is "<" key flag ">" text. The tables read from it, and the selection memory
// the bar keeps in the first character of every section.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

inline constexpr int kMaxMenus = 20;
inline constexpr int kMaxItems = 50;

struct MenuEntry {
  uint8_t hotkey = 0;        // first character of the title
  int titlelength = 0;       // characters between "[" and "]"
  int firstcol = 0;          // screen column of the title's first character
  int column = 0;            // firstcol - 2: where the pull-down opens (the bar takes at least 1)
  size_t sectionstart = 0;   // first character after "]"
  size_t sectionlength = 0;  // characters up to the next "[" or the end of the string
};

struct MenuTable {
  std::array<MenuEntry, kMaxMenus> menus{};
  int count = 0;
};

// Reads the titles; the first title starts in column spacing + 1, each further one
// spacing columns after the end of the one before.
MenuTable readtitles(std::string_view def, int spacing);

// The title and the item section of a menu read by readtitles from the same string.
std::string_view titleof(std::string_view def, const MenuEntry& menu);
std::string_view sectionof(std::string_view def, const MenuEntry& menu);

struct MenuItem {
  uint8_t key = 0;        // "-" for a separator
  bool pickable = false;  // flag blank and not a separator
  size_t textstart = 0;   // in the section
  int textlength = 0;
};

struct ItemTable {
  std::array<MenuItem, kMaxItems> items{};
  int count = 0;
  int width = 0;  // the longest item text
};

// Reads the items of one section; its first character (the selection memory) is skipped.
ItemTable readitems(std::string_view section);

// The item a section's selection memory preselects: its first character's code when that
// lies in 1..count, else item 1.
int remembered(std::string_view section, int count);

// Writes item number `item` into the selection memory of `menu` in the definition string.
void remember(std::string& def, const MenuEntry& menu, int item);

}  // namespace ui
