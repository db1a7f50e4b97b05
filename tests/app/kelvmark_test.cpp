#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "app/mainmenu.h"
#include "console/keymap.h"
#include "kelvmarkrun.h"
#include "tests/mainmenudef.h"
#include "ui/popup.h"
#include "ui/windows.h"

namespace app::test {
namespace {

using console::VirtualConsole;
namespace key = console::key;

TEST(Kelvmark, StartScreenAndPaletteFollowTheDisplayClass) {
  struct Case {
    int adapter, palette;
  } cases[] = {{1, 5}, {2, 2}, {3, 3}, {4, 3}, {0, 3}};
  for (const Case& c : cases) {
    VirtualConsole vc;
    vc.setadapter(c.adapter);
    bool checked = false;
    vc.check([&] {
      checked = true;
      EXPECT_EQ(ui::currentpalette(), ui::builtinpalette(c.palette)) << c.adapter;
      EXPECT_TRUE(titlerow(c.palette)) << c.adapter;
      EXPECT_EQ(text(2, 4, 8), "HINWEISE");
      EXPECT_EQ(text(2, 55, 4), "ENDE");
      EXPECT_TRUE(patternwhole());
      EXPECT_TRUE(statusrow(noticeline()));
    });
    EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
    EXPECT_TRUE(checked);
  }
}

TEST(Kelvmark, NoticeLineFitsTheRow) {
  int visible = 0;
  for (char ch : noticeline()) visible += ch != '^';
  EXPECT_LE(visible, 80);
  EXPECT_EQ(std::count(noticeline().begin(), noticeline().end(), '^') % 2, 0);
}

// The definition string as written out by hand: the items of the TIPS pull-downs come from
// the table of the tip groups, their letters and columns must come out as these.
TEST(Kelvmark, MainMenuDefinitionString) {
  EXPECT_EQ(mainmenu(), menutest::mainmenudef());
}

TEST(Kelvmark, EscOnTheBarDoesNotEndAndProgrammBeendenDoes) {
  VirtualConsole vc;
  vc.key(key::Esc).key(key::Esc).type("e").check(
      [] { EXPECT_EQ(text(4, 55, 16), "Programm beenden"); });
  vc.type("p");
  EXPECT_EQ(runkelvmark(vc), 0);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Kelvmark, EveryMenuOpensItsPullDown) {
  struct Case {
    const char* hotkey;
    int col;                // left frame column of the pull-down on row 3
    const char* firstitem;  // text from column col + 2 on row 4
  } cases[] = {
      {"h", 2, "Begriffsuche"},        {"t", 13, "Suchbegriffe A"},  {"n", 24, "Suchbegriffe N"},
      {"g", 30, "Gesamt-Verzeichnis"}, {"f", 44, "Schwarz-Wei\xE1"}, {"e", 53, "Programm beenden"},
  };
  for (const Case& c : cases) {
    VirtualConsole vc;
    vc.type(c.hotkey).check([&] {
      EXPECT_EQ(at(3, c.col).ch, 0xDA) << c.hotkey;  // the frame's top-left corner
      EXPECT_EQ(text(4, c.col + 2, static_cast<int>(std::string_view(c.firstitem).size())),
                c.firstitem);
    });
    runkelvmark(vc);
  }
}

// The two TIPS pull-downs, whose items come from the table of the tip groups, as they look.
TEST(Kelvmark, TheTipsPullDownsShowEveryGroup) {
  VirtualConsole vc;
  vc.type("t").check([] {
    EXPECT_TRUE(screenpicture::shows(
        {3, 13, 14, 22},
        {"┌──────────────────┐──", "│ Suchbegriffe A   │──", "│              B   │──",
         "│              C-D │──", "│              E   │──", "│              F   │──",
         "│              G   │──", "│              H   │──", "│              I-J │──",
         "│              K   │──", "│              L   │──", "│              M   │──",
         "└──────────────────┘──", "──────────────────────"}));
  });
  vc.key(key::Esc).type("n").check([] {
    EXPECT_TRUE(screenpicture::shows(
        {3, 24, 12, 22},
        {"┌──────────────────┐──", "│ Suchbegriffe N   │──", "│              O   │──",
         "│              P-Q │──", "│              R   │──", "│              S   │──",
         "│              T   │──", "│              U-V │──", "│              W   │──",
         "│              X-Z │──", "└──────────────────┘──", "──────────────────────"}));
  });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Kelvmark, NoteWindowShowsItsTextsAndGivesTheScreenBack) {
  VirtualConsole vc;
  console::Page before{};
  vc.check([&] { before = console::page(); });
  vc.type("h").type("a").check([] {
    EXPECT_EQ(text(9, 16, 19), "Allgemeiner Hinweis");
    EXPECT_EQ(text(19, 33, 9), "[ TASTE ]");
    EXPECT_EQ(at(8, 10), (console::Cell{0xC9, 0xF4}));
    EXPECT_EQ(at(20, 71).attr, 0x07);  // the shadow
    EXPECT_EQ(at(1, 1).ch, '!');
    EXPECT_TRUE(console::cursorvisible());
    EXPECT_EQ(ui::wincount(), 1);
  });
  vc.type("x").check([] {
    EXPECT_EQ(at(1, 1).ch, 'x');
    EXPECT_EQ(ui::wincount(), 1);
  });
  vc.key(key::Enter).check([&] {
    EXPECT_EQ(ui::wincount(), 0);
    EXPECT_TRUE(patternwhole());  // rows 8-20 and the shadow columns are whole again
    EXPECT_TRUE(titlerow(3));
    EXPECT_TRUE(console::page() == before);  // all 2000 cells as before the window
  });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

// The note window's field discards what was typed before it appeared, also keys still
// waiting in the terminal; a burst typed at the bar afterwards works as usual.
TEST(Kelvmark, KeysTypedBeforeTheNoteWindowAppearsAreDiscarded) {
  VirtualConsole vc;
  vc.type("h").type("a").typeahead("x").ticks(1).check([] {
    EXPECT_EQ(text(9, 16, 19), "Allgemeiner Hinweis");
    EXPECT_EQ(at(1, 1).ch, '!');
  });
  vc.key(key::Enter).bytes("ep");
  EXPECT_EQ(runkelvmark(vc), 0);
  EXPECT_TRUE(vc.scriptdone());
}

// The wheel has no use at the bar nor in the note window's field: nothing changes.
TEST(Kelvmark, TheWheelDoesNothingAtTheBarAndInTheNoteWindow) {
  VirtualConsole vc;
  console::Page before{};
  vc.check([&] { before = console::page(); });
  vc.bytes("\x1b[<65;10;10M\x1b[<64;10;10M\x1b[<65;1;1M").check([&] {
    EXPECT_TRUE(console::page() == before);
    EXPECT_EQ(ui::popupdepth(), 0);
  });
  vc.type("h").type("a").bytes("\x1b[<65;1;1M\x1b[<64;1;1M").check([] {
    EXPECT_EQ(at(1, 1).ch, '!');
    EXPECT_EQ(console::cursorcol(), 1);
  });
  vc.key(key::Enter).type("e").type("p");
  EXPECT_EQ(runkelvmark(vc), 0);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Kelvmark, FarbenSwitchesPalettesAndKeepsItsPullDownOpen) {
  struct Case {
    int adapter;
    const char* picks;
    int palette;
  } cases[] = {
      {4, "r", 1}, {4, "g", 3}, {4, "b", 2}, {4, "w", 4},
      {4, "s", 5}, {1, "r", 5}, {1, "w", 5}, {4, "rgbw", 4},
  };
  for (const Case& c : cases) {
    VirtualConsole vc;
    vc.setadapter(c.adapter);
    vc.type("f");
    for (const char* p = c.picks; *p; ++p) vc.type(std::string_view(p, 1));
    vc.check([&] {
      EXPECT_EQ(ui::currentpalette(), ui::builtinpalette(c.palette)) << c.picks;
      EXPECT_TRUE(titlerow(c.palette)) << c.picks;
      // The pull-down is on the screen again, drawn in the new palette.
      EXPECT_EQ(at(3, 44), (console::Cell{0xDA, ui::builtinpalette(c.palette)[8]})) << c.picks;
    });
    vc.key(key::Esc).check([&] { EXPECT_TRUE(patternwhole()) << c.picks; });
    EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
    EXPECT_TRUE(vc.scriptdone());
  }
}

TEST(Kelvmark, RunTimeErrorShowsTheErrorScreenAndRestartsWithTheDisplaysPalette) {
  VirtualConsole vc;
  vc.setadapter(4);
  vc.type("f").type("r");  // Blau-Grau: palette 1
  vc.check([] { EXPECT_TRUE(titlerow(1)); });
  vc.fault(console::ErrorCode::badcall).check([] {
    // The error screen, shown during the 3-second delay.
    EXPECT_EQ(text(15, 25, 28), "EIN FEHLER IST AUFGETRETEN !");
    EXPECT_EQ(text(17, 25, 34), "DRUCKER-FEHLER? * FALSCHE EINGABE?");
    EXPECT_EQ(at(15, 25).attr, 0x0E);
    EXPECT_EQ(at(1, 1), (console::Cell{' ', 0x07}));  // cleared light grey on black
    EXPECT_EQ(at(16, 40), (console::Cell{' ', 0x07}));
  });
  uint32_t before = 0;
  vc.ticks(0);  // the checks that follow run at the restarted menu bar, not in the delay
  vc.check([&] {
    // Restarted: palette from the display, background pattern and notice line again.
    EXPECT_TRUE(titlerow(3));
    EXPECT_TRUE(statusrow(noticeline()));
    EXPECT_FALSE(console::erroractive());
    before = vc.now();
  });
  vc.fault(console::ErrorCode::badcall).check([] {
    EXPECT_EQ(at(1, 1), (console::Cell{' ', 0x0E}));  // yellow on black after the first error
  });
  vc.ticks(0).check([] { EXPECT_TRUE(titlerow(3)); });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
  EXPECT_GE(vc.now() - before, 55u);  // the second error screen waited 55 ticks as well
}

TEST(Kelvmark, MemoryRunningOutIsRunTimeError7WithTheErrorScreenAndTheRestart) {
  VirtualConsole vc;
  vc.type("t").type("e");  // in the viewer of a tip group
  vc.nomemory().check([] {
    EXPECT_EQ(text(15, 25, 28), "EIN FEHLER IST AUFGETRETEN !");
    EXPECT_EQ(text(17, 25, 34), "DRUCKER-FEHLER? * FALSCHE EINGABE?");
  });
  vc.ticks(0).check([] {
    EXPECT_TRUE(titlerow(3));
    EXPECT_TRUE(patternwhole());
    EXPECT_TRUE(statusrow(noticeline()));
    EXPECT_FALSE(console::erroractive());
  });
  // Once more in the menu bar, and the program still runs on.
  vc.nomemory().check([] { EXPECT_EQ(text(15, 25, 28), "EIN FEHLER IST AUFGETRETEN !"); });
  vc.ticks(0).check([] { EXPECT_TRUE(titlerow(3)); });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
  EXPECT_EQ(vc.endmessage(), "");
}

TEST(Kelvmark, MemoryRunningOutOnTheErrorScreenEndsWithItsMessage) {
  VirtualConsole vc;
  // An allocation that fails during the 3 seconds of the error screen (its checks run there).
  vc.fault(console::ErrorCode::badcall).check([] { throw std::bad_alloc(); });
  EXPECT_EQ(runkelvmark(vc), 1);
  EXPECT_EQ(vc.endmessage(), "Nicht genug Speicher");
}

TEST(Kelvmark, ErrorsInARowDoNotFillTheStacks) {
  VirtualConsole vc;
  for (int i = 0; i < 60; ++i)
    vc.type("h").type("a").fault(console::ErrorCode::badcall);  // in the note window
  vc.ticks(0).check([] {
    EXPECT_EQ(ui::wincount(), 0);
    EXPECT_TRUE(titlerow(3));
  });
  vc.type("h").type("a").check([] { EXPECT_EQ(text(9, 16, 19), "Allgemeiner Hinweis"); });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Kelvmark, AMissingHelpFileIsNamedOnTheStatusRowUntilTheNextKey) {
  // The tests run in a folder without help files.
  VirtualConsole vc;
  vc.type("t").type("e").check([] {
    EXPECT_TRUE(statusrow("Hilfedatei ^kelvE.hlp^ nicht gefunden"));
    EXPECT_EQ(text(25, 1, 35), "Hilfedatei kelvE.hlp nicht gefunden");
    EXPECT_EQ(ui::wincount(), 0);
    EXPECT_TRUE(patternwhole());  // the pull-down was closed, nothing else drawn
    EXPECT_TRUE(titlerow(3));
  });
  // The next key puts the notice line back and reaches the menu bar: E opens ENDE.
  vc.type("e").check([] {
    EXPECT_TRUE(statusrow(noticeline()));
    EXPECT_EQ(text(4, 55, 16), "Programm beenden");
  });
  vc.key(key::Esc).type("g").type("a").check(
      [] { EXPECT_TRUE(statusrow("Hilfedatei ^alle.hlp^ nicht gefunden")); });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

TEST(Kelvmark, AClickEndsTheMissingFileMessageAndActsOnTheMenuBar) {
  VirtualConsole vc;
  vc.type("n").type("x").check(
      [] { EXPECT_TRUE(statusrow("Hilfedatei ^kelvXZ.hlp^ nicht gefunden")); });
  vc.click(2, 56).check([] {
    EXPECT_TRUE(statusrow(noticeline()));
    EXPECT_EQ(text(4, 55, 16), "Programm beenden");
  });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

}  // namespace
}  // namespace app::test
