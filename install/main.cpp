#include <cstdio>

#include "console/cmdline.h"
#include "console/cp437.h"
#include "console/files.h"
#include "console/startup.h"
#include "install/dosshell.h"
#include "install/drives.h"
#include "install/installer.h"

namespace {

constexpr console::Option kOptions[] = {{"window", 0, nullptr}};

constexpr console::CommandLine kLine{
    "install",
    "Aufruf: install [--window]\n"
    "        install --help | --version\n"
    "\n"
    "Installiert QZ-KELVMARK 2.0: fragt nach Laufwerk und Verzeichnis, kopiert alle Dateien\n"
    "des Ordners, in dem install liegt (der Diskette A:), dorthin und startet kelvmark dort.\n"
    "Ohne Argumente startet das Programm. Laufwerke sind Ordner: C: ist der Heimordner\n"
    "(HOME), KELVMARK_DRIVE_C=ORDNER legt fest, wof\u00FCr C: steht, ebenso f\u00FCr D: bis Z:.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version und die Lizenz zeigen\n"
    "      --window    in einem eigenen Fenster statt im Terminal\n",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  if (args.has(0)) console::usewindow();
  int code = console::runconsole([] {
    // Drive A: is the floppy the installer was started from: the folder that holds it, from
    // wherever it is started.
    install::setsourcefolder(console::programfolder());
    install::installmain();
  });
  // Still here: the main program did not start. The terminal's screen is gone, so what the
  // commands said is shown once more on the normal screen.
  if (code != 0) {
    for (const std::string& line : install::shownmessages()) {
      std::fprintf(stderr, "install: %s\n", console::cp437toutf8(line).c_str());
    }
  }
  return code;
}
