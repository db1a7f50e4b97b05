// tipgroups: reads the tip sources and writes the help compiler sources of the 20 letter
// groups and of all tips, or checks the help files compiled from them.
//
// --out writes DIR/<stem>.txt for every group ("kelva.txt" ... "kelvXZ.txt") and DIR/alle.txt,
// all of them or none. --check reads DIR/<stem>.hlp of the same 21 files, checks that every
// name of every tip finds it and every link works in each of them, and that every word of
// LIST ("word = keyword" lines) reaches its tip by the prefix search in each of them, and
// prints the figures of the collection.
// Both exit with 1 and the problems on stderr when a source is wrong, a limit would break, a
// check fails or the output cannot be written.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/cmdline.h"
#include "tools/helpc/toolio.h"
#include "tools/tipgroups/tipcheck.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

constexpr int minlines = 3;
constexpr int maxlines = 20;
constexpr int minwidth = 37;
constexpr int maxwidth = 75;

constexpr const char* kUsage =
    "Aufruf: tipgroups [-w BREITE] [--summary] --out ORDNER QUELLE.txt...\n"
    "        tipgroups [-w BREITE] --check ORDNER [--words LISTE] QUELLE.txt...\n"
    "        tipgroups --help | --version\n"
    "\n"
    "Liest die Tip-Quellen und schreibt mit --out die Hilfequellen der Buchstabengruppen\n"
    "und die mit allen Tips in den Ordner (alle oder keine). Mit --check pr\u00FCft es die\n"
    "daraus \u00FCbersetzten Hilfedateien im Ordner: dass jeder Name jedes Tips ihn findet,\n"
    "jeder Verweis geht und jedes Wort der Liste (Zeilen \"Wort = Stichwort\") \u00FCber die\n"
    "Suche nach dem Anfang seinen Tip erreicht, und nennt die Zahlen der Sammlung.\n"
    "Exit-Code 1, wenn eine Quelle fehlerhaft ist, eine Grenze verletzt w\u00FCrde, eine\n"
    "Pr\u00FCfung scheitert oder die Ausgabe nicht geschrieben werden kann.\n"
    "\n"
    "      --out=ORDNER     die Hilfequellen in diesen Ordner schreiben\n"
    "      --check=ORDNER   die Hilfedateien in diesem Ordner pr\u00FCfen\n"
    "      --words=LISTE    die W\u00F6rter dieser Liste pr\u00FCfen\n"
    "      --summary        (mit --out) die Zahl der Tips je Gruppe zeigen\n"
    "  -w, --width=BREITE   die Textbreite der Hilfedateien (37..75, Vorgabe 70)\n"
    "  -h, --help           diese Hilfe zeigen\n"
    "  -V, --version        die Version und die Lizenz zeigen\n";

constexpr console::Option kOptions[] = {{"out", 0, "ORDNER"},
                                        {"check", 0, "ORDNER"},
                                        {"words", 0, "LISTE"},
                                        {"summary", 0, nullptr},
                                        {"width", 'w', "BREITE"}};
enum { kOut, kCheck, kWords, kSummary, kWidth };
constexpr const char* kOperands[] = {"QUELLE.txt"};
constexpr console::CommandLine kLine{"tipgroups", kUsage, kOptions, 1, -1, kOperands};

struct Args {
  int width = 70;
  bool summary = false;
  std::string outdir;
  std::string checkdir;
  std::string wordlist;
  std::vector<std::string> sources;
};

// kRunProgram to go on, else the exit code.
int readargs(int argc, char** argv, Args* args) {
  console::Arguments given;
  if (int code = console::readcmdline(argc, argv, kLine, &given, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  if (given.has(kOut) && given.has(kCheck))
    return console::refusecmdline(kLine, "--out und --check gehen nicht zusammen", stderr);
  if (!given.has(kOut) && !given.has(kCheck))
    return console::refusecmdline(kLine, "--out ORDNER oder --check ORDNER fehlt", stderr);
  if (given.has(kSummary) && !given.has(kOut))
    return console::refusecmdline(kLine, "--summary geht nur mit --out", stderr);
  if (const std::string* w = given.value(kWidth)) {
    const auto [end, ec] = std::from_chars(w->data(), w->data() + w->size(), args->width);
    if (ec != std::errc() || end != w->data() + w->size() || args->width < minwidth ||
        args->width > maxwidth) {
      return console::refusecmdline(
          kLine, "--width nimmt eine Breite von 37 bis 75, nicht \u201E" + *w + "\u201C", stderr);
    }
  }
  args->summary = given.has(kSummary);
  if (given.has(kOut)) args->outdir = *given.value(kOut);
  if (given.has(kCheck)) args->checkdir = *given.value(kCheck);
  if (given.has(kWords)) args->wordlist = *given.value(kWords);
  args->sources = std::move(given.operands);
  return console::kRunProgram;
}

// Reads a source, a word list or a help file; a failure is added to `errors` as the tools
// say it ("a.txt gibt es nicht").
bool readinput(const std::string& path, std::string* text, std::vector<std::string>* errors) {
  std::string why;
  if (helpc::readwhole(path, text, &why)) return true;
  errors->push_back(path + " " + why);
  return false;
}

// Prints the problems and returns the exit code they give.
int report(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "tipgroups: %s\n", e.c_str());
  return errors.empty() ? 0 : 1;
}

int checkfiles(const Args& args, const std::vector<tipgroups::Tip>& tips,
               const std::vector<tipgroups::Word>& words, tipgroups::CheckReport& checked,
               std::vector<std::string> errors) {
  for (int group = -1; group < tipgroups::groupcount && errors.empty(); ++group) {
    const std::string stem =
        group < 0 ? std::string(tipgroups::allstem) : std::string(tipgroups::groups()[group].stem);
    const std::string file = stem + ".hlp";
    std::string bytes;
    if (!readinput((std::filesystem::path(args.checkdir) / file).string(), &bytes, &errors))
      continue;
    tipgroups::checkfile(tips, file, bytes, checked, words);
  }
  if (errors.empty()) errors = checked.errors;
  std::string out;
  for (const std::string& n : checked.notes) out += "tipgroups: Hinweis: " + n + "\n";
  if (!checked.tipspergroup.empty()) out += tipgroups::figures(checked);
  helpc::writestdout(out);
  return report(errors);
}

int writesources(const Args& args, const std::vector<tipgroups::Tip>& tips,
                 std::vector<std::string> errors) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int group = -1; group < tipgroups::groupcount && errors.empty(); ++group) {
    std::string out;
    if (!tipgroups::writesource(tips, group, args.width, out, errors)) break;
    const std::string stem =
        group < 0 ? std::string(tipgroups::allstem) : std::string(tipgroups::groups()[group].stem);
    files.emplace_back((std::filesystem::path(args.outdir) / (stem + ".txt")).string(),
                       std::move(out));
  }
  if (!errors.empty()) return report(errors);

  std::error_code ec;
  std::filesystem::create_directories(args.outdir, ec);
  if (!std::filesystem::is_directory(args.outdir, ec)) {
    std::fprintf(stderr, "tipgroups: Ordner %s kann nicht angelegt werden\n", args.outdir.c_str());
    return 1;
  }
  std::string failed;
  if (!helpc::writeall(files, &failed)) {
    std::fprintf(stderr, "tipgroups: %s kann nicht geschrieben werden\n", failed.c_str());
    return 1;
  }

  if (args.summary) {
    std::vector<int> count(tipgroups::groupcount, 0);
    for (const tipgroups::Tip& t : tips) ++count[t.group];
    std::string line = std::to_string(tips.size()) + " Tips:";
    for (int g = 0; g < tipgroups::groupcount; ++g)
      line += " " + std::string(tipgroups::groups()[g].label) + "=" + std::to_string(count[g]);
    helpc::writestdout(line + "\n");
  }
  return 0;
}

int tipgroupsmain(int argc, char** argv) {
  Args args;
  if (int code = readargs(argc, argv, &args); code != console::kRunProgram) return code;

  std::vector<tipgroups::Tip> tips;
  std::vector<std::string> errors;
  for (const std::string& path : args.sources) {
    std::string text;
    if (readinput(path, &text, &errors))
      tipgroups::parsetips(text, std::filesystem::path(path).filename().string(), tips, errors);
  }
  if (errors.empty()) tipgroups::checktips(tips, args.width, minlines, maxlines, errors);
  tipgroups::sorttips(tips);
  std::vector<std::string> collisions;
  if (errors.empty()) tipgroups::addspellings(tips, collisions);
  std::vector<tipgroups::Word> words;
  if (!args.wordlist.empty()) {
    std::string text;
    if (readinput(args.wordlist, &text, &errors)) {
      words = tipgroups::parsewords(text, std::filesystem::path(args.wordlist).filename().string(),
                                    errors);
    }
  }
  tipgroups::CheckReport checked;
  checked.notes = collisions;
  if (errors.empty()) tipgroups::checkcollection(tips, checked, words);
  errors.insert(errors.end(), checked.errors.begin(), checked.errors.end());

  if (!args.checkdir.empty()) return checkfiles(args, tips, words, checked, std::move(errors));
  return writesources(args, tips, std::move(errors));
}

}  // namespace

int main(int argc, char** argv) {
  return helpc::guardedmain("tipgroups", [&] { return tipgroupsmain(argc, argv); });
}
