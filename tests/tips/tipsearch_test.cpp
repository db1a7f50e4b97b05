// The keyword search in the compiled help files of the bundled tips: every name a tip has,
// and its spelling without umlauts, leads to it in every file, by an exact search and by a
// prefix search of the whole name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help/helpfile.h"
#include "tests/help/helpbytes.h"
#include "tests/tips/tipstest.h"
#include "tools/helpc/compiler.h"
#include "tools/helpc/utf8cp437.h"
#include "tools/tipgroups/tipcheck.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

using tipgroups::Tip;

std::string cp437(const std::string& utf8) {
  std::u32string text;
  size_t bad = 0;
  EXPECT_TRUE(helpc::decodeutf8(utf8, &text, &bad)) << utf8;
  std::string out;
  for (char32_t c : text) out += static_cast<char>(helpc::tocp437(c));
  return out;
}

std::vector<Tip> sortedtips() {
  std::vector<Tip> tips = tipstest::collection().tips;
  tipgroups::sorttips(tips);
  std::vector<std::string> collisions;
  tipgroups::addspellings(tips, collisions);
  return tips;
}

// The compiled help file of group `group` (-1: all tips).
std::string helpfile(const std::vector<Tip>& tips, int group) {
  std::string source;
  std::vector<std::string> errors;
  EXPECT_TRUE(tipgroups::writesource(tips, group, 70, source, errors));
  helpc::Compiled c = helpc::compilehelp(source);
  for (const helpc::Diagnostic& d : c.errors) ADD_FAILURE() << helpc::formatdiagnostic("t", d);
  return c.bytes;
}

// Title of the topic of entry k in the open file; "-" for no entry.
std::string titleof(int k) {
  help::Entry e;
  if (k < 0 || !help::readentry(k, &e)) return "-";
  help::loadtopic(e.offset, e.lines);
  return std::string(help::topictitle());
}

TEST(TipSearch, EveryNameFindsItsTipExactlyAndByItsWholeBeginningInEveryFile) {
  const std::vector<Tip> tips = sortedtips();
  ASSERT_FALSE(tips.empty());
  for (int group = -1; group < tipgroups::groupcount; ++group) {
    helptest::MemoryFile file(helpfile(tips, group));
    ASSERT_TRUE(help::helpopen(helptest::MemoryFile::kName)) << group;
    for (const Tip& t : tips) {
      const std::string title = cp437(t.title.empty() ? t.name : t.title);
      std::vector<std::string> names = t.aliases;
      names.insert(names.begin(), t.name);
      names.insert(names.end(), t.spellings.begin(), t.spellings.end());
      for (const std::string& n : names) {
        const std::string typed = cp437(n);
        EXPECT_EQ(titleof(help::findentry(typed, help::Match::exact)), title)
            << "exact " << n << " in group " << group;
        EXPECT_EQ(titleof(help::findentry(typed, help::Match::prefix)), title)
            << "prefix " << n << " in group " << group;
      }
    }
  }
}

TEST(TipSearch, TypedWithoutUmlautsNamesFindTheirTips) {
  const std::vector<Tip> tips = sortedtips();
  helptest::MemoryFile file(helpfile(tips, tipgroups::groupof("Essig")));
  ASSERT_TRUE(help::helpopen(helptest::MemoryFile::kName));
  EXPECT_EQ(titleof(help::findentry("KUEHLSCHRANK", help::Match::exact)), "K\x81hlschrank");
  EXPECT_EQ(titleof(help::findentry("weisse waesche", help::Match::exact)),
            "Wei\xE1"
            "e W\x84sche");
  EXPECT_EQ(titleof(help::findentry("Spuelmaschine", help::Match::exact)), "Geschirrsp\x81ler");
}

TEST(TipSearch, EveryCompiledFilePassesTheNameAndLinkCheck) {
  const std::vector<Tip> tips = sortedtips();
  tipgroups::CheckReport report;
  tipgroups::checkcollection(tips, report);
  for (int group = -1; group < tipgroups::groupcount; ++group)
    tipgroups::checkfile(tips, "g" + std::to_string(group), helpfile(tips, group), report);
  for (const std::string& e : report.errors) ADD_FAILURE() << e;
  EXPECT_EQ(report.files.size(), 21u);
  EXPECT_EQ(report.textlinks, 0);
  EXPECT_EQ(report.withoutincoming, 0);
}

std::vector<tipgroups::Word> wordlist() {
  std::ifstream in(KV_TIP_WORDS, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  std::vector<tipgroups::Word> words = tipgroups::parsewords(text.str(), "words.txt", errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  return words;
}

TEST(TipSearch, EveryWordOfTheListReachesItsTipByThePrefixSearchInEveryFile) {
  const std::vector<Tip> tips = sortedtips();
  const std::vector<tipgroups::Word> words = wordlist();
  ASSERT_GE(words.size(), 450u);
  tipgroups::CheckReport report;
  tipgroups::checkcollection(tips, report, words);
  for (int group = -1; group < tipgroups::groupcount; ++group)
    tipgroups::checkfile(tips, "g" + std::to_string(group), helpfile(tips, group), report, words);
  for (const std::string& e : report.errors) ADD_FAILURE() << e;
  EXPECT_EQ(report.wordsearches, static_cast<int>(21 * words.size()));
  EXPECT_EQ(report.wordhits, report.wordsearches);
}

TEST(TipSearch, ShortWordsOfWorriedPeopleReachTheFirstAidTips) {
  const std::vector<Tip> tips = sortedtips();
  helptest::MemoryFile file(helpfile(tips, -1));
  ASSERT_TRUE(help::helpopen(helptest::MemoryFile::kName));
  const struct {
    const char* typed;
    const char* title;
  } cases[] = {
      {"M\x81"
       "cke",
       "Insektenstiche"},
      {"brand", "Verbr\x81hungen"},
      {"verbr", "Verbr\x81hungen"},
      {"schnitt", "Schnittwunden"},
      {"gift", "Vergiftung"},
      {"teer", "Harz"},
      {"holz",
       "Holzm\x94"
       "bel"},
      {"soda", "Soda (Waschsoda)"},
      {"induktionsfeld", "Induktion"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(titleof(help::findentry(c.typed, help::Match::prefix)), c.title) << c.typed;
}

TEST(TipSearch, APrefixStopsAtTheShortestNameThatBeginsWithIt) {
  const std::vector<Tip> tips = sortedtips();
  helptest::MemoryFile file(helpfile(tips, -1));
  ASSERT_TRUE(help::helpopen(helptest::MemoryFile::kName));
  // "Kalk" is a name of its own (of the descaling tip); one letter more reaches the stains.
  help::Entry e;
  ASSERT_TRUE(help::readentry(help::findentry("kalk", help::Match::prefix), &e));
  EXPECT_EQ(e.name, "KALK");
  EXPECT_EQ(titleof(help::findentry("kalkf", help::Match::prefix)), "Kalkflecken");
  // Names in the sorted index: no entry from 2 on starts a longer name than a later one.
  std::vector<std::string> names;
  for (int k = 2; help::readentry(k, &e); ++k) names.emplace_back(e.name);
  ASSERT_GT(names.size(), tips.size());
  for (size_t k = 1; k < names.size(); ++k)
    EXPECT_FALSE(names[k - 1].starts_with(names[k])) << names[k - 1] << " before " << names[k];
}

}  // namespace
