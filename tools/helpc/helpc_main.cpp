// helpc: compiles a help source (UTF-8) into a help file.
#include <cstdio>
#include <string>

#include "console/cmdline.h"
#include "tools/helpc/compiler.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr console::Option kOptions[] = {{"output", 'o', "AUSGABE.hlp"}};
constexpr const char* kOperands[] = {"QUELLE.txt"};

constexpr const char* kUsage =
    "Aufruf: helpc [-o AUSGABE.hlp] QUELLE.txt\n"
    "        helpc --help | --version\n"
    "\n"
    "\u00DCbersetzt eine Hilfequelle (UTF-8) in eine Hilfedatei. Ohne -o wird die Ausgabe\n"
    "neben die Quelle geschrieben, mit der Endung .hlp statt der der Quelle.\n"
    "Bei Fehlern (Datei:Zeile:Spalte) wird nichts geschrieben und der Exit-Code ist 1.\n"
    "\n"
    "Quelltext:\n"
    "  # Kommentar          Zeile, die mit # beginnt\n"
    "  @width 70            Textbreite 37..75, einmal, vor dem ersten @topic\n"
    "  @topic NAME          beginnt ein Thema; NAME ist sein erster Indexname\n"
    "  @title TEXT          Titel des Themas (sonst NAME)\n"
    "  @alias NAME          weiterer Indexname des Themas\n"
    "  Textzeilen bilden Abs\u00E4tze und werden umbrochen; eine Leerzeile beendet den\n"
    "  Absatz; |Zeile wird unver\u00E4ndert \u00FCbernommen; \\ am Zeilenende bricht um.\n"
    "  *betont*  [[Name]]  [[Text|Name]]  \\t (Tabulator)  \\* \\[ \\] \\\\ \\| \\# \\@ \"\\ \"\n"
    "\n"
    "  -o, --output=AUSGABE.hlp   die Hilfedatei hierhin schreiben\n"
    "  -h, --help                 diese Hilfe zeigen\n"
    "  -V, --version              die Version und die Lizenz zeigen\n";

constexpr console::CommandLine kLine{"helpc", kUsage, kOptions, 1, 1, kOperands};

}  // namespace

namespace {

int helpcmain(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  const std::string input = args.operands[0];
  std::string output = args.has(0) ? *args.value(0) : "";
  if (output.empty()) {
    size_t slash = input.find_last_of('/');
    size_t dot = input.find_last_of('.');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash)
                  ? input.substr(0, dot)
                  : input) +
             ".hlp";
  }
  std::string source, why;
  if (!helpc::readwhole(input, &source, &why)) {
    std::fprintf(stderr, "helpc: %s %s\n", input.c_str(), why.c_str());
    return 1;
  }
  if (helpc::refusesameinode("helpc", output, input)) return 1;
  helpc::Compiled result = helpc::compilehelp(source);
  for (const helpc::Diagnostic& d : result.errors)
    std::fprintf(stderr, "%s\n", helpc::formatdiagnostic(input, d).c_str());
  if (!result.errors.empty()) return 1;
  if (!helpc::writewhole(output, result.bytes)) {
    std::fprintf(stderr, "helpc: %s kann nicht geschrieben werden\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("helpc", [&] { return helpcmain(argc, argv); });
}
