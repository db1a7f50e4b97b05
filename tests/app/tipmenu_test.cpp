#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/helpfiles.h"
#include "app/mainmenu.h"
#include "console/dosnames.h"
#include "console/keymap.h"
#include "kelvmarkrun.h"
#include "ui/menudef.h"
#include "ui/windows.h"

namespace app::test {
namespace {

using console::VirtualConsole;
namespace key = console::key;
namespace fs = std::filesystem;

constexpr std::string_view kHelpKeys =
    "                  Index ^<F1>^ * Bild auf/ab * ^<F>^ Stichwortsuche";

// Runs in the folder of the tip group fixtures.
class TipGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(KV_TIP_FIXTURES);
  }
  void TearDown() override { fs::current_path(old_); }
  fs::path old_;
};

// The viewer shows the table of contents of the fixture written as `disk`: its title bar
// (row 5, from column 6 for the width 70) names the file.
void showscontents(const std::string& disk) {
  std::string title = "Inhalt " + disk;
  EXPECT_EQ(text(5, 6, static_cast<int>(title.size())), title);
  EXPECT_TRUE(statusrow(kHelpKeys));
}

// Keys typed in one burst, as a terminal delivers a paste or a fast typist: the hotkeys'
// own Enter keys go in front of the keys still pending, so every key does its part.
TEST_F(TipGroups, KeysTypedInOneBurstAllReachTheMenus) {
  VirtualConsole vc;
  vc.bytes("te").check([] { showscontents("KELVE.HLP"); });
  vc.key(key::Esc).bytes("ep");
  EXPECT_EQ(runkelvmark(vc), 0);  // ENDE, Programm beenden
  EXPECT_TRUE(vc.scriptdone());
}

// The viewer discards what was typed before it appeared, also keys that still wait in the
// terminal when it starts.
TEST_F(TipGroups, KeysTypedBeforeTheViewerAppearsAreDiscarded) {
  VirtualConsole vc;
  vc.type("t").type("e").typeahead("k").ticks(1).check([] {
    showscontents("KELVE.HLP");
    EXPECT_EQ(text(21, 5, 9), std::string(9, '\xCD'));  // no prompt in the bottom frame line
  });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

TEST_F(TipGroups, EveryPickOpensItsHelpFileAtTheTableOfContents) {
  struct Case {
    const char* menu;  // the menu's hotkey
    const char* item;  // the item's hotkey
    int menunum, itemnum;
    const char* disk;  // the fixture's name on disk
  } cases[] = {
      {"t", "a", 2, 1, "kelva.hlp"},  {"t", "b", 2, 2, "kelvb.hlp"},
      {"t", "c", 2, 3, "kelvCD.hlp"}, {"t", "e", 2, 4, "KELVE.HLP"},
      {"t", "f", 2, 5, "kelvF.hlp"},  {"t", "g", 2, 6, "kelvG.hlp"},
      {"t", "h", 2, 7, "kelvH.hlp"},  {"t", "i", 2, 8, "kelvIJ.hlp"},
      {"t", "k", 2, 9, "kelvK.hlp"},  {"t", "l", 2, 10, "kelvL.hlp"},
      {"t", "m", 2, 11, "kelvM.hlp"}, {"n", "n", 3, 1, "kelvn.hlp"},
      {"n", "o", 3, 2, "kelvO.hlp"},  {"n", "p", 3, 3, "kelvPQ.hlp"},
      {"n", "r", 3, 4, "kelvR.hlp"},  {"n", "s", 3, 5, "kelvS.hlp"},
      {"n", "t", 3, 6, "kelvT.hlp"},  {"n", "u", 3, 7, "kelvUV.hlp"},
      {"n", "w", 3, 8, "kelvW.hlp"},  {"n", "x", 3, 9, "kelvxz.hlp"},
      {"g", "a", 4, 1, "ALLE.HLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    VirtualConsole vc;
    vc.type(c.menu).type(c.item).check([&] {
      EXPECT_EQ(ui::menunum(), c.menunum);
      EXPECT_EQ(ui::itemnum(), c.itemnum);
      showscontents(c.disk);
    });
    vc.key(key::Esc).check([] {
      EXPECT_TRUE(statusrow(noticeline()));
      EXPECT_TRUE(patternwhole());  // neither the viewer nor the pull-down is left
      EXPECT_EQ(ui::wincount(), 0);
    });
    EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
    EXPECT_TRUE(vc.scriptdone());
  }
}

TEST_F(TipGroups, LinksAndBackWorkInsideATipGroup) {
  VirtualConsole vc;
  vc.type("t").type("e").key(key::Enter).check([] { EXPECT_EQ(text(5, 6, 14), "Kalk entfernen"); });
  vc.key(key::Tab).check([] { showscontents("KELVE.HLP"); });
  vc.key(key::Esc).type("e").type("p");
  EXPECT_EQ(runkelvmark(vc), 0);
}

TEST_F(TipGroups, ErrorsInsideTheViewerLeaveItUsable) {
  VirtualConsole vc;
  for (int i = 0; i < 30; ++i) vc.type("t").type("e").fault(console::ErrorCode::badcall);
  vc.ticks(0).check([] {
    EXPECT_EQ(ui::wincount(), 0);
    EXPECT_TRUE(statusrow(noticeline()));
  });
  vc.type("t").type("e").check([] { showscontents("KELVE.HLP"); });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

int openfiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST_F(TipGroups, HundredsOfVisitsLeaveTheSameScreenAndNoGrowth) {
  constexpr int kWarmup = 20;
  constexpr int kVisits = 500;
  VirtualConsole vc;
  console::Page first{};
  size_t heap = 0;
  int files = 0;
  auto visit = [&] { vc.type("g").type("a").key(key::Esc); };
  for (int i = 0; i < kWarmup; ++i) visit();
  vc.check([&] {
    first = console::page();
    heap = mallinfo2().uordblks;
    files = openfiles();
  });
  for (int i = 0; i < kVisits; ++i) visit();
  vc.check([&] {
    EXPECT_TRUE(console::page() == first);
    EXPECT_LE(mallinfo2().uordblks, heap + 1024);
    EXPECT_EQ(openfiles(), files);
    EXPECT_EQ(ui::wincount(), 0);
  });
  EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
}

// The folders of an installed program, in the order they are looked through.
TEST(HelpFolders, InstalledOrderIsSettingCurrentProgramDataEachOnce) {
  struct Case {
    const char* helpdir;
    const char* programdir;
    const char* datadir;
    std::vector<std::string> want;
  } cases[] = {
      {"",
       "/opt/kv/bin",
       "/usr/share/kelvmark",
       {"", "/opt/kv/bin", "/opt/kv/bin/../share/kelvmark", "/usr/share/kelvmark"}},
      {"/home/u/tips/",
       "/usr/bin",
       "/usr/local/share/kelvmark",
       {"/home/u/tips", "", "/usr/bin", "/usr/bin/../share/kelvmark", "/usr/local/share/kelvmark"}},
      // The program's own folder unknown: the current folder and the data folder.
      {"", "", "/usr/share/kelvmark", {"", "/usr/share/kelvmark"}},
      // Named twice: kept at its first place only.
      {"/usr/bin", "/usr/bin", "/usr/bin", {"/usr/bin", "", "/usr/bin/../share/kelvmark"}},
      {"", "/", "", {"", "/", "/../share/kelvmark"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helpdir + std::string("|") + c.programdir);
    EXPECT_EQ(installedhelpfolders(c.helpdir, c.programdir, c.datadir), c.want);
  }
}

// Help files in folders other than the current one: a scratch folder tree with the
// fixtures in one folder, a damaged kelvE.hlp in another, and an empty current folder.
class HelpFolderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("kv-helpfolders-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "empty");
    fs::create_directories(root_ / "damaged");
    fs::create_directories(root_ / "share");
    for (const auto& e : fs::directory_iterator(KV_TIP_FIXTURES))
      fs::copy_file(e.path(), root_ / "share" / e.path().filename());
    std::ofstream(root_ / "damaged" / "kelve.hlp") << "no help file";
    // The same file cut short after 300 bytes: its head and the start of its index are right.
    fs::create_directories(root_ / "cut");
    for (const auto& e : fs::directory_iterator(root_ / "share")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes(300, '\0');
      in.read(bytes.data(), std::streamsize(bytes.size()));
      std::ofstream(root_ / "cut" / e.path().filename(), std::ios::binary) << bytes;
    }
    fs::current_path(root_ / "empty");
  }
  void TearDown() override {
    sethelpfolders({""});
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  std::string folder(const char* name) const { return (root_ / name).string(); }
  fs::path old_, root_;
};

TEST_F(HelpFolderRun, TheFirstFolderThatHoldsTheFileDecides) {
  struct Case {
    std::vector<std::string> folders;
    const char* menu;
    const char* item;
    const char* shown;  // the viewer's title, or the status row's message
  } cases[] = {
      // Not in the current folder, found further on, in any case (KELVE.HLP on disk).
      {{"", folder("empty"), folder("share")}, "t", "e", "Inhalt KELVE.HLP"},
      {{"", folder("share")}, "g", "a", "Inhalt ALLE.HLP"},
      // A damaged file found first is reported, not passed over.
      {{folder("damaged"), "", folder("share")},
       "t",
       "e",
       "Hilfedatei kelvE.hlp ist besch\x84"
       "digt"},
      // A file cut short (its index and topics lie past its end) is damaged as well.
      {{folder("cut"), folder("share")},
       "t",
       "e",
       "Hilfedatei kelvE.hlp ist besch\x84"
       "digt"},
      // The damaged folder without that group's file: the next folder gives it.
      {{folder("damaged"), folder("share")}, "t", "f", "Inhalt kelvF.hlp"},
      {{"", folder("damaged")}, "n", "x", "Hilfedatei kelvXZ.hlp nicht gefunden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    sethelpfolders(c.folders);
    std::string want = c.shown;
    VirtualConsole vc;
    vc.type(c.menu).type(c.item).check([&] {
      if (want.rfind("Inhalt", 0) == 0) {
        EXPECT_EQ(text(5, 6, static_cast<int>(want.size())), want);
        EXPECT_TRUE(statusrow(kHelpKeys));
      } else {
        EXPECT_EQ(text(25, 1, static_cast<int>(want.size())), want);
        EXPECT_EQ(ui::wincount(), 0);
      }
    });
    vc.key(key::Esc).check([] { EXPECT_TRUE(statusrow(noticeline())); });
    EXPECT_EQ(runkelvmark(vc), console::kScriptEnd);
    EXPECT_TRUE(vc.scriptdone());
  }
}

TEST_F(HelpFolderRun, FindHelpFileTellsFoundMissingAndDamaged) {
  sethelpfolders({"", folder("damaged"), folder("share")});
  HelpFileFound e = findhelpfile("kelvE.hlp");
  EXPECT_EQ(e.kind, HelpFileFound::damaged);
  EXPECT_EQ(e.path, folder("damaged") + "/kelvE.hlp");
  HelpFileFound f = findhelpfile("kelvF.hlp");
  EXPECT_EQ(f.kind, HelpFileFound::found);
  EXPECT_EQ(f.path, folder("share") + "/kelvF.hlp");
  EXPECT_EQ(findhelpfile("kelvQ.hlp").kind, HelpFileFound::missing);
  // The current folder passes the name unchanged.
  fs::current_path(root_ / "share");
  HelpFileFound here = findhelpfile("kelvF.hlp");
  EXPECT_EQ(here.kind, HelpFileFound::found);
  EXPECT_EQ(here.path, "kelvF.hlp");
}

// Every help file a pick of the main menu opens is in the release folder, found there as the
// console finds it; and every help file of the folder is opened by some pick.
TEST(TipMenu, EveryFileTheMenuNamesIsInTheReleaseFolder) {
  const fs::path release = KV_RELEASE_DIR;
  const std::string def = mainmenu();
  const ui::MenuTable menus = ui::readtitles(def, 3);
  std::set<std::string> named;
  for (int m = 1; m <= menus.count; ++m) {
    const ui::ItemTable items = ui::readitems(ui::sectionof(def, menus.menus[m - 1]));
    for (int i = 1; i <= items.count; ++i) {
      const std::string_view file = tipfile(m, i);
      if (file.empty()) continue;
      SCOPED_TRACE(std::string(file));
      const fs::path found = console::dosname((release / file).string());
      EXPECT_TRUE(fs::is_regular_file(found));
      named.insert(found.filename().string());
    }
  }
  EXPECT_FALSE(named.empty());
  for (const fs::directory_entry& e : fs::directory_iterator(release)) {
    if (e.path().extension() != ".hlp") continue;
    EXPECT_EQ(named.count(e.path().filename().string()), 1u) << e.path() << " is opened by no pick";
  }
}

}  // namespace
}  // namespace app::test
