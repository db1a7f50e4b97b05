#include "console/cmdline.h"

#include <string>

#include "console/startup.h"

namespace console {

namespace {
bool known(std::string_view a) {
  return a == "--help" || a == "-h" || a == "--version" || a == "-V" || a == "--window";
}
}  // namespace

int readcmdline(int argc, const char* const* argv, const ProgramText& text, std::FILE* out,
                std::FILE* err) {
  if (argc <= 1) return kRunProgram;
  const std::string_view arg = argv[1] ? argv[1] : "";
  const std::string name(text.name);
  if (argc == 2 && arg == "--window") {
    usewindow();
    return kRunProgram;
  }
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    std::fwrite(text.usage.data(), 1, text.usage.size(), out);
    std::fflush(out);
    return 0;
  }
  if (argc == 2 && (arg == "--version" || arg == "-V")) {
    std::fprintf(out, "%.*s\n", static_cast<int>(text.version.size()), text.version.data());
    std::fflush(out);
    return 0;
  }
  // The first argument that is not understood is named; with --help or --version among
  // several arguments the whole line is refused rather than half obeyed.
  std::string_view bad = arg;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i] ? argv[i] : "";
    if (!known(a)) {
      bad = a;
      break;
    }
  }
  if (known(bad)) {
    std::fprintf(err, "%s: %.*s geht nur allein, ohne weitere Argumente\n", name.c_str(),
                 static_cast<int>(bad.size()), bad.data());
  } else if (!bad.empty() && bad[0] == '-') {
    std::fprintf(err, "%s: unbekannte Option \u201E%.*s\u201C\n", name.c_str(),
                 static_cast<int>(bad.size()), bad.data());
  } else {
    std::fprintf(err, "%s: unerwartetes Argument \u201E%.*s\u201C (das Programm nimmt keine)\n",
                 name.c_str(), static_cast<int>(bad.size()), bad.data());
  }
  std::fprintf(err, "Mehr mit: %s --help\n", name.c_str());
  std::fflush(err);
  return 2;
}

}  // namespace console
