#include "install/dosshell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/virtual/virtualconsole.h"
#include "install/drives.h"
#include "tempdrives.h"

namespace install {
namespace {

using testing::exists;
using testing::listing;
using testing::readfile;
using testing::TempDrives;
using testing::writefile;

// The rows of the screen that hold text, without their trailing blanks.
std::vector<std::string> screenlines() {
  std::vector<std::string> lines;
  for (int row = 1; row <= console::kRows; ++row) {
    std::string text;
    for (int col = 1; col <= console::kCols; ++col) text += char(console::cellat(row, col).ch);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

struct Outcome {
  std::vector<std::string> messages;
  std::string folder;  // the current folder of the current drive, as DOS shows it
  std::string drive;   // curdrive
  std::vector<int> codes;
  std::vector<std::string> execs;
  int exitcode = 0;
};

// Runs the command lines one after the other on a fresh screen, as the installer does.
Outcome runcommands(const std::vector<std::string>& lines) {
  Outcome out;
  console::VirtualConsole vc;
  out.exitcode = console::run(vc, [&] {
    drivesinit();
    clearmessages();
    console::cls();
    for (const std::string& line : lines) out.codes.push_back(doscommand(line));
    out.messages = screenlines();
    EXPECT_EQ(shownmessages(), out.messages);
    out.folder = dosfolder(currentdrive());
    out.drive = curdrive();
  });
  if (out.messages.empty() && out.exitcode != 0) out.messages = screenlines();
  out.execs = vc.execs();
  return out;
}

TEST(DosShell, CommandsAndTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(TempDrives&)> setup;
    std::vector<std::string> lines;
    std::vector<std::string> messages;
    std::string folder;
  } cases[] = {
      {"a drive change goes to the root of the home folder", nullptr, {"C:\\"}, {}, "C:\\"},
      {"the drive letter in either case", nullptr, {"c:"}, {}, "C:\\"},
      {"a cleared drive field", nullptr, {" :\\"}, {"Ung\x81ltige Laufwerksangabe"}, "A:\\"},
      {"a drive without a folder", nullptr, {"D:\\"}, {"Ung\x81ltige Laufwerksangabe"}, "A:\\"},
      {"a drive named by its setting",
       [](TempDrives& t) { t.mapdrive('D', "stick"); },
       {"D:\\"},
       {},
       "D:\\"},
      {"a setting that names no folder",
       [](TempDrives& t) { setenv("KELVMARK_DRIVE_E", (t.base() + "/none").c_str(), 1); },
       {"E:\\"},
       {"Ung\x81ltige Laufwerksangabe"},
       "A:\\"},
      {"md and cd into the new folder",
       nullptr,
       {"C:\\", "md KELVMARK", "cd KELVMARK"},
       {},
       "C:\\KELVMARK"},
      {"trailing blanks of a name are dropped",
       nullptr,
       {"C:\\", "md TIPS    ", "cd TIPS    "},
       {},
       "C:\\TIPS"},
      {"md of a folder that exists",
       nullptr,
       {"md X", "md X"},
       {"Verzeichnis kann nicht erstellt werden"},
       "A:\\"},
      {"cd to a missing folder", nullptr, {"cd NIRGENDS"}, {"Ung\x81ltiges Verzeichnis"}, "A:\\"},
      {"md without a name", nullptr, {"md   "}, {"Erforderlicher Parameter fehlt"}, "A:\\"},
      {"md with two names", nullptr, {"md AB CD"}, {"Zu viele Parameter - CD"}, "A:\\"},
      {"cd alone shows the current folder", nullptr, {"md K", "cd K", "cd"}, {"A:\\K"}, "A:\\K"},
      {"a drive change goes back to the root", nullptr, {"md K", "cd K", "A:\\"}, {}, "A:\\"},
      {"the messages of md go to nul", nullptr, {"md X", "md X >nul", "cd Y >NUL"}, {}, "A:\\"},
      {"an unknown command",
       nullptr,
       {"format c:"},
       {"Befehl oder Dateiname nicht gefunden"},
       "A:\\"},
      {"copy from a drive without a folder",
       nullptr,
       {"copy Q:*.*"},
       {"Ung\x81ltige Laufwerksangabe"},
       "A:\\"},
      {"copy of a single name", nullptr, {"copy A:LIESMICH.TXT"}, {"Datei nicht gefunden"}, "A:\\"},
      {"copy from an empty folder",
       nullptr,
       {"md K", "cd K", "copy A:*.*"},
       {"Datei nicht gefunden", "        0 Datei(en) kopiert"},
       "A:\\K"},
  };
  for (const Case& c : cases) {
    TempDrives drives;
    if (c.setup) c.setup(drives);
    Outcome out = runcommands(c.lines);
    EXPECT_EQ(out.messages, c.messages) << c.what;
    EXPECT_EQ(out.folder, c.folder) << c.what;
    EXPECT_EQ(out.drive, c.folder.substr(0, 2)) << c.what;
  }
}

TEST(DosShell, NamesNeverLeaveTheDrive) {
  const char* names[] = {"..", "../AUSSEN", "A/B", "A\\B", "/tmp", "A..B",
                         ".",  "A>B",       "A|B", "A*",   "C:X"};
  for (const char* name : names) {
    TempDrives drives;
    std::string line = std::string("md ") + name;
    Outcome made = runcommands({"C:\\", line});
    EXPECT_EQ(made.messages, std::vector<std::string>{"Verzeichnis kann nicht erstellt werden"})
        << name;
    Outcome entered = runcommands({"C:\\", std::string("cd ") + name});
    EXPECT_EQ(entered.messages, std::vector<std::string>{"Ung\x81ltiges Verzeichnis"}) << name;
    EXPECT_EQ(entered.folder, "C:\\") << name;
    EXPECT_TRUE(listing(drives.home()).empty()) << name;
    EXPECT_EQ(listing(drives.base()), (std::vector<std::string>{"floppy", "home"})) << name;
  }
}

TEST(DosShell, CdDoesNotFollowALinkOutOfTheDrive) {
  TempDrives drives;
  std::filesystem::create_directory_symlink(drives.base(), drives.home() + "/LINK");
  Outcome out = runcommands({"C:\\", "cd LINK"});
  EXPECT_EQ(out.messages, std::vector<std::string>{"Ung\x81ltiges Verzeichnis"});
  EXPECT_EQ(out.folder, "C:\\");
}

TEST(DosShell, CopyBringsEveryFileOfTheSourceFolder) {
  TempDrives drives;
  writefile(drives.floppy() + "/kelvmark",
            std::string("\x7f"
                        "ELF\0\1",
                        6),
            0755);
  writefile(drives.floppy() + "/kelva.hlp", "QZ-Hilfe\r\n\x1a", 0644);
  writefile(drives.floppy() + "/.versteckt", "x");
  std::filesystem::create_directory(drives.floppy() + "/UNTER");
  writefile(drives.base() + "/draussen", "geheim");
  std::filesystem::create_symlink(drives.base() + "/draussen", drives.floppy() + "/link");
  writefile(drives.home() + "/kelva.hlp", "alte Fassung", 0600);

  Outcome out = runcommands({"C:\\", "copy A:*.*"});
  EXPECT_EQ(out.messages, std::vector<std::string>{"        2 Datei(en) kopiert"});
  EXPECT_EQ(listing(drives.home()), (std::vector<std::string>{"kelva.hlp", "kelvmark"}));
  EXPECT_EQ(readfile(drives.home() + "/kelvmark"), std::string("\x7f"
                                                               "ELF\0\1",
                                                               6));
  EXPECT_EQ(testing::filemode(drives.home() + "/kelvmark"), 0755u);
  EXPECT_EQ(readfile(drives.home() + "/kelva.hlp"), "QZ-Hilfe\r\n\x1a");
  EXPECT_EQ(testing::filemode(drives.home() + "/kelva.hlp"), 0644u);
}

TEST(DosShell, CopyOntoItselfLeavesTheFilesAlone) {
  TempDrives drives;
  writefile(drives.floppy() + "/kelva.hlp", "Inhalt");
  Outcome out = runcommands({"copy A:*.*"});
  EXPECT_EQ(out.messages,
            (std::vector<std::string>{"Datei kann nicht auf sich selbst kopiert werden - kelva.hlp",
                                      "        0 Datei(en) kopiert"}));
  EXPECT_EQ(readfile(drives.floppy() + "/kelva.hlp"), "Inhalt");
  EXPECT_EQ(listing(drives.floppy()), std::vector<std::string>{"kelva.hlp"});
}

TEST(DosShell, CopyToNulShowsNothing) {
  TempDrives drives;
  writefile(drives.floppy() + "/kelva.hlp", "Inhalt");
  Outcome out = runcommands({"copy A:*.* >nul"});
  EXPECT_TRUE(out.messages.empty());
  EXPECT_EQ(readfile(drives.floppy() + "/kelva.hlp"), "Inhalt");
}

TEST(DosShell, CopyTakesTheCurrentFolderOfTheSourceDrive) {
  TempDrives drives;
  std::filesystem::create_directory(drives.floppy() + "/DISK1");
  writefile(drives.floppy() + "/DISK1/eins.hlp", "1");
  writefile(drives.floppy() + "/oben.hlp", "0");
  Outcome out = runcommands({"cd DISK1", "C:\\", "copy A:*.* >nul"});
  EXPECT_EQ(listing(drives.home()), std::vector<std::string>{"eins.hlp"});
}

TEST(DosShell, AProgramStartsInItsFolderWhateverTheCaseOfItsName) {
  const char* files[] = {"kelvmark", "Kelvmark.exe", "KELVMARK", "kelvmark.EXE"};
  for (const char* file : files) {
    TempDrives drives;
    std::filesystem::create_directory(drives.home() + "/KELVMARK");
    writefile(drives.home() + "/KELVMARK/" + file, "#!/bin/true\n", 0755);
    Outcome out = runcommands({"C:\\", "cd KELVMARK", "Kelvmark.exe"});
    ASSERT_EQ(out.execs.size(), 1u) << file;
    EXPECT_EQ(out.execs[0], drives.home() + "/KELVMARK/" + file);
    EXPECT_EQ(std::filesystem::current_path(), drives.home() + "/KELVMARK") << file;
    EXPECT_EQ(out.exitcode, 0);
  }
}

TEST(DosShell, AMissingProgramIsReported) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> setup;
  } cases[] = {
      {"no program file", [](const std::string&) {}},
      {"a file that is not a program",
       [](const std::string& folder) { writefile(folder + "/kelvmark", "x", 0644); }},
      {"a folder of that name",
       [](const std::string& folder) { std::filesystem::create_directory(folder + "/kelvmark"); }},
  };
  for (const Case& c : cases) {
    TempDrives drives;
    c.setup(drives.floppy());
    Outcome out = runcommands({"Kelvmark.exe"});
    EXPECT_TRUE(out.execs.empty()) << c.what;
    EXPECT_EQ(out.codes, std::vector<int>{1}) << c.what;
    EXPECT_EQ(out.messages, std::vector<std::string>{"Befehl oder Dateiname nicht gefunden"})
        << c.what;
    EXPECT_EQ(std::filesystem::current_path(), drives.floppy()) << c.what;
  }
}

}  // namespace
}  // namespace install
