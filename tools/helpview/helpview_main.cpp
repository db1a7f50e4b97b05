// helpview: any help file full screen in the viewer, as a tip group shows it: the viewer
// alone on the cleared screen with the help key line on row 25. Esc ends it.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/tipmenu.h"
#include "console/cmdline.h"
#include "console/startup.h"
#include "help/helpfile.h"
#include "help/helpview.h"
#include "screen/textout.h"
#include "tools/helpc/toolio.h"
#include "tools/helpc/utf8cp437.h"
#include "ui/windows.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: helpview DATEI.hlp [NAME]\n"
    "        helpview --help | --version\n"
    "\n"
    "Zeigt eine Hilfedatei bildschirmf\u00FCllend im Hilfe-Betrachter, wie kelvmark eine\n"
    "Tipgruppe zeigt: beim Indexeintrag NAME oder, ohne NAME, beim Inhaltsverzeichnis\n"
    "(Eintrag 0). Esc beendet das Programm.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version und die Lizenz zeigen\n";

constexpr const char* kOperands[] = {"DATEI.hlp", "NAME"};
constexpr console::CommandLine kLine{"helpview", kUsage, {}, 1, 2, kOperands};

std::string file;
std::string startname;  // CP437

void program() {
  screen::scrinit();
  ui::wininit();
  ui::fillarea(ui::Rect{1, 1, 25, 80}, ' ', 7);
  app::showhelpkeys();
  help::helpcolor(3);
  help::helpview(file, startname, 0);
}

// The name in code page 437; false when it holds a character the code page lacks.
bool tocp437(std::string_view utf8, std::string* out) {
  std::u32string chars;
  size_t bad = 0;
  if (!helpc::decodeutf8(utf8, &chars, &bad)) return false;
  for (char32_t c : chars) {
    int b = helpc::tocp437(c);
    if (b < 0) return false;
    *out += char(b);
  }
  return true;
}

int helpviewmain(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  file = args.operands[0];
  const bool named = args.operands.size() > 1;
  const std::string name = named ? args.operands[1] : "";
  // The file is checked before the terminal is taken, so that an error reads as one; the
  // viewer opens it again.
  {
    if (std::string why = helpc::helpfileproblem(file); !why.empty()) {
      std::fprintf(stderr, "helpview: %s%s\n", file.c_str(), why.c_str());
      return 1;
    }
    const std::unique_ptr<help::HelpFile> checked = help::HelpFile::open(file);
    if (!checked) return 1;
    if (named) {
      if (!tocp437(name, &startname)) {
        return console::refusecmdline(
            kLine, "der Name \u201E" + name + "\u201C hat Zeichen au\u00DFerhalb von Codepage 437",
            stderr);
      }
    } else {
      help::Entry contents;
      if (checked->readentry(0, &contents)) startname = contents.name;
    }
  }
  return console::runconsole(program);
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("helpview", [&] { return helpviewmain(argc, argv); });
}
