// The viewer's key loop on any help file and any keys: the first two bytes (little-endian)
// give the length of the help file that follows them, the rest is a key script (see
// fuzz/keyscript.h) with keys, clicks, drags and ticks. The viewer is started up to three
// times on the same file, so that its back state crosses from one call to the next; every
// call must leave the screen as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "console/cells.h"
#include "console/console.h"
#include "console/files.h"
#include "console/virtual/virtualconsole.h"
#include "fuzz/keyscript.h"
#include "help/helpview.h"
#include "screen/mouse.h"
#include "screen/textout.h"
#include "ui/windows.h"

namespace {

constexpr const char* kName = "fuzz.hlp";

// A screen that differs in every cell, so that a cell the viewer does not give back shows.
void paintbackground() {
  console::Page& p = console::page();
  for (int i = 0; i < console::kCells; ++i)
    p[i] = console::Cell{static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i * 7)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t length = size_t{data[0]} | size_t{data[1]} << 8;
  if (length > size - 2) length = size - 2;
  const std::span<const uint8_t> file(data + 2, length);
  const std::span<const uint8_t> script(data + 2 + length, size - 2 - length);

  console::setmemoryfile(kName, file.data(), file.size());
  console::VirtualConsole vc;
  fuzzscript::appendscript(vc, script);
  console::run(vc, [&] {
    screen::scrinit();
    ui::wininit();
    help::helpreset();
    help::helpcolor(3);
    paintbackground();
    for (int call = 0; call < 3 && !vc.scriptdone(); ++call) {
      const console::Page before = console::page();
      const int areas = screen::areacount();
      help::helpview(kName, "Inhaltsverzeichnis", 0);
      const console::Page& after = console::page();
      for (int i = 0; i < console::kCells; ++i) {
        if (after[i] == before[i]) continue;
        std::fprintf(stderr, "viewer_fuzzer: call %d left cell (%d, %d) changed\n", call + 1,
                     i / console::kCols + 1, i % console::kCols + 1);
        std::abort();
      }
      if (screen::areacount() != areas) {
        std::fprintf(stderr, "viewer_fuzzer: call %d left %d click areas, not %d\n", call + 1,
                     screen::areacount(), areas);
        std::abort();
      }
    }
  });
  console::setmemoryfile(kName, nullptr, 0);
  return 0;
}
