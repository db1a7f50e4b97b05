#include <cstdio>
#include <cstdlib>

#include "app/helpfiles.h"
#include "app/kelvmark.h"
#include "console/cmdline.h"
#include "console/files.h"
#include "console/startup.h"

#ifndef KV_DATADIR
#define KV_DATADIR ""
#endif

namespace {

constexpr console::Option kOptions[] = {{"window", 0, nullptr}};

constexpr console::CommandLine kLine{
    "kelvmark",
    "Aufruf: kelvmark [--window]\n"
    "        kelvmark --help | --version\n"
    "\n"
    "Erste Schritte: T \u00F6ffnet das Men\u00FC TIPS A-M, N das Men\u00FC N-Z; dort zeigt der\n"
    "Anfangsbuchstabe (etwa E) die Tips der Gruppe. Im Hilfefenster sucht ein getippter\n"
    "Buchstabe ein Stichwort (\"Finde:\"), Esc schlie\u00DFt es. Beenden: E, dann P\n"
    "(ENDE, Programm beenden), oder jederzeit Strg+C.\n"
    "\n"
    "QZ-KELVMARK 2.0: Haushaltstips zum Nachschlagen, mit Men\u00FCleiste und Hilfefenster\n"
    "im Terminal (mindestens 80 \u00D7 25 Zeichen). Ohne Argumente startet das Programm.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version und die Lizenz zeigen\n"
    "      --window    in einem eigenen Fenster statt im Terminal\n"
    "\n"
    "Die Hilfedateien (kelva.hlp \u2026 kelvXZ.hlp, alle.hlp) werden in dieser Reihenfolge\n"
    "gesucht: im Ordner aus KELVMARK_HELPDIR, im aktuellen Ordner, im Ordner des\n"
    "Programms und in ../share/kelvmark neben ihm. Gro\u00DF- und Kleinschreibung der Namen\n"
    "spielt keine Rolle. Mehr in: man kelvmark\n",
    kOptions};

}  // namespace

int main(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  if (args.has(0)) console::usewindow();
  // The folders are set up inside the program, where running out of memory is reported.
  return console::runconsole([] {
    const char* helpdir = std::getenv("KELVMARK_HELPDIR");
    app::sethelpfolders(
        app::installedhelpfolders(helpdir ? helpdir : "", console::programfolder(), KV_DATADIR));
    app::kelvmarkmain();
  });
}
