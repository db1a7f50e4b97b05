#include "tools/tipgroups/tipwriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/helpc/compiler.h"
#include "tools/tipgroups/tipbody.h"
#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"

namespace {

using tipgroups::Tip;

constexpr const char* kSource =
    "# comment\n"
    "@topic Essig\n"
    "@alias Essigessenz\n"
    "Essig löst *Kalk* gut und ist billig.\n"
    "\n"
    "Siehe auch: [[Entkalken]], [[Zitrone|Zitronensäure]]\n"
    "@topic Entkalken\n"
    "Mit [[Essig]] oder [[Zitronensäure]] entkalken.\n"
    "Zweiter Satz.\n"
    "\n"
    "|  fest   stehend\n"
    "@topic Zitronensäure\n"
    "Zitronensäure ist geruchlos.\n"
    "\n"
    "Siehe auch: [[Essigessenz]]\n";

std::vector<Tip> parsed(const std::string& text, std::vector<std::string>& errors) {
  std::vector<Tip> tips;
  tipgroups::parsetips(text, "t.txt", tips, errors);
  tipgroups::checktips(tips, 70, 1, 20, errors);
  tipgroups::sorttips(tips);
  return tips;
}

std::string source(const std::vector<Tip>& tips, int group) {
  std::string out;
  std::vector<std::string> errors;
  EXPECT_TRUE(tipgroups::writesource(tips, group, 70, out, errors));
  EXPECT_TRUE(errors.empty()) << errors.front();
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

constexpr int kE = 3;
constexpr int kXZ = 19;

// The table of contents rows of a help source: the fixed lines that hold links.
std::vector<std::string> contentsrows(const std::string& source) {
  std::vector<std::string> rows;
  for (const auto& l : lines(source))
    if (l.starts_with("|[[")) rows.push_back(l);
  return rows;
}

TEST(WriteSource, EveryFileHoldsEveryTipAndKeepsEveryLinkALink) {
  std::vector<std::string> errors;
  const auto tips = parsed(kSource, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();

  for (int group : {kE, kXZ, -1}) {
    const std::string s = source(tips, group);
    EXPECT_NE(s.find("@topic Zitronensäure\n"), std::string::npos) << group;
    EXPECT_NE(s.find("@topic Essig\n@alias Essigessenz\n"), std::string::npos) << group;
    EXPECT_NE(s.find("Siehe auch:[[Entkalken]][[Zitrone|Zitronensäure]]\n"), std::string::npos)
        << group;
    EXPECT_NE(s.find("Mit [[Essig]] oder [[Zitronensäure]] entkalken."), std::string::npos)
        << group;
    EXPECT_NE(s.find("Siehe auch:[[Essigessenz]]\n"), std::string::npos) << group;
    EXPECT_EQ(s.find("(unter"), std::string::npos) << group;
  }
}

TEST(WriteSource, TheContentsListOnlyTheGroup) {
  std::vector<std::string> errors;
  const auto tips = parsed(kSource, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto joined = [](const std::vector<std::string>& rows) {
    std::string all;
    for (const auto& r : rows) all += r + "\n";
    return all;
  };
  const std::string e = joined(contentsrows(source(tips, kE)));
  EXPECT_NE(e.find("[[Entkalken]]"), std::string::npos);
  EXPECT_NE(e.find("[[Essig]]"), std::string::npos);
  EXPECT_EQ(e.find("[[Zitronensäure]]"), std::string::npos);
  const std::string xz = joined(contentsrows(source(tips, kXZ)));
  EXPECT_NE(xz.find("[[Zitronensäure]]"), std::string::npos);
  EXPECT_EQ(xz.find("[[Essig]]"), std::string::npos);
  const std::string all = joined(contentsrows(source(tips, -1)));
  for (const char* name : {"[[Entkalken]]", "[[Essig]]", "[[Zitronensäure]]"})
    EXPECT_NE(all.find(name), std::string::npos) << name;
}

TEST(FileLine, ListsOfLinksLetTheLinksTouch) {
  std::vector<std::string> errors;
  const auto tips =
      parsed(std::string(kSource) + "@topic Marmor\nMarmor ist kalkempfindlich.\n", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const auto names = tipgroups::nameindex(tips);
  const struct {
    const char* line;
    bool fixed;
    const char* out;
  } cases[] = {
      {"Siehe auch: [[Entkalken]], [[Essig]]", false, "Siehe auch:[[Entkalken]][[Essig]]"},
      {"Siehe auch: [[Zitronensäure]], [[Entkalken]], [[Marmor]], [[Essig]]", false,
       "Siehe auch:[[Zitronensäure]][[Entkalken]][[Marmor]][[Essig]]"},
      {"Die Mittel: [[Essig]], [[Entkalken]]", false, "Die Mittel:[[Essig]][[Entkalken]]"},
      // No lists: prose, a list that ends in a sign, no label, a fixed line.
      {"Mit [[Essig]], nicht mit [[Entkalken]].", false, "Mit [[Essig]], nicht mit [[Entkalken]]."},
      {"Siehe auch: [[Essig]] und [[Entkalken]]", false, "Siehe auch: [[Essig]] und [[Entkalken]]"},
      {"Siehe auch: [[Essig]], [[Entkalken]].", false, "Siehe auch: [[Essig]], [[Entkalken]]."},
      {"[[Essig]], [[Entkalken]]", false, "[[Essig]], [[Entkalken]]"},
      {"Siehe auch: [[Essig]], [[Entkalken]]", true, "Siehe auch: [[Essig]], [[Entkalken]]"},
      // Emphasis: the blanks outside the run go, in a paragraph only.
      {"Essig löst *Kalk* gut.", false, "Essig löst*Kalk*gut."},
      {"Essig löst *Kalk* gut.", true, "Essig löst *Kalk* gut."},
      // A number keeps its unit, a telephone number its parts, "Notruf" its number.
      {"Bei 60 °C, 30 Prozent und 2700 Kelvin.", false,
       "Bei 60\u00A0°C, 30\u00A0Prozent und 2700\u00A0Kelvin."},
      {"Notruf 112 oder 030 19240 anrufen.", false, "Notruf\u00A0112 oder 030\u00A019240 anrufen."},
      {"Nach 10 Minuten: 5 Äpfel, 3 bis 4 Tage.", false,
       "Nach 10\u00A0Minuten: 5 Äpfel, 3 bis 4\u00A0Tage."},
      {"Bei 60 °C.", true, "Bei 60 °C."},
  };
  for (const auto& c : cases) {
    std::string out;
    std::string error;
    EXPECT_TRUE(tipgroups::fileline(c.line, names, c.fixed, out, error)) << error;
    EXPECT_EQ(out, c.out) << c.line;
  }
  std::string out;
  std::string error;
  EXPECT_FALSE(tipgroups::fileline("Siehe [[Salz]].", names, false, out, error));
  EXPECT_NE(error.find("link to unknown tip \"Salz\""), std::string::npos) << error;
}

TEST(WriteSource, StartsWithContentsAndStartPageThenTipsInOrder) {
  std::vector<std::string> errors;
  const auto tips = parsed(kSource, errors);
  const auto v = lines(source(tips, kE));
  std::vector<std::string> topics;
  for (const auto& l : v)
    if (l.starts_with("@topic ")) topics.push_back(l.substr(7));
  // Every tip, also the one of another group.
  ASSERT_EQ(topics.size(), 5u);
  EXPECT_EQ(topics[0], "Inhaltsverzeichnis");
  EXPECT_EQ(topics[1], "Bedienung");
  EXPECT_EQ(topics[2], "Entkalken");
  EXPECT_EQ(topics[3], "Essig");
  EXPECT_EQ(topics[4], "Zitronensäure");
  EXPECT_EQ(v[1], "@width 70");
  EXPECT_EQ(v[2], "@index sorted");
  EXPECT_NE(source(tips, kE).find("@title Inhaltsverzeichnis - Tipps mit E\n"), std::string::npos);
  EXPECT_NE(source(tips, kXZ).find("@title Inhaltsverzeichnis - Tipps mit X-Z\n"),
            std::string::npos);
}

TEST(WriteSource, ItsOwnTextsSpellTippOfToday) {
  std::vector<std::string> errors;
  const auto tips = parsed(kSource, errors);
  for (int group : {-1, kE, kXZ}) {
    const std::string s = source(tips, group);
    for (const char* old : {" Tip ", " Tips ", " Tip.", " Tips.", " Tips;", " Tip,"})
      EXPECT_EQ(s.find(old), std::string::npos) << old << " in group " << group;
  }
  EXPECT_NE(source(tips, -1).find("Hier stehen alle 3 Tipps von A bis Z."), std::string::npos);
  EXPECT_NE(source(tips, kE).find("einen Tipp nach dem anderen"), std::string::npos);
}

TEST(WriteSource, KeepsALeadingLineMarkOfAParagraphAsText) {
  // A body line that starts with a blank is paragraph text even where its first character
  // after the blank would start a directive or a comment in the help source.
  const struct {
    const char* body;
    const char* written;
  } cases[] = {
      {" @title eins zwei\n", "\\@title eins zwei\n"},
      {" # eins zwei\n", "\\# eins zwei\n"},
      {"Erste Zeile\\\n @zweite\n", "Erste Zeile\\\n\\@zweite\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    const std::vector<Tip> tips = parsed(std::string("@topic Essig\n") + c.body, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string text = source(tips, -1);
    EXPECT_NE(text.find(std::string("@topic Essig\n") + c.written), std::string::npos) << text;
    const helpc::Compiled help = helpc::compilehelp(text);
    EXPECT_TRUE(help.errors.empty()) << c.body << help.errors.front().message;
  }
}

TEST(WriteSource, DropsTheBlanksAroundEmphasisAndKeepsFixedLines) {
  std::vector<std::string> errors;
  const auto tips = parsed(kSource, errors);
  const std::string all = source(tips, -1);
  EXPECT_NE(all.find("Essig löst*Kalk*gut und ist billig.\n"), std::string::npos);
  EXPECT_NE(all.find("Mit [[Essig]] oder [[Zitronensäure]] entkalken. Zweiter Satz.\n"),
            std::string::npos);
  EXPECT_NE(all.find("\n|  fest   stehend\n"), std::string::npos);
}

// Cell position of each link on a fixed line of the table of contents.
std::vector<int> linkcolumns(const std::string& row) {
  std::u32string text;
  tipgroups::decodeutf8(row.substr(1), text);
  std::vector<tipgroups::Piece> pieces;
  std::string error;
  EXPECT_TRUE(tipgroups::parsepieces(text, pieces, error)) << error;
  std::vector<int> columns;
  std::vector<tipgroups::Piece> before;
  for (const auto& p : pieces) {
    if (p.kind == tipgroups::Piece::Kind::link) columns.push_back(tipgroups::cellsof(before));
    before.push_back(p);
  }
  EXPECT_LE(tipgroups::cellsof(pieces), 70) << row;
  return columns;
}

TEST(WriteSource, ContentsRowsHoldTheSameLinksInTheSameColumns) {
  std::string text;
  const char* names[] = {"Kalk", "Kalkflecken im Bad", "Käse", "Kühlschrank", "Kerzenwachs"};
  for (int i = 0; i < 23; ++i) {
    text += "@topic " + std::string(names[i % 5]) + " " + std::to_string(i) + "\n";
    text += "Eine Zeile.\n";
  }
  std::vector<std::string> errors;
  const auto tips = parsed(text, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  std::vector<std::vector<int>> rows;
  for (const auto& l : lines(source(tips, 8)))
    if (l.starts_with("|[[")) rows.push_back(linkcolumns(l));
  const auto perrow = static_cast<size_t>(tipgroups::tocperrow(21, 70));
  ASSERT_EQ(rows.size(), (23 + perrow - 1) / perrow);
  for (size_t r = 0; r + 1 < rows.size(); ++r) EXPECT_EQ(rows[r], rows[0]);
  EXPECT_EQ(rows.back().size(), 23 % perrow == 0 ? perrow : 23 % perrow);
  for (size_t k = 0; k < rows.back().size(); ++k) EXPECT_EQ(rows.back()[k], rows[0][k]);
}

TEST(TocPerRow, StaysWithinWidthAndRowLimit) {
  EXPECT_EQ(tipgroups::tocperrow(21, 70), 3);
  EXPECT_EQ(tipgroups::tocperrow(15, 70), 4);
  EXPECT_EQ(tipgroups::tocperrow(1, 70), tipgroups::maxrowlinks);
  EXPECT_EQ(tipgroups::tocperrow(67, 70), 1);
}

TEST(CheckTips, ReportsWhatWouldBreakAHelpFile) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"@topic Essig\nSiehe [[Salz]].\n", "link to unknown tip \"Salz\""},
      {"@topic Essig\nText.\n@topic Salz\n@alias essig\nText.\n", "also used at"},
      {"@topic 1 Ei\nText.\n", "does not start with a letter"},
      {"@topic Essig\nEin ~ Zeichen.\n", "\"~\" is not allowed"},
      {"@topic Essig\nKostet 5 \xE2\x82\xAC.\n", "code page 437"},
      {"@topic Inhaltsverzeichnis\nText.\n", "also used at the table of contents"},
      {"@topic Essig\n|" + std::string(71, 'x') + "\n", "fixed line wider than 70"},
      {"@topic Essig\n@width 60\nText.\n", "unknown directive"},
      {"@topic Essig\nEin " + std::string(71, 'x') + " zu breites Wort.\n",
       "Wort passt nicht in die Textbreite 70"},
      {"@topic Essig\n@title Essig\\\nText.\n", "title has a backslash"},
      {"@topic Essig\n@title Essig\\ pur\nText.\n", "title has a backslash"},
      {"@topic Essig\n@alias Salz\nSiehe [[" + std::string(69, 'y') + "|Salz]].\n",
       "Textbreite 70"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    parsed(c.text, errors);
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
  }
}

TEST(CheckTips, CountsWrappedLinesAgainstTheLimits) {
  std::string body;
  for (int i = 0; i < 21; ++i) body += "|Zeile\n";
  std::vector<std::string> errors;
  std::vector<Tip> tips;
  tipgroups::parsetips("@topic Essig\n" + body, "t.txt", tips, errors);
  tipgroups::checktips(tips, 70, 3, 20, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("takes 21 lines"), std::string::npos);

  errors.clear();
  tips.clear();
  tipgroups::parsetips("@topic Essig\nkurz\n", "t.txt", tips, errors);
  tipgroups::checktips(tips, 70, 3, 20, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("takes 1 lines"), std::string::npos);
}

std::vector<tipgroups::Piece> piecesof(const std::u32string& text) {
  std::vector<tipgroups::Piece> pieces;
  std::string error;
  EXPECT_TRUE(tipgroups::parsepieces(text, pieces, error)) << error;
  return pieces;
}

TEST(WrappedLines, BreaksAtBlanksAndNeverInsideALink) {
  const std::u32string seventy(70, U'x');
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(seventy), 70), 1);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(seventy + U"x"), 70), 1);  // one long word
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(std::u32string(69, U'x') + U" y"), 70), 2);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(std::u32string(64, U'x') + U" [[ab cd]]"), 70), 2);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(std::u32string(62, U'x') + U" [[ab cd]]"), 70), 1);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(std::u32string(64, U'x') + U" ab\\ cd"), 70), 1);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(std::u32string(65, U'x') + U" ab\\ cd"), 70), 2);
  // Links that touch may part: 9 + 9 cells after 52 fill the row, a third starts the next.
  const std::u32string x52(52, U'x');
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(x52 + U"[[abcdefg]][[abcdefg]]"), 70), 1);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(x52 + U"[[abcdefg]][[abcdefg]][[a]]"), 70), 2);
  EXPECT_EQ(tipgroups::wrappedlines(piecesof(x52 + U"[[abcdefg]][[abcdefgh]]"), 70), 2);
}

TEST(BlocksOf, JoinsParagraphsAndKeepsBreaksFixedAndEmptyLines) {
  const auto blocks = tipgroups::blocksof({"eins", "  zwei\\", "drei", "", "|  fest", "vier"});
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].kind, tipgroups::Block::Kind::paragraph);
  EXPECT_EQ(blocks[0].lines, (std::vector<std::string>{"eins zwei\\", "drei"}));
  EXPECT_EQ(blocks[1].kind, tipgroups::Block::Kind::empty);
  EXPECT_EQ(blocks[2].kind, tipgroups::Block::Kind::fixed);
  EXPECT_EQ(blocks[2].lines, (std::vector<std::string>{"  fest"}));
  EXPECT_EQ(blocks[3].lines, (std::vector<std::string>{"vier"}));
}

// Someone who has never seen a DOS program learns on the start page how to open a letter
// group, how to search and how to end.
TEST(WriteSource, StartPageSaysHowToOpenAGroupSearchAndEnd) {
  std::vector<std::string> errors;
  const std::string text = source(parsed(kSource, errors), kE);
  const size_t start = text.find("@topic Bedienung\n");
  ASSERT_NE(start, std::string::npos);
  const std::string page = text.substr(start, text.find("\n@topic ", start) - start);
  for (const char* said :
       {"T das Menü TIPS A-M", "N das Menü N-Z", "Anfangsbuchstabe", "Stichwort und drücken Enter",
        "Esc schließt", "P (ENDE, Programm beenden) oder Strg+C"})
    EXPECT_NE(page.find(said), std::string::npos) << said;
}

}  // namespace
