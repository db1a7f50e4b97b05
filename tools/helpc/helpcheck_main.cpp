// helpcheck: lists every limit of the help file format that the given files break.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/helpc/checker.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: helpcheck DATEI.hlp...\n"
    "\n"
    "Pr\u00FCft Hilfedateien gegen alle Grenzen des Formats (Kennung, Textbreite 37..75,\n"
    "mindestens zwei Eintr\u00E4ge, Namen bis 67 Bytes, bis 249 Zeilen, Zeilen bis W+20 Bytes\n"
    "und W Zellen, Titel bis W+1 Bytes, Verweise ganz in ihrer Zeile und auf vorhandene\n"
    "Eintr\u00E4ge, h\u00F6chstens 166 Verweise in 11 Zeilen, Themen innerhalb der Datei) und\n"
    "listet jeden Versto\u00DF mit Eintrag und Zeile (von 1 an). Exit-Code 1, wenn eine Datei\n"
    "eine Grenze verletzt.\n"
    "\n"
    "Hinweise (ohne Einfluss auf den Exit-Code) nennen Namen, die eine Suche nie findet oder\n"
    "bei denen die Suche nach dem ganzen Namen als Anfang zuerst ein anderes Thema trifft.\n";

}  // namespace

namespace {

int helpcheckmain(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::printf("helpcheck (QZ-KELVMARK) %s\n", KV_VERSION);
      return 0;
    }
    files.push_back(a);
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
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
