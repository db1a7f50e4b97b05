// What the compiler makes of a source: wrapping, markup, entries and titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/toolstest.h"
#include "tools/helpc/indexorder.h"
#include "tools/helpc/utf8cp437.h"

namespace helptest {
namespace {

using Lines = std::vector<std::string>;

TEST(Compiler, ParagraphsAreJoinedAndWrappedToTheWidth) {
  EXPECT_EQ(
      bodylines("  eins zwei  \n   drei vier   f\u00FCnf sechs sieben acht neun zehn elf zw\u00F6lf"
                " dreizehn vierzehn f\u00FCnfzehn",
                37),
      (Lines{"eins zwei drei vier   f\x81nf sechs", "sieben acht neun zehn elf zw\x94lf",
             "dreizehn vierzehn f\x81nfzehn"}));
  // A word that ends exactly at the width stays on the row.
  EXPECT_EQ(bodylines(std::string(30, 'a') + " bbbbbb c", 37),
            (Lines{std::string(30, 'a') + " bbbbbb", "c"}));
}

TEST(Compiler, EmptyLinesFixedLinesAndBreaks) {
  EXPECT_EQ(bodylines("\n\neins\nzwei\n\n\ndrei\\\nvier\n|  fest  \\*\n\n\n"),
            (Lines{"eins zwei", "", "", "drei", "vier", "  fest  *"}));
  EXPECT_EQ(bodylines("|\n\neins\n|"), (Lines{"", "", "eins", ""}))
      << "fixed empty lines are kept at both ends";
  EXPECT_EQ(bodylines("eins\\\n\\\nzwei"), (Lines{"eins", "", "zwei"}));
  EXPECT_EQ(bodylines("eins\n# kein Text\nzwei"), (Lines{"eins zwei"}));
}

TEST(Compiler, MarkupAndEscapes) {
  EXPECT_EQ(bodylines("a *b* c\td\\te"), (Lines{"a ~b~ c\td\te"}));
  EXPECT_EQ(bodylines("\\* \\[[x\\]] \\\\ \\| \\# \\@"), (Lines{"* [[x]] \\ | # @"}));
  EXPECT_EQ(bodylines("\\#eins\n\\@zwei\n\\|drei"), (Lines{"#eins @zwei |drei"}));
  EXPECT_EQ(bodylines("x\\ "), (Lines{"x "})) << "an escaped blank is never dropped";
  EXPECT_EQ(bodylines("[[B]] [[zu B|b ]] [[a]b|B]]"),
            (Lines{link("B", 1) + " " + link("zu B", 1) + " " + link("a]b", 1)}));
  EXPECT_EQ(bodylines("[[x\\|y\\]|B]]"), (Lines{link("x|y]", 1)}));
  EXPECT_EQ(bodylines("\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF \u2500\u2502\u00B0"),
            (Lines{"\x84\x94\x81\x8E\x99\x9A\xE1 \xC4\xB3\xF8"}));
}

TEST(Compiler, LinksAreUnbreakableAndCountTwoExtraCells) {
  // 30 + 1 + (4 + 2) = 37 cells: fits exactly; one more character does not.
  std::string a30(30, 'a');
  EXPECT_EQ(bodylines(a30 + " [[zu B|B]]", 37), (Lines{a30 + " " + link("zu B", 1)}));
  EXPECT_EQ(bodylines(a30 + " [[zu B|B]].", 37), (Lines{a30, link("zu B", 1) + "."}));
  // The link's text is never broken at its blanks.
  EXPECT_EQ(bodylines("aaaaaaaa [[lange Verweise brechen nie um|B]]", 37),
            (Lines{"aaaaaaaa", link("lange Verweise brechen nie um", 1)}));
}

TEST(Compiler, LinksThatTouchMayGoOnDifferentRows) {
  // Each link takes 5 + 2 cells: after "Siehe:" four fit into 37, the fifth starts a row.
  std::string five = "[[Milch|B]][[Eier1|B]][[Quark|B]][[Sahne|B]][[Kefir|B]]";
  EXPECT_EQ(bodylines("Siehe:" + five, 37), (Lines{"Siehe:" + link("Milch", 1) + link("Eier1", 1) +
                                                       link("Quark", 1) + link("Sahne", 1),
                                                   link("Kefir", 1)}));
  // Text that touches a link stays with it.
  EXPECT_EQ(bodylines(std::string(30, 'a') + " x[[Milch|B]]y", 37),
            (Lines{std::string(30, 'a'), "x" + link("Milch", 1) + "y"}));
}

TEST(Compiler, TabsInParagraphsCountFromTheirRowAndLinks) {
  // Row 2 starts with "x\ty": the tab there reaches cell 8 whatever came before.
  std::string a35(35, 'a');
  EXPECT_EQ(bodylines(a35 + " x\tyyyyyyyyyyyyyyyyyyyyyyyyyyyy", 37),
            (Lines{a35, "x\tyyyyyyyyyyyyyyyyyyyyyyyyyyyy"}));
  // After a link (3 + 2 cells) the tab stops at 6: 6 + 31 = 37 cells fit.
  std::string y31(31, 'y');
  EXPECT_EQ(bodylines("[[abc|B]]\t" + y31, 37), (Lines{link("abc", 1) + "\t" + y31}));
  // Before a tab, a link moves the stop: "abcde \t" reaches 8, "[[abc]] \t" 14.
  std::string y29(29, 'y');
  EXPECT_EQ(bodylines("abcde \t" + y29, 37), (Lines{"abcde \t" + y29}));
  EXPECT_EQ(bodylines("[[abc|B]] \t" + y29, 37), (Lines{link("abc", 1), "\t" + y29}));
}

TEST(Compiler, EmphasisBrokenAcrossRowsIsEndedAndTakenUpAgainAfterTheFirstWord) {
  // A switch first on a row would show as a blank before its text: a run that goes on
  // after a wrap is taken up again at the row's first blank.
  std::string a30(30, 'a');
  EXPECT_EQ(bodylines(a30 + " *eins zwei drei*", 37), (Lines{a30 + " ~eins~", "zwei~drei~"}));
  // A row that is full has no cell for the closing switch; its padding is empty anyway.
  std::string a31(31, 'a');
  EXPECT_EQ(bodylines(a31 + " *eins zwei* drei", 37), (Lines{a31 + " ~eins", "zwei drei"}))
      << "the run ends before a blank: its switch goes, the blank stays";
  EXPECT_EQ(bodylines(a31 + " *eins zwei*drei", 37), (Lines{a31 + " ~eins", "zwei drei"}))
      << "a closing switch inside a word becomes the blank it stands for";
  EXPECT_EQ(bodylines("*eins\\\nzwei drei*"), (Lines{"eins", "zwei~drei~"}));
  EXPECT_EQ(bodylines("offen *bis zum Ende"), (Lines{"offen ~bis zum Ende"}))
      << "the end of a paragraph keeps it";
}

TEST(Compiler, NoRowOfAParagraphStartsWithASwitch) {
  struct Case {
    std::string source;
    Lines rows;
  };
  const std::string a30(30, 'a');
  const std::string a20(20, 'a');
  const std::string b10(10, 'b');
  const Case cases[] = {
      {"*Keine* Hausmittel", {"Keine Hausmittel"}},
      {"*Keine Hausmittel* auftragen", {"Keine~Hausmittel~ auftragen"}},
      {"eins\\\n*zwei* drei", {"eins", "zwei drei"}},
      {a30 + " x *eins zwei*", {a30, "x ~eins zwei~"}},
      // The run began after other text and fits on one row: the row breaks before that
      // text, and the run stays whole.
      {a20 + " " + b10 + ":*nie mit Wasser*", {a20, b10 + ":~nie mit Wasser~"}},
      {a20 + " " + b10 + ": *nie mit Wasser*", {a20, b10 + ": ~nie mit Wasser~"}},
      // A run longer than a row cannot stay whole.
      {"eins zwei:*" + std::string(20, 'b') + " " + std::string(20, 'c') + "*",
       {"eins zwei:~" + std::string(20, 'b') + "~", std::string(20, 'c')}},
  };
  for (const Case& c : cases) {
    const Lines rows = bodylines(c.source, 37);
    EXPECT_EQ(rows, c.rows) << c.source;
    for (const std::string& r : rows) EXPECT_FALSE(r.starts_with('~')) << c.source;
  }
}

TEST(Compiler, ANonBreakingSpaceIsByte255AndNeverBreaksARow) {
  const std::string a30(30, 'a');
  EXPECT_EQ(bodylines("60\u00A0\u00B0C"), (Lines{"60\xFF\xF8"
                                                 "C"}));
  EXPECT_EQ(bodylines(a30 + " 12345\u00A0\u00B0C", 37), (Lines{a30,
                                                               "12345\xFF\xF8"
                                                               "C"}));
  EXPECT_EQ(bodylines(a30 + " 12345 \u00B0C", 37), (Lines{a30 + " 12345",
                                                          "\xF8"
                                                          "C"}))
      << "an ordinary blank breaks";
  EXPECT_EQ(bodylines("Notruf\u00A0112 \u00A0"), (Lines{"Notruf\xFF"
                                                        "112 \xFF"}))
      << "it is not dropped at the end of a line";
}

TEST(Compiler, EntriesAreNumberedFirstNamesFirst) {
  std::string bytes = compiled(
      "@topic Inhalt\n@alias Inhalt2\n@topic Start\n@alias Start2\n@topic Drei\n@title T3\n"
      "@alias Drei2\nx\n");
  MemoryFile file(bytes);
  ASSERT_TRUE(help::helpopen(MemoryFile::kName));
  EXPECT_EQ(help::helpwidth(), 70);
  EXPECT_EQ(help::helplast(), 5);
  const char* names[] = {"INHALT", "START", "INHALT2", "START2", "DREI", "DREI2"};
  const int topic[] = {0, 1, 0, 1, 2, 2};
  uint32_t offsets[3] = {};
  for (int k = 0; k < 6; ++k) {
    help::Entry e;
    ASSERT_TRUE(help::readentry(k, &e));
    EXPECT_EQ(e.name, names[k]);
    if (k < 2 || k == 4) offsets[topic[k]] = e.offset;
    EXPECT_EQ(e.offset, offsets[topic[k]]) << k;
  }
  std::string title;
  EXPECT_EQ(topiclines(bytes, 5, &title), (Lines{"x"}));
  EXPECT_EQ(title, "T3");
  topiclines(bytes, 2, &title);
  EXPECT_EQ(title, "Inhalt") << "the default title is the name as written";
}

// The stored names of all entries, in entry order.
std::vector<std::string> entrynames(const std::string& bytes) {
  MemoryFile file(bytes);
  std::vector<std::string> out;
  if (!help::helpopen(MemoryFile::kName)) return out;
  help::Entry e;
  for (int k = 0; help::readentry(k, &e); ++k) out.emplace_back(e.name);
  return out;
}

// Code page 437 bytes of a UTF-8 text.
std::string cp437(const std::string& utf8) {
  std::u32string cps;
  size_t bad = 0;
  EXPECT_TRUE(helpc::decodeutf8(utf8, &cps, &bad));
  std::string out;
  for (char32_t c : cps) out += char(helpc::tocp437(c));
  return out;
}

TEST(IndexOrder, NamesSortByBaseLettersThenBytes) {
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"KALK", "KALKFLECKEN"},         // a name before the longer names it begins
      {"OBST LAGERN", "OBSTFLIEGEN"},  // a blank before the letters
      {"10 TIPS", "ABC"},              // digits before the letters
      {"ABC", "\u00C4BC"},             // the plain letter before the umlaut
      {"\u00C4BC", "ABD"},             // Ä counts as A ...
      {"\u00D6L", "OLIVE"},            // ... Ö as O
      {"OBST", "\u00D6L"},
      {"\u00DCBER", "ZUCKER"},  // Ü as U, not after Z
      {"MASSE", "MA\u00DFE"},   // ß as SS, after SS itself
      {"MA\u00DFE", "MASSF"},
      {"CAFE", "CAF\u00E9"},  // é as E
      {"CAF\u00E9", "CAFF"},
      {"Z", "\u2588"},  // other bytes by their value
  };
  for (const auto& c : cases) {
    std::string a = cp437(c.first);
    std::string b = cp437(c.second);
    EXPECT_TRUE(helpc::indexbefore(a, b)) << c.first << " < " << c.second;
    EXPECT_FALSE(helpc::indexbefore(b, a)) << c.second << " < " << c.first;
  }
  EXPECT_FALSE(helpc::indexbefore("KALK", "KALK"));
  EXPECT_EQ(helpc::indexkey(cp437("\u00C4\u00D6\u00DC\u00DF\u00E9")), "AOUSSE");
}

const char* const kShadowed =
    "@topic Inhalt\n@alias Zuletzt\n@topic Start\n@alias \xC3\x84rger\n"
    "@topic Stiche\n@alias Wespenstich\n@alias Bienenstich\n@topic Wespen\n@alias Apfel\n"
    "@topic Obstfliegen\n@topic Obst lagern\n";

TEST(IndexOrder, SortedIndexPutsEntriesFromTwoOnInNameOrder) {
  std::string plain = compiled(kShadowed);
  EXPECT_EQ(entrynames(plain),
            (Lines{"INHALT", "START", "ZULETZT", "\x8ERGER", "STICHE", "WESPENSTICH", "BIENENSTICH",
                   "WESPEN", "APFEL", "OBSTFLIEGEN", "OBST LAGERN"}))
      << "without the directive the source order stays";
  std::string sorted = compiled(std::string("@index sorted\n") + kShadowed);
  EXPECT_EQ(entrynames(sorted),
            (Lines{"INHALT", "START", "APFEL", "\x8ERGER", "BIENENSTICH", "OBST LAGERN",
                   "OBSTFLIEGEN", "STICHE", "WESPEN", "WESPENSTICH", "ZULETZT"}));
  EXPECT_EQ(plain.size(), sorted.size());
  EXPECT_EQ(compiled(std::string("@index sorted\n") + kShadowed), sorted);

  {
    MemoryFile old(plain);
    ASSERT_TRUE(help::helpopen(MemoryFile::kName));
    EXPECT_EQ(help::findentry("wesp", help::Match::prefix), 5) << "the alias came first";
  }
  // Each name still leads to its own topic; a prefix search now stops at the shortest name.
  MemoryFile file(sorted);
  ASSERT_TRUE(help::helpopen(MemoryFile::kName));
  auto topicof = [](int k) {
    help::Entry e;
    EXPECT_TRUE(help::readentry(k, &e)) << k;
    return e.offset;
  };
  const uint32_t wespen = topicof(help::findentry("wespen", help::Match::exact));
  EXPECT_EQ(topicof(help::findentry("apfel", help::Match::exact)), wespen);
  EXPECT_EQ(topicof(help::findentry("zuletzt", help::Match::exact)), topicof(0));
  EXPECT_EQ(topicof(help::findentry("\x84rger", help::Match::exact)), topicof(1));
  EXPECT_EQ(help::findentry("wesp", help::Match::prefix), 8);
  EXPECT_EQ(help::findentry("obst", help::Match::prefix), 5);
  EXPECT_EQ(help::findentry("in", help::Match::prefix), 0) << "entries 0 and 1 stay first";
}

TEST(Compiler, NamesAreStoredNormalisedAndFoundThatWay) {
  std::string bytes = compiled("@topic \u00FCbersicht\n@topic Stra\u00DFe\n@alias  caf\u00E9 \n");
  MemoryFile file(bytes);
  ASSERT_TRUE(help::helpopen(MemoryFile::kName));
  help::Entry e;
  ASSERT_TRUE(help::readentry(0, &e));
  EXPECT_EQ(e.name,
            "\x9A"
            "BERSICHT");
  EXPECT_EQ(help::findentry("\x81"
                            "bersicht",
                            help::Match::exact),
            0);
  EXPECT_EQ(help::findentry("stra\xE1"
                            "e",
                            help::Match::exact),
            1);
  EXPECT_EQ(help::findentry("CAF\x82", help::Match::exact), 2);
}

TEST(Compiler, SameSourceSameBytes) {
  const std::string src = "@width 50\n@topic A\n*x* [[B]]\n@topic B\n@alias C\ny\n";
  std::string first = compiled(src);
  EXPECT_EQ(compiled(src), first);
  EXPECT_EQ(first.substr(0, 47), std::string(help::kSignature));
  EXPECT_EQ(uint8_t(first[47]), 50);
}

}  // namespace
}  // namespace helptest
