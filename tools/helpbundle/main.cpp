// helpbundle: the help files in one bundle, for the program in a browser (a tool of the
// build, not installed). Each file is stored under its own name, without its folder.
#include <cstdio>
#include <string>
#include <vector>

#include "console/cmdline.h"
#include "console/web/bundle.h"
#include "tools/helpc/toolio.h"

namespace {

constexpr char kUsage[] =
    "Aufruf: helpbundle [OPTION] AUSGABE DATEI...\n"
    "\n"
    "Schreibt die Dateien (die Hilfedateien) in ein B\u00FCndel, das jeden Text, den sie\n"
    "gemeinsam haben, nur einmal enth\u00E4lt: f\u00FCr das Programm im Browser.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version zeigen\n";
constexpr const char* kOperands[] = {"AUSGABE", "DATEI"};
constexpr console::CommandLine kLine{"helpbundle", kUsage, {}, 2, -1, kOperands};

}  // namespace

int main(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  return helpc::guardedmain("helpbundle", [&] {
    std::vector<console::web::BundledFile> files;
    for (size_t i = 1; i < args.operands.size(); ++i) {
      const std::string& path = args.operands[i];
      std::string bytes, why;
      if (!helpc::readwhole(path, &bytes, &why)) {
        std::fprintf(stderr, "helpbundle: %s %s\n", path.c_str(), why.c_str());
        return 1;
      }
      size_t slash = path.find_last_of('/');
      files.push_back(
          {slash == std::string::npos ? path : path.substr(slash + 1), std::move(bytes)});
    }
    const std::string& target = args.operands[0];
    if (!helpc::writewhole(target, console::web::bundle(files))) {
      std::fprintf(stderr, "helpbundle: %s kann nicht geschrieben werden\n", target.c_str());
      return 1;
    }
    return 0;
  });
}
