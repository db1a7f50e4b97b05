// The website made of help files: page names, paragraphs found again from the wrapped rows,
// the groups and their tips, the way every link goes, and the extra words for the search.
#include "tools/helpexport/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/toolstest.h"
#include "tools/helpc/utf8cp437.h"
#include "tools/helpexport/searchwords.h"
#include "tools/helpexport/sitetext.h"

namespace {

using helptest::compiled;

// Checks how compiled help files become web pages. The SiteText tests compile a short body into
// rows, hand them to textblocks and compare the HTML of the blocks. The Site tests compile whole
// files with groupfile, pass them through makesite in build and look for pieces of HTML in the
// pages, often cut down with between so that a match elsewhere on the page does not count. Page
// names are tested on code page 437 bytes, which this converter makes from the UTF-8 literals, one
// byte for each character.
std::string cp437(std::string_view utf8) {
  std::u32string chars;
  size_t bad = 0;
  EXPECT_TRUE(helpc::decodeutf8(utf8, &chars, &bad));
  std::string out;
  for (char32_t c : chars) out += char(helpc::tocp437(c));
  return out;
}

TEST(SitePageName, IsReadableAndTransliterated) {
  // Umlauts become two letters and an accent is dropped. A run of other characters gives one
  // hyphen between words and none at the ends, so "  A/B--C  " becomes "a-b-c" and "---" leaves an
  // empty name.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"EIER KOCHEN", "eier-kochen"},
      {"ÄPFEL", "aepfel"},
      {"SPÜLE", "spuele"},
      {"FUß", "fuss"},
      {"CAFÉ", "cafe"},
      {"GRÖßE", "groesse"},
      {"  A/B--C  ", "a-b-c"},
      {"VITAMIN B12", "vitamin-b12"},
      {"", ""},
      {"---", ""},
  };
  for (const auto& [name, page] : cases) EXPECT_EQ(helpexport::pagename(cp437(name)), page) << name;
}

TEST(SiteFirstSentence, EndsAtTheFirstFullStop) {
  // A full stop after a single letter ends the sentence in "mit E. Wählen" but not in "z. B.
  // Essig", and the one in "ca. 5" does not either. The last text has no end within the limit of
  // 30, so it is cut after a whole word and gets an ellipsis.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Hier stehen die Tipps mit E. Wählen Sie einen.", "Hier stehen die Tipps mit E."},
      {"Etwa z. B. Essig nehmen. Dann spülen.", "Etwa z. B. Essig nehmen."},
      {"Nur ca. 5 Minuten kochen! Dann abgießen.", "Nur ca. 5 Minuten kochen!"},
      {"Ohne Punkt am Ende", "Ohne Punkt am Ende"},
      {"Fünf Wörter sind hier zu viel, darum gekürzt", "Fünf Wörter sind hier zu…"},
  };
  for (const auto& [text, first] : cases)
    EXPECT_EQ(helpexport::firstsentence(text, 30), first) << text;
}

// The blocks of the first topic of a source at width 40; links lead to "#<entry>".
std::vector<helpexport::TextBlock> blocksof(const std::string& body) {
  std::vector<std::string> lines = helptest::bodylines(body, 40);
  // The width must be the one the rows were wrapped to. The rows carry no mark that tells a wrap
  // from a wanted break, so the room left on a row has to decide.
  return helpexport::textblocks(lines, 40, [](int k) { return "#" + std::to_string(k); });
}

TEST(SiteText, WrappedRowsJoinIntoOneParagraph) {
  // The source breaks after "und" and the compiler wraps again at 40 cells; neither break may show
  // in the result.
  auto b = blocksof(
      "Eier vor dem Kochen Zimmertemperatur annehmen lassen, dann springen sie seltener und\n"
      "lassen sich gut schälen.");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].kind, helpexport::TextBlock::Kind::paragraph);
  EXPECT_EQ(b[0].html,
            "Eier vor dem Kochen Zimmertemperatur annehmen lassen, dann springen sie seltener und "
            "lassen sich gut schälen.");
}

// The wrapping keeps an emphasised run with the word before it: the row before ends early.
TEST(SiteText, ARowEndedBeforeAnEmphasisedRunIsWrapped) {
  // The first row ends after "oder" at 24 cells, although "Pfanne:" would bring it only to 32 of
  // 40. The compiler moved that word down because "~niemals" no longer fitted behind it and no row
  // may start with a switch. Judged by the free room alone, this would look like a wanted break.
  auto b = blocksof("Brennt Fett in Topf oder Pfanne: *niemals mit Wasser löschen.* Deckel drauf.");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].html,
            "Brennt Fett in Topf oder Pfanne: <em>niemals mit Wasser löschen.</em> Deckel drauf.");
}

TEST(SiteText, AnEndedRowStaysALineOfItsParagraph) {
  // "Erste Zeile" has 11 cells, and "zweite" would have fitted behind it, so the row was ended on
  // purpose and gets a <br>.
  auto b = blocksof("Erste Zeile\\\nzweite Zeile");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].html, "Erste Zeile<br>\nzweite Zeile");
  // The plain text has no tags, and the break becomes a blank so that the words on both sides stay
  // apart.
  EXPECT_EQ(b[0].plain, "Erste Zeile zweite Zeile");
}

// Emphasis keeps the blanks its switches stand for, and a row that ends inside one closes it.
TEST(SiteText, EmphasisKeepsItsBlanksAndEndsWithItsRow) {
  auto b = blocksof(
      "Niemals mit chlorhaltigen Reinigern mischen: *es entsteht giftiges Chlorgas, das*\n"
      "die Atemwege *reizt*.");
  ASSERT_EQ(b.size(), 1u);
  // The row "mischen: ~es entsteht giftiges Chlorgas," fills all 40 cells, which leaves none for
  // the closing switch. "das" then starts the next row, where the compiler drops the switch after
  // it. So it stands outside the <em>, although the source emphasises it.
  EXPECT_EQ(b[0].html,
            "Niemals mit chlorhaltigen Reinigern mischen: <em>es entsteht giftiges Chlorgas,</em> "
            "das die Atemwege <em>reizt</em>.");
}

TEST(SiteText, LinksKeepTheirBlanksAndAListOfThemItsCommas) {
  // Both links name topic B, which is entry 1, hence "#1" from the function in blocksof.
  auto b =
      blocksof("Mit [[Essig|B]] abwischen, mit [[Salz|B]].\n\nSiehe auch: [[Essig|B]], [[Salz|B]]");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].html, "Mit <a href=\"#1\">Essig</a> abwischen, mit <a href=\"#1\">Salz</a>.");
  EXPECT_EQ(b[1].html, "Siehe auch: <a href=\"#1\">Essig</a>, <a href=\"#1\">Salz</a>");
}

TEST(SiteText, FixedRowsKeepTheirColumnsWithoutTheCommonIndent) {
  auto b = blocksof(
      "Zeiten:\n|  4 bis 5 Minuten     weich\n|  9 bis 10 Minuten    *hart*\nDanach abschrecken.");
  // The change between running text and fixed rows separates blocks even without an empty line.
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[1].kind, helpexport::TextBlock::Kind::fixed);
  // Both rows lose the two blanks they share at the left. The opening switch takes a cell on the
  // screen, so it stays as a blank inside the <em>; the closing one at the end of the row leaves
  // nothing.
  EXPECT_EQ(b[1].html, "4 bis 5 Minuten     weich\n9 bis 10 Minuten    <em> hart</em>");
  EXPECT_EQ(b[2].html, "Danach abschrecken.");
}

// Two letter groups and the file with every tip, as the bundled help files are made: every
// file holds every tip, its contents page lists its own, entry 1 explains the keys.
std::string groupfile(std::string_view title, std::string_view rows) {
  // Entries are numbered Inhaltsverzeichnis 0, Bedienung 1, Apfel 2, its alias Äpfel 3, Ameise 4,
  // Birne 5. Only the title and the rows of the contents page differ between the files.
  std::string s =
      "@width 50\n@topic Inhaltsverzeichnis\n@title Inhaltsverzeichnis - " + std::string(title) +
      "\nHier stehen die Tipps. Wählen Sie einen mit den Pfeiltasten.\n\n" + std::string(rows) +
      "\nZur Bedienung: [[Bedienung]]\n"
      "@topic Bedienung\n@title Bedienung des Hilfefensters\n"
      "|  F1    Inhaltsverzeichnis\n|  Esc   Ende\n"
      "@topic Apfel\n@alias Äpfel\nÄpfel kühl lagern, sonst werden sie mehlig. "
      "Siehe [[Birne]], [[Ameise]] und [[Bedienung]].\n"
      "@topic Ameise\nAmeisen mögen keinen Essig; der Kessel ist verkalkt.\n"
      "@topic Birne\nBirnen reifen nach; zurück zum [[Inhaltsverzeichnis]].\n";
  return compiled(s);
}

struct Built {
  helpexport::Site site;
  // The same pages by name. Looking up a missing name with [] adds an empty page, in which a check
  // that some text is absent would pass, so the tests use count() where a page's existence
  // matters.
  std::map<std::string, std::string> files;
};

Built build(bool search, bool breaklink = false) {
  // The order of the links matters: group A lists Apfel before Ameise, the file with every tip the
  // other way round. This lets the pager test tell which contents page was followed.
  std::vector<helpexport::HelpInput> in{
      {"kelvA.hlp", groupfile("Tipps mit A", "|[[Apfel]]   [[Ameise]]")},
      {"kelvB.hlp", groupfile("Tipps mit B", "|[[Birne]]")},
      {"alle.hlp", groupfile("alle Tipps von A bis Z", "|[[Ameise]]  [[Apfel]]  [[Birne]]")},
  };
  if (breaklink) {
    // The link to Birne in group A's file now names an entry the file does not have.
    std::string& bytes = in[0].bytes;
    // A link is stored as a zero byte, the length of its text, the text and two bytes for the
    // target. The zero is added as a string of its own because a literal starting with one would
    // be taken as empty. Group A's contents page does not list Birne, so the first match is the
    // link in Apfel's text.
    const std::string text = std::string(1, '\0') + char(5) + "Birne";
    size_t at = bytes.find(text);
    EXPECT_NE(at, std::string::npos);
    // The check above only records a failure and goes on, so this keeps npos from being used as an
    // index.
    if (at != std::string::npos) {
      // In either byte order the new target lies far above 5, the file's last entry. The bytes are
      // overwritten in place, so nothing behind them moves.
      bytes[at + text.size()] = char(0xE7);
      bytes[at + text.size() + 1] = char(0x03);
    }
  }
  Built b;
  helpexport::SiteOptions options;
  options.search = search;
  std::string error;
  EXPECT_TRUE(helpexport::makesite(in, options, &b.site, &error)) << error;
  for (const auto& [name, content] : b.site.files) b.files[name] = content;
  return b;
}

// Returns the text from the first marker up to, but without, the second. A missing first marker
// gives an empty string, a missing second one the rest of the page. The search for the end starts
// at the first marker itself, so that one must not contain the second.
std::string between(const std::string& page, std::string_view from, std::string_view to) {
  size_t a = page.find(from);
  if (a == std::string::npos) return {};
  size_t e = page.find(to, a);
  return page.substr(a, e == std::string::npos ? std::string::npos : e - a);
}

TEST(Site, HasAPageForEveryTipAndGroupButNoneForTheKeys) {
  Built b = build(false);
  for (std::string_view name : {"index.html", "kelva.html", "kelvb.html", "alle.html", "apfel.html",
                                "ameise.html", "birne.html", "hilfe.html", "site.css"})
    EXPECT_EQ(b.files.count(std::string(name)), 1u) << name;
  // Each tip is in all three files but counts once.
  EXPECT_EQ(b.site.tippages, 3);
  EXPECT_EQ(b.site.grouppages, 3);
  for (const auto& [name, content] : b.files) {
    // The word stands in the second sentence of each contents page, and only the first is taken
    // over. The title in the next check belongs to entry 1, whose text is replaced by hilfe.html.
    EXPECT_EQ(content.find("Pfeiltasten"), std::string::npos) << name;
    EXPECT_EQ(content.find("Bedienung des Hilfefensters"), std::string::npos) << name;
  }
}

TEST(Site, AGroupListsItsOwnTipsAndATipLivesInItsLettersGroup) {
  Built b = build(false);
  const std::string a = between(b.files["kelva.html"], "<ul class=\"tips\">", "</ul>");
  EXPECT_NE(a.find("href=\"apfel.html\""), std::string::npos);
  EXPECT_NE(a.find("href=\"ameise.html\""), std::string::npos);
  // Group A's file does hold the topic Birne, but its contents page has no link to it.
  EXPECT_EQ(a.find("birne.html"), std::string::npos);
  EXPECT_NE(b.files["kelva.html"].find("<h1>Tipps mit A</h1>"), std::string::npos);
  EXPECT_NE(b.files["kelva.html"].find("<p class=\"lead\">Hier stehen die Tipps.</p>"),
            std::string::npos);
  // Birne: start › Tips mit B › Birne, although the file with every tip lists it too.
  const std::string crumbs = between(b.files["birne.html"], "<nav class=\"crumbs\"", "</nav>");
  EXPECT_NE(crumbs.find("<a href=\"index.html\">Startseite</a>"), std::string::npos);
  EXPECT_NE(crumbs.find("<a href=\"kelvb.html\">Tipps mit B</a>"), std::string::npos);
  EXPECT_NE(crumbs.find("aria-current=\"page\">Birne<"), std::string::npos);
  // The file's title begins with a small "alle"; the link on the start page gets a capital.
  EXPECT_NE(b.files["index.html"].find("href=\"alle.html\">Alle Tipps von A bis Z"),
            std::string::npos);
}

TEST(Site, PreviousAndNextFollowTheGroupsContents) {
  Built b = build(false);
  const std::string apfel = between(b.files["apfel.html"], "<nav class=\"pager\"", "</nav>");
  EXPECT_NE(apfel.find("rel=\"next\" href=\"ameise.html\""), std::string::npos);
  // Apfel comes first in group A. In the file with every tip Ameise stands before it, so a link
  // back would mean the wrong list was used.
  EXPECT_EQ(apfel.find("rel=\"prev\""), std::string::npos);
  const std::string ameise = between(b.files["ameise.html"], "<nav class=\"pager\"", "</nav>");
  EXPECT_NE(ameise.find("rel=\"prev\" href=\"apfel.html\""), std::string::npos);
  EXPECT_EQ(ameise.find("rel=\"next\""), std::string::npos);
}

TEST(Site, EveryLinkLeadsToThePageOfItsTarget) {
  Built b = build(false);
  const std::string apfel = between(b.files["apfel.html"], "<article", "</article>");
  EXPECT_NE(apfel.find("<a href=\"birne.html\">Birne</a>"), std::string::npos);  // other group
  EXPECT_NE(apfel.find("<a href=\"ameise.html\">Ameise</a>"), std::string::npos);
  EXPECT_NE(apfel.find("<a href=\"hilfe.html\">Bedienung</a>"), std::string::npos);
  const std::string birne = between(b.files["birne.html"], "<article", "</article>");
  // A link to the contents page leads to the group the tip lives in, here B, and not to the start
  // page.
  EXPECT_NE(birne.find("<a href=\"kelvb.html\">Inhaltsverzeichnis</a>"), std::string::npos);
}

TEST(Site, ALinkTheFileCannotResolveLeadsToTheStartPage) {
  Built b = build(false, true);
  // Apfel lives in group A, whose file now has the broken link.
  const std::string apfel = between(b.files["apfel.html"], "<article", "</article>");
  // The link keeps its text and only its target changes. The copy of Apfel in alle.hlp still has
  // the intact link, so this also shows that the page was made from group A's file.
  EXPECT_NE(apfel.find("<a href=\"index.html\">Birne</a>"), std::string::npos) << apfel;
}

TEST(Site, PagesAreGermanUtf8WithATitleAndADescription) {
  Built b = build(false);
  const std::string& p = b.files["apfel.html"];
  // rfind with position 0 can match only at the very start, so nothing may come before the
  // doctype.
  EXPECT_EQ(p.rfind("<!DOCTYPE html>\n<html lang=\"de\">", 0), 0u);
  EXPECT_NE(p.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(p.find("<title>Apfel \u2013 Haushaltstipps</title>"), std::string::npos);
  // The description is the tip's first sentence, without the "Siehe" that follows.
  EXPECT_NE(p.find("<meta name=\"description\" content=\"Äpfel kühl lagern, sonst werden sie "
                   "mehlig.\""),
            std::string::npos);
  EXPECT_NE(p.find("<h1>Apfel</h1>"), std::string::npos);
  for (const auto& [name, content] : b.files) {
    // The style sheet is skipped; the checks below apply to pages only, built here without the
    // search and so without its script.
    if (!name.ends_with(".html")) continue;
    EXPECT_EQ(content.find("http://"), std::string::npos) << name;
    EXPECT_EQ(content.find("https://"), std::string::npos) << name;
    EXPECT_EQ(content.find("<script"), std::string::npos) << name;
  }
}

TEST(Site, TheSearchFieldAndPageComeOnlyWithTheSearch) {
  Built without = build(false);
  EXPECT_EQ(without.files.count("suche.html"), 0u);
  EXPECT_EQ(without.files["apfel.html"].find("<form"), std::string::npos);
  Built with = build(true);
  ASSERT_EQ(with.files.count("suche.html"), 1u);
  EXPECT_EQ(with.files.count("suche.js"), 1u);
  EXPECT_NE(with.files["apfel.html"].find("action=\"suche.html\""), std::string::npos);
  EXPECT_NE(with.files["suche.html"].find("<script type=\"module\" src=\"suche.js\">"),
            std::string::npos);
  // The tip's other names and the parts of its words go into its index text.
  const std::string extra = between(with.files["apfel.html"], "<p hidden", "</p>");
  // The comparison is exact, so the alias Äpfel must have been put into small letters; the visible
  // text has it only with a capital.
  EXPECT_NE(extra.find("äpfel"), std::string::npos) << extra;
}

TEST(Site, TheStartPageLinksToTheProgramInTheBrowserWhenThereIsOne) {
  std::vector<helpexport::HelpInput> in{{"kelvA.hlp", groupfile("Tipps mit A", "|[[Apfel]]")}};
  helpexport::SiteOptions options;
  helpexport::Site site;
  std::string error;
  ASSERT_TRUE(helpexport::makesite(in, options, &site, &error)) << error;
  // No applink is set yet, so the start page must not offer the program.
  EXPECT_EQ(site.files.front().second.find("Programm im Browser starten"), std::string::npos);
  options.applink = "../web/kelvmark.html";
  // The same Site is filled a second time. The new start page must be in front again, so makesite
  // has to replace the earlier pages and not append to them.
  ASSERT_TRUE(helpexport::makesite(in, options, &site, &error)) << error;
  EXPECT_EQ(site.files.front().first, "index.html");
  EXPECT_NE(site.files.front().second.find(
                "<a href=\"../web/kelvmark.html\">Programm im Browser starten</a>"),
            std::string::npos);
}

TEST(SearchWords, FindWordsInsideWords) {
  helpexport::SearchWords words;
  words.learn("Kalk löst sich in Essig. Flecken und Rost entfernen.");
  // Joins the extra words with a blank after each, so an empty string means that there were none.
  auto extra = [&](std::string_view text) {
    std::vector<std::string> e = words.extra(text);
    std::string s;
    for (const std::string& w : e) s += w + " ";
    return s;
  };
  // "verkalkt" contains the learned "kalk" from its fourth letter on, and the word is given from
  // there to its end, not just the part that was learned.
  EXPECT_EQ(extra("Der Kessel ist verkalkt."), "kalkt ");
  // "rost" is learned too but begins the word, so a search by word beginnings finds it anyway and
  // only "flecken" is added.
  EXPECT_EQ(extra("Rostflecken auswaschen"), "flecken ");
  EXPECT_EQ(extra("Kalk und Rost"), "");       // nothing inside a word
  EXPECT_EQ(extra("Verkalkt und kalkt"), "");  // a word of the text begins with it already
}

}  // namespace
