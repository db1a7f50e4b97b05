// The build's check of the tips over any tip source and any help file made from it: the bytes
// up to the first 0xFF are a tip source (UTF-8 has no 0xFF); the first byte after it picks
// the help file (bits 0-4: the letter group, 20 and above the file of all tips; bit 5: the
// file is checked against the tips of its group alone, else against all tips; bit 6: against
// tips changed a little from those in the file); the rest are
// changes to the compiled file, three bytes each (offset high, offset low, a byte to XOR
// there), up to a second 0xFF, after which comes a list of words people search for ("word =
// keyword" a line). Whatever the tips and the file, the checks end and count what they saw: one
// file in the figures for each file checked that opens, its entries, and the errors as text. Every
// file (a group's too) holds every tip: unchanged, the file made from a collection without errors
// passes the check against all its tips.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/helpc/compiler.h"
#include "tools/tipgroups/tipcheck.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

constexpr int kWidth = 70;  // as the bundled tips are built

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "tipcheck_fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\xFF');
  const std::string_view source = all.substr(0, cut);
  std::string_view edits = cut == all.npos ? std::string_view() : all.substr(cut + 1);
  const size_t cut2 = edits.find('\xFF');
  const std::string_view wordlist =
      cut2 == edits.npos ? std::string_view() : edits.substr(cut2 + 1);
  edits = edits.substr(0, cut2);

  std::vector<tipgroups::Tip> tips;
  std::vector<std::string> errors;
  tipgroups::parsetips(source, "fuzz.txt", tips, errors);
  if (tips.empty()) return 0;
  tipgroups::checktips(tips, kWidth, 1, 249, errors);
  tipgroups::sorttips(tips);
  std::vector<std::string> collisions;
  tipgroups::addspellings(tips, collisions);
  std::vector<std::string> worderrors;
  const std::vector<tipgroups::Word> words =
      tipgroups::parsewords(wordlist, "worte.txt", worderrors);
  for (const tipgroups::Word& w : words)
    if (w.word.empty() || w.tip.empty() || w.where.rfind("worte.txt:", 0) != 0)
      fail("a word of the list not whole");
  tipgroups::CheckReport report;
  tipgroups::checkcollection(tips, report, words);
  if (report.names.size() != tips.size() || report.incoming.size() != tips.size())
    fail("figures not one a tip");
  const bool clean = errors.empty() && report.errors.empty() && words.empty();

  const auto pick = static_cast<uint8_t>(edits.empty() ? 0xFF : edits[0]);
  const int group = (pick & 31) < tipgroups::groupcount ? pick & 31 : -1;
  std::string helpsource;
  std::vector<std::string> limits;
  if (!tipgroups::writesource(tips, group, kWidth, helpsource, limits)) return 0;
  helpc::Compiled compiled = helpc::compilehelp(helpsource);
  if (!compiled.errors.empty()) return 0;
  std::string& bytes = compiled.bytes;
  bool changed = false;
  for (size_t i = 1; i + 2 < edits.size(); i += 3) {
    if (bytes.empty()) break;
    const size_t at =
        (static_cast<uint8_t>(edits[i]) << 8 | static_cast<uint8_t>(edits[i + 1])) % bytes.size();
    const auto flip = static_cast<uint8_t>(edits[i + 2]);
    bytes[at] = static_cast<char>(static_cast<uint8_t>(bytes[at]) ^ flip);
    changed = changed || flip != 0;
  }

  // Checked against the tips of its group alone, or against all of them.
  std::vector<tipgroups::Tip> against;
  for (const tipgroups::Tip& t : tips)
    if (!(pick & 32) || group < 0 || t.group == group) against.push_back(t);
  // Or against tips that are not quite those of the file: a name more, a link more, a
  // cross-reference written as text, and the first two keywords swapped.
  if ((pick & 64) && !against.empty()) {
    for (tipgroups::Tip& t : against) {
      t.aliases.push_back(t.name + " zwei");
      t.body.push_back("Siehe [[" + against.front().name + "]] (unter A).");
    }
    if (against.size() > 1) std::swap(against[0].name, against[1].name);
    changed = true;
  }
  const size_t before = report.errors.size();
  tipgroups::checkfile(against, "fuzz.hlp", bytes, report, words);
  if (report.files.size() > 1) fail("more files counted than checked");
  if (!report.files.empty() && report.files.back().bytes != bytes.size())
    fail("the file's size miscounted");
  if (report.files.empty() && report.errors.size() == before) fail("a file refused without a word");
  // Every file holds every tip: checked against all of them, the file passes.
  if (clean && !changed && against.size() == tips.size() && report.errors.size() != before)
    fail("the compiled file fails the check: " + report.errors[before]);
  if (tipgroups::figures(report).empty()) fail("no figures");
  return 0;
}
