// Any byte string as a menu definition: the tables stay inside the string, and the bar with
// its pull-downs, run on it with a fixed round of keys, reads and writes only its own cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "screen/textout.h"
#include "ui/menubar.h"
#include "ui/menudef.h"
#include "ui/windows.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void checktables(const std::string& def) {
  ui::MenuTable t = ui::readtitles(def, 3);
  require(t.count >= 0 && t.count <= ui::kMaxMenus);
  for (int k = 0; k < t.count; ++k) {
    const ui::MenuEntry& m = t.menus[k];
    require(m.sectionstart <= def.size());
    require(m.sectionstart + m.sectionlength <= def.size());
    std::string_view section = ui::sectionof(def, m);
    ui::ItemTable items = ui::readitems(section);
    require(items.count >= 0 && items.count <= ui::kMaxItems);
    for (int i = 0; i < items.count; ++i) {
      const ui::MenuItem& item = items.items[i];
      require(item.textstart + static_cast<size_t>(item.textlength) <= section.size());
      require(item.textlength <= items.width);
    }
    int first = ui::remembered(section, items.count);
    require(first >= 1 && (items.count == 0 || first <= items.count));
    std::string copy = def;
    ui::remember(copy, m, 7);
    require(copy.size() == def.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string def(reinterpret_cast<const char*>(data), size);
  checktables(def);

  using namespace console::key;
  console::VirtualConsole vc;
  vc.keys({Down, Right, Down, PgDn, Up, End, Down, Left, Esc, Home, Enter, 0x1E61, Enter});
  vc.click(2, 20).click(5, 10);
  console::run(vc, [&] {
    screen::scrinit();
    ui::wininit();
    ui::menureset();
    ui::menuinit();
    ui::menupalette(1 + static_cast<int>(size % 5));
    ui::menubar("Fuzz", def, static_cast<int>(size % 4));
    ui::menubar("Fuzz", def, 3);
    ui::menuclose();
  });
  return 0;
}
