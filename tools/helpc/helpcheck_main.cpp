// helpcheck: lists every limit of the help file format that the given files break.
#include <cstdio>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "tools/helpc/checker.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr const char* kOperands[] = {"DATEI.hlp"};

constexpr const char* kUsage =
    "Aufruf: helpcheck DATEI.hlp...\n"
    "        helpcheck --help | --version\n"
    "\n"
    "Pr\u00FCft Hilfedateien gegen alle Grenzen des Formats (Kennung, Textbreite 37..75,\n"
    "mindestens zwei Eintr\u00E4ge, Namen bis 67 Bytes, bis 249 Zeilen, Zeilen bis W+20 Bytes\n"
    "und W Zellen, Titel bis W+1 Bytes, Verweise ganz in ihrer Zeile und auf vorhandene\n"
    "Eintr\u00E4ge, h\u00F6chstens 166 Verweise in 11 Zeilen, Themen innerhalb der Datei) und\n"
    "listet jeden Versto\u00DF mit Eintrag und Zeile (von 1 an). Exit-Code 1, wenn eine Datei\n"
    "eine Grenze verletzt.\n"
    "\n"
    "Hinweise (ohne Einfluss auf den Exit-Code) nennen Namen, die eine Suche nie findet oder\n"
    "bei denen die Suche nach dem ganzen Namen als Anfang zuerst ein anderes Thema trifft.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version und die Lizenz zeigen\n";

constexpr console::CommandLine kLine{"helpcheck", kUsage, {}, 1, -1, kOperands};

}  // namespace

namespace {

int helpcheckmain(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  const std::vector<std::string>& files = args.operands;
  bool bad = false;
  for (const std::string& f : files) {
    std::string bytes, why;
    if (!helpc::readwhole(f, &bytes, &why)) {
      std::fprintf(stderr, "helpcheck: %s %s\n", f.c_str(), why.c_str());
      bad = true;
      continue;
    }
    helpc::CheckResult r = helpc::checkhelp(bytes);
    for (const std::string& p : r.problems) std::printf("%s: %s\n", f.c_str(), p.c_str());
    for (const std::string& p : r.notes) std::printf("%s: Hinweis: %s\n", f.c_str(), p.c_str());
    bad = bad || !r.problems.empty();
  }
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("helpcheck", [&] { return helpcheckmain(argc, argv); });
}
