// The checks of names and links: spellings without umlauts, the rules of the collection,
// and the search and links in compiled help files, on small collections that break them.
#include "tools/tipgroups/tipcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/helpc/compiler.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"
#include "tools/tipgroups/tipwriter.h"

namespace {

using tipgroups::CheckReport;
using tipgroups::Tip;

constexpr int kE = 3;
constexpr int kK = 8;
constexpr int kW = 18;

// Three tips that keep every rule: two names beside each keyword, each one linked.
constexpr const char* kGood =
    "@topic Essig\n"
    "@alias Essigessenz\n"
    "@alias Haushaltsessig\n"
    "Essig gehört nicht in den [[Kühlschrank]].\n"
    "\n"
    "Siehe auch: [[Weiße Wäsche]]\n"
    "@topic Kühlschrank\n"
    "@alias Kühlen\n"
    "@alias Kühlschranktemperatur\n"
    "Höchstens 7 °C.\n"
    "\n"
    "Siehe auch: [[Essig]]\n"
    "@topic Weiße Wäsche\n"
    "@alias Grauschleier\n"
    "@alias Wäsche weiß\n"
    "Weiße Wäsche heiß waschen.\n"
    "\n"
    "Siehe auch: [[Essig]], [[Kühlschrank]]\n";

struct Parsed {
  std::vector<Tip> tips;
  std::vector<std::string> errors;
  std::vector<std::string> collisions;
};

Parsed parse(const std::string& text) {
  Parsed p;
  tipgroups::parsetips(text, "t.txt", p.tips, p.errors);
  tipgroups::checktips(p.tips, 70, 1, 20, p.errors);
  tipgroups::sorttips(p.tips);
  tipgroups::addspellings(p.tips, p.collisions);
  return p;
}

const Tip& tipnamed(const std::vector<Tip>& tips, const std::string& name) {
  for (const Tip& t : tips)
    if (t.name == name) return t;
  static const Tip none;
  ADD_FAILURE() << "no tip " << name;
  return none;
}

std::string generated(const std::vector<Tip>& tips, int group) {
  std::string out;
  std::vector<std::string> errors;
  EXPECT_TRUE(tipgroups::writesource(tips, group, 70, out, errors));
  return out;
}

std::string compiled(const std::string& source) {
  const helpc::Compiled c = helpc::compilehelp(source);
  for (const auto& d : c.errors) ADD_FAILURE() << helpc::formatdiagnostic("t", d);
  return c.bytes;
}

// The errors of checking one compiled file.
CheckReport checkbytes(const std::vector<Tip>& tips, const std::string& bytes) {
  CheckReport r;
  tipgroups::checkfile(tips, "t.hlp", bytes, r);
  return r;
}

bool has(const std::vector<std::string>& list, const std::string& part) {
  for (const auto& s : list)
    if (s.find(part) != std::string::npos) return true;
  return false;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Transliterate, SpellsUmlautsAndSharpSWithPlainLetters) {
  const struct {
    const char* name;
    const char* spelled;
  } cases[] = {
      {"Kühlschrank", "Kuehlschrank"},
      {"Weiße Wäsche", "Weisse Waesche"},
      {"Öl", "Oel"},
      {"Äpfel", "Aepfel"},
      {"Überkochen", "Ueberkochen"},
      {"Essig", "Essig"},
      {"Café", "Café"},
      {"Fußböden", "Fussboeden"},
  };
  for (const auto& c : cases) EXPECT_EQ(tipgroups::transliterate(c.name), c.spelled) << c.name;
}

TEST(AddSpellings, GivesEveryNameWithUmlautsItsPlainSpelling) {
  const Parsed p = parse(kGood);
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  EXPECT_TRUE(p.collisions.empty());
  EXPECT_EQ(tipnamed(p.tips, "Kühlschrank").spellings,
            (std::vector<std::string>{"Kuehlschrank", "Kuehlen", "Kuehlschranktemperatur"}));
  EXPECT_EQ(tipnamed(p.tips, "Weiße Wäsche").spellings,
            (std::vector<std::string>{"Weisse Waesche", "Waesche weiss"}));
  EXPECT_TRUE(tipnamed(p.tips, "Essig").spellings.empty());
  const std::string source = generated(p.tips, kW);
  EXPECT_NE(source.find("@alias Wäsche weiß\n@alias Weisse Waesche\n@alias Waesche weiss\n"),
            std::string::npos);
}

TEST(AddSpellings, LeavesOutSpellingsThatOtherTipsBear) {
  // "Maße" would be spelled as the name "Masse" of another tip; "Grüße" and "Grüsse" of two
  // tips would share one spelling; "Jogurt" already spells a name of its own tip.
  const Parsed p = parse(
      "@topic Maßband\n@alias Maße\n@alias Zollstock\nText.\n"
      "@topic Knete\n@alias Masse\n@alias Knetmasse\nText.\n"
      "@topic Karten\n@alias Grüße\n@alias Postkarten\nText.\n"
      "@topic Briefe\n@alias Grüsse\n@alias Briefpapier\nText.\n"
      "@topic Joghurt\n@alias Jögurt\n@alias Joegurt\nText.\n");
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  EXPECT_EQ(tipnamed(p.tips, "Maßband").spellings, (std::vector<std::string>{"Massband"}));
  EXPECT_TRUE(tipnamed(p.tips, "Karten").spellings.empty());
  EXPECT_EQ(tipnamed(p.tips, "Briefe").spellings, (std::vector<std::string>{}));
  EXPECT_TRUE(tipnamed(p.tips, "Joghurt").spellings.empty());
  ASSERT_EQ(p.collisions.size(), 2u);
  EXPECT_TRUE(has(p.collisions, "\"Masse\" (from \"Maße\") is a name of \"Knete\""));
  EXPECT_TRUE(has(p.collisions, "\"Gruesse\" spells"));

  // In the files the written name wins and the shared spelling finds nothing: no failure.
  for (int group : {-1, kK})
    EXPECT_TRUE(checkbytes(p.tips, compiled(generated(p.tips, group))).errors.empty()) << group;
}

TEST(CheckCollection, PassesAGoodCollectionAndCountsIt) {
  const Parsed p = parse(kGood);
  CheckReport r;
  tipgroups::checkcollection(p.tips, r);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(r.tipspergroup[kE], 1);
  EXPECT_EQ(r.tipspergroup[kK], 1);
  EXPECT_EQ(r.tipspergroup[kW], 1);
  EXPECT_EQ(r.withoutincoming, 0);
  EXPECT_EQ(r.textlinks, 0);
  // Sorted: Essig, Kühlschrank, Weiße Wäsche.
  EXPECT_EQ(r.names, (std::vector<int>{3, 6, 5}));
  EXPECT_EQ(r.links, (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(r.incoming, (std::vector<int>{2, 2, 1}));
  const std::string f = tipgroups::figures(r);
  EXPECT_NE(f.find("tips without incoming link: 0\n"), std::string::npos) << f;
  EXPECT_NE(f.find("links written as text: 0\n"), std::string::npos) << f;
}

TEST(CheckCollection, FailsOnMissingNamesLinksAndTextReferences) {
  const struct {
    std::string from;
    std::string to;
    const char* error;
  } cases[] = {
      {"@alias Haushaltsessig\n", "", "\"Essig\" has 1 search names beside its keyword"},
      {"@alias Grauschleier\n@alias Wäsche weiß\n", "",
       "\"Weiße Wäsche\" has 0 search names beside its keyword"},
      {"Siehe auch: [[Weiße Wäsche]]\n", "Siehe auch: [[Kühlschrank]]\n",
       "no other tip links to \"Weiße Wäsche\""},
      {"Höchstens 7 °C.\n", "Höchstens 7 °C, siehe Essig (unter E).\n",
       "names another tip as text"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(replaced(kGood, c.from, c.to));
    ASSERT_TRUE(p.errors.empty()) << p.errors.front();
    CheckReport r;
    tipgroups::checkcollection(p.tips, r);
    EXPECT_TRUE(has(r.errors, c.error)) << c.error << "\n" << tipgroups::figures(r);
  }
  // A tip's link to itself does not count.
  CheckReport r;
  tipgroups::checkcollection(
      parse(replaced(replaced(kGood, "Siehe auch: [[Weiße Wäsche]]\n", ""), "[[Essig]], [[Kühl",
                     "[[Weiße Wäsche]], [[Essig]], [[Kühl"))
          .tips,
      r);
  EXPECT_EQ(r.withoutincoming, 1);
  EXPECT_TRUE(has(r.errors, "no other tip links to \"Weiße Wäsche\""));
  CheckReport t;
  tipgroups::checkcollection(
      parse(replaced(kGood, "Höchstens 7 °C.", "Siehe Essig (unter E) und Weiße Wäsche (unter W)."))
          .tips,
      t);
  EXPECT_EQ(t.textlinks, 2);
}

TEST(CheckFile, EveryNameAndLinkWorksInEveryGeneratedFile) {
  const Parsed p = parse(kGood);
  CheckReport r;
  for (int group : {-1, kE, kK, kW}) {
    tipgroups::checkfile(p.tips, "f" + std::to_string(group), compiled(generated(p.tips, group)),
                         r);
  }
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  ASSERT_EQ(r.files.size(), 4u);
  for (const auto& f : r.files) {
    EXPECT_EQ(f.topics, 5) << f.name;  // contents, start page, three tips
    EXPECT_EQ(f.entries, 2 + 3 + 6 + 5) << f.name;
  }
  // Per file: three keywords, then every name and the spelling of every written name.
  EXPECT_EQ(r.searches, 4 * (3 + 14 + 5));
}

TEST(CheckFile, ASpellingTooLongForANameIsNotLookedFor) {
  // 66 characters with two umlauts: the name fits, its spelling (68) does not and is left
  // out; the file is still sound.
  const std::string alias = "K\u00FChlschrank " + std::string(47, 'k') + " K\u00FChlen";
  ASSERT_EQ(alias.size(), 66u + 2u);  // two umlauts of two bytes each
  const Parsed p = parse(replaced(kGood, "@alias K\u00FChlen\n", "@alias " + alias + "\n"));
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  EXPECT_TRUE(has(p.collisions, "Kuehlschrank kkk")) << "the spelling left out is noted";
  const CheckReport r = checkbytes(p.tips, compiled(generated(p.tips, -1)));
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
}

TEST(CheckFile, FailsWhereASearchOrALinkDoesNotWork) {
  const Parsed p = parse(kGood);
  const std::string source = generated(p.tips, kE);
  const struct {
    std::string from;
    std::string to;
    const char* error;
  } cases[] = {
      {"@alias Haushaltsessig\n", "", R"(name "Haushaltsessig" of "Essig" not found)"},
      {"@alias Waesche weiss\n", "", "spelling \"Waesche weiss\" of \"Wäsche weiß\""},
      {"@alias Kuehlen\n", "", "name \"Kuehlen\" of \"Kühlschrank\" not found"},
      {"@alias Haushaltsessig\n", "@alias Haushaltsessig\n@alias Kühlschranktemperatur\n",
       "compile"},
      {"den [[Kühlschrank]].", "den Kühlschrank (unter K).", "shows 1 of its 2 links as text"},
      {"den [[Kühlschrank]].", "den [[Kühlschrank|Essig]].",
       "link 1 of \"Essig\" leads to \"Essig\" instead of \"Kühlschrank\""},
  };
  for (const auto& c : cases) {
    const std::string changed = replaced(source, c.from, c.to);
    const helpc::Compiled h = helpc::compilehelp(changed);
    if (std::string(c.error) == "compile") {
      EXPECT_FALSE(h.errors.empty());  // a name given twice never reaches a file
      continue;
    }
    ASSERT_TRUE(h.errors.empty()) << helpc::formatdiagnostic("t", h.errors.front());
    const CheckReport r = checkbytes(p.tips, h.bytes);
    EXPECT_TRUE(has(r.errors, c.error)) << c.error << (r.errors.empty() ? "" : "\n" + r.errors[0]);
  }
  // A spelling on another tip: found, but on the wrong one.
  const std::string moved =
      replaced(replaced(source, "@alias Kuehlen\n", ""), "@alias Haushaltsessig\n",
               "@alias Haushaltsessig\n@alias Kuehlen\n");
  const CheckReport r = checkbytes(p.tips, compiled(moved));
  EXPECT_TRUE(
      has(r.errors, "spelling \"Kuehlen\" of \"Kühlen\" (\"Kühlschrank\") leads to \"Essig\""))
      << (r.errors.empty() ? "" : r.errors[0]);
  const CheckReport text = checkbytes(
      p.tips, compiled(replaced(source, "den [[Kühlschrank]].", "den Kühlschrank (unter K).")));
  EXPECT_EQ(text.textlinks, 1);
  EXPECT_FALSE(checkbytes(p.tips, "kein Hilfetext").errors.empty());
}

TEST(CheckFile, FailsOnARowThatBeginsWithASwitchOrPartsANumberFromItsUnit) {
  const Parsed p = parse(kGood);
  const std::string source = generated(p.tips, kK);
  const struct {
    std::string from;
    std::string to;
    const char* error;
  } cases[] = {
      {"Höchstens 7\u00A0°C.", "|*Höchstens* 7 °C.", "row 1 begins with an emphasis switch"},
      {"Höchstens 7\u00A0°C.", "|Höchstens 7\n|°C.", "parts \"7 °C\" at the end of row 1"},
      {"Höchstens 7\u00A0°C.", "|Höchstens 7\n|Grad.", "parts \"7 Grad\""},
      {"Höchstens 7\u00A0°C.", "|Notruf\n|112.", "parts \"Notruf 112\""},
      {"Höchstens 7\u00A0°C.", "|Tel. 030\n|19240", "parts \"030 19240\""},
  };
  ASSERT_TRUE(checkbytes(p.tips, compiled(source)).errors.empty());
  for (const auto& c : cases) {
    const CheckReport r = checkbytes(p.tips, compiled(replaced(source, c.from, c.to)));
    EXPECT_TRUE(has(r.errors, c.error)) << c.error << (r.errors.empty() ? "" : "\n" + r.errors[0]);
  }
  // Words that are no units stay apart, and the figures count the rows.
  const CheckReport apart = checkbytes(
      p.tips, compiled(replaced(source, "Höchstens 7\u00A0°C.", "|Höchstens 7\n|Äpfel.")));
  EXPECT_TRUE(apart.errors.empty()) << apart.errors.front();
  EXPECT_EQ(apart.partednumbers, 0);
  EXPECT_GT(apart.rows, 6);
}

// A break the tip writes itself, before or after a fixed line, parts nothing: only a wrap can.
TEST(CheckFile, ABreakBeforeOrAfterAFixedLineOfTheTipPartsNoNumber) {
  for (const char* body : {"Höchstens 7 °C, dann 5\n|°C kälter.\n", "|Stufe 5\n2 Minuten.\n",
                           "Nachspülen 5\n|0ssig   1 Teil\n"}) {
    const Parsed p = parse(replaced(kGood, "Höchstens 7 °C.\n", body));
    ASSERT_TRUE(p.errors.empty()) << p.errors.front();
    const CheckReport r = checkbytes(p.tips, compiled(generated(p.tips, kK)));
    EXPECT_TRUE(r.errors.empty()) << body << ": " << r.errors.front();
    EXPECT_EQ(r.partednumbers, 0) << body;
  }
}

TEST(CheckFile, EveryWordOfTheListMustReachItsTipByThePrefixSearch) {
  const Parsed p = parse(kGood);
  std::vector<std::string> errors;
  const std::vector<tipgroups::Word> words = tipgroups::parsewords(
      "# Wörter\n\nHaushalt = Essig\nkühl = Kühlschrank\nGrau = Weiße Wäsche\nEssig = Essig\n",
      "w.txt", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[1].word, "kühl");
  EXPECT_EQ(words[1].where, "w.txt:4");
  CheckReport good;
  tipgroups::checkcollection(p.tips, good, words);
  tipgroups::checkfile(p.tips, "t.hlp", compiled(generated(p.tips, kE)), good, words);
  EXPECT_TRUE(good.errors.empty()) << good.errors.front();
  EXPECT_EQ(good.wordhits, 4);
  EXPECT_NE(tipgroups::figures(good).find("word list: 4 words, 4 reach their tip"),
            std::string::npos)
      << tipgroups::figures(good);

  // "Kühl" now begins a name of another tip that sorts first; "Ess" finds nothing else.
  const std::vector<tipgroups::Word> wrong =
      tipgroups::parsewords("Kühl = Essig\nEssig = Kühlschrank\nBrot = Essig\n", "w.txt", errors);
  CheckReport bad;
  tipgroups::checkfile(p.tips, "t.hlp", compiled(generated(p.tips, kE)), bad, wrong);
  EXPECT_TRUE(has(bad.errors, "w.txt:1: \"Kühl\" finds \"Kühlschrank\" instead of \"Essig\""));
  EXPECT_TRUE(has(bad.errors, "w.txt:2: \"Essig\" finds \"Essig\" instead of \"Kühlschrank\""));
  EXPECT_TRUE(has(bad.errors, "w.txt:3: \"Brot\" finds no tip instead of \"Essig\""));
  EXPECT_EQ(bad.wordsmissed.size(), 3u);
  EXPECT_NE(tipgroups::figures(bad).find("(0.0 %)"), std::string::npos) << tipgroups::figures(bad);

  CheckReport unknown;
  tipgroups::checkcollection(p.tips, unknown,
                             tipgroups::parsewords("Brot = Brot\n", "w.txt", errors));
  EXPECT_TRUE(has(unknown.errors, "w.txt:1: \"Brot\" is no tip's keyword"));
  errors.clear();
  tipgroups::parsewords("ohne Gleichheitszeichen\nEssig = Essig\nessig = Kühlschrank\n", "w.txt",
                        errors);
  EXPECT_TRUE(has(errors, "w.txt:1: not \"word = keyword\""));
  EXPECT_TRUE(has(errors, "w.txt:3: \"essig\" is in the list twice"));
}

TEST(CheckCollection, FailsOnAParagraphThatBeginsWithEmphasis) {
  CheckReport r;
  tipgroups::checkcollection(parse(replaced(kGood, "Höchstens 7 °C.", "*Höchstens* 7 °C.")).tips,
                             r);
  EXPECT_EQ(r.emphasisfirst, 1);
  EXPECT_TRUE(has(r.errors, "\"Kühlschrank\" has a paragraph line that begins with emphasis"));
  CheckReport fine;
  tipgroups::checkcollection(parse(replaced(kGood, "Höchstens 7 °C.", "Nur *bis* 7 °C.")).tips,
                             fine);
  EXPECT_EQ(fine.emphasisfirst, 0);
  EXPECT_TRUE(fine.errors.empty()) << fine.errors.front();
}

}  // namespace
