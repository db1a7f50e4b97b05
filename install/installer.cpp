#include "install/installer.h"

#include "console/console.h"
#include "install/dosshell.h"
#include "install/drives.h"
#include "screen/inputfield.h"
#include "screen/sysquery.h"
#include "screen/textout.h"
#include "ui/statusline.h"
#include "ui/windows.h"

namespace install {

namespace {

constexpr std::string_view kTitle = "               INSTALLATION DES KELVMARK-PROGRAMMS";
// The notice of the bottom row; the date follows it directly.
constexpr std::string_view kNotice = "QZ-KELVMARK 2.0 - Installation  Datum: ";
static_assert(kNotice.size() == 39);

constexpr uint8_t kShade = 176;  // the light shade pattern of the background

void setupscreen() {
  screen::scrinit(false);
  ui::wininit();
  ui::fillarea(1, 1, 25, 80, kShade, 63);
  ui::openwin(2, 6, 3, 70, 31, 1, 2);
  screen::putat(3, 9, kTitle, 30);
  ui::openwin(7, 6, 15, 70, 30, 2, 2);
  std::string status(14, ' ');
  status += kNotice;
  status += datedots(console::datetext());
  ui::statusline(25, status, 79, 224);
}

// A field coloured bright white on blue by printing over it, as the questions are drawn.
void colourfield(int row, int col, std::string_view blanks) {
  console::locate(row, col);
  console::color(15, 1);
  console::print(blanks);
  console::newline();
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

  std::string source = screen::curdrive();
  screen::puttext(9, 20, "Die Programm-Dateien werden von der Diskette ");
  screen::puttext(10, 20, "im Laufwerk    auf die Festplatte kopiert.");
  screen::putat(10, 32, source, 31);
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

  screen::putat(16, 20, "Installation kann beginnen (J/N) ", 31);
  std::string answer = "J";
  screen::inputfield(16, 53, answer);
  if (answer == "N" || answer == "n") cancel();

  screen::puttext(18, 20, "Dateien werden kopiert. BITTE WARTEN...");
  screen::puttext(19, 20, "Nach der Installation wird das Programm gestartet.");
  console::shell(drivecommand);
  console::shell(makecommand);
  console::shell(changecommand);
  console::shell(copycommand);
  console::cls();
  console::color(0, 7);
  console::runcmd("Kelvmark.exe");
}

}  // namespace install
