#include "install/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtualconsole.h"
#include "install/dosshell.h"
#include "tempdrives.h"

namespace install {
namespace {

namespace key = console::key;
using console::cellat;
using testing::asuser;
using testing::filemode;
using testing::listing;
using testing::readfile;
using testing::TempDrives;
using testing::tree;
using testing::writefile;

const std::string kTitle = "               INSTALLATION DES KELVMARK-PROGRAMMS";
const std::string kBadDrive = "Ung\x81ltige Laufwerksangabe";
const std::string kNoProgram = "Befehl oder Dateiname nicht gefunden";

std::string rowtext(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(cellat(row, col + i).ch);
  return s;
}

// True when the n cells from (row, col) all have attribute attr.
bool attrs(int row, int col, int n, uint8_t attr) {
  for (int i = 0; i < n; ++i) {
    if (cellat(row, col + i).attr != attr) return false;
  }
  return true;
}

// The disk the installer comes on: the programs and two help files.
struct Floppy {
  TempDrives drives;
  std::vector<std::string> files = {"alle.hlp", "install", "kelva.hlp", "kelvmark"};
  Floppy() {
    writefile(drives.floppy() + "/kelvmark",
              std::string("\x7f"
                          "ELF\2\1\1\0kelvmark",
                          16),
              0755);
    writefile(drives.floppy() + "/install",
              std::string("\x7f"
                          "ELF\2\1\1\0install",
                          15),
              0755);
    writefile(drives.floppy() + "/kelva.hlp", "QZ\0\1 Tipps A\r\n", 0644);
    writefile(drives.floppy() + "/alle.hlp", std::string(70000, '\xdb'), 0644);
  }
  // The files arrived in `folder` with their bytes and permission bits.
  void expectcopied(const std::string& folder) const {
    EXPECT_EQ(listing(folder), files);
    for (const std::string& name : files) {
      EXPECT_EQ(readfile(folder + "/" + name), readfile(drives.floppy() + "/" + name)) << name;
      EXPECT_EQ(filemode(folder + "/" + name), filemode(drives.floppy() + "/" + name)) << name;
    }
  }
};

int runinstall(console::VirtualConsole& vc) {
  return console::run(vc, installmain);
}

TEST(Installer, TheScreenAndItsThreeQuestions) {
  Floppy floppy;
  console::VirtualConsole vc;
  vc.check([] {
      // The shade pattern, bright white on cyan, wherever no window lies.
      EXPECT_EQ(cellat(1, 1), (console::Cell{176, 63}));
      EXPECT_EQ(cellat(24, 80), (console::Cell{176, 63}));
      EXPECT_EQ(cellat(12, 3), (console::Cell{176, 63}));
      // The title window with its single frame and its shadow to the right.
      EXPECT_EQ(cellat(2, 6), (console::Cell{0xDA, 31}));
      EXPECT_EQ(cellat(4, 75), (console::Cell{0xD9, 31}));
      EXPECT_EQ(rowtext(3, 9, 50), kTitle);
      EXPECT_TRUE(attrs(3, 9, 50, 30));
      EXPECT_EQ(cellat(3, 8), (console::Cell{' ', 31}));
      EXPECT_EQ(cellat(5, 77), (console::Cell{176, 7}));
      EXPECT_EQ(cellat(3, 76), (console::Cell{176, 7}));
      // The main window with its double frame.
      EXPECT_EQ(cellat(7, 6), (console::Cell{0xC9, 30}));
      EXPECT_EQ(cellat(21, 75), (console::Cell{0xBC, 30}));
      EXPECT_EQ(cellat(22, 8), (console::Cell{176, 7}));
      EXPECT_EQ(rowtext(9, 20, 45), "Die Programm-Dateien werden von der Diskette ");
      EXPECT_EQ(rowtext(10, 20, 42), "im Laufwerk A: auf die Festplatte kopiert.");
      EXPECT_TRUE(attrs(10, 20, 12, 30));
      EXPECT_TRUE(attrs(10, 32, 2, 31));
      EXPECT_TRUE(attrs(10, 34, 28, 30));
      EXPECT_EQ(rowtext(12, 20, 16), "Festplatte:  C:\\");
      EXPECT_EQ(rowtext(13, 20, 13), "Verzeichnis: ");
      EXPECT_TRUE(attrs(12, 20, 13, 30));
      EXPECT_TRUE(attrs(12, 33, 3, 0x1F));
      // The bottom row: 14 blanks, the notice of 39 characters and the date.
      std::string status =
          std::string(14, ' ') + "QZ-KELVMARK 2.0 - Installation  Datum: " + "24.12.1991";
      EXPECT_EQ(rowtext(25, 1, 80), status + std::string(80 - status.size(), ' '));
      EXPECT_TRUE(attrs(25, 1, 80, 0x4F));
      EXPECT_TRUE(console::cursorvisible());
      EXPECT_EQ(console::cursorrow(), 12);
      EXPECT_EQ(console::cursorcol(), 33);
    })
      .key(key::Enter)
      .check([] {
        EXPECT_EQ(rowtext(13, 33, 9), "KELVMARK ");
        EXPECT_TRUE(attrs(13, 33, 8, 0x1F));
        EXPECT_EQ(cellat(13, 41).attr, 30);
        EXPECT_EQ(console::cursorrow(), 13);
      })
      .key(key::Enter)
      .check([] {
        EXPECT_EQ(rowtext(16, 20, 34), "Installation kann beginnen (J/N) J");
        EXPECT_TRUE(attrs(16, 20, 33, 31));
        EXPECT_EQ(cellat(16, 53).attr, 30);
        EXPECT_EQ(console::cursorrow(), 16);
        EXPECT_EQ(console::cursorcol(), 53);
      });
  EXPECT_EQ(runinstall(vc), console::kScriptEnd);
  EXPECT_TRUE(vc.scriptdone());
  EXPECT_TRUE(listing(floppy.drives.home()).empty());
}

TEST(Installer, EnterThreeTimesInstallsIntoTheHomeFolderAndStartsThere) {
  Floppy floppy;
  console::VirtualConsole vc;
  vc.keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  std::string target = floppy.drives.home() + "/KELVMARK";
  EXPECT_EQ(listing(floppy.drives.home()), std::vector<std::string>{"KELVMARK"});
  floppy.expectcopied(target);
  EXPECT_EQ(listing(floppy.drives.floppy()), floppy.files);
  EXPECT_EQ(vc.execs(), std::vector<std::string>{target + "/kelvmark"});
  EXPECT_EQ(std::filesystem::current_path(), target);
  EXPECT_TRUE(shownmessages().empty());
  // The screen was cleared bright white on blue, then the colours became black on grey.
  for (const console::Cell& c : *vc.lastframe().cells) ASSERT_EQ(c, (console::Cell{' ', 0x1F}));
  EXPECT_EQ(console::textattr(), 0x70);
}

TEST(Installer, TheAnswerDecides) {
  struct Case {
    const char* answer;
    bool installs;
  } cases[] = {{"n", false}, {"N", false}, {"j", true}, {"x", true}, {" ", true}};
  for (const Case& c : cases) {
    Floppy floppy;
    std::vector<std::string> before = tree(floppy.drives.base());
    console::VirtualConsole vc;
    vc.keys({key::Enter, key::Enter}).type(c.answer).key(key::Enter);
    EXPECT_EQ(runinstall(vc), 0) << c.answer;
    if (c.installs) {
      EXPECT_EQ(vc.execs().size(), 1u) << c.answer;
      floppy.expectcopied(floppy.drives.home() + "/KELVMARK");
      continue;
    }
    EXPECT_TRUE(vc.execs().empty()) << c.answer;
    EXPECT_EQ(tree(floppy.drives.base()), before) << c.answer;
    for (const console::Cell& c : console::page()) ASSERT_EQ(c, (console::Cell{' ', 0x07}));
    EXPECT_EQ(console::textattr(), 0x07);
  }
}

TEST(Installer, AnUnknownDriveLeavesTheInstallationOnTheSourceDrive) {
  Floppy floppy;
  console::VirtualConsole vc;
  vc.type("D").key(key::Esc).keys({key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 1);
  // md and cd worked on drive A:, the copy found the new folder empty, so no program.
  EXPECT_EQ(shownmessages(), (std::vector<std::string>{kBadDrive, kNoProgram}));
  EXPECT_TRUE(vc.execs().empty());
  std::vector<std::string> expected = {"floppy", "home"};
  for (const std::string& name : floppy.files) expected.push_back("floppy/" + name);
  expected.push_back("floppy/KELVMARK");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree(floppy.drives.base()), expected);
  EXPECT_EQ(rowtext(1, 1, 36), kNoProgram);
  EXPECT_TRUE(attrs(1, 1, 36, 0x70));
}

TEST(Installer, ADriveNamedBySettingTakesTheInstallation) {
  Floppy floppy;
  std::string stick = floppy.drives.mapdrive('D', "stick");
  console::VirtualConsole vc;
  vc.type("d").keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  floppy.expectcopied(stick + "/KELVMARK");
  EXPECT_EQ(vc.execs(), std::vector<std::string>{stick + "/KELVMARK/kelvmark"});
  EXPECT_TRUE(listing(floppy.drives.home()).empty());
}

TEST(Installer, ATypedFolderNameReplacesTheDefault) {
  Floppy floppy;
  console::VirtualConsole vc;
  vc.key(key::Enter).type("TIPS").keys({key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  EXPECT_EQ(listing(floppy.drives.home()), std::vector<std::string>{"TIPS"});
  floppy.expectcopied(floppy.drives.home() + "/TIPS");
  EXPECT_EQ(vc.execs(), std::vector<std::string>{floppy.drives.home() + "/TIPS/kelvmark"});
}

TEST(Installer, AnExistingFolderIsUsedAndItsFilesReplaced) {
  Floppy floppy;
  std::string target = floppy.drives.home() + "/KELVMARK";
  std::filesystem::create_directory(target);
  writefile(target + "/kelva.hlp", "alte Tipps", 0600);
  writefile(target + "/notizen.txt", "meine Notizen");
  console::VirtualConsole vc;
  vc.keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  EXPECT_EQ(shownmessages(), std::vector<std::string>{"Verzeichnis kann nicht erstellt werden"});
  EXPECT_EQ(readfile(target + "/kelva.hlp"), readfile(floppy.drives.floppy() + "/kelva.hlp"));
  EXPECT_EQ(filemode(target + "/kelva.hlp"), 0644u);
  EXPECT_EQ(readfile(target + "/notizen.txt"), "meine Notizen");
  EXPECT_EQ(vc.execs(), std::vector<std::string>{target + "/kelvmark"});
}

TEST(Installer, AFileThatCannotBeReadIsLeftOutAndTheProgramStillStarts) {
  Floppy floppy;
  chmod((floppy.drives.floppy() + "/alle.hlp").c_str(), 0000);
  asuser([&] {
    console::VirtualConsole vc;
    vc.keys({key::Enter, key::Enter, key::Enter});
    EXPECT_EQ(runinstall(vc), 0);
    std::string target = floppy.drives.home() + "/KELVMARK";
    EXPECT_EQ(listing(target), (std::vector<std::string>{"install", "kelva.hlp", "kelvmark"}));
    EXPECT_TRUE(shownmessages().empty());  // the copy's messages went to nul
    EXPECT_EQ(vc.execs(), std::vector<std::string>{target + "/kelvmark"});
  });
}

TEST(Installer, ATargetThatCannotBeWrittenEndsWithoutAProgram) {
  Floppy floppy;
  chmod(floppy.drives.home().c_str(), 0555);
  asuser([&] {
    console::VirtualConsole vc;
    vc.keys({key::Enter, key::Enter, key::Enter});
    EXPECT_EQ(runinstall(vc), 1);
    EXPECT_EQ(shownmessages(), (std::vector<std::string>{"Verzeichnis kann nicht erstellt werden",
                                                         "Ung\x81ltiges Verzeichnis", kNoProgram}));
    EXPECT_TRUE(vc.execs().empty());
    EXPECT_TRUE(listing(floppy.drives.home()).empty());
  });
}

TEST(Installer, TheDateTurnsIntoDayMonthYear) {
  EXPECT_EQ(datedots("12-24-1991"), "24.12.1991");
  EXPECT_EQ(datedots("01-02-2003"), "02.01.2003");
}

}  // namespace
}  // namespace install
