// Compiling, decompiling and compiling again gives the same file byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/toolstest.h"
#include "tools/helpc/decompiler.h"

namespace helptest {
namespace {

const char* const kSource =
    "# Alles, was die Quelle kann\n"
    "@width 45\n"
    "@topic Inhaltsverzeichnis\n"
    "@title Inhalt\t(alle Tipps)\n"
    "Willkommen bei den *Haushaltstipps*. Hier finden Sie Hinweise zu [[Milch]]\n"
    "und zu [[Eiern|Ei]] und zu vielen anderen Dingen des t\u00E4glichen Lebens, auch\n"
    "*sehr lange betonte Passagen, die \u00FCber mehrere Zeilen gehen* und so weiter.\n"
    "\n"
    "|Spalte\tSpalte\\tSpalte  \n"
    "|  [[Start]]\t[[Milch]]\t[[Ei]]\n"
    "Zeile eins\\\n"
    "Zeile zwei mit \\* und \\[[ und \\\\ und \\| am Ende\\ \n"
    "\n"
    "\n"
    "\u2554\u2550\u2557 \u00B0C \u00BD \u00DF \u263A \u2302 \u00A0Ende\n"
    "@topic Start\n"
    "@alias Anfang\n"
    "@alias \u00DCbersicht\n"
    "Das ist der Start. [[Verweis mit ~ und \u25CB|Milch]]\n"
    "@topic Milch\n"
    "@title  \\ Milch \\ \n"
    "Milch ist gut. Siehe [[Start]].\n"
    "@topic Ei\n"
    "@alias Eier\n"
    "@title\n"
    "Eier.\n";

std::string decompiled(const std::string& bytes) {
  std::string text;
  EXPECT_TRUE(helpc::decompilehelp(bytes, &text)) << text;
  return text;
}

TEST(RoundTrip, CompiledFilesComeBackByteForByte) {
  std::string bytes = compiled(kSource);
  ASSERT_FALSE(bytes.empty());
  std::string text = decompiled(bytes);
  EXPECT_EQ(compiled(text), bytes) << text;
  EXPECT_EQ(decompiled(compiled(text)), text);
  EXPECT_EQ(text.find("Warnung"), std::string::npos) << text;
  EXPECT_EQ(text.find("@index"), std::string::npos) << text;
}

TEST(RoundTrip, SortedIndexComesBackWithItsDirective) {
  // Sorted, the entries (ANFANG, EI, EIER, MILCH, \u00DCBERSICHT) no longer follow the
  // topics (Milch lies before Ei in the file).
  std::string source = kSource;
  source.insert(source.find("@topic"), "@index sorted\n");
  std::string bytes = compiled(source);
  ASSERT_FALSE(bytes.empty());
  ASSERT_NE(bytes, compiled(kSource));
  std::string text = decompiled(bytes);
  EXPECT_NE(text.find("@width 45\n@index sorted\n"), std::string::npos) << text;
  EXPECT_LT(text.find("@topic MILCH"), text.find("@topic EI\n")) << text;
  EXPECT_EQ(compiled(text), bytes) << text;
  EXPECT_EQ(decompiled(compiled(text)), text);
}

TEST(RoundTrip, SortedIndexOfSingleNamesComesBackWithItsDirective) {
  // One name a topic: sorted, the entries follow the topics they name in the order the
  // names take, but the topics still lie in the order of the source (Birne before Apfel).
  const std::string source =
      "@width 40\n@index sorted\n@topic Inhalt\nx\n@topic Start\ny\n"
      "@topic Birne\nb\n@topic Apfel\na\n@topic Zitrone\nz\n";
  std::string bytes = compiled(source);
  ASSERT_FALSE(bytes.empty());
  std::string text = decompiled(bytes);
  EXPECT_NE(text.find("@width 40\n@index sorted\n"), std::string::npos) << text;
  EXPECT_LT(text.find("@topic BIRNE"), text.find("@topic APFEL")) << text;
  EXPECT_EQ(compiled(text), bytes) << text;
  EXPECT_EQ(decompiled(compiled(text)), text);
}

TEST(RoundTrip, EntriesInNeitherOrderKeepTheirEntryOrder) {
  // Entries 2.. are neither sorted nor in topic order: no directive, the names in entry
  // order (what a file made by another tool gets).
  std::string bytes = helpbytes(40, {{"A", 0}, {"B", 1}, {"Z", 2}, {"Y", 1}, {"X", 2}},
                                {{"a", {}}, {"b", {}}, {"c", {}}});
  std::string text = decompiled(bytes);
  EXPECT_EQ(text.find("@index"), std::string::npos) << text;
  EXPECT_NE(text.find("@topic B\n@title b\n@alias Y\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@topic Z\n@title c\n@alias X\n"), std::string::npos) << text;
}

TEST(RoundTrip, EveryByteOfAHandMadeFileComesBack) {
  // Lines with every kind of byte: glyphs of control codes, the characters that need a
  // backslash, blanks at both ends, tabs, switches and links with odd texts.
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x7E && b != 0x09) all += char(b);
  std::vector<Topic> topics = {
      {"Titel \\ *",
       {all.substr(0, 64), all.substr(64, 64), all.substr(128, 64), all.substr(192), " x ",
        "\t~a~" + link("]|~\t\\", 1) + link("", 2), ""}},
      {"", {"[[", "*\\"}},
  };
  std::string bytes = helpbytes(70, {{" A\\B", 0}, {"\x01\xFF", 1}, {"C", 1}}, topics);
  std::string text = decompiled(bytes);
  EXPECT_EQ(compiled(text), bytes) << text;
}

TEST(RoundTrip, DamageBecomesWarnings) {
  std::string bytes = helpbytes(80, {{"A", 0}, {"B", 0, 3}, {"C", 0, 0, 999999}},
                                {{"t", {link("x", 9), std::string("ab\0\7", 4)}}});
  std::string text = decompiled(bytes);
  for (const char* w : {"Textbreite 80", "au\u00DFerhalb der Datei", "endet nach 2 von 3 Zeilen",
                        "Verweisziel 9", "\u00FCber das Zeilenende"})
    EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
  std::string cut = decompiled(bytes.substr(0, 60));
  EXPECT_NE(cut.find("der Index endet nach 1 von 3"), std::string::npos) << cut;
  std::string none;
  EXPECT_FALSE(helpc::decompilehelp("kein Hilfetext", &none));
}

}  // namespace
}  // namespace helptest
