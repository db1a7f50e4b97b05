#include "ui/menudef.h"

#include <gtest/gtest.h>

#include <string>

#include "menufixture.h"

namespace ui {
namespace {

TEST(MenuDef, TitlesOfTheMainMenuWithSpacing3) {
  const std::string def = test::mainmenu();
  MenuTable t = readtitles(def, 3);
  ASSERT_EQ(t.count, 6);
  struct Case {
    const char* title;
    int firstcol;
  } cases[] = {{"HINWEISE", 4},     {"TIPS A-M", 15}, {"N-Z", 26},
               {"GESAMT-TIPS", 32}, {"FARBEN", 46},   {"ENDE", 55}};
  for (int k = 0; k < 6; ++k) {
    const MenuEntry& m = t.menus[k];
    EXPECT_EQ(titleof(def, m), cases[k].title);
    EXPECT_EQ(m.hotkey, cases[k].title[0]);
    EXPECT_EQ(m.firstcol, cases[k].firstcol);
    EXPECT_EQ(m.column, cases[k].firstcol - 2);
  }
  EXPECT_EQ(sectionof(def, t.menus[0]), "<Hx>Begriffsuche<- ><A >Allgemein");
  EXPECT_EQ(sectionof(def, t.menus[5]), "<P >Programm beenden");
}

TEST(MenuDef, PrefixIsIgnoredAndEmptySectionsEndAtTheNextTitle) {
  const std::string def = "vorher [A][BC]<X >x";
  MenuTable t = readtitles(def, 0);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.menus[0].firstcol, 1);
  EXPECT_EQ(t.menus[0].column, -1);
  EXPECT_EQ(sectionof(def, t.menus[0]), "");
  EXPECT_EQ(t.menus[1].firstcol, 2);
  EXPECT_EQ(sectionof(def, t.menus[1]), "<X >x");
}

TEST(MenuDef, MalformedStringsAreTruncated) {
  struct Case {
    std::string def;
    int count;
    std::string lastsection;
  } cases[] = {
      {"", 0, ""},
      {"kein Men\x81", 0, ""},
      {"[OFFEN<A >x", 0, ""},               // "[" without "]"
      {"[A]<B >b[OFFEN<C >c", 1, "<B >b"},  // ends before the unclosed "["
      {"[]<A >a", 1, "<A >a"},              // empty title: no hotkey
      {"[A]<B >b[", 1, "<B >b"},
  };
  for (const Case& c : cases) {
    MenuTable t = readtitles(c.def, 3);
    EXPECT_EQ(t.count, c.count) << c.def;
    if (t.count > 0) {
      EXPECT_EQ(sectionof(c.def, t.menus[t.count - 1]), c.lastsection) << c.def;
    }
  }
  EXPECT_EQ(readtitles("[]<A >a", 3).menus[0].hotkey, 0);
}

TEST(MenuDef, MoreThanTwentyMenusKeepTheFirstTwenty) {
  std::string def;
  for (int k = 0; k < 25; ++k) def += "[" + std::string(1, static_cast<char>('A' + k)) + "]<Q >q";
  MenuTable t = readtitles(def, 1);
  ASSERT_EQ(t.count, kMaxMenus);
  EXPECT_EQ(t.menus[19].hotkey, 'T');
  EXPECT_EQ(sectionof(def, t.menus[19]), "<Q >q");
}

TEST(MenuDef, ItemsKeysStatesAndTextWidth) {
  const std::string section = "<Hx>Begriffsuche<- ><A >Allgemein";
  ItemTable t = readitems(section);
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.width, 12);
  EXPECT_EQ(t.items[0].key, 'H');
  EXPECT_FALSE(t.items[0].pickable);
  EXPECT_EQ(t.items[1].key, '-');
  EXPECT_FALSE(t.items[1].pickable);
  EXPECT_EQ(t.items[1].textlength, 0);
  EXPECT_EQ(t.items[2].key, 'A');
  EXPECT_TRUE(t.items[2].pickable);
  EXPECT_EQ(section.substr(t.items[2].textstart, t.items[2].textlength), "Allgemein");
}

TEST(MenuDef, TrailingBlanksCountAndShortItemsAreDropped) {
  struct Case {
    std::string section;
    int count;
    int width;
  } cases[] = {
      {"<A >Suchbegriffe A  <B >             B  ", 2, 16},
      {"<A >", 1, 0},
      {"<A >x<B", 1, 1},  // the second item lacks its flag and ">"
      {"<", 0, 0},
      {"", 0, 0},
      {"<A >x<- >", 2, 1},
  };
  for (const Case& c : cases) {
    ItemTable t = readitems(c.section);
    EXPECT_EQ(t.count, c.count) << c.section;
    EXPECT_EQ(t.width, c.width) << c.section;
  }
}

TEST(MenuDef, FiftyItemsAtMost) {
  std::string section;
  for (int k = 0; k < 60; ++k) section += "<A >x";
  EXPECT_EQ(readitems(section).count, kMaxItems);
}

TEST(MenuDef, SelectionMemoryIsTheFirstCharacterOfTheSection) {
  std::string def = test::mainmenu();
  MenuTable t = readtitles(def, 3);
  const MenuEntry& farben = t.menus[4];
  EXPECT_EQ(remembered(sectionof(def, farben), 5), 1);  // the initial "<"
  remember(def, farben, 3);
  EXPECT_EQ(def[farben.sectionstart], 3);
  EXPECT_EQ(remembered(sectionof(def, farben), 5), 3);
  // The written code does not disturb the reading of titles and items.
  MenuTable again = readtitles(def, 3);
  EXPECT_EQ(again.count, 6);
  EXPECT_EQ(readitems(sectionof(def, again.menus[4])).count, 5);

  struct Case {
    char first;
    int count;
    int expected;
  } cases[] = {{0, 5, 1}, {5, 5, 5}, {6, 5, 1}, {'<', 50, 1}};
  for (const Case& c : cases) {
    std::string s = std::string(1, c.first) + "A >x";
    EXPECT_EQ(remembered(s, c.count), c.expected) << int(c.first);
  }
}

TEST(MenuDef, RememberLeavesEmptySectionsAlone) {
  std::string def = "[A][B]<C >c";
  MenuTable t = readtitles(def, 3);
  remember(def, t.menus[0], 7);
  EXPECT_EQ(def, "[A][B]<C >c");
  std::string tail = "[A]";
  remember(tail, readtitles(tail, 3).menus[0], 7);
  EXPECT_EQ(tail, "[A]");
}

}  // namespace
}  // namespace ui
