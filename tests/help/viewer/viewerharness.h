// Running the help viewer on the virtual console over a known screen, and reading back what
// it shows. The fixture help files are compiled at build time into VIEWER_FIXTURES.
//
// viewer.hlp (W = 70, so the window spans columns 3-77): entry 0 INHALTSVERZEICHNIS, 1 START
// (3 lines, no links), 2 LANG (30 lines "Zeile 01" ..; links on lines 1 and 15), 3 LINKS
// (7 links, 3 + 3 + 1 a row), 4 MILCH, 5 MILCHREIS, 6 ÄPFEL, 7 MEHL, 8 FARBEN (emphasis),
// 9 and 10 two names of 30 characters that differ only in the last, 11 FUßBAD.
// klein.hlp (W = 37): entry 0 INHALT, entry 1 EINS.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/cells.h"
#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "help/helpview.h"
#include "screen/textout.h"
#include "tests/screenpicture.h"
#include "ui/windows.h"

namespace viewertest {

inline std::string fixture(std::string_view name) {
  return std::string(VIEWER_FIXTURES) + "/" + std::string(name);
}

// Scheme 3, the one the program chooses at start.
inline constexpr uint8_t kWindow = 0x17;
inline constexpr uint8_t kTitle = 0x1E;
inline constexpr uint8_t kText = 0x17;
inline constexpr uint8_t kEmphasis = 0x1B;
inline constexpr uint8_t kSelected = 0xF0;
inline constexpr uint8_t kLink = 0x1F;

// Geometry of the viewer's window for W = 70.
inline constexpr int kTop = 4;
inline constexpr int kLeft = 3;
inline constexpr int kTextRow = 7;
inline constexpr int kTextCol = 5;
inline constexpr int kBarCol = 76;
inline constexpr int kPromptRow = 21;

using screenpicture::attr;
using screenpicture::text;

inline std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The title in the title bar of a window at column `left`.
inline std::string title(int left = kLeft, int width = 70) {
  return trimmed(text(kTop + 1, left + 3, width + 1));
}

// The text of text row r (0-based) of a window at column `left`; the blanks beside a link
// text (code 0) read as spaces.
inline std::string line(int r, int left = kLeft, int width = 70) {
  std::string s = text(kTextRow + r, left + 2, width);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return trimmed(s);
}

// The characters of every cell of the text area shown in the selected-link colour.
inline std::string selected(int left = kLeft, int width = 70) {
  std::string s;
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < width; ++c)
      if (attr(kTextRow + r, left + 2 + c) == kSelected)
        s += static_cast<char>(console::cellat(kTextRow + r, left + 2 + c).ch);
  return s;
}

// The row of the thumb on the scroll bar of a window at column `left`, 0 if none.
inline int thumbrow(int left = kLeft, int width = 70) {
  for (int row = kTextRow + 1; row <= kTextRow + 12; ++row)
    if (console::cellat(row, left + width + 3).ch == 18) return row;
  return 0;
}

// A screen that differs in every cell, as a caller might leave it (its bottom row too).
inline void paintbackground() {
  console::Page& p = console::page();
  for (int i = 0; i < console::kCells; ++i)
    p[i] = console::Cell{static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i * 7)};
}

// Starts a program as kelvmark does (screen, windows, scheme 3, module state as at start)
// and runs `body` on the patterned screen.
inline int runprogram(console::VirtualConsole& vc, const std::function<void()>& body) {
  return console::run(vc, [&] {
    screen::scrinit();
    ui::wininit();
    help::helpreset();
    help::helpcolor(3);
    paintbackground();
    body();
  });
}

// Shows `file` from `start` with the script already in `vc`; the viewer must still be
// showing when the script is used up, so every check of the script has run.
inline void view(console::VirtualConsole& vc, std::string_view file = "viewer.hlp",
                 std::string_view start = "Inhaltsverzeichnis") {
  std::string path = fixture(file);
  EXPECT_EQ(runprogram(vc, [&] { help::helpview(path, start, 0); }), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

}  // namespace viewertest
