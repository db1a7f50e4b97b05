#include <cstdio>
#include <cstdlib>

#include "app/helpfiles.h"
#include "app/kelvmark.h"
#include "console/cmdline.h"
#include "console/files.h"
#include "console/startup.h"

#ifndef KV_VERSION
#define KV_VERSION "2.0"
#endif
#ifndef KV_DATADIR
#define KV_DATADIR ""
#endif

namespace {

constexpr console::ProgramText kText{
    "kelvmark",
    "Aufruf: kelvmark [--help | --version | --window]\n"
    "\n"
    "QZ-KELVMARK 2.0: Haushaltstips zum Nachschlagen, mit Men\u00FCleiste und Hilfefenster\n"
    "im Terminal (mindestens 80 \u00D7 25 Zeichen). Ohne Argumente startet das Programm.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version zeigen\n"
    "      --window    in einem eigenen Fenster statt im Terminal\n"
    "\n"
    "Die Hilfedateien (kelva.hlp \u2026 kelvXZ.hlp, alle.hlp) werden in dieser Reihenfolge\n"
    "gesucht: im Ordner aus KELVMARK_HELPDIR, im aktuellen Ordner, im Ordner des\n"
    "Programms und in ../share/kelvmark neben ihm. Gro\u00DF- und Kleinschreibung der Namen\n"
    "spielt keine Rolle. Mehr in: man 6 kelvmark\n",
    "kelvmark (QZ-KELVMARK) " KV_VERSION};

}  // namespace

int main(int argc, char** argv) {
  if (int code = console::readcmdline(argc, argv, kText, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  // The folders are set up inside the program, where running out of memory is reported.
  return console::runconsole([] {
    const char* helpdir = std::getenv("KELVMARK_HELPDIR");
    app::sethelpfolders(
        app::installedhelpfolders(helpdir ? helpdir : "", console::programfolder(), KV_DATADIR));
    app::kelvmarkmain();
  });
}
