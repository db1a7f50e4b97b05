#include "ui/menudef.h"

namespace ui {

// Malformed strings are truncated, never read past their end:
// - a "[" with no "]" after it is not a menu; the reading stops there and the section of the
//   menu before it ends just before that "[";
// - a 21st "[" ends the section of menu 20 and the reading; later menus are not shown;
// - an empty title "[]" gives a menu without a hotkey (hotkey 0 is never typed).
MenuTable readtitles(std::string_view def, int spacing) {
  MenuTable table;
  int nextcol = spacing + 1;
  size_t pos = 0;
  while (true) {
    size_t open = def.find('[', pos);
    if (open == std::string_view::npos) break;
    size_t close = def.find(']', open + 1);
    if (table.count > 0) {
      MenuEntry& prev = table.menus[table.count - 1];
      prev.sectionlength = open - prev.sectionstart;
    }
    if (close == std::string_view::npos || table.count == kMaxMenus) return table;
    MenuEntry& m = table.menus[table.count++];
    m.titlelength = static_cast<int>(close - open - 1);
    m.hotkey = m.titlelength > 0 ? static_cast<uint8_t>(def[open + 1]) : 0;
    m.firstcol = nextcol;
    m.column = nextcol - 2;
    m.sectionstart = close + 1;
    nextcol += m.titlelength + spacing;
    pos = close + 1;
  }
  if (table.count > 0) {
    MenuEntry& last = table.menus[table.count - 1];
    last.sectionlength = def.size() - last.sectionstart;
  }
  return table;
}

namespace {
// The part of `s` from `start` with `length` characters, cut to the string.
std::string_view slice(std::string_view s, size_t start, size_t length) {
  if (start >= s.size()) return {};
  return s.substr(start, length);
}
}  // namespace

std::string_view titleof(std::string_view def, const MenuEntry& menu) {
  if (menu.sectionstart == 0) return {};
  size_t first = menu.sectionstart - 1 - static_cast<size_t>(menu.titlelength);
  return slice(def, first, static_cast<size_t>(menu.titlelength));
}

std::string_view sectionof(std::string_view def, const MenuEntry& menu) {
  return slice(def, menu.sectionstart, menu.sectionlength);
}

// An item needs its key, flag and closing character; one cut short by the end of the
// section is dropped. Items after the 50th are ignored.
ItemTable readitems(std::string_view section) {
  ItemTable table;
  size_t pos = 1;  // the first character is the selection memory
  while (table.count < kMaxItems && pos + 3 <= section.size()) {
    MenuItem& item = table.items[table.count++];
    item.key = static_cast<uint8_t>(section[pos]);
    bool blank = section[pos + 1] == ' ';
    item.pickable = blank && item.key != '-';
    item.textstart = pos + 3;
    if (item.key == '-') {
      // A separator has no text: the character after its ">" stands for the "<" of the
      // next item.
      item.textlength = 0;
      pos += 4;
      continue;
    }
    size_t next = section.find('<', item.textstart);
    size_t end = next == std::string_view::npos ? section.size() : next;
    item.textlength = static_cast<int>(end - item.textstart);
    if (item.textlength > table.width) table.width = item.textlength;
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return table;
}

int remembered(std::string_view section, int count) {
  if (section.empty()) return 1;
  int code = static_cast<uint8_t>(section[0]);
  return code >= 1 && code <= count ? code : 1;
}

void remember(std::string& def, const MenuEntry& menu, int item) {
  // An empty section has no first character of its own: its position belongs to the next
  // menu's "[" or lies past the end.
  if (menu.sectionlength == 0 || menu.sectionstart >= def.size()) return;
  def[menu.sectionstart] = static_cast<char>(item);
}

}  // namespace ui
