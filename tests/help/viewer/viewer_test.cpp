#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/files.h"
#include "help/helpfile.h"
#include "help/helpview.h"
#include "screen/mouse.h"
#include "tests/help/helpbytes.h"
#include "tests/help/viewer/viewerharness.h"

namespace viewertest {
namespace {

using namespace console::key;

TEST(Viewer, WindowGeometryForWidth70) {
  console::VirtualConsole vc;
  vc.check([] {
    // Frame: rows 4-21, columns 3-77, close box in the top-left corner.
    EXPECT_TRUE(screenpicture::shows(
        {4, 3, 4, 75},
        {"■═════════════════════════════════════════════════════════════════════════╗",
         "║  Inhaltsverzeichnis                                                     ║",
         "║─────────────────────────────────────────────────────────────────────────║",
         "║ Themen:                                                                ↑║"}));
    EXPECT_EQ(console::cellat(4, 3).ch, 0xFE);
    EXPECT_EQ(console::cellat(4, 4).ch, 0xCD);
    EXPECT_EQ(console::cellat(4, 77).ch, 0xBB);
    EXPECT_EQ(console::cellat(12, 3).ch, 0xBA);
    EXPECT_EQ(console::cellat(12, 77).ch, 0xBA);
    EXPECT_EQ(console::cellat(21, 3).ch, 0xC8);
    EXPECT_EQ(console::cellat(21, 77).ch, 0xBC);
    EXPECT_EQ(attr(4, 3), kWindow);
    EXPECT_EQ(attr(21, 40), kWindow);
    // Right shadow: two columns and one row, attribute 7; the cell beyond is untouched.
    EXPECT_EQ(attr(5, 78), 0x07);
    EXPECT_EQ(attr(22, 79), 0x07);
    EXPECT_EQ(attr(22, 5), 0x07);
    EXPECT_NE(attr(4, 78), 0x07);
    // Title bar: columns 5-76 in the title colour, the title from column 6.
    EXPECT_EQ(attr(5, 4), kWindow);
    EXPECT_EQ(attr(5, 5), kTitle);
    EXPECT_EQ(attr(5, 76), kTitle);
    EXPECT_EQ(text(5, 5, 20), " Inhaltsverzeichnis ");
    // Separator: columns 4-76 of row 6.
    EXPECT_EQ(text(6, 4, 73), std::string(73, '\xC4'));
    EXPECT_EQ(attr(6, 4), kWindow);
    EXPECT_EQ(console::cellat(6, 3).ch, 0xBA);
    // Text area: columns 5-74 of rows 7-17; the cells beside it belong to the window.
    EXPECT_EQ(text(7, 5, 7), "Themen:");
    EXPECT_EQ(attr(7, 5), kText);
    EXPECT_EQ(attr(7, 74), kText);
    EXPECT_EQ(attr(17, 5), kText);
    EXPECT_EQ(attr(17, 74), kText);
    EXPECT_EQ(attr(7, 4), kWindow);
    EXPECT_EQ(attr(7, 75), kWindow);
    EXPECT_EQ(attr(18, 5), kWindow);
    // Scroll bar in column 76: arrows at rows 7 and 20, the track between.
    EXPECT_EQ(console::cellat(7, kBarCol).ch, 24);
    EXPECT_EQ(console::cellat(20, kBarCol).ch, 25);
    EXPECT_EQ(console::cellat(8, kBarCol).ch, 176);
    EXPECT_EQ(attr(7, kBarCol), 0x0F);
    EXPECT_EQ(thumbrow(), 19);  // a short topic: 100 %
    EXPECT_EQ(attr(19, kBarCol), 0x4F);
    // Buttons in rows 18-20 at columns 51, 60 and 68, style 9 in the window colour.
    EXPECT_TRUE(screenpicture::shows(
        {18, 50, 3, 28}, {" ┌─────╖  ┌────╖  ┌────╖  ░║", " │Index║  │Swap║  │Exit║  ↕║",
                          " ╘═════╝  ╘════╝  ╘════╝  ↓║"}));
    const struct {
      int col;
      std::string label;
    } buttons[] = {{51, "Index"}, {60, "Swap"}, {68, "Exit"}};
    for (const auto& b : buttons) {
      const int right = b.col + static_cast<int>(b.label.size()) + 1;
      EXPECT_EQ(console::cellat(18, b.col).ch, 0xDA) << b.label;
      EXPECT_EQ(console::cellat(18, right).ch, 0xB7) << b.label;
      EXPECT_EQ(console::cellat(20, b.col).ch, 0xD4) << b.label;
      EXPECT_EQ(console::cellat(20, right).ch, 0xBC) << b.label;
      EXPECT_EQ(text(19, b.col, static_cast<int>(b.label.size()) + 2), "\xB3" + b.label + "\xBA");
      EXPECT_EQ(attr(19, b.col + 1), kWindow) << b.label;
    }
    EXPECT_EQ(console::cellat(19, 50).ch, ' ');
    EXPECT_EQ(attr(19, 4), kWindow);
    // The eight click areas: close box, buttons, the bar's three, the text area.
    const int n = screen::areacount();
    ASSERT_GE(n, 8);
    const screen::ClickArea close = screen::getarea(n - 7);
    EXPECT_EQ(close.row, 4);
    EXPECT_EQ(close.col, 3);
    EXPECT_EQ(close.key, Esc);
    EXPECT_EQ(screen::getarea(n - 6).col, 51);
    EXPECT_EQ(screen::getarea(n - 6).key, F1);
    EXPECT_EQ(screen::getarea(n - 5).key, Tab);
    EXPECT_EQ(screen::getarea(n - 4).key, Esc);
    EXPECT_EQ(screen::getarea(n - 4).width, 6);
    const screen::ClickArea textarea = screen::getarea(n);
    EXPECT_EQ(textarea.row, 7);
    EXPECT_EQ(textarea.col, 5);
    EXPECT_EQ(textarea.height, 11);
    EXPECT_EQ(textarea.width, 70);
    EXPECT_EQ(textarea.key, 0x0100);
  });
  view(vc);
}

TEST(Viewer, NarrowestWindowIsCentred) {
  console::VirtualConsole vc;
  vc.check([] {
    // W = 37: 42 columns from column 20.
    EXPECT_EQ(console::cellat(4, 20).ch, 0xFE);
    EXPECT_EQ(console::cellat(4, 61).ch, 0xBB);
    EXPECT_EQ(title(20, 37), "Klein");
    EXPECT_EQ(line(0, 20, 37), "Nur wenig");
    EXPECT_EQ(console::cellat(7, 60).ch, 24);
  });
  view(vc, "klein.hlp", "Inhalt");
}

TEST(Viewer, StartNameChoosesTheEntryAndAnUnknownNameEntry1) {
  const struct {
    const char* start;
    const char* title;
  } cases[] = {
      {"Inhaltsverzeichnis", "Inhaltsverzeichnis"},
      {"milchreis  ", "Milchreis"},
      {"Gibt es nicht", "Erste Hilfe"},
      {"", "Erste Hilfe"},
      {"Milch", "Milch"},
  };
  for (const auto& c : cases) {
    console::VirtualConsole vc;
    std::string shown;
    vc.check([&] { shown = title(); });
    view(vc, "viewer.hlp", c.start);
    EXPECT_EQ(shown, c.title) << c.start;
  }
}

TEST(Viewer, ShortTopicKeepsItsPageOnEveryScrollKey) {
  console::VirtualConsole vc;
  console::Page first;
  vc.check([&] {
    first = console::page();
    EXPECT_EQ(thumbrow(), 19);
    EXPECT_EQ(line(0), "Kurz eins");
    EXPECT_EQ(line(3), "");
  });
  for (uint16_t k :
       {PgDn, PgUp, uint16_t(0x0D2B), uint16_t(0x0C2D), uint16_t(0x4838), uint16_t(0x5032)}) {
    vc.key(k).check([&, k] { EXPECT_EQ(console::page(), first) << std::hex << k; });
  }
  view(vc, "viewer.hlp", "Start");
}

TEST(Viewer, PagingStopsAtBothEndsAndMovesTheThumb) {
  // 30 lines: the maximum top line is 19; the track has 12 cells from row 8.
  const struct {
    uint16_t key;
    const char* first;
    int thumb;
  } steps[] = {
      {PgDn, "Zeile 12", 14},  // top 11: 57 %
      {PgDn, "Zeile 20", 19},  // top 19: 100 %
      {PgDn, "Zeile 20", 19},  // stays
      {uint16_t(0x0D2B), "Zeile 20", 19},
      {PgUp, "Zeile 09", 13},              // top 8: 42 %
      {uint16_t(0x0C2D), "Zeile 08", 12},  // top 7: 36 %
      {PgUp, "Zeile 01", 8},               // top 0
      {PgUp, "Zeile 01", 8},
      {uint16_t(0x5032), "Zeile 02", 8},  // keypad 2 with NumLock: 5 %
      {uint16_t(0x4838), "Zeile 01", 8},
  };
  console::VirtualConsole vc;
  vc.check([] {
    EXPECT_EQ(line(0), "Zeile 01  Start");
    EXPECT_EQ(line(10), "Zeile 11");
    EXPECT_EQ(thumbrow(), 8);
  });
  for (const auto& s : steps) {
    vc.key(s.key).check([&s] {
      EXPECT_EQ(line(0).substr(0, 8), s.first) << std::hex << s.key;
      EXPECT_EQ(thumbrow(), s.thumb) << s.first;
    });
  }
  view(vc, "viewer.hlp", "Lang");
}

TEST(Viewer, SelectionMovesAndWrapsOverSevenLinks) {
  // Three rows with 3, 3 and 1 links: the row step is 3.
  const struct {
    uint16_t key;
    const char* selected;
  } steps[] = {
      {End, "Sieben"},
      {Right, "Eins"},
      {Left, "Sieben"},
      {Home, "Eins"},
      {Right, "Zwei"},
      {Up, "Sieben"},
      {Left, "Sechs"},
      {Down, "Eins"},
      {Down, "Vier"},
      {Down, "Sieben"},
      {ShiftTab, "Sechs"},
      {Up, "Drei"},
      {uint16_t(0x3C00), "Drei"},  // a key without a meaning
  };
  console::VirtualConsole vc;
  vc.check([] { EXPECT_EQ(selected(), "Eins"); });
  for (const auto& s : steps) {
    vc.key(s.key).check([&s] { EXPECT_EQ(selected(), s.selected) << std::hex << s.key; });
  }
  view(vc, "viewer.hlp", "Links");
}

TEST(Viewer, LinksAreDrawnInTheLinkColourWithBlanksBesideThem) {
  console::VirtualConsole vc;
  vc.check([] {
    // Row 0: a blank (code 0), "Eins", a blank, the space of the text, a blank, "Zwei".
    EXPECT_EQ(console::cellat(kTextRow, 5).ch, 0);
    EXPECT_EQ(text(kTextRow, 6, 4), "Eins");
    EXPECT_EQ(console::cellat(kTextRow, 10).ch, 0);
    EXPECT_EQ(attr(kTextRow, 5), kText);
    EXPECT_EQ(attr(kTextRow, 6), kSelected);
    EXPECT_EQ(attr(kTextRow, 10), kText);
    EXPECT_EQ(text(kTextRow, 13, 4), "Zwei");
    EXPECT_EQ(attr(kTextRow, 13), kLink);
    EXPECT_EQ(attr(kTextRow, 16), kLink);
    EXPECT_EQ(attr(kTextRow, 17), kText);
  });
  view(vc, "viewer.hlp", "Links");
}

TEST(Viewer, EmphasisColoursAndPadding) {
  console::VirtualConsole vc;
  vc.check([] {
    // ab~cd~ef: a b normal, an emphasised blank, c d emphasised, a normal blank, e f.
    const uint8_t row0[] = {kText, kText, kEmphasis, kEmphasis, kEmphasis, kText, kText, kText};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(attr(kTextRow, kTextCol + c), row0[c]) << c;
    EXPECT_EQ(text(kTextRow, kTextCol, 8), "ab cd ef");
    EXPECT_EQ(attr(kTextRow, 74), kText);
    // ~x then a link: the blank before the link text in the emphasis colour, the blank
    // after it in the text colour, and the row padded normal.
    EXPECT_EQ(attr(kTextRow + 1, kTextCol + 1), kEmphasis);
    EXPECT_EQ(console::cellat(kTextRow + 1, kTextCol + 1).ch, 'x');
    EXPECT_EQ(attr(kTextRow + 1, kTextCol + 2), kEmphasis);
    EXPECT_EQ(console::cellat(kTextRow + 1, kTextCol + 2).ch, 0);
    EXPECT_EQ(text(kTextRow + 1, kTextCol + 3, 4), "Ziel");
    EXPECT_EQ(attr(kTextRow + 1, kTextCol + 3), kSelected);
    EXPECT_EQ(attr(kTextRow + 1, kTextCol + 7), kText);
    EXPECT_EQ(attr(kTextRow + 1, 74), kText);
    // A line that ends inside an emphasis pads its row in the emphasis colour; the next
    // line starts normal.
    EXPECT_EQ(attr(kTextRow + 2, 74), kEmphasis);
    EXPECT_EQ(attr(kTextRow + 3, kTextCol), kText);
  });
  view(vc, "viewer.hlp", "Farben");
}

TEST(Viewer, EnterAndClicksFollowOnlyTheTextOfALink) {
  console::VirtualConsole vc;
  // Links: "Eins" in columns 6-9 of row 7 (blanks at 5 and 10), "Zwei" (to START) at 13-16.
  vc.click(kTextRow, 5).check([] {
    EXPECT_EQ(title(), "Sieben Verweise");
    EXPECT_EQ(selected(), "Eins");
  });
  vc.ticks(10).click(kTextRow, 10).check([] { EXPECT_EQ(title(), "Sieben Verweise"); });
  vc.ticks(10).click(kTextRow, 12).check([] { EXPECT_EQ(title(), "Sieben Verweise"); });
  vc.ticks(10).click(kTextRow + 5, 30).check([] { EXPECT_EQ(title(), "Sieben Verweise"); });
  vc.ticks(10).click(kTextRow, 16).check([] {
    EXPECT_EQ(title(), "Erste Hilfe");
    EXPECT_EQ(help::helpback().entry, 3);
    EXPECT_EQ(help::helpback().link, 2);  // the clicked link was selected before leaving
  });
  // On a page without links Enter and clicks do nothing.
  vc.key(Enter).ticks(10).click(kTextRow, 6).check([] { EXPECT_EQ(title(), "Erste Hilfe"); });
  // Enter follows the selected link.
  vc.key(Tab).key(Right).key(Enter).check([] { EXPECT_EQ(title(), "Milch"); });
  view(vc, "viewer.hlp", "Links");
}

TEST(Viewer, SelectionChangedOnAPageWithoutLinksTakesEffectLater) {
  console::VirtualConsole vc;
  vc.keys({PgDn}).check([] { EXPECT_EQ(selected(), "Eins"); });
  vc.keys({PgDn}).check([] {
    EXPECT_EQ(line(0), "Zeile 20");
    EXPECT_EQ(selected(), "");
  });
  vc.keys({Enter, Right}).click(kTextRow, 6).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(line(0), "Zeile 20");
    EXPECT_EQ(selected(), "");
  });
  // Eins was selected (1); Right made it 2.
  vc.key(PgUp).check([] {
    EXPECT_EQ(line(0), "Zeile 09");
    EXPECT_EQ(selected(), "Zwei");
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(Viewer, BackTogglesBetweenTwoTopicsWithTheirTopLineAndLink) {
  console::VirtualConsole vc;
  vc.key(Enter).key(PgDn).key(Right).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(line(0), "Zeile 12");
    EXPECT_EQ(selected(), "Zwei");
  });
  vc.key(Tab).check([] {
    EXPECT_EQ(title(), "Inhaltsverzeichnis");
    EXPECT_EQ(selected(), "Lange Seite");
  });
  vc.key(Tab).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(line(0), "Zeile 12");
    EXPECT_EQ(selected(), "Zwei");
  });
  vc.key(AltF1).check([] { EXPECT_EQ(title(), "Inhaltsverzeichnis"); });
  vc.key(AltF1).check([] { EXPECT_EQ(line(0), "Zeile 12"); });
  view(vc);
}

TEST(Viewer, F1AndHitsStartAtTheFirstLineWithLink1) {
  console::VirtualConsole vc;
  vc.key(PgDn).key(Right).check([] { EXPECT_EQ(selected(), "Zwei"); });
  vc.key(F1).check([] {
    EXPECT_EQ(title(), "Inhaltsverzeichnis");
    EXPECT_EQ(line(0), "Themen:");
    EXPECT_EQ(selected(), "Lange Seite");
  });
  vc.key(Tab).check([] { EXPECT_EQ(line(0), "Zeile 12"); });
  vc.key(Space).type("lang").key(Enter).check([] {
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(line(0), "Zeile 01  Start");
    EXPECT_EQ(selected(), "Start");
    EXPECT_EQ(thumbrow(), 8);
  });
  // Following a link from the page at top line 11.
  vc.key(PgDn).key(Right).key(Enter).check([] {
    EXPECT_EQ(title(), "Milch");
    EXPECT_EQ(help::helpback().top, 11);
  });
  view(vc, "viewer.hlp", "Lang");
}

TEST(Viewer, FirstBackOfTheRunGoesToEntry0WithItsLastLink) {
  console::VirtualConsole vc;
  vc.key(Tab).check([] {
    EXPECT_EQ(title(), "Inhaltsverzeichnis");
    EXPECT_EQ(selected(), "Sieben Verweise");
  });
  view(vc, "viewer.hlp", "Milch");
}

TEST(Viewer, BackStateSurvivesCallsAndAnEntryBeyondTheFileShowsItsContents) {
  console::VirtualConsole vc;
  vc.key(PgDn).key(Esc);  // first call: LANG at top line 11
  vc.key(Tab).check([] {  // second call, same file
    EXPECT_EQ(title(), "Lange Seite");
    EXPECT_EQ(line(0), "Zeile 12");
  });
  vc.key(Space).type("mehl").key(Enter).key(Esc);  // back state: entry 7
  vc.key(Tab).check([] {                           // third call, a file whose last entry is 1
    EXPECT_EQ(title(20, 37), "Klein");
    EXPECT_EQ(line(0, 20, 37), "Nur wenig");
  });
  vc.key(Tab).check([] { EXPECT_EQ(title(20, 37), "Eins"); });
  const std::string file = fixture("viewer.hlp");
  const std::string small = fixture("klein.hlp");
  runprogram(vc, [&] {
    help::helpview(file, "Lang", 0);
    help::helpview(file, "Start", 0);
    help::helpview(small, "Eins", 0);
  });
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Viewer, EveryWayOutGivesBackTheScreenAsItWas) {
  const struct {
    const char* how;
    std::function<void(console::VirtualConsole&)> leave;
  } ways[] = {
      {"Esc", [](console::VirtualConsole& vc) { vc.key(Esc); }},
      {"Exit", [](console::VirtualConsole& vc) { vc.click(19, 70); }},
      {"close box", [](console::VirtualConsole& vc) { vc.click(4, 3); }},
      {"close box, lower cell", [](console::VirtualConsole& vc) { vc.click(5, 4); }},
  };
  for (const auto& w : ways) {
    console::VirtualConsole vc;
    // Something to undo: another topic, a scrolled page, a search prompt left with Esc, and
    // a caller's bottom row overwritten meanwhile.
    vc.key(PgDn).key(Tab).type("m").key(Esc).check([] {
      console::cellat(25, 1) = console::Cell{'X', 0x4E};
    });
    w.leave(vc);
    const std::string file = fixture("viewer.hlp");
    bool returned = false;
    runprogram(vc, [&] {
      const console::Page before = console::page();
      const int areas = screen::areacount();
      help::helpview(file, "Lang", 0);
      returned = true;
      EXPECT_EQ(console::page(), before) << w.how;
      EXPECT_EQ(screen::areacount(), areas) << w.how;
      EXPECT_EQ(ui::wincount(), 0) << w.how;
      EXPECT_FALSE(help::helpisopen()) << w.how;
    });
    EXPECT_TRUE(returned) << w.how;
  }
}

TEST(Viewer, ATitleOfAnyBytesStaysInsideItsBar) {
  // W = 40: the window spans columns 18-62, the title bar columns 20-61 of row 5 with the
  // title from column 21 on; the right frame is column 62.
  constexpr int kW = 40, kL = 18;
  const std::string titles[] = {
      std::string(6, '\t'),                 // 6 stops: 48 cells
      "\t\t\t\t\t" + std::string(36, 'x'),  // 41 bytes, 76 cells
      "Titel\tmit\tTabs\tund\tmehr\tTabs\tals\tPlatz",
      std::string(41, 'y'),  // as wide as the bar: the limit itself
  };
  for (const std::string& t : titles) {
    helptest::MemoryFile file(
        helptest::helpbytes(kW, {{"INHALT", 0}, {"EINS", 0}}, {{t, {"Zeile"}}}));
    console::VirtualConsole vc;
    std::string shown;
    vc.check([&] {
      shown = text(kTop + 1, kL + 3, kW + 1);
      EXPECT_EQ(console::cellat(kTop + 1, kL + kW + 4).ch, 0xBA) << "right frame";
      EXPECT_EQ(attr(kTop + 1, kL + kW + 4), kWindow);
      EXPECT_EQ(console::cellat(kTop + 2, kL + 1).ch, 0xC4) << "separator row, left end";
      EXPECT_EQ(console::cellat(kTop + 2, kL + kW + 4).ch, 0xBA) << "right frame below";
    });
    vc.key(Esc);
    runprogram(vc, [&] {
      const console::Page before = console::page();
      help::helpview(helptest::MemoryFile::kName, "Inhalt", 0);
      EXPECT_EQ(console::page(), before) << "the screen after Esc";
    });
    std::string want;
    for (char ch : t) {
      if (ch != '\t') {
        want += ch;
        continue;
      }
      do {
        want += ' ';
      } while (want.size() % 8 != 0);
    }
    want.resize(kW + 1, ' ');
    EXPECT_EQ(shown, want);
  }
}

TEST(Viewer, AFileThatCannotBeUsedIsRefusedWithoutDrawing) {
  // The signature ends in 0x00 instead of 0x1A; the rest is a good header.
  std::string notahelpfile(help::kSignature);
  notahelpfile[46] = '\0';
  notahelpfile += char(70);
  notahelpfile += std::string("\x01\x00", 2);
  notahelpfile += std::string(40, '\0');
  console::setmemoryfile("kaputt.hlp", reinterpret_cast<const uint8_t*>(notahelpfile.data()),
                         notahelpfile.size());
  for (const char* name : {"fehlt.hlp", "kaputt.hlp"}) {
    console::VirtualConsole vc;
    vc.key(Esc);
    runprogram(vc, [&] {
      const console::Page before = console::page();
      help::helpview(name, "Inhaltsverzeichnis", 0);
      EXPECT_EQ(console::page(), before) << name;
      EXPECT_EQ(ui::wincount(), 0) << name;
    });
    EXPECT_EQ(vc.waits(), 0) << name;
  }
  console::setmemoryfile("kaputt.hlp", nullptr, 0);
}

// A file of 40,000 entries: entry 1 links to entry 39,999 (beyond the 16-bit signed range
// as a number) and to 40,000, which the file does not have.
std::string farfile() {
  constexpr int kLast = 39999;
  auto put16 = [](std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
  };
  auto topic = [&](const std::string& title, const std::string& line) {
    std::string t(1, char(title.size()));
    t += title;
    t += char(line.size());
    t += line;
    return t;
  };
  std::string links = std::string("\0\x04", 2) + "Weit";
  put16(links, kLast);
  links += std::string("\0\x05", 2) + "Jenseits";
  links.erase(links.size() - 3);  // "Jense": 5 characters
  put16(links, kLast + 1);
  const std::string topics[] = {topic("Inhalt", "Anfang"), topic("Start", links),
                                topic("Ziel", "Ende")};
  std::string out(help::kSignature);
  out += char(40);
  put16(out, kLast);
  uint32_t at = help::kIndexStart + (kLast + 1) * (6 + 6);
  const uint32_t where[] = {at, at + uint32_t(topics[0].size()),
                            at + uint32_t(topics[0].size() + topics[1].size())};
  for (int k = 0; k <= kLast; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "E%05d", k);
    out += char(6);
    out += name;
    const uint32_t offset = where[std::min(k, 2)];
    for (int b = 0; b < 4; ++b) out += char(offset >> (8 * b) & 0xFF);
    out += char(1);
  }
  for (const std::string& t : topics) out += t;
  return out;
}

TEST(Viewer, LinkTargetsUpToTheLastOfManyEntries) {
  const std::string bytes = farfile();
  console::setmemoryfile("gross.hlp", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  console::VirtualConsole vc;
  // W = 40: L = 18.
  vc.check([] { EXPECT_EQ(title(18, 40), "Start"); });
  vc.key(Enter).check([] { EXPECT_EQ(title(18, 40), "Ziel"); });
  vc.key(Tab).key(Right).key(Enter).check([] { EXPECT_EQ(title(18, 40), "Inhalt"); });
  vc.type("e39999").key(Enter).check([] { EXPECT_EQ(title(18, 40), "Ziel"); });
  runprogram(vc, [] { help::helpview("gross.hlp", "E00001", 0); });
  EXPECT_TRUE(vc.scriptdone());
  console::setmemoryfile("gross.hlp", nullptr, 0);
}

TEST(Viewer, HelpcolorChoosesOneOfFiveSchemes) {
  console::VirtualConsole vc;
  vc.key(Esc);
  const std::string file = fixture("viewer.hlp");
  runprogram(vc, [&] {
    const struct {
      int scheme;
      uint8_t window, title, text, selected;
    } cases[] = {
        {1, 0x31, 0x3F, 0x30, 0x7F},
        {0, 0x31, 0x3F, 0x30, 0x7F},  // not a scheme: unchanged
        {5, 0x07, 0x0E, 0x07, 0x70},
    };
    for (const auto& c : cases) {
      help::helpcolor(c.scheme);
      const help::HelpScheme s = help::helpscheme();
      EXPECT_EQ(s.frame, ui::Frame::doubled);
      EXPECT_EQ(s.separator, 0xC4);
      EXPECT_EQ(s.shadow, ui::Shadow::right);
      EXPECT_EQ(s.window, c.window) << c.scheme;
      EXPECT_EQ(s.title, c.title) << c.scheme;
      EXPECT_EQ(s.text, c.text) << c.scheme;
      EXPECT_EQ(s.selected, c.selected) << c.scheme;
    }
    help::helpcolor(4);
    help::helpview(file, "Links", 0);
  });
  // The frame, title bar and selected link of scheme 4, as last shown.
  const console::Page& shown = *vc.lastframe().cells;
  auto at = [&](int row, int col) { return shown[(row - 1) * 80 + col - 1].attr; };
  EXPECT_EQ(at(4, 10), 0x80);
  EXPECT_EQ(at(5, 10), 0x8F);
  EXPECT_EQ(at(kTextRow, 6), 0x0F);
  EXPECT_EQ(at(kTextRow, 13), 0x8B);
}

}  // namespace
}  // namespace viewertest
