// The compiler's errors: small sources and the first message each gives.
#include <gtest/gtest.h>

#include <string>

#include "tools/helpc/compiler.h"

namespace helpc {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// "@topic A" + body, then a second topic B.
std::string two(const std::string& body, int width = 40) {
  return "@width " + std::to_string(width) + "\n@topic A\n" + body + "\n@topic B\nb\n";
}

TEST(CompilerErrors, FirstMessageOfEachSource) {
  struct Case {
    std::string source;
    std::string message;
  } cases[] = {
      {"@width 36\n@topic A\n@topic B\n",
       "t:1:8: Fehler: Textbreite muss eine Zahl von 37 bis 75 sein"},
      {"@width 76x\n@topic A\n@topic B\n",
       "t:1:8: Fehler: Textbreite muss eine Zahl von 37 bis 75 sein"},
      {"@topic A\na\n@width 40\n@topic B\n",
       "t:3:1: Fehler: @width muss vor dem ersten @topic stehen"},
      {"@width 40\n@width 40\n@topic A\n@topic B\n",
       "t:2:1: Fehler: @width darf nur einmal vorkommen"},
      {"@topic A\n@index sorted\n@topic B\n",
       "t:2:1: Fehler: @index muss vor dem ersten @topic stehen"},
      {"@index sorted\n@index sorted\n@topic A\n@topic B\n",
       "t:2:1: Fehler: @index darf nur einmal vorkommen"},
      {"@index sortiert\n@topic A\n@topic B\n",
       "t:1:8: Fehler: @index kennt nur \u201Esorted\u201C"},
      {"@index sorted\n@topic A\n@alias C\n@topic B\n@alias c\n",
       "t:5:8: Fehler: Name \u201EC\u201C gibt es schon (Zeile 3)"},
      {"@topic A\nnur eins\n",
       "t:1:1: Fehler: eine Hilfedatei braucht mindestens zwei Themen (@topic)"},
      {"Hallo\n@topic A\n@topic B\n", "t:1:1: Fehler: Text vor dem ersten @topic"},
      {two("@titel X"), "t:3:1: Fehler: unbekannte Anweisung \u201E@titel\u201C"},
      {"@alias X\n@topic A\n@topic B\n", "t:1:1: Fehler: @alias vor dem ersten @topic"},
      {two("@title X\n@title Y"), "t:4:1: Fehler: @title darf je Thema nur einmal vorkommen"},
      {two("Siehe [[Nix]]."), "t:3:7: Fehler: Verweisziel \u201ENIX\u201C gibt es nicht"},
      {two("[[Text|Nix da]]"), "t:3:1: Fehler: Verweisziel \u201ENIX DA\u201C gibt es nicht"},
      {two("@alias b"), "t:3:8: Fehler: Name \u201EB\u201C gibt es schon (Zeile 4)"},
      {"@topic \u00DCbersicht\n@topic \u00FCbersicht\n",
       "t:2:8: Fehler: Name \u201E\u00DCBERSICHT\u201C gibt es schon (Zeile 1)"},
      {two("@alias " + std::string(68, 'N')),
       "t:3:8: Fehler: Name zu lang: 68 Bytes, erlaubt sind 67"},
      {two("@title " + std::string(39, 'T'), 37),
       "t:3:1: Fehler: Titel zu lang: 39 Bytes, erlaubt sind 38"},
      {two(R"(@title \t\t\t\t\tx)", 37),
       "t:3:1: Fehler: Titel zu breit: 41 Zellen mit den Tabulatoren, die Titelleiste zeigt 38"},
      {two(repeat("|x\n", 250)), "t:2:1: Fehler: Thema hat 250 Zeilen, erlaubt sind 249"},
      {two(repeat("|" + repeat("[[|B]]", 16) + "\n", 11), 75),
       "t:3:1: Fehler: 176 Verweise in 11 Zeilen ab hier, erlaubt sind 166"},
      {two("ein " + std::string(38, 'w') + " zu langes Wort", 37),
       "t:3:5: Fehler: Wort passt nicht in die Textbreite 37 (38 Zellen, 38 Bytes)"},
      {two("x*" + std::string(34, 'w') + "*x", 37),
       "t:3:1: Fehler: Wort passt nicht in die Textbreite 37 (38 Zellen, 38 Bytes)"},
      {two("|" + std::string(41, 'x')),
       "t:3:1: Fehler: Zeile zu breit: 41 Zellen, erlaubt sind 40"},
      {two("|\t\t\t\t\tx"), "t:3:1: Fehler: Zeile zu breit: 41 Zellen, erlaubt sind 40"},
      {two("|" + repeat("[[|B]]", 15), 37),
       "t:3:1: Fehler: Zeile zu lang: 60 Bytes, erlaubt sind 57"},
      {two("a~b"),
       "t:3:2: Fehler: \u201E~\u201C kann im Text nicht stehen (es schaltet die Hervorhebung um)"},
      {two("\u201Ezitiert\u201C"),
       "t:3:1: Fehler: Zeichen \u201E\u201E\u201C (U+201E) gibt es in Codepage 437 nicht"},
      {two("Preis: 5 \u20AC"),
       "t:3:10: Fehler: Zeichen \u201E\u20AC\u201C (U+20AC) gibt es in Codepage 437 nicht"},
      {two("x \u25CB y"), "t:3:3: Fehler: Zeichen \u201E\u25CB\u201C kann im Text nicht stehen"},
      {two("a\\qb"), "t:3:2: Fehler: unbekannte Escape-Folge \u201Eq\u201C"},
      {two("Siehe [[B"), "t:3:7: Fehler: Verweis ohne abschlie\u00DFendes \u201E]]\u201C"},
      {two("[[a\tb|B]]"), "t:3:4: Fehler: Tabulator im Verweis"},
      {two("gut\nschlecht \xFF"), "t:4:10: Fehler: kein g\u00FCltiges UTF-8"},
      {two("@alias \u201EA\u201C"),
       "t:3:8: Fehler: Zeichen \u201E\u201E\u201C (U+201E) gibt es in Codepage 437 nicht"},
  };
  for (const Case& c : cases) {
    Compiled r = compilehelp(c.source);
    ASSERT_FALSE(r.errors.empty()) << c.message;
    EXPECT_EQ(formatdiagnostic("t", r.errors[0]), c.message);
    EXPECT_TRUE(r.bytes.empty()) << c.message;
  }
}

TEST(CompilerErrors, AllErrorsAreReportedInSourceOrder) {
  Compiled r = compilehelp(two("[[X]] \u20AC\n@alias A\n[[Y]]"));
  ASSERT_EQ(r.errors.size(), 4u);
  EXPECT_EQ(r.errors[0].line, 3);
  EXPECT_EQ(r.errors[0].col, 1);
  EXPECT_EQ(r.errors[1].col, 7);
  EXPECT_EQ(r.errors[2].line, 4);
  EXPECT_EQ(r.errors[3].line, 5);
}

TEST(CompilerErrors, LimitsThatAreJustKeptAreAccepted) {
  const std::string fine[] = {
      two("@alias " + std::string(67, 'N')),
      two("@title " + std::string(38, 'T'), 37),
      two(R"(@title \t\t\t\t)" + std::string(6, 'T'), 37),
      two(repeat("|x\n", 249)),
      two(repeat("|" + repeat("[[|B]]", 15) + "\n", 11) + "|" + repeat("[[|B]]", 1), 75),
      two("|" + std::string(40, 'x')),
      two("|" + repeat("[[|B]]", 14) + "x", 37),
      two(std::string(37, 'w'), 37),
      two("[[a~b\u25CB|B]]"),
  };
  for (size_t i = 0; i < std::size(fine); ++i) {
    Compiled r = compilehelp(fine[i]);
    EXPECT_TRUE(r.errors.empty()) << i << ": " << formatdiagnostic("t", r.errors[0]);
    EXPECT_FALSE(r.bytes.empty()) << i;
  }
}

}  // namespace
}  // namespace helpc
