// tipgroups: reads the tip sources and writes the help compiler sources of the 20 letter
// groups and of all tips, or checks the help files compiled from them.
//
//   tipgroups [--width W] [--summary] --out DIR SOURCE...
//   tipgroups [--width W] --check DIR [--words LIST] SOURCE...
//
// --out writes DIR/<stem>.txt for every group ("kelva.txt" ... "kelvXZ.txt") and DIR/alle.txt.
// --check reads DIR/<stem>.hlp of the same 21 files, checks that every name of every tip
// finds it and every link works in each of them, and that every word of LIST ("word =
// keyword" lines) reaches its tip by the prefix search in each of them, and prints the
// figures of the collection.
// Both exit with 1 and the problems on stderr when a source is wrong, a limit would break or
// a check fails.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tipgroups/tipcheck.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

constexpr int minlines = 3;
constexpr int maxlines = 20;

int usage() {
  std::cerr << "usage: tipgroups [--width W] [--summary] --out DIR SOURCE...\n"
               "       tipgroups [--width W] --check DIR [--words LIST] SOURCE...\n";
  return 2;
}

bool readfile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool writefile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 70;
  bool summary = false;
  std::string outdir;
  std::string checkdir;
  std::string wordlist;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--width" && i + 1 < argc) {
      const std::string value = argv[++i];
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), width);
      if (ec != std::errc() || end != value.data() + value.size()) return usage();
    } else if (arg == "--out" && i + 1 < argc) {
      outdir = argv[++i];
    } else if (arg == "--check" && i + 1 < argc) {
      checkdir = argv[++i];
    } else if (arg == "--words" && i + 1 < argc) {
      wordlist = argv[++i];
    } else if (arg == "--summary") {
      summary = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (outdir.empty() == checkdir.empty() || sources.empty() || width < 37 || width > 75)
    return usage();

  std::vector<tipgroups::Tip> tips;
  std::vector<std::string> errors;
  for (const std::string& path : sources) {
    std::string text;
    if (!readfile(path, text)) {
      errors.push_back(path + ": cannot read");
      continue;
    }
    tipgroups::parsetips(text, std::filesystem::path(path).filename().string(), tips, errors);
  }
  if (errors.empty()) tipgroups::checktips(tips, width, minlines, maxlines, errors);
  tipgroups::sorttips(tips);
  std::vector<std::string> collisions;
  if (errors.empty()) tipgroups::addspellings(tips, collisions);
  std::vector<tipgroups::Word> words;
  if (!wordlist.empty()) {
    std::string text;
    if (!readfile(wordlist, text))
      errors.push_back(wordlist + ": cannot read");
    else
      words =
          tipgroups::parsewords(text, std::filesystem::path(wordlist).filename().string(), errors);
  }
  tipgroups::CheckReport report;
  report.notes = collisions;
  if (errors.empty()) tipgroups::checkcollection(tips, report, words);
  errors.insert(errors.end(), report.errors.begin(), report.errors.end());

  if (!checkdir.empty()) {
    for (int group = -1; group < tipgroups::groupcount && errors.empty(); ++group) {
      const std::string stem = group < 0 ? std::string(tipgroups::allstem)
                                         : std::string(tipgroups::groups()[group].stem);
      const std::string file = stem + ".hlp";
      std::string bytes;
      if (!readfile((std::filesystem::path(checkdir) / file).string(), bytes)) {
        errors.push_back(file + ": cannot read");
        continue;
      }
      tipgroups::checkfile(tips, file, bytes, report, words);
    }
    if (errors.empty()) errors = report.errors;
    for (const std::string& n : report.notes) std::cout << "tipgroups: note: " << n << "\n";
    if (!report.tipspergroup.empty()) std::cout << tipgroups::figures(report);
    for (const std::string& e : errors) std::cerr << "tipgroups: " << e << "\n";
    return errors.empty() ? 0 : 1;
  }

  std::filesystem::create_directories(outdir);
  for (int group = -1; group < tipgroups::groupcount && errors.empty(); ++group) {
    std::string out;
    if (!tipgroups::writesource(tips, group, width, out, errors)) break;
    const std::string stem =
        group < 0 ? std::string(tipgroups::allstem) : std::string(tipgroups::groups()[group].stem);
    if (!writefile(std::filesystem::path(outdir) / (stem + ".txt"), out))
      errors.push_back(stem + ".txt: cannot write");
  }
  for (const std::string& e : errors) std::cerr << "tipgroups: " << e << "\n";
  if (!errors.empty()) return 1;

  if (summary) {
    std::vector<int> count(tipgroups::groupcount, 0);
    for (const tipgroups::Tip& t : tips) ++count[t.group];
    std::cout << tips.size() << " tips:";
    for (int g = 0; g < tipgroups::groupcount; ++g)
      std::cout << " " << tipgroups::groups()[g].label << "=" << count[g];
    std::cout << "\n";
  }
  return 0;
}
