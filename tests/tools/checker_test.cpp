// The checker names every broken limit with its entry and line.
#include "tools/helpc/checker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/help/helpbytes.h"
#include "tests/tools/toolstest.h"

namespace helptest {
namespace {

std::string all(const helpc::CheckResult& r) {
  std::string s;
  for (const std::string& p : r.problems) s += p + "\n";
  return s;
}

TEST(Checker, CompiledFilesKeepEveryLimit) {
  std::string bytes = compiled("@width 37\n@topic A\n[[B]] *x*\ty\n@topic B\n@alias c\nz\n");
  helpc::CheckResult r = helpc::checkhelp(bytes);
  EXPECT_TRUE(r.problems.empty()) << all(r);
  EXPECT_TRUE(r.notes.empty());
}

TEST(Checker, EachBrokenLimitIsListed) {
  std::string good = helpbytes(40, {{"A", 0}, {"B", 1}}, {{"t", {"x"}}, {"u", {}}});
  std::string badsig = good;
  badsig[46] = 0;
  std::string links11;
  for (int i = 0; i < 16; ++i) links11 += link("", 1);
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {badsig, "Kennung: die ersten 47 Bytes sind nicht die Kennung"},
      {good.substr(0, 49), "Kopf: die Datei ist k\u00FCrzer als 50 Bytes"},
      {helpbytes(36, {{"A", 0}, {"B", 0}}, {{"t", {}}}),
       "Kopf: Textbreite 36, erlaubt sind 37 bis 75"},
      {helpbytes(40, {{"A", 0}}, {{"t", {}}}),
       "Kopf: letzter Eintrag 0, es m\u00FCssen mindestens 1 sein"},
      {good.substr(0, 60), "Index: die Datei endet nach 1 von 2 Eintr\u00E4gen"},
      {helpbytes(40, {{"A", 0}, {std::string(68, 'N'), 0}}, {{"t", {}}}),
       "Eintrag 1: Name ist 68 Bytes lang, erlaubt sind 67"},
      {helpbytes(40, {{"A", 0}, {"B", 0, 250}}, {{"t", std::vector<std::string>(250, "x")}}),
       "Eintrag 1: 250 Zeilen, erlaubt sind 249"},
      {helpbytes(40, {{"A", 0, 0, 5000}, {"B", 0}}, {{"t", {}}}),
       "Eintrag 0: Thema bei 5000 liegt au\u00DFerhalb der Datei"},
      {helpbytes(40, {{"A", 0, 0, 10}, {"B", 0}}, {{"t", {}}}),
       "Eintrag 0: Thema bei 10 liegt im Kopf oder im Index"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{std::string(42, 'T'), {}}}),
       "Eintrag 0: Titel ist 42 Bytes lang, erlaubt sind 41"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{"\t\t\t\t\tab", {}}}),
       "Eintrag 0: Titel ist mit den Tabulatoren 42 Zellen breit, die Titelleiste zeigt 41"},
      {helpbytes(40, {{"A", 0}, {"B", 0, 3}}, {{"t", {"x"}}}),
       "Eintrag 1: das Thema reicht \u00FCber das Dateiende hinaus"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {"x", std::string(61, 'y')}}}),
       "Eintrag 0, Zeile 2: 61 Bytes, erlaubt sind 60"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {"\t\t\t\t\tx"}}}),
       "Eintrag 0, Zeile 1: 41 Zellen, erlaubt sind 40"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {std::string("x\0\5ab", 5)}}}),
       "Eintrag 0, Zeile 1: ein Verweis l\u00E4uft \u00FCber das Zeilenende"},
      {helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {link("a", 2)}}}),
       "Eintrag 0, Zeile 1: Verweisziel 2, der letzte Eintrag ist 1"},
      {helpbytes(75, {{"A", 0}, {"B", 0}}, {{"t", std::vector<std::string>(12, links11)}}),
       "Eintrag 0, Zeile 1: 176 Verweise in 11 Zeilen ab hier, erlaubt sind 166"},
  };
  for (const Case& c : cases) {
    helpc::CheckResult r = helpc::checkhelp(c.bytes);
    EXPECT_NE(all(r).find(c.problem), std::string::npos) << c.problem << "\n" << all(r);
  }
}

TEST(Checker, NamesThatCanNeverBeFoundAreNoted) {
  helpc::CheckResult r =
      helpc::checkhelp(helpbytes(40, {{"A", 0}, {"b", 0}, {"C ", 0}}, {{"t", {}}}));
  EXPECT_TRUE(r.problems.empty()) << all(r);
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(r.notes[0], "Eintrag 1: Name ist nicht normalisiert und wird nie gefunden");
}

TEST(Checker, NamesWhoseSearchLandsOnAnotherTopicAreNoted) {
  // WESPENSTICH (topic 1) before WESPEN (topic 2); two entries named X on different topics;
  // AB before A on the same topic lands right and gives no note.
  std::string bytes = helpbytes(40,
                                {{"I", 0},
                                 {"S", 1},
                                 {"WESPENSTICH", 1},
                                 {"WESPEN", 2},
                                 {"X", 1},
                                 {"X", 2},
                                 {"AB", 2},
                                 {"A", 2}},
                                {{"i", {}}, {"s", {}}, {"w", {}}});
  helpc::CheckResult r = helpc::checkhelp(bytes);
  EXPECT_TRUE(r.problems.empty()) << all(r);
  EXPECT_EQ(r.notes, (std::vector<std::string>{
                         "Eintrag 3: die Suche nach dem Anfang \u201EWESPEN\u201C findet zuerst "
                         "Eintrag 2 \u201EWESPENSTICH\u201C (anderes Thema)",
                         "Eintrag 5: Name \u201EX\u201C steht schon in Eintrag 4 (anderes Thema) "
                         "und wird nie gefunden",
                     }));
  // Sorted by helpc, the same names give no note.
  std::string sorted = compiled(
      "@index sorted\n@topic I\n@topic S\n@alias Wespenstich\n@topic Wespen\n@alias AB\n"
      "@alias A\n");
  EXPECT_TRUE(helpc::checkhelp(sorted).notes.empty());
}

}  // namespace
}  // namespace helptest
