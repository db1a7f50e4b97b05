// helpexport: a help file as one HTML page or as plain text; or every help file of a folder
// as pages with an index page.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/cmdline.h"
#include "tools/helpc/toolio.h"
#include "tools/helpexport/exporter.h"
#include "tools/helpexport/site.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: helpexport [--html|--text] [-o AUSGABE] DATEI.hlp\n"
    "        helpexport [--html|--text] --all ORDNER [-o ZIELORDNER]\n"
    "        helpexport --site ORDNER [-o ZIELORDNER] [--search]\n"
    "        helpexport --help | --version\n"
    "\n"
    "Schreibt eine Hilfedatei als eine HTML-Seite (--html, Vorgabe) oder als Text in UTF-8\n"
    "(--text) auf die Standardausgabe oder in die mit -o genannte Datei. Jedes Thema steht\n"
    "unter seinem Titel, umbrochen wie auf dem Bildschirm; Verweise werden Links.\n"
    "Mit --all werden alle .hlp-Dateien des Ordners in den Zielordner geschrieben (Vorgabe:\n"
    "ORDNER/html bzw. ORDNER/text), bei HTML mit einer Seite index.html, die sie auflistet.\n"
    "Mit --site wird aus den .hlp-Dateien des Ordners eine Website (Vorgabe: ORDNER/site):\n"
    "Startseite, eine Seite je Hilfedatei mit ihrem Inhaltsverzeichnis und eine je Tip.\n"
    "Bei Fehlern wird nichts geschrieben und der Exit-Code ist 1.\n"
    "\n"
    "      --html             eine HTML-Seite (Vorgabe)\n"
    "      --text             Text in UTF-8\n"
    "      --all              alle Hilfedateien des Ordners ORDNER\n"
    "      --site             die Hilfedateien des Ordners ORDNER als Website\n"
    "      --search           (mit --site) ein Suchfeld; den Suchindex legt danach\n"
    "                         pagefind --site ZIELORDNER an\n"
    "  -o, --output=AUSGABE   hierhin schreiben (mit --all: in diesen Ordner)\n"
    "  -h, --help             diese Hilfe zeigen\n"
    "  -V, --version          die Version und die Lizenz zeigen\n";

constexpr console::Option kOptions[] = {{"html", 0, nullptr}, {"text", 0, nullptr},
                                        {"all", 0, nullptr},  {"output", 'o', "AUSGABE"},
                                        {"site", 0, nullptr}, {"search", 0, nullptr}};
enum { kHtml, kText, kAll, kOutput, kSite, kSearch };
constexpr const char* kOperands[] = {"DATEI.hlp"};
constexpr console::CommandLine kLine{"helpexport", kUsage, kOptions, 0, 1, kOperands};

struct Args {
  bool html = true;
  bool all = false;
  bool site = false;
  bool search = false;
  std::string input;
  std::string output;
};

// -1 to go on, else the exit code.
int readargs(int argc, char** argv, Args* args) {
  console::Arguments given;
  if (int code = console::readcmdline(argc, argv, kLine, &given, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  if (given.has(kHtml) && given.has(kText))
    return console::refusecmdline(kLine, "--html und --text gehen nicht zusammen", stderr);
  args->html = !given.has(kText);
  args->all = given.has(kAll);
  args->site = given.has(kSite);
  args->search = given.has(kSearch);
  if (given.operands.empty())
    return console::refusecmdline(
        kLine, args->all || args->site ? "ORDNER fehlt" : "DATEI.hlp fehlt", stderr);
  args->input = given.operands[0];
  if (given.has(kOutput)) args->output = *given.value(kOutput);
  return -1;
}

// The export of one file, or false with the message already printed; *bytes (when given)
// receives the file as read.
bool exportfile(const std::string& path, bool html, std::string* out,
                std::string* bytesread = nullptr) {
  // A file the viewer would refuse is refused here with the same words.
  if (std::string why = helpc::helpfileproblem(path); !why.empty()) {
    std::fprintf(stderr, "helpexport: %s%s\n", path.c_str(), why.c_str());
    return false;
  }
  std::string bytes, error, why;
  if (!helpc::readwhole(path, &bytes, &why)) {
    std::fprintf(stderr, "helpexport: %s %s\n", path.c_str(), why.c_str());
    return false;
  }
  std::string name = std::filesystem::path(path).filename().string();
  bool ok =
      html ? helpexport::tohtml(bytes, name, out, &error) : helpexport::totext(bytes, out, &error);
  if (!ok) std::fprintf(stderr, "helpexport: %s: %s\n", path.c_str(), error.c_str());
  if (bytesread != nullptr) *bytesread = std::move(bytes);
  return ok;
}

bool ishelpname(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return ext == ".hlp";
}

// The title of a page: what stands in its <title> before the file name.
std::string titleof(const std::string& bytes) {
  helpexport::Exported doc;
  std::string error;
  if (!helpexport::readhelp(bytes, &doc, &error) || doc.topics.empty()) return {};
  return doc.topics.front().title;
}

int exportall(const Args& args) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(args.input, ec)) {
    std::fprintf(stderr, "helpexport: %s ist kein Ordner\n", args.input.c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(args.input, ec))
    if (e.is_regular_file(ec) && ishelpname(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    std::string x = a.filename().string(), y = b.filename().string();
    auto lower = [](std::string s) {
      for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
      return s;
    };
    return lower(x) != lower(y) ? lower(x) < lower(y) : x < y;
  });
  if (files.empty()) {
    std::fprintf(stderr, "helpexport: %s enth\u00E4lt keine Hilfedateien (.hlp)\n",
                 args.input.c_str());
    return 1;
  }
  // Each file makes one page named after it, and the index page is index.html: two files
  // whose pages would share a name (also one that differs only in case, the same file on
  // many disks and servers), or a file whose page would be the index, are refused before
  // anything is written.
  auto pageof = [&](const fs::path& f) {
    return f.stem().string() + (args.html ? ".html" : ".txt");
  };
  auto lower = [](std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string page = pageof(files[i]);
    if (args.html && lower(page) == "index.html") {
      std::fprintf(
          stderr,
          "helpexport: %s erg\u00E4be die Seite %s, die schon die \u00DCbersicht der Seiten ist\n",
          files[i].string().c_str(), page.c_str());
      return 1;
    }
    for (size_t j = 0; j < i; ++j) {
      if (lower(pageof(files[j])) == lower(page)) {
        std::fprintf(stderr, "helpexport: %s und %s erg\u00E4ben dieselbe Seite %s\n",
                     files[j].string().c_str(), files[i].string().c_str(), page.c_str());
        return 1;
      }
    }
  }
  // Everything is made in memory first, so that a damaged file leaves nothing written, and
  // written as a whole, so that a page that cannot be written leaves the old pages as they were.
  std::vector<std::pair<std::string, std::string>> outputs;  // file name, content
  std::vector<std::pair<std::string, std::string>> listed;   // page, title
  for (const fs::path& f : files) {
    std::string content, bytes;
    if (!exportfile(f.string(), args.html, &content, &bytes)) return 1;
    std::string page = pageof(f);
    if (args.html) listed.emplace_back(page, titleof(bytes));
    outputs.emplace_back(page, std::move(content));
  }
  if (args.html) outputs.emplace_back("index.html", helpexport::indexpage(listed));
  fs::path dir = args.output.empty() ? fs::path(args.input) / (args.html ? "html" : "text")
                                     : fs::path(args.output);
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "helpexport: Ordner %s kann nicht angelegt werden\n",
                 dir.string().c_str());
    return 1;
  }
  for (auto& [name, content] : outputs) name = (dir / name).string();
  std::string failed;
  if (!helpc::writeall(outputs, &failed)) {
    std::fprintf(stderr, "helpexport: %s kann nicht geschrieben werden\n", failed.c_str());
    return 1;
  }
  return 0;
}

int helpexportmain(int argc, char** argv) {
  Args args;
  if (int code = readargs(argc, argv, &args); code >= 0) return code;
  if (args.site) return helpexport::sitecommand(args.input, args.output, args.search);
  if (args.all) return exportall(args);
  std::string out;
  if (!exportfile(args.input, args.html, &out)) return 1;
  if (!args.output.empty() && helpc::refusesameinode("helpexport", args.output, args.input))
    return 1;
  if (args.output.empty()) {
    helpc::writestdout(out);
    return 0;
  }
  if (!helpc::writewhole(args.output, out)) {
    std::fprintf(stderr, "helpexport: %s kann nicht geschrieben werden\n", args.output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("helpexport", [&] { return helpexportmain(argc, argv); });
}
