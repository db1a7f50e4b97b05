#include "ui/popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keymap.h"
#include "menufixture.h"
#include "screen/mouse.h"

namespace ui {
namespace {

using namespace console::key;
using test::at;
using test::runmenus;

TEST(Popup, ASingleItemOf18CharactersIsThreeRowsBy22Columns) {
  console::VirtualConsole vc;
  vc.check([] {
    EXPECT_EQ(at(3, 30).ch, 0xDA);
    EXPECT_EQ(at(3, 51).ch, 0xBF);
    EXPECT_EQ(at(5, 30).ch, 0xC0);
    EXPECT_EQ(at(5, 51).ch, 0xD9);
    EXPECT_EQ(at(4, 32).ch, 'G');
    EXPECT_EQ(at(6, 30).ch, test::kPattern);
    EXPECT_EQ(at(6, 53).attr, 0x07);  // the right shadow
  });
  vc.key(Enter);
  PopupEnd end;
  std::string items = "<A >Gesamt-Verzeichnis";
  runmenus(vc, 3, [&] { end = popup(3, 30, items); });
  EXPECT_EQ(end.selection, 1);
  EXPECT_EQ(end.key, 0x000D);
  EXPECT_EQ(items[0], 1);
}

TEST(Popup, EndingRestoresCountsAndLeavesTheWindowOpen) {
  console::VirtualConsole vc;
  int areasinside = 0;
  vc.check([&] { areasinside = screen::areacount(); });
  vc.keys({Down, Esc});
  runmenus(vc, 3, [&] {
    std::string items = "<A >Eins<B >Zwei<C >Drei";
    const int areas = screen::areacount();
    console::Page before = console::page();
    PopupEnd end = popup(10, 20, items);
    EXPECT_EQ(end.selection, 2);
    EXPECT_EQ(end.key, Esc);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(screen::areacount(), areas);
    EXPECT_EQ(areasinside, areas + 1);
    EXPECT_EQ(wincount(), 0);
    EXPECT_EQ(popupdepth(), 1);
    EXPECT_FALSE(console::cursorvisible());
    EXPECT_EQ(console::cursorrow(), 12);
    EXPECT_EQ(console::cursorcol(), 21);
    EXPECT_EQ(at(10, 20).ch, 0xDA);  // still on the screen
    popupclose();
    EXPECT_EQ(console::page(), before);
    EXPECT_EQ(popupdepth(), 0);
  });
}

TEST(Popup, BarKeysAreIgnoredWhenTheBarIsNotRunning) {
  console::VirtualConsole vc;
  vc.keys({Left, Right, Home, console::altkey('Z')}).click(1, 30).key(End).key(Esc);
  PopupEnd end;
  runmenus(vc, 3, [&] {
    std::string items = "<A >Eins<B >Zwei";
    end = popup(5, 5, items);
  });
  EXPECT_EQ(end.key, Esc);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Popup, BarKeysEndThePullDownWhileTheBarRuns) {
  struct Case {
    uint16_t key;
    uint16_t ending;
  } cases[] = {
      {Left, Left},
      {Right, Right},
      {Home, Home},
      {End, End},
      {console::altkey('F'), 0x2146},  // Alt+F ends with the letter F
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.keys({Down, c.key});
    PopupEnd end;
    runmenus(vc, 3, [&] {
      std::string items = "<A >Eins<B >Zwei";
      popupbarkeys(true);
      end = popup(5, 5, items);
      popupbarkeys(false);
    });
    EXPECT_EQ(end.key, c.ending) << std::hex << c.key;
    EXPECT_EQ(end.selection, 2);
  }
}

TEST(Popup, NothingPickableStopsTheSettlingAndEnterLeavesLikeEsc) {
  console::VirtualConsole vc;
  vc.type("a").keys({Down, PgDn, Up}).check([] {
    EXPECT_EQ(at(6, 11).attr, palettebyte(13));  // the bar stayed on item 1
    EXPECT_NE(at(7, 11).attr, palettebyte(13));
  });
  vc.click(7, 12).key(Enter);
  PopupEnd end;
  runmenus(vc, 3, [&] {
    std::string items = "<Ax>Eins<- ><Bx>Zwei";
    end = popup(5, 10, items);
  });
  EXPECT_EQ(end.key, Esc);
  EXPECT_EQ(end.selection, 1);
}

TEST(Popup, ReleasingOverAPickableItemPicksItAndDragsCrossSeparators) {
  // Rows 4-7: Eins, separator, Zwei, Drei; interior columns 3-8.
  struct Case {
    const char* what;
    std::function<void(console::VirtualConsole&)> mouse;
    int selection;
  } cases[] = {
      {"click", [](console::VirtualConsole& vc) { vc.click(6, 5); }, 3},
      {"drag down", [](console::VirtualConsole& vc) { vc.press(4, 5).move(6, 5).release(7, 5); },
       4},
      {"released over the separator, then onto Zwei",
       [](console::VirtualConsole& vc) { vc.press(4, 5).move(5, 5).release(5, 5).move(6, 5); }, 3},
      {"released over the separator, then off the items",
       [](console::VirtualConsole& vc) {
         vc.press(7, 5).move(5, 5).release(5, 5).move(12, 5).key(Enter);
       },
       4},
      {"click on the separator", [](console::VirtualConsole& vc) { vc.click(5, 5).key(Enter); }, 1},
      {"click beside the items", [](console::VirtualConsole& vc) { vc.click(6, 9).key(Enter); }, 1},
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    c.mouse(vc);
    PopupEnd end;
    runmenus(vc, 3, [&] {
      std::string items = "<A >Eins<- ><B >Zwei<C >Drei";
      end = popup(3, 2, items);
    });
    EXPECT_EQ(end.key, 0x000D) << c.what;
    EXPECT_EQ(end.selection, c.selection) << c.what;
  }
}

// After a release over the separator the handling follows the pointer, and a key typed
// meanwhile ends it so that the pull-down reads the key.
TEST(Popup, AKeyEndsTheHandlingAfterAReleaseOverTheSeparator) {
  console::VirtualConsole vc;
  vc.press(4, 5).move(5, 5).release(5, 5).move(5, 6).key(Esc);
  PopupEnd end;
  runmenus(vc, 3, [&] {
    std::string items = "<A >Eins<- ><B >Zwei<C >Drei";
    end = popup(3, 2, items);
  });
  EXPECT_EQ(end.key, Esc);
  EXPECT_EQ(end.selection, 1);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Popup, TheWheelMovesTheSelection) {
  struct Case {
    const char* wheel;
    int selection;
  } cases[] = {
      {"\x1b[<65;5;6M", 3},                            // down from Eins, past the separator
      {"\x1b[<65;5;6M\x1b[<65;5;6M\x1b[<65;5;6M", 1},  // round to Eins
      {"\x1b[<64;40;20M", 4},                          // up from Eins wraps to Drei
  };
  for (const Case& c : cases) {
    console::VirtualConsole vc;
    vc.bytes(c.wheel).key(Enter);
    PopupEnd end;
    runmenus(vc, 3, [&] {
      std::string items = "<A >Eins<- ><B >Zwei<C >Drei";
      end = popup(3, 2, items);
    });
    EXPECT_EQ(end.key, 0x000D) << c.wheel;
    EXPECT_EQ(end.selection, c.selection) << c.wheel;
  }
}

TEST(Popup, TheSelectionBarFollowsADrag) {
  console::VirtualConsole vc;
  vc.press(4, 5).move(6, 5).check([] {
    EXPECT_EQ(at(6, 3).attr, palettebyte(13));
    EXPECT_EQ(at(4, 3).attr, palettebyte(11));
  });
  vc.move(5, 5).check([] { EXPECT_EQ(at(6, 3).attr, palettebyte(13)); });
  vc.release(5, 5).move(7, 5);
  PopupEnd end;
  runmenus(vc, 3, [&] {
    std::string items = "<A >Eins<- ><B >Zwei<C >Drei";
    end = popup(3, 2, items);
  });
  EXPECT_EQ(end.selection, 4);
}

TEST(Popup, NineLevelsNestAndATenthIsRefused) {
  console::VirtualConsole vc;
  for (int k = 0; k < kMaxLevels + 1; ++k) vc.key(Esc);
  runmenus(vc, 3, [&] {
    console::Page before = console::page();
    std::vector<console::Page> screens;
    for (int d = 1; d <= kMaxLevels; ++d) {
      std::string items = "<A >Ebene";
      popup(2 + d, 2 * d, items);
      EXPECT_EQ(popupdepth(), d);
      screens.push_back(console::page());
    }
    std::string items = "<A >zu tief";
    PopupEnd end = popup(15, 40, items);
    EXPECT_EQ(end.selection, 0);
    EXPECT_EQ(popupdepth(), kMaxLevels);
    EXPECT_EQ(console::page(), screens.back());
    EXPECT_EQ(items, "<A >zu tief");
    for (int d = kMaxLevels; d >= 2; --d) {
      popupclose();
      EXPECT_EQ(console::page(), screens[d - 2]) << d;
    }
    popupclose();
    EXPECT_EQ(console::page(), before);
    EXPECT_EQ(wincount(), 0);
  });
}

}  // namespace
}  // namespace ui
