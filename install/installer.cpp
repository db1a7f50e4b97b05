#include "install/installer.h"

#include <string>

#include "console/console.h"
#include "install/dosshell.h"
#include "install/drives.h"
#include "screen/inputfield.h"
#include "screen/textout.h"
#include "ui/statusline.h"
#include "ui/windows.h"

namespace install {

namespace {

constexpr std::string_view kTitle = "               INSTALLATION DES KELVMARK-PROGRAMMS";
// The notice of the bottom row; the date follows it directly.
constexpr std::string_view kNotice = "QZ-KELVMARK 2.0 - Installation  Datum: ";
static_assert(kNotice.size() == 39);
constexpr std::string_view kStopped = "Installation abgebrochen.";
constexpr std::string_view kWindowClosed = "Das Fenster wurde geschlossen.";
// The exit code of an installation broken off by closing its window: that of Ctrl+C.
constexpr int kBrokenOff = 130;
// What cd says about a name it cannot enter (code page 437).
constexpr std::string_view kBadFolderName = "Ung\x81ltiges Verzeichnis";

constexpr uint8_t kShade = 176;  // the light shade pattern of the background

// The installer's colours.
constexpr int kWhiteOnCyan = 0x3F;   // the background
constexpr int kWhiteOnBlue = 0x1F;   // the title window; the source drive and the question
constexpr int kYellowOnBlue = 0x1E;  // the title; the window of the questions
constexpr int kStatusNormal = 0x4F;  // the bottom row: bright white on red,
constexpr int kStatusHigh = 0xE0;    // its highlighted stretches black on yellow

void setupscreen() {
  screen::scrinit(false);
  ui::wininit();
  ui::fillarea(ui::Rect{1, 1, 25, 80}, kShade, kWhiteOnCyan);
  ui::openwin(ui::Rect{2, 6, 3, 70}, kWhiteOnBlue, ui::Frame::single, ui::Shadow::right);
  screen::putat(3, 9, kTitle, kYellowOnBlue);
  ui::openwin(ui::Rect{7, 6, 15, 70}, kYellowOnBlue, ui::Frame::doubled, ui::Shadow::right);
  std::string status(14, ' ');
  status += kNotice;
  status += datedots(console::datetext());
  ui::statusline(25, status, kStatusNormal, kStatusHigh);
}

// A field coloured bright white on blue by printing over it, as the questions are drawn.
void colourfield(int row, int col, std::string_view blanks) {
  console::locate(row, col);
  console::color(15, 1);
  console::print(blanks);
  console::newline();
}

// A step of the installation failed: the screen keeps the messages, which the program
// repeats on the normal screen, and it ends with exit code 1; nothing more is done.
[[noreturn]] void stopinstall() {
  showmessage(kStopped);
  throw console::ProgramEnd{1};
}

// Runs a command that the installation cannot do without.
void step(std::string_view command) {
  if (console::shell(command) != 0) stopinstall();
}

[[noreturn]] void cancel() {
  console::cls();
  console::color(7, 0);
  console::cls();
  console::endprog();
}

}  // namespace

std::string datedots(std::string_view mmddyyyy) {
  std::string text;
  text += mmddyyyy.substr(3, 2);
  text += '.';
  text += mmddyyyy.substr(0, 2);
  text += '.';
  text += mmddyyyy.substr(6, 4);
  return text;
}

void installmain() {
  drivesinit();
  clearmessages();
  console::setinterpreter(doscommand);
  setupscreen();

  std::string source = curdrive();
  screen::puttext(9, 20, "Die Programm-Dateien werden von der Diskette ");
  screen::puttext(10, 20, "im Laufwerk    auf die Festplatte kopiert.");
  screen::putat(10, 32, source, kWhiteOnBlue);
  screen::puttext(12, 20, "Festplatte:   ");
  screen::puttext(13, 20, "Verzeichnis: ");

  colourfield(12, 33, " :\\");
  std::string drive = "C";
  screen::inputfield(12, 33, drive);

  colourfield(13, 33, "        ");
  std::string folder = "KELVMARK";
  screen::inputfield(13, 33, folder);

  std::string drivecommand = drive + ":\\";
  std::string makecommand = "md " + folder;
  std::string changecommand = "cd " + folder;
  std::string copycommand = "copy " + source + "*.* >nul";

  screen::putat(16, 20, "Installation kann beginnen (J/N) ", kWhiteOnBlue);
  std::string answer = "J";
  screen::inputfield(16, 53, answer);
  if (answer == "N" || answer == "n") cancel();

  // From here on closing the window breaks the installation off, as Ctrl+C does: it says so
  // and ends with 130; what the copy had begun is removed as it unwinds.
  struct CloseGuard {
    CloseGuard() {
      console::setonclose([] {
        showmessage(kWindowClosed);
        showmessage(kStopped);
        throw console::ProgramEnd{kBrokenOff};
      });
    }
    ~CloseGuard() { console::setonclose(nullptr); }
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;
  } closeguard;
  screen::puttext(18, 20, "Dateien werden kopiert. BITTE WARTEN...");
  screen::puttext(19, 20, "Nach der Installation wird das Programm gestartet.");
  // The command lines below would take < or > in the name for a redirection: "md >nul" and
  // "cd >nul" run without a name, and cd leaves the drive's own folder (HOME) current, so
  // the files would be copied into it. No DOS name holds either character.
  if (folder.find_first_of("<>") != std::string::npos) {
    showmessage(kBadFolderName);
    stopinstall();
  }
  // Each step relies on the one before: a drive that is not there, a folder name that cd
  // cannot enter or a copy that failed for any file ends the installation, so that nothing
  // lands in another folder and no incomplete program starts. md may fail because the folder
  // exists already (a second installation updates its files); cd then decides.
  step(drivecommand);
  console::shell(makecommand);
  // cd without a name only shows where it stands: an empty or blank folder name would leave
  // the drive's own folder (HOME) current and copy the files into it.
  if (folder.find_first_not_of(" \t") == std::string::npos) {
    showmessage(kBadFolderName);
    stopinstall();
  }
  step(changecommand);
  if (console::shell(copycommand) != 0) {
    // Its messages went to nul; what failed is shown all the same.
    for (const std::string& line : commandmessages()) showmessage(line);
    stopinstall();
  }
  console::cls();
  console::color(0, 7);
  console::runcmd("Kelvmark.exe");
}

}  // namespace install
