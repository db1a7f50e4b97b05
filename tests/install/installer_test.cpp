#include "install/installer.h"

#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "install/dosshell.h"
#include "install/drives.h"
#include "install/filecopy.h"
#include "tempdrives.h"
#include "tests/screenpicture.h"

namespace install {
namespace {

namespace key = console::key;
using console::cellat;
using testing::asuser;
using testing::filemode;
using testing::inchild;
using testing::listing;
using testing::readfile;
using testing::TempDrives;
using testing::tree;
using testing::writefile;

const std::string kTitle = "               INSTALLATION DES KELVMARK-PROGRAMMS";
const std::string kBadDrive = "Ung\x81ltige Laufwerksangabe";
const std::string kBadFolder = "Ung\x81ltiges Verzeichnis";
const std::string kCannotMakeFolder = "Verzeichnis kann nicht erstellt werden";
const std::string kAccessDenied = "Zugriff verweigert";
const std::string kDiskFull = "Zu wenig Platz auf dem Datentr\x84ger";
const std::string kStopped = "Installation abgebrochen.";

using screenpicture::allattr;
using screenpicture::text;

// The disk the installer comes on: the programs and two help files.
struct Floppy {
  struct File {
    std::string name;
    std::string bytes;
    mode_t mode;
  };
  static inline const File kFiles[] = {
      {"alle.hlp", std::string(70000, '\xdb'), 0644},
      {"install",
       std::string("\x7f"
                   "ELF\2\1\1\0install",
                   15),
       0755},
      {"kelva.hlp", std::string("QZ\0\1 Tipps A\r\n", 14), 0644},
      {"kelvmark",
       std::string("\x7f"
                   "ELF\2\1\1\0kelvmark",
                   16),
       0755},
  };
  TempDrives drives;
  std::vector<std::string> files = {"alle.hlp", "install", "kelva.hlp", "kelvmark"};
  Floppy() {
    for (const File& f : kFiles) writefile(drives.floppy() + "/" + f.name, f.bytes, f.mode);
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
      EXPECT_TRUE(screenpicture::shows(
          {1, 1, 25, 80},
          {"░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "░░░░░┌────────────────────────────────────────────────────────────────────┐░░░░░",
           "░░░░░│                 INSTALLATION DES KELVMARK-PROGRAMMS                │░░░░░",
           "░░░░░└────────────────────────────────────────────────────────────────────┘░░░░░",
           "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "░░░░░╔════════════════════════════════════════════════════════════════════╗░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║             Die Programm-Dateien werden von der Diskette           ║░░░░░",
           "░░░░░║             im Laufwerk A: auf die Festplatte kopiert.             ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║             Festplatte:  C:\\                                       ║░░░░░",
           "░░░░░║             Verzeichnis:                                           ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░║                                                                    ║░░░░░",
           "░░░░░╚════════════════════════════════════════════════════════════════════╝░░░░░",
           "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
           "              QZ-KELVMARK 2.0 - Installation  Datum: 24.12.1991                 "}));
      // . the shade, w the title window, the drive letter and the fields, t text in the
      // windows, s their shadows, b the bottom row.
      EXPECT_TRUE(screenpicture::showscolours(
          {1, 1, 25, 80}, {{'.', 63}, {'w', 31}, {'t', 30}, {'s', 7}, {'b', 0x4F}},
          {"................................................................................",
           ".....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww.....",
           ".....wwwttttttttttttttttttttttttttttttttttttttttttttttttttwwwwwwwwwwwwwwwwwss...",
           ".....wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwss...",
           ".......ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss...",
           "................................................................................",
           ".....tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt.....",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttwwttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....tttttttttttttttttttttttttttwwwttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".....ttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttss...",
           ".......ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss...",
           "................................................................................",
           "................................................................................",
           "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}));
      // The shade pattern, bright white on cyan, wherever no window lies.
      EXPECT_EQ(cellat(1, 1), (console::Cell{176, 63}));
      EXPECT_EQ(cellat(24, 80), (console::Cell{176, 63}));
      EXPECT_EQ(cellat(12, 3), (console::Cell{176, 63}));
      // The title window with its single frame and its shadow to the right.
      EXPECT_EQ(cellat(2, 6), (console::Cell{0xDA, 31}));
      EXPECT_EQ(cellat(4, 75), (console::Cell{0xD9, 31}));
      EXPECT_EQ(text(3, 9, 50), kTitle);
      EXPECT_TRUE(allattr(3, 9, 50, 30));
      EXPECT_EQ(cellat(3, 8), (console::Cell{' ', 31}));
      EXPECT_EQ(cellat(5, 77), (console::Cell{176, 7}));
      EXPECT_EQ(cellat(3, 76), (console::Cell{176, 7}));
      // The main window with its double frame.
      EXPECT_EQ(cellat(7, 6), (console::Cell{0xC9, 30}));
      EXPECT_EQ(cellat(21, 75), (console::Cell{0xBC, 30}));
      EXPECT_EQ(cellat(22, 8), (console::Cell{176, 7}));
      EXPECT_EQ(text(9, 20, 45), "Die Programm-Dateien werden von der Diskette ");
      EXPECT_EQ(text(10, 20, 42), "im Laufwerk A: auf die Festplatte kopiert.");
      EXPECT_TRUE(allattr(10, 20, 12, 30));
      EXPECT_TRUE(allattr(10, 32, 2, 31));
      EXPECT_TRUE(allattr(10, 34, 28, 30));
      EXPECT_EQ(text(12, 20, 16), "Festplatte:  C:\\");
      EXPECT_EQ(text(13, 20, 13), "Verzeichnis: ");
      EXPECT_TRUE(allattr(12, 20, 13, 30));
      EXPECT_TRUE(allattr(12, 33, 3, 0x1F));
      // The bottom row: 14 blanks, the notice of 39 characters and the date.
      std::string status =
          std::string(14, ' ') + "QZ-KELVMARK 2.0 - Installation  Datum: " + "24.12.1991";
      EXPECT_EQ(text(25, 1, 80), status + std::string(80 - status.size(), ' '));
      EXPECT_TRUE(allattr(25, 1, 80, 0x4F));
      EXPECT_TRUE(console::cursorvisible());
      EXPECT_EQ(console::cursorrow(), 12);
      EXPECT_EQ(console::cursorcol(), 33);
    })
      .key(key::Enter)
      .check([] {
        EXPECT_EQ(text(13, 33, 9), "KELVMARK ");
        EXPECT_TRUE(allattr(13, 33, 8, 0x1F));
        EXPECT_EQ(cellat(13, 41).attr, 30);
        EXPECT_EQ(console::cursorrow(), 13);
      })
      .key(key::Enter)
      .check([] {
        EXPECT_EQ(text(16, 20, 34), "Installation kann beginnen (J/N) J");
        EXPECT_TRUE(allattr(16, 20, 33, 31));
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
    for (const console::Cell& cell : console::page()) {
      ASSERT_EQ(cell, (console::Cell{' ', 0x07}));
    }
    EXPECT_EQ(console::textattr(), 0x07);
  }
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

// Drive A: is the folder that holds the installer, wherever it is started from: the files of
// the folder it is started in stay where they are.
TEST(Installer, DriveAIsTheFolderOfTheInstallerWhereverItIsStarted) {
  Floppy floppy;
  std::string elsewhere = floppy.drives.base() + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  writefile(elsewhere + "/notes.txt", "meine Notizen");
  std::filesystem::current_path(elsewhere);
  struct Reset {
    ~Reset() { setsourcefolder(""); }
  } reset;
  setsourcefolder(floppy.drives.floppy());
  console::VirtualConsole vc;
  vc.keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  floppy.expectcopied(floppy.drives.home() + "/KELVMARK");
  EXPECT_EQ(vc.execs(), std::vector<std::string>{floppy.drives.home() + "/KELVMARK/kelvmark"});
  EXPECT_EQ(listing(elsewhere), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(shownmessages().empty());
}

// C: is HOME unless KELVMARK_DRIVE_C names another folder (an empty setting names none).
TEST(Installer, TheSettingOfDriveCNamesItsFolder) {
  for (bool named : {true, false}) {
    Floppy floppy;
    std::string target = floppy.drives.home();
    if (named) {
      target = floppy.drives.mapdrive('C', "platte");
    } else {
      floppy.drives.mapdrive('C', "unbenutzt");
      setenv("KELVMARK_DRIVE_C", "", 1);
    }
    console::VirtualConsole vc;
    vc.keys({key::Enter, key::Enter, key::Enter});
    EXPECT_EQ(runinstall(vc), 0) << named;
    floppy.expectcopied(target + "/KELVMARK");
    EXPECT_EQ(vc.execs(), std::vector<std::string>{target + "/KELVMARK/kelvmark"}) << named;
    if (named) {
      EXPECT_TRUE(listing(floppy.drives.home()).empty());
    }
  }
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

// What a folder holds: every path below it, a folder as "dir", a file as its permission bits
// in octal, a colon and its bytes.
using Contents = std::map<std::string, std::string>;

std::string entry(mode_t mode, const std::string& bytes) {
  char bits[8];
  std::snprintf(bits, sizeof bits, "%o:", static_cast<unsigned>(mode));
  return bits + bytes;
}

Contents contents(const std::string& folder) {
  Contents out;
  for (const std::string& path : tree(folder)) {
    std::string full = folder + "/" + path;
    struct stat sb {};
    if (lstat(full.c_str(), &sb) != 0) continue;
    if (S_ISDIR(sb.st_mode)) {
      out[path] = "dir";
    } else if (S_ISREG(sb.st_mode)) {
      // Root reads files whatever their mode; an ordinary user's test files are readable.
      out[path] = entry(sb.st_mode & 07777, readfile(full));
    } else {
      out[path] = "other";
    }
  }
  return out;
}

// The files of the floppy as they arrive in `folder`.
Contents installed(const std::string& folder, const std::vector<std::string>& names = {
                                                  "alle.hlp", "install", "kelva.hlp", "kelvmark"}) {
  Contents out{{folder, "dir"}};
  for (const std::string& name : names) {
    for (const Floppy::File& f : Floppy::kFiles) {
      if (f.name == name) out[folder + "/" + name] = entry(f.mode, f.bytes);
    }
  }
  return out;
}

Contents plus(Contents a, const Contents& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Runs `body` in a child process whose files may grow to `bytes` at most, as on a nearly
// full disk: writes beyond fail (the signal of the limit is ignored, as a shell can set).
void withsmalldisk(rlim_t bytes, const std::function<void()>& body) {
  const auto smalldisk = [bytes] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
  inchild(smalldisk, body, "the checks made with the small disk failed");
}

// The cells of a row as last sent to the terminal.
std::string shown(const console::VirtualConsole& vc, int row, int col, int n) {
  return screenpicture::text(*vc.lastframe().cells, row, col, n);
}

// Whether the text stands anywhere on the last sent page; a text that ran past column 80
// goes on at the start of the next row, as the cells follow each other.
bool onscreen(const console::VirtualConsole& vc, const std::string& text) {
  return shown(vc, 1, 1, console::kCells).find(text) != std::string::npos;
}

// Every way the installation can go, each from a fresh floppy and a fresh HOME: what is in
// HOME (and so in the target) afterwards, that the floppy is as it was, the exit code, the
// messages (repeated on the normal screen after the end) and whether kelvmark started.
TEST(Installer, EachStepThatFailsEndsTheInstallationThere) {
  enum Run { Plain, AsUser, SmallDisk };
  struct Case {
    const char* what;
    const char* drive;   // typed into the drive field; nullptr keeps C
    const char* folder;  // typed into the folder field; nullptr keeps KELVMARK
    std::function<void(Floppy&)> setup;
    Run run;
    int code;
    std::vector<std::string> messages;
    Contents home;  // afterwards, with paths below HOME
  };
  const std::string kK = "KELVMARK";
  const std::string kOwnTips = entry(0644, "meine eigenen Tipps");
  const std::vector<std::string> kNameRefused = {kCannotMakeFolder, kBadFolder, kStopped};
  auto ownfile = [](const std::string& path) {
    return [path](Floppy& f) { writefile(f.drives.home() + "/" + path, "meine eigenen Tipps"); };
  };
  auto target = [](mode_t mode, const std::function<void(const std::string&)>& fill = nullptr) {
    return [mode, fill](Floppy& f) {
      std::string folder = f.drives.home() + "/KELVMARK";
      std::filesystem::create_directory(folder);
      if (fill) fill(folder);
      chmod(folder.c_str(), mode);
    };
  };
  const Case cases[] = {
      {"Enter three times", nullptr, nullptr, nullptr, Plain, 0, {}, installed(kK)},
      {"a second installation updates the files and keeps the user's",
       nullptr,
       nullptr,
       target(0755,
              [](const std::string& folder) {
                writefile(folder + "/kelva.hlp", "alte Tipps", 0600);
                writefile(folder + "/notizen.txt", "meine Notizen");
              }),
       Plain,
       0,
       {kCannotMakeFolder},
       plus(installed(kK), {{"KELVMARK/notizen.txt", entry(0644, "meine Notizen")}})},
      {"a folder name with a blank",
       nullptr,
       "a b",
       ownfile("alle.hlp"),
       Plain,
       1,
       {"Zu viele Parameter - b", "Zu viele Parameter - b", kStopped},
       {{"alle.hlp", kOwnTips}}},
      {"a folder name with ; and |",
       nullptr,
       "a;b|c",
       ownfile("alle.hlp"),
       Plain,
       1,
       kNameRefused,
       {{"alle.hlp", kOwnTips}}},
      {"the parent folder",
       nullptr,
       "..",
       ownfile("alle.hlp"),
       Plain,
       1,
       kNameRefused,
       {{"alle.hlp", kOwnTips}}},
      {"a folder field of blanks",
       nullptr,
       "        ",
       [](Floppy& f) {
         writefile(f.drives.home() + "/alle.hlp", "meine eigenen Tipps");
         writefile(f.drives.home() + "/kelvmark", "meine eigenen Tipps");
       },
       Plain,
       1,
       {"Erforderlicher Parameter fehlt", kBadFolder, kStopped},
       {{"alle.hlp", kOwnTips}, {"kelvmark", kOwnTips}}},
      {"a redirection for a name",
       nullptr,
       ">nul",
       [](Floppy& f) {
         writefile(f.drives.home() + "/alle.hlp", "meine eigenen Tipps");
         writefile(f.drives.home() + "/kelvmark", "meine eigenen Tipps");
       },
       Plain,
       1,
       {kBadFolder, kStopped},
       {{"alle.hlp", kOwnTips}, {"kelvmark", kOwnTips}}},
      {"a name and a redirection",
       nullptr,
       "KEL>nul",
       ownfile("alle.hlp"),
       Plain,
       1,
       {kBadFolder, kStopped},
       {{"alle.hlp", kOwnTips}}},
      {"a folder field of one blank",
       nullptr,
       " ",
       ownfile("alle.hlp"),
       Plain,
       1,
       {"Erforderlicher Parameter fehlt", kBadFolder, kStopped},
       {{"alle.hlp", kOwnTips}}},
      {"a path into the parent folder",
       nullptr,
       "../x",
       ownfile("alle.hlp"),
       Plain,
       1,
       kNameRefused,
       {{"alle.hlp", kOwnTips}}},
      {"the name of a file of the user's",
       nullptr,
       nullptr,
       ownfile("KELVMARK"),
       Plain,
       1,
       kNameRefused,
       {{"KELVMARK", kOwnTips}}},
      {"a drive that is not defined", "Q", nullptr, nullptr, Plain, 1, {kBadDrive, kStopped}, {}},
      {"a drive whose folder is missing",
       "D",
       nullptr,
       [](Floppy& f) { std::filesystem::remove(f.drives.mapdrive('D', "stick")); },
       Plain,
       1,
       {kBadDrive, kStopped},
       {}},
      {"a cleared drive field", " ", nullptr, nullptr, Plain, 1, {kBadDrive, kStopped}, {}},
      {"a home folder that cannot be written",
       nullptr,
       nullptr,
       [](Floppy& f) { chmod(f.drives.home().c_str(), 0555); },
       AsUser,
       1,
       kNameRefused,
       {}},
      {"a target folder that cannot be written",
       nullptr,
       nullptr,
       target(0555, [](const std::string& folder) { writefile(folder + "/kelva.hlp", "alt"); }),
       AsUser,
       1,
       {kCannotMakeFolder, kAccessDenied + " - alle.hlp", "        0 Datei(en) kopiert", kStopped},
       {{"KELVMARK", "dir"}, {"KELVMARK/kelva.hlp", entry(0644, "alt")}}},
      {"a full disk",
       nullptr,
       nullptr,
       nullptr,
       SmallDisk,
       1,
       {kDiskFull + " - alle.hlp", "        0 Datei(en) kopiert", kStopped},
       {{"KELVMARK", "dir"}}},
      {"a folder in the way of one file",
       nullptr,
       nullptr,
       target(0755,
              [](const std::string& folder) {
                std::filesystem::create_directory(folder + "/kelva.hlp");
              }),
       Plain,
       1,
       {kCannotMakeFolder, "Datei kann nicht erstellt werden - kelva.hlp",
        "        3 Datei(en) kopiert", kStopped},
       plus(installed(kK, {"alle.hlp", "install", "kelvmark"}), {{"KELVMARK/kelva.hlp", "dir"}})},
      {"a write-protected file in the target",
       nullptr,
       nullptr,
       target(
           0755,
           [](const std::string& folder) { writefile(folder + "/kelva.hlp", "alte Tipps", 0444); }),
       Plain,
       1,
       {kCannotMakeFolder, kAccessDenied + " - kelva.hlp", "        3 Datei(en) kopiert", kStopped},
       plus(installed(kK, {"alle.hlp", "install", "kelvmark"}),
            {{"KELVMARK/kelva.hlp", entry(0444, "alte Tipps")}})},
      {"a file of the floppy that cannot be read",
       nullptr,
       nullptr,
       [](Floppy& f) { chmod((f.drives.floppy() + "/alle.hlp").c_str(), 0000); },
       AsUser,
       1,
       {kAccessDenied + " - alle.hlp", "        3 Datei(en) kopiert", kStopped},
       installed(kK, {"install", "kelva.hlp", "kelvmark"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Floppy floppy;
    if (c.setup) c.setup(floppy);
    Contents source = contents(floppy.drives.floppy());
    std::vector<std::string> top = listing(floppy.drives.base());
    auto body = [&] {
      console::VirtualConsole vc;
      if (c.drive) vc.type(c.drive);
      vc.key(key::Enter);
      if (c.folder) vc.type(c.folder);
      vc.keys({key::Enter, key::Enter});
      EXPECT_EQ(runinstall(vc), c.code);
      EXPECT_EQ(shownmessages(), c.messages);
      if (c.code == 0) {
        EXPECT_EQ(vc.execs(),
                  std::vector<std::string>{floppy.drives.home() + "/KELVMARK/kelvmark"});
      } else {
        EXPECT_TRUE(vc.execs().empty());
        // The installer's screen says so before it goes.
        EXPECT_TRUE(onscreen(vc, kStopped));
      }
    };
    if (c.run == AsUser) {
      asuser(body);
    } else if (c.run == SmallDisk) {
      withsmalldisk(50000, body);
    } else {
      body();
    }
    EXPECT_EQ(contents(floppy.drives.home()), c.home);
    EXPECT_EQ(contents(floppy.drives.floppy()), source);
    EXPECT_EQ(listing(floppy.drives.base()), top);
  }
}

// A folder field emptied with Ctrl+Y is refused as well: nothing lands in HOME itself.
TEST(Installer, AnEmptiedFolderFieldIsRefusedAndNothingIsCopied) {
  Floppy floppy;
  writefile(floppy.drives.home() + "/kelvmark", "meine eigenen Tipps");
  std::vector<std::string> before = tree(floppy.drives.base());
  console::VirtualConsole vc;
  vc.keys({key::Enter, key::CtrlY, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 1);
  EXPECT_EQ(shownmessages(),
            (std::vector<std::string>{"Erforderlicher Parameter fehlt", kBadFolder, kStopped}));
  EXPECT_TRUE(vc.execs().empty());
  EXPECT_EQ(tree(floppy.drives.base()), before);
  EXPECT_EQ(readfile(floppy.drives.home() + "/kelvmark"), "meine eigenen Tipps");
}

// While the files are copied, the terminal shows what the installer wrote before (rows 18
// and 19) and what the commands said (md of a folder that exists).
TEST(Installer, TheTerminalShowsTheInstallationWhileTheCopyRuns) {
  Floppy floppy;
  std::filesystem::create_directory(floppy.drives.home() + "/KELVMARK");
  console::VirtualConsole vc;
  std::vector<std::string> copied;
  struct Unwatch {
    ~Unwatch() { setcopywatch(nullptr); }
  } unwatch;
  setcopywatch([&](const std::string& name) {
    SCOPED_TRACE(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a slow disk
    copied.push_back(name);
    EXPECT_EQ(shown(vc, 18, 20, 39), "Dateien werden kopiert. BITTE WARTEN...");
    EXPECT_EQ(shown(vc, 19, 20, 50), "Nach der Installation wird das Programm gestartet.");
    EXPECT_TRUE(onscreen(vc, kCannotMakeFolder));
  });
  vc.keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 0);
  EXPECT_EQ(copied, floppy.files);
  floppy.expectcopied(floppy.drives.home() + "/KELVMARK");
}

// Closing the window while the files are copied breaks the installation off as Ctrl+C does:
// exit code 130, said on the screen and after the end, no partial file, kelvmark not started.
// Before the copy, closing the window ends the program as a cancel does.
TEST(Installer, ClosingTheWindowDuringTheCopyBreaksTheInstallationOff) {
  Floppy floppy;
  console::VirtualConsole vc;
  struct Unwatch {
    ~Unwatch() { setcopywatch(nullptr); }
  } unwatch;
  std::string target = floppy.drives.home() + "/KELVMARK";
  setcopywatch([&](const std::string& name) {
    if (name == "kelva.hlp") console::windowclosed();
  });
  vc.keys({key::Enter, key::Enter, key::Enter});
  EXPECT_EQ(runinstall(vc), 130);
  EXPECT_EQ(shownmessages(),
            (std::vector<std::string>{"Das Fenster wurde geschlossen.", kStopped}));
  EXPECT_TRUE(onscreen(vc, "Das Fenster wurde geschlossen."));
  EXPECT_TRUE(vc.execs().empty());
  EXPECT_EQ(listing(target), (std::vector<std::string>{"alle.hlp", "install"}));
}

TEST(Installer, ClosingTheWindowAtTheQuestionsEndsWithoutAWord) {
  Floppy floppy;
  std::vector<std::string> before = tree(floppy.drives.base());
  console::VirtualConsole vc;
  vc.key(key::Enter).check([] { console::windowclosed(); });
  EXPECT_EQ(runinstall(vc), 0);
  EXPECT_TRUE(shownmessages().empty());
  EXPECT_EQ(tree(floppy.drives.base()), before);
}

TEST(Installer, TheDateTurnsIntoDayMonthYear) {
  EXPECT_EQ(datedots("12-24-1991"), "24.12.1991");
  EXPECT_EQ(datedots("01-02-2003"), "02.01.2003");
}

}  // namespace
}  // namespace install
