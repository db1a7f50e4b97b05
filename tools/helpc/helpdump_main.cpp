// helpdump: turns a help file back into help source text.
#include <cstdio>
#include <string>

#include "console/cmdline.h"
#include "tools/helpc/checker.h"
#include "tools/helpc/decompiler.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr console::Option kOptions[] = {{"output", 'o', "QUELLE.txt"}};
constexpr const char* kOperands[] = {"DATEI.hlp"};

constexpr const char* kUsage =
    "Aufruf: helpdump [-o QUELLE.txt] DATEI.hlp\n"
    "        helpdump --help | --version\n"
    "\n"
    "Schreibt eine Hilfedatei als Hilfequelle (UTF-8) auf die Standardausgabe oder in die\n"
    "mit -o genannte Datei. Jede Zeile wird eine feste Zeile (|) mit ausgeschriebenen\n"
    "Verweisen, so dass helpc daraus wieder dieselbe Datei macht. Besch\u00E4digungen stehen\n"
    "als Kommentarzeilen \"# Warnung: ...\" im Text; verletzt die Datei eine Grenze des\n"
    "Formats, nennt helpdump sie wie helpcheck und endet mit Exit-Code 1; die mit -o\n"
    "genannte Datei wird dann nicht geschrieben.\n"
    "\n"
    "  -o, --output=QUELLE.txt   die Hilfequelle hierhin schreiben\n"
    "  -h, --help                diese Hilfe zeigen\n"
    "  -V, --version             die Version und die Lizenz zeigen\n";

constexpr console::CommandLine kLine{"helpdump", kUsage, kOptions, 1, 1, kOperands};

}  // namespace

namespace {

int helpdumpmain(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  const std::string input = args.operands[0];
  const std::string output = args.has(0) ? *args.value(0) : "";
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
    helpc::writestdout(text);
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
