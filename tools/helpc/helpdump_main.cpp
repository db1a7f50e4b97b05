// helpdump: turns a help file back into help source text.
#include <cstdio>
#include <string>

#include "tools/helpc/checker.h"
#include "tools/helpc/decompiler.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: helpdump [-o QUELLE.txt] DATEI.hlp\n"
    "\n"
    "Schreibt eine Hilfedatei als Hilfequelle (UTF-8) auf die Standardausgabe oder in die\n"
    "mit -o genannte Datei. Jede Zeile wird eine feste Zeile (|) mit ausgeschriebenen\n"
    "Verweisen, so dass helpc daraus wieder dieselbe Datei macht. Besch\u00E4digungen stehen\n"
    "als Kommentarzeilen \"# Warnung: ...\" im Text; verletzt die Datei eine Grenze des\n"
    "Formats, nennt helpdump sie wie helpcheck und endet mit Exit-Code 1; die mit -o\n"
    "genannte Datei wird dann nicht geschrieben.\n";

}  // namespace

namespace {

int helpdumpmain(int argc, char** argv) {
  std::string input, output;
  if (int code = helpc::readargs(argc, argv, kUsage, &input, &output); code >= 0) return code;
  std::string bytes, text, why;
  if (!helpc::readwhole(input, &bytes, &why)) {
    std::fprintf(stderr, "helpdump: %s %s\n", input.c_str(), why.c_str());
    return 1;
  }
  if (!output.empty() && helpc::refusesameinode("helpdump", output, input)) return 1;
  if (!helpc::decompilehelp(bytes, &text)) {
    std::fprintf(stderr, "helpdump: %s: %s\n", input.c_str(), text.c_str());
    return 1;
  }
  // What could be read goes to standard output; a file that breaks the format still fails,
  // as in helpcheck, and then no output file is written.
  helpc::CheckResult check = helpc::checkhelp(bytes);
  if (output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (check.problems.empty() && !helpc::writewhole(output, text)) {
    std::fprintf(stderr, "helpdump: %s kann nicht geschrieben werden\n", output.c_str());
    return 1;
  }
  for (const std::string& p : check.problems)
    std::fprintf(stderr, "helpdump: %s: %s\n", input.c_str(), p.c_str());
  return check.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("helpdump", [&] { return helpdumpmain(argc, argv); });
}
