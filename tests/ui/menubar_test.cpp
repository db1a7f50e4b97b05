#include "ui/menubar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/keymap.h"
#include "menufixture.h"
#include "screen/mouse.h"
#include "tests/screenpicture.h"
#include "ui/menudef.h"

namespace ui {
namespace {

using namespace console::key;
using test::at;
using test::kTitle;
using test::mainmenu;
using test::runmenus;

struct Pick {
  int menu = 0;
  int item = 0;
  friend bool operator==(const Pick&, const Pick&) = default;
  friend void PrintTo(const Pick& p, std::ostream* os) {
    *os << "(" << p.menu << ", " << p.item << ")";
  }
};

// One run of the bar on `def` in palette 3; the pick, {0, 0} when the script ran out first.
// `before`, if given, receives the screen as it was when the bar started.
Pick runbar(console::VirtualConsole& vc, std::string& def, console::Page* before = nullptr) {
  Pick pick;
  runmenus(vc, 3, [&] {
    if (before) *before = console::page();
    menubar(kTitle, def, 3);
    pick = {menunum(), itemnum()};
  });
  return pick;
}

Pick runbar(console::VirtualConsole& vc, console::Page* before = nullptr) {
  std::string def = mainmenu();
  return runbar(vc, def, before);
}

// Palettes 3 and 1 as written down (not read from the code, so that a wrong byte there shows):
// title fill, its attribute, bar shadow flag, title text, bar, title hotkey, current title,
// frame style, frame, shadow, pull-down title, item, item hotkey, selection bar, disabled item.
const MenuPalette p3 = {0x20, 0x3F, 0x00, 0x3E, 0xF8, 0xFC, 0x3F, 0x01,
                        0xFC, 0x02, 0xE9, 0xF3, 0xFC, 0xCF, 0xF7};
const MenuPalette p1 = {0xB1, 0x12, 0x00, 0x1E, 0x78, 0x7C, 0x7E, 0x01,
                        0x7E, 0x02, 0x30, 0x71, 0x75, 0x1F, 0x7E};

// The row (3 + item) carries the selection bar of a pull-down at column col.
bool selected(int row, int col) {
  return at(row, col + 1).attr == p3[13];
}

TEST(MenuBar, DrawsTheTitleLineAndTheBarOfTheMainMenu) {
  console::VirtualConsole vc;
  bool checked = false;
  vc.check([&] {
    checked = true;
    EXPECT_TRUE(screenpicture::shows(
        {1, 1, 3, 80},
        {"≡≡                               QZ-KELVMARK 2.0                                ",
         "   HINWEISE   TIPS A-M   N-Z   GESAMT-TIPS   FARBEN   ENDE                      ",
         "────────────────────────────────────────────────────────────────────────────────"}));
    // f title fill and current menu, t title, b bar, h hotkey letter, . background.
    EXPECT_TRUE(screenpicture::showscolours(
        {1, 1, 3, 80}, {{'f', 0x3F}, {'t', 0x3E}, {'b', 0xF8}, {'h', 0xFC}, {'.', 0x7E}},
        {"ffffffffffffffffffffffffffffffffftttttttttttttttffffffffffffffffffffffffffffffff",
         "bbbffffffffbbbhbbbbbbbbbbhbbbbbhbbbbbbbbbbbbbhbbbbbbbbhbbbbbbbbbbbbbbbbbbbbbbbbb",
         "................................................................................"}));
    EXPECT_EQ(at(1, 1).ch, 0xF0);
    EXPECT_EQ(at(1, 2).ch, 0xF0);
    EXPECT_EQ(at(1, 2).attr, p3[6]);
    EXPECT_EQ(at(1, 3), (console::Cell{p3[0], p3[1]}));
    EXPECT_EQ(at(1, 33).ch, p3[0]);
    EXPECT_EQ(at(1, 34), (console::Cell{'Q', p3[3]}));
    EXPECT_EQ(at(1, 48), (console::Cell{'0', p3[3]}));
    EXPECT_EQ(at(1, 49).ch, p3[0]);
    const std::pair<int, const char*> titles[] = {{4, "HINWEISE"}, {15, "TIPS A-M"},
                                                  {26, "N-Z"},     {32, "GESAMT-TIPS"},
                                                  {46, "FARBEN"},  {55, "ENDE"}};
    for (auto [col, title] : titles) {
      EXPECT_EQ(screenpicture::text(2, col, static_cast<int>(std::string_view(title).size())),
                title);
      EXPECT_EQ(at(2, col - 1), (console::Cell{' ', p3[4]})) << title;
      if (col != 4) {
        EXPECT_EQ(at(2, col).attr, p3[5]) << title;
        EXPECT_EQ(at(2, col + 1).attr, p3[4]) << title;
      }
    }
    for (int c = 4; c <= 11; ++c) EXPECT_EQ(at(2, c).attr, p3[6]);  // the current menu
    EXPECT_EQ(at(2, 59), (console::Cell{' ', p3[4]}));
    EXPECT_EQ(at(3, 1).ch, test::kPattern);
    // The ≡≡ mark as Esc, then the bar's area over columns 4-58 of rows 1-43.
    ASSERT_EQ(screen::areacount(), 2);
    screen::ClickArea mark = screen::getarea(1);
    EXPECT_EQ((std::vector<int>{mark.row, mark.col, mark.height, mark.width, mark.key}),
              (std::vector<int>{1, 1, 1, 2, 0x011B}));
    screen::ClickArea bar = screen::getarea(2);
    EXPECT_EQ((std::vector<int>{bar.row, bar.col, bar.height, bar.width, bar.key}),
              (std::vector<int>{1, 4, 43, 55, Mouse}));
    EXPECT_FALSE(console::cursorvisible());
  });
  runbar(vc);
  EXPECT_TRUE(checked);
}

TEST(MenuBar, PullDownsOpenTwoColumnsLeftOfTheirTitlesAndArrowsWrap) {
  // Down opens HINWEISE; Right walks through all menus and wraps to the first, Left back.
  const int cols[] = {2, 13, 24, 30, 44, 53, 2, 53};
  console::VirtualConsole vc;
  std::string def = mainmenu();
  console::Page before{};
  int previous = 0;
  for (int k = 0; k < 8; ++k) {
    vc.key(k == 0 ? Down : (k == 7 ? Left : Right));
    vc.check([&, k] {
      const int col = cols[k];
      EXPECT_EQ(at(3, col).ch, 0xDA) << k;
      EXPECT_EQ(at(3, col).attr, p3[8]) << k;
      if (col != 2) {
        EXPECT_EQ(at(3, col - 1), before[2 * 80 + col - 2]) << k;
      }
      // The menu before it is closed: its corner shows the pattern again unless covered.
      if (previous != 0 && (previous < col || previous > col + 22)) {
        EXPECT_EQ(at(3, previous), before[2 * 80 + previous - 1]) << k;
      }
      previous = col;
    });
  }
  runmenus(vc, 3, [&] {
    before = console::page();
    menubar(kTitle, def, 3);
  });
  EXPECT_TRUE(vc.scriptdone());
}

TEST(MenuBar, LeftAndRightOnTheBarWrapTheHighlight) {
  console::VirtualConsole vc;
  vc.key(Left).check([] {
    for (int c = 55; c <= 58; ++c) EXPECT_EQ(at(2, c).attr, p3[6]);
    EXPECT_EQ(at(2, 4).attr, p3[5]);  // HINWEISE is back in the bar colours
    EXPECT_EQ(at(2, 5).attr, p3[4]);
  });
  vc.key(Right).check([] {
    EXPECT_EQ(at(2, 4).attr, p3[6]);
    EXPECT_EQ(at(2, 55).attr, p3[5]);
    EXPECT_EQ(at(3, 2).ch, test::kPattern);  // no pull-down opened on the bar
  });
  vc.keys({End, Enter, Enter});  // Enter on the bar opens, Enter in the pull-down picks
  EXPECT_EQ(runbar(vc), (Pick{6, 1}));
}

TEST(MenuBar, TheColourMenuIsSevenBySixteenAtRow3Column44) {
  console::VirtualConsole vc;
  vc.type("f").check([] {
    EXPECT_TRUE(screenpicture::shows(
        {3, 44, 8, 18},
        {"┌──────────────┐──", "│ Schwarz-Weiß │──", "│ Blau         │──", "│ Blau-Grau    │──",
         "│ Grau-Blau    │──", "│ Weiß-Magenta │──", "└──────────────┘──", "──────────────────"}));
    // f frame and hotkey letters (both 0xFC in palette 3), i items, s selection bar,
    // d the shadow, . the background.
    EXPECT_TRUE(screenpicture::showscolours(
        {3, 44, 8, 18}, {{'f', 0xFC}, {'i', 0xF3}, {'s', 0xCF}, {'d', 0x07}, {'.', 0x7E}},
        {"ffffffffffffffff..", "fssssssssssssssfdd", "fifiiiiiiiiiiiifdd", "fiiiiiiiiiiiiiifdd",
         "fifiiiiiiiiiiiifdd", "fifiiiiiiiiiiiifdd", "ffffffffffffffffdd", "..dddddddddddddddd"}));
    EXPECT_EQ(at(3, 44).ch, 0xDA);
    EXPECT_EQ(at(3, 59).ch, 0xBF);
    EXPECT_EQ(at(9, 44).ch, 0xC0);
    EXPECT_EQ(at(9, 59).ch, 0xD9);
    EXPECT_EQ(at(3, 60), (console::Cell{test::kPattern, test::kPatternAttr}));
    for (int r = 4; r <= 10; ++r) {
      EXPECT_EQ(at(r, 60).attr, 0x07) << r;
      EXPECT_EQ(at(r, 61).attr, 0x07) << r;
      EXPECT_EQ(at(r, 62).attr, test::kPatternAttr) << r;
    }
    for (int c = 46; c <= 61; ++c) EXPECT_EQ(at(10, c).attr, 0x07) << c;
    EXPECT_EQ(at(10, 45).attr, test::kPatternAttr);
    const char* texts[] = {"Schwarz-Wei\xE1", "Blau", "Blau-Grau", "Grau-Blau", "Wei\xE1-Magenta"};
    for (int i = 0; i < 5; ++i) {
      std::string shown = screenpicture::text(4 + i, 46, 12);
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, texts[i]);
      EXPECT_EQ(at(4 + i, 45).ch, ' ');
      EXPECT_EQ(at(4 + i, 58).ch, ' ');
    }
    for (int c = 45; c <= 58; ++c) EXPECT_EQ(at(4, c).attr, p3[13]) << c;  // selection bar
    EXPECT_EQ(at(5, 46).attr, p3[12]);                                     // B of Blau
    EXPECT_EQ(at(5, 47).attr, p3[11]);
    for (int c = 45; c <= 58; ++c) EXPECT_EQ(at(6, c).attr, p3[11]) << c;  // no R in Blau-Grau
    EXPECT_EQ(at(8, 46).attr, p3[12]);                                     // W of Weiß-Magenta
  });
  vc.type("r");
  EXPECT_EQ(runbar(vc), (Pick{5, 3}));
}

TEST(MenuBar, APullDownNearTheRightEdgeIsPushedLeft) {
  // LAST starts in column 73; its pull-down (20 characters wide text) would reach past the
  // screen and is moved so that its shadow ends in column 79.
  std::string def = "[X]<A >x[" + std::string(62, 'L') + "][LAST]<A >Zwanzig Zeichen lang";
  console::VirtualConsole vc;
  vc.key(End).key(Enter).check([] {
    EXPECT_EQ(at(3, 54).ch, 0xDA);
    EXPECT_EQ(at(3, 77).ch, 0xBF);
    EXPECT_EQ(at(4, 56).ch, 'Z');
    EXPECT_EQ(at(4, 79).attr, 0x07);
    EXPECT_EQ(at(4, 80), (console::Cell{test::kPattern, test::kPatternAttr}));
  });
  vc.key(Enter);
  EXPECT_EQ(runbar(vc, def), (Pick{3, 1}));
}

TEST(MenuBar, HotkeysInEitherCasePickAtOnce) {
  struct Case {
    const char* typed;
    Pick pick;
  } cases[] = {
      {"te", {2, 4}}, {"TE", {2, 4}}, {"Te", {2, 4}}, {"tE", {2, 4}}, {"tf", {2, 5}},
      {"fr", {5, 3}}, {"ha", {1, 3}}, {"ga", {4, 1}}, {"ep", {6, 1}}, {"nx", {3, 9}},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.type(c.typed);
    EXPECT_EQ(runbar(vc), c.pick) << c.typed;
  }
}

TEST(MenuBar, BegriffsucheIsDisabledAndTheSelectionStartsOnItem3) {
  console::VirtualConsole vc;
  vc.type("h").check([] {
    EXPECT_TRUE(screenpicture::shows(
        {3, 2, 6, 18}, {"┌──────────────┐──", "│ Begriffsuche │──", "│──────────────│──",
                        "│ Allgemein    │──", "└──────────────┘──", "──────────────────"}));
    // f frame and separator, x the text that cannot be picked with item blanks i beside it,
    // s selection bar, d shadow.
    EXPECT_TRUE(screenpicture::showscolours(
        {3, 2, 6, 18},
        {{'f', 0xFC}, {'x', 0xF7}, {'i', 0xF3}, {'s', 0xCF}, {'d', 0x07}, {'.', 0x7E}},
        {"ffffffffffffffff..", "fixxxxxxxxxxxxifdd", "ffffffffffffffffdd", "fssssssssssssssfdd",
         "ffffffffffffffffdd", "..dddddddddddddddd"}));
    for (int c = 4; c <= 15; ++c) EXPECT_EQ(at(4, c).attr, p3[14]) << c;
    EXPECT_EQ(at(4, 4).ch, 'B');
    for (int c = 3; c <= 16; ++c) EXPECT_EQ(at(5, c), (console::Cell{0xC4, p3[8]})) << c;
    EXPECT_EQ(at(6, 4).ch, 'A');
    for (int c = 3; c <= 16; ++c) EXPECT_EQ(at(6, c).attr, p3[13]) << c;
  });
  // Neither the cursor keys nor H reach Begriffsuche.
  for (uint16_t k : {Up, Down, PgUp, PgDn, uint16_t{0x2368}, uint16_t{0x2348}, Up}) {
    vc.key(k).check([] {
      EXPECT_TRUE(selected(6, 2));
      EXPECT_FALSE(selected(4, 2));
    });
  }
  vc.key(Enter);
  EXPECT_EQ(runbar(vc), (Pick{1, 3}));
}

TEST(MenuBar, MovingWrapsAndPageKeysGoToTheEnds) {
  const std::pair<uint16_t, int> steps[] = {
      {Up, 11}, {Down, 1}, {PgDn, 11}, {PgUp, 1}, {0x0C2D, 11}, {Space, 1}, {0x0D2B, 2},
  };
  console::VirtualConsole vc;
  vc.type("t");
  for (auto [k, item] : steps) {
    vc.key(k).check([item = item] {
      for (int i = 1; i <= 11; ++i) EXPECT_EQ(selected(3 + i, 13), i == item) << i;
    });
  }
  vc.key(Enter);
  EXPECT_EQ(runbar(vc), (Pick{2, 2}));
}

TEST(MenuBar, AltLetterSwitchesMenusWhilePlainLettersPickItems) {
  console::VirtualConsole vc;
  console::Page before{};
  vc.type("t").key(console::altkey('F')).check([&] {
    EXPECT_EQ(at(3, 44).ch, 0xDA);
    // The TIPS pull-down is gone: its rows show the pattern again left of FARBEN.
    for (int r = 3; r <= 15; ++r)
      for (int c = 13; c <= 34; ++c) EXPECT_EQ(at(r, c), before[(r - 1) * 80 + c - 1]);
  });
  vc.type("w");
  EXPECT_EQ(runbar(vc, &before), (Pick{5, 5}));
}

TEST(MenuBar, ChoosingTheOpenMenuAgainRedrawsItOnTheSameItem) {
  console::VirtualConsole vc;
  vc.type("t").keys({Down, Down, console::altkey('T')}).check([] { EXPECT_TRUE(selected(6, 13)); });
  vc.key(Enter);
  EXPECT_EQ(runbar(vc), (Pick{2, 3}));
}

TEST(MenuBar, EscAndTheMarkCloseThePullDownButNotTheBar) {
  console::VirtualConsole vc;
  console::Page before{};
  auto whole = [&] { EXPECT_TRUE(test::samerows(console::page(), before, 3, 24)); };
  vc.type("h").check([] { EXPECT_EQ(at(3, 2).ch, 0xDA); });
  vc.key(Esc).check(whole);
  vc.key(Esc).check(whole);  // on the bar it does nothing
  vc.click(1, 1).check(whole);
  vc.type("g").check([] { EXPECT_EQ(at(3, 30).ch, 0xDA); });
  vc.click(1, 2).check(whole);
  vc.type("e").key(Enter);
  EXPECT_EQ(runbar(vc, &before), (Pick{6, 1}));
}

TEST(MenuBar, SelectionMemoryAfterAPickAndAfterLeavingThePullDown) {
  std::string def = mainmenu();
  const MenuTable t = readtitles(def, 3);
  const size_t tips = t.menus[1].sectionstart;
  const size_t nz = t.menus[2].sectionstart;

  console::VirtualConsole vc;
  vc.type("te");                           // first bar: pick (2, 4)
  vc.type("n").keys({Down, Down, Esc});    // second bar: leave N-Z on item 3
  vc.keys({Right, Down, Left}).check([] {  // GESAMT-TIPS opened, then N-Z again
    EXPECT_TRUE(selected(6, 24));
  });
  vc.key(Left).check([] { EXPECT_TRUE(selected(7, 13)); });  // TIPS A-M on item 4
  vc.key(Enter);
  std::vector<Pick> picks;
  runmenus(vc, 3, [&] {
    menubar(kTitle, def, 3);
    picks.push_back({menunum(), itemnum()});
    EXPECT_EQ(def[tips], 4);
    menuclose();
    menubar(kTitle, def, 3);
    picks.push_back({menunum(), itemnum()});
  });
  EXPECT_EQ(def[nz], 3);
  EXPECT_EQ(def[tips], 4);
  EXPECT_EQ(picks, (std::vector<Pick>{{2, 4}, {2, 4}}));
}

TEST(MenuBar, AMenuWithoutPullDownIsPickedAtOnceAndKeepsTheItem) {
  struct Case {
    const char* what;
    std::function<void(console::VirtualConsole&)> choose;
  } cases[] = {
      {"hotkey", [](console::VirtualConsole& vc) { vc.type("z"); }},
      {"Enter",
       [](console::VirtualConsole& vc) {
         vc.keys({Right, Enter});
       }},
      {"click", [](console::VirtualConsole& vc) { vc.click(2, 13); }},
      {"Alt from a pull-down",
       [](console::VirtualConsole& vc) { vc.type("a").key(console::altkey('Z')); }},
  };
  for (const Case& c : cases) {
    std::string def = "[ALPHA]<B >Beta<C >Gamma[ZETA]<Q >";
    console::VirtualConsole vc;
    vc.type("ac");
    c.choose(vc);
    std::vector<Pick> picks;
    runmenus(vc, 3, [&] {
      menubar(kTitle, def, 3);
      picks.push_back({menunum(), itemnum()});
      menuclose();
      menubar(kTitle, def, 3);
      picks.push_back({menunum(), itemnum()});
      EXPECT_EQ(at(3, 2).ch, test::kPattern) << c.what;  // no pull-down left open
    });
    EXPECT_EQ(picks, (std::vector<Pick>{{1, 2}, {2, 2}})) << c.what;
  }
}

// menuinit starts the pull-downs afresh and keeps what the program has chosen and picked:
// the palette, the current menu and the reported pick.
TEST(MenuBar, MenuinitKeepsThePaletteTheCurrentMenuAndThePick) {
  console::VirtualConsole vc;
  vc.type("tb");  // pick (2, 2)
  vc.check([] {   // the next bar starts on TIPS A-M, columns 15-22
    for (int c = 15; c <= 22; ++c) EXPECT_EQ(at(2, c).attr, p1[6]) << c;
    EXPECT_EQ(at(2, 5).attr, p1[4]);  // HINWEISE no longer highlighted
  });
  runmenus(vc, 1, [&] {
    std::string def = mainmenu();
    menubar(kTitle, def, 3);
    menuclose();
    menuinit();
    EXPECT_EQ(currentpalette(), p1);
    EXPECT_EQ(palettebyte(1), 0x12);
    EXPECT_EQ((Pick{menunum(), itemnum()}), (Pick{2, 2}));
    menubar(kTitle, def, 3);
  });
}

TEST(MenuBar, ClicksOnTitlesOpenMenusAndBelowTheBarDoNothing) {
  console::VirtualConsole vc;
  vc.click(10, 20).check([] {
    EXPECT_EQ(at(3, 2).ch, test::kPattern);
    EXPECT_EQ(at(3, 13).ch, test::kPattern);
  });
  vc.click(2, 21).check([] {  // right of the blank inside TIPS A-M: "A" is no menu
    EXPECT_EQ(at(3, 13).ch, test::kPattern);
    EXPECT_EQ(at(2, 4).attr, p3[6]);
  });
  vc.click(2, 49).check([] { EXPECT_EQ(at(3, 44).ch, 0xDA); });
  vc.click(1, 17).check([] {  // row 1 counts as row 2: TIPS A-M
    EXPECT_EQ(at(3, 13).ch, 0xDA);
    EXPECT_EQ(at(3, 44).ch, test::kPattern);
  });
  vc.click(8, 20);  // item 5 of TIPS A-M
  EXPECT_EQ(runbar(vc), (Pick{2, 5}));
}

TEST(MenuBar, ReentryRedrawsTheOpenPullDownInPlaceInTheNewPalette) {
  console::VirtualConsole vc;
  console::Page before{};
  vc.type("fr");
  vc.check([&] {
    EXPECT_EQ(at(1, 3).attr, p1[1]);
    EXPECT_EQ(at(3, 44), (console::Cell{0xDA, p1[8]}));
    EXPECT_EQ(at(5, 46).attr, p1[12]);
    for (int c = 45; c <= 58; ++c) EXPECT_EQ(at(6, c).attr, p1[13]) << c;
    EXPECT_EQ(at(4, 45).attr, p1[11]);
  });
  vc.key(Esc).check([&] { EXPECT_TRUE(test::samerows(console::page(), before, 3, 24)); });
  std::string def = mainmenu();
  runmenus(vc, 3, [&] {
    before = console::page();
    menubar(kTitle, def, 3);
    EXPECT_EQ((Pick{menunum(), itemnum()}), (Pick{5, 3}));
    // The pull-down lives in entry 42 while the application's count stays 0.
    EXPECT_EQ(wincount(), 0);
    setwincount(42);
    WinRecord w = getwin();
    EXPECT_EQ((std::vector<int>{w.row, w.col, w.height, w.width}),
              (std::vector<int>{3, 44, 7, 16}));
    setwincount(0);
    menupalette(1);
    menubar(kTitle, def, 3);
  });
  EXPECT_TRUE(vc.scriptdone());
}

TEST(MenuBar, MenucloseRestoresTheScreenAndThenDoesNothing) {
  console::VirtualConsole vc;
  vc.type("ep");
  runmenus(vc, 3, [&] {
    std::string def = mainmenu();
    console::Page before = console::page();
    menubar(kTitle, def, 3);
    EXPECT_EQ(at(3, 53).ch, 0xDA);
    menuclose();
    EXPECT_TRUE(test::samerows(console::page(), before, 3, 24));
    console::Page closed = console::page();
    menuclose();
    EXPECT_EQ(console::page(), closed);
    EXPECT_EQ(wincount(), 0);
  });
}

TEST(MenuBar, EmptyDefinitionDrawsTheTitleLineAndReturns) {
  console::VirtualConsole vc;
  int code = runmenus(vc, 3, [&] {
    std::string def;
    menubar(kTitle, def, 3);
    EXPECT_EQ(at(1, 34).ch, 'Q');
    EXPECT_EQ(at(2, 1).ch, test::kPattern);
    EXPECT_EQ(menunum(), 0);
    EXPECT_EQ(itemnum(), 0);
    EXPECT_EQ(screen::areacount(), 1);
  });
  EXPECT_EQ(code, 0);
}

TEST(MenuBar, PalettesColourBarAndPullDowns) {
  // Bytes 0-14 of the palette before any choice and of palettes 1-5.
  const MenuPalette expected[] = {
      {0xB1, 0x0C, 0x00, 0x4A, 0x74, 0x7E, 0x4F, 0x01, 0x74, 0x02, 0x30, 0x7E, 0x74, 0x4F, 0x76},
      {0xB1, 0x12, 0x00, 0x1E, 0x78, 0x7C, 0x7E, 0x01, 0x7E, 0x02, 0x30, 0x71, 0x75, 0x1F, 0x7E},
      {0xB1, 0x13, 0x00, 0x11, 0xF1, 0xFD, 0x1F, 0x01, 0x1F, 0x02, 0x70, 0x1E, 0x1D, 0x75, 0x1D},
      {0x20, 0x3F, 0x00, 0x3E, 0xF8, 0xFC, 0x3F, 0x01, 0xFC, 0x02, 0xE9, 0xF3, 0xFC, 0xCF, 0xF7},
      {0xB1, 0x35, 0x00, 0x5E, 0x5E, 0x57, 0xDE, 0x01, 0x75, 0x02, 0x81, 0x75, 0x7E, 0x5E, 0x7F},
      {0x5F, 0x7F, 0x00, 0x7F, 0x70, 0x70, 0x0F, 0x01, 0x70, 0x02, 0x0E, 0x70, 0x70, 0x0F, 0x7F},
  };
  for (int n = 0; n <= 5; ++n) {
    const MenuPalette& p = expected[n];
    console::VirtualConsole vc;
    vc.check([&] {
      EXPECT_EQ(at(1, 3), (console::Cell{p[0], p[1]})) << n;
      EXPECT_EQ(at(1, 34).attr, p[3]) << n;
      EXPECT_EQ(at(1, 1).attr, p[6]) << n;
      EXPECT_EQ(at(2, 1), (console::Cell{' ', p[4]})) << n;
      EXPECT_EQ(at(2, 4).attr, p[6]) << n;
      EXPECT_EQ(at(2, 15).attr, p[5]) << n;
      EXPECT_EQ(at(2, 16).attr, p[4]) << n;
      EXPECT_EQ(at(3, 1).attr, test::kPatternAttr) << n;  // byte 2 is 0: no bar shadow
    });
    vc.type("t").check([&] {
      EXPECT_EQ(at(3, 13), (console::Cell{0xDA, p[8]})) << n;  // frame style byte 7 = 1
      EXPECT_EQ(at(4, 14).attr, p[13]) << n;
      EXPECT_EQ(at(5, 14).attr, p[11]) << n;
      EXPECT_EQ(at(5, 28), (console::Cell{'B', p[12]})) << n;
      EXPECT_EQ(at(5, 33).attr, 0x07) << n;  // right shadow: byte 9 = 2
    });
    vc.key(console::altkey('H')).check([&] {
      EXPECT_EQ(at(4, 4).attr, p[14]) << n;
      EXPECT_EQ(at(5, 3), (console::Cell{0xC4, p[8]})) << n;
    });
    std::string def = mainmenu();
    runmenus(vc, n, [&] {
      EXPECT_EQ(currentpalette(), p) << n;
      menubar(kTitle, def, 3);
    });
    EXPECT_TRUE(vc.scriptdone()) << n;
  }
}

TEST(MenuBar, LetterKeysBecomeUpperCaseLettersByTheirPosition) {
  struct Case {
    uint16_t key;
    uint16_t expected;
  } cases[] = {
      {0x1265, 0x1245},  // e
      {0x1245, 0x1245},  // E
      {0x1205, 0x1245},  // Ctrl+E
      {0x1200, 0x1245},  // Alt+E
      {0x157A, 0x1559},  // the key marked Z on a German keyboard is Y
      {0x2C79, 0x2C5A},  // and the one marked Y is Z
      {Enter, Enter},   {Esc, Esc}, {Down, Down}, {0x2884, 0x2884},  // ä
      {0x0041, 0x0041},                                              // A typed without scan code
      {Mouse, Mouse},
  };
  for (const Case& c : cases) EXPECT_EQ(letterkey(c.key), c.expected) << std::hex << c.key;
}

}  // namespace
}  // namespace ui
