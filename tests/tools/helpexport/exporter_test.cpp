// The export against the viewer's own reader and renderer: every topic's rows in the text
// export are the rows the viewer draws, and the HTML links lead to the anchors of the
// entries they name.
#include "tools/helpexport/exporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "help/helpfile.h"
#include "tests/help/helpbytes.h"
#include "tests/tools/toolstest.h"
#include "tools/helpc/utf8cp437.h"

namespace {

using helptest::compiled;
using helptest::MemoryFile;

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) helpc::appendutf8(out, c == 0 ? U' ' : helpc::fromcp437(uint8_t(c)));
  return out;
}

std::string rowof(const help::RenderedRow& row, int width) {
  std::string cells;
  for (int i = 0; i < width; ++i) cells += char(row.cells[i].ch);
  std::string out = utf8(cells);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct ViewerTopic {
  std::string title;
  std::vector<std::string> rows;
};

// What the viewer shows for every entry: read with the viewer's reader, one entry at a time.
std::map<std::string, ViewerTopic> viewertopics(const std::string& bytes,
                                                std::map<int, std::string>* idofentry) {
  MemoryFile file(bytes);
  std::map<std::string, ViewerTopic> out;
  EXPECT_TRUE(help::helpopen(MemoryFile::kName));
  const int width = help::helpwidth();
  helpexport::Exported doc;
  std::string error;
  EXPECT_TRUE(helpexport::readhelp(bytes, &doc, &error)) << error;
  // The exported ids name entries; map each entry number to the id of its topic.
  std::map<std::string, int> entryofid;
  for (int k = 0; k <= help::helplast(); ++k) {
    help::Entry e;
    if (!help::readentry(k, &e)) break;
    std::string id = helpexport::anchorof(e.name);
    if (!entryofid.count(id)) entryofid[id] = k;
  }
  for (const helpexport::ExportedTopic& t : doc.topics) {
    auto it = entryofid.find(t.id);
    if (it == entryofid.end()) continue;
    help::Entry e;
    EXPECT_TRUE(help::readentry(it->second, &e));
    help::loadtopic(e.offset, e.lines);
    ViewerTopic v;
    v.title = utf8(help::topictitle());
    while (!v.title.empty() && v.title.back() == ' ') v.title.pop_back();
    help::seekline(0);
    help::RenderedRow row;
    for (int i = 0; i < help::topiclines(); ++i) {
      help::renderline(help::nextline(), width, &row);
      v.rows.push_back(rowof(row, width));
    }
    out[t.id] = v;
    if (idofentry) (*idofentry)[it->second] = t.id;
  }
  help::helpclose();
  return out;
}

// The text export split into its topics: title, underline, blank, rows.
std::vector<ViewerTopic> parsetext(const std::string& text) {
  std::vector<ViewerTopic> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find("\f\n", pos);
    std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < part.size()) {
      size_t nl = part.find('\n', at);
      lines.push_back(part.substr(at, nl - at));
      at = nl + 1;
    }
    ViewerTopic t;
    if (lines.size() >= 3) {
      t.title = lines[0];
      EXPECT_EQ(lines[1].find_first_not_of('='), std::string::npos) << lines[1];
      EXPECT_EQ(lines[2], "");
      t.rows.assign(lines.begin() + 3, lines.end());
    }
    out.push_back(t);
    if (end == std::string::npos) break;
    pos = end + 2;
  }
  return out;
}

void expectsameasviewer(const std::string& bytes) {
  helpexport::Exported doc;
  std::string error, text;
  ASSERT_TRUE(helpexport::readhelp(bytes, &doc, &error)) << error;
  ASSERT_TRUE(helpexport::totext(bytes, &text, &error)) << error;
  std::map<std::string, ViewerTopic> viewer = viewertopics(bytes, nullptr);
  std::vector<ViewerTopic> exported = parsetext(text);
  ASSERT_EQ(exported.size(), doc.topics.size());
  ASSERT_FALSE(doc.topics.empty());
  for (size_t t = 0; t < doc.topics.size(); ++t) {
    SCOPED_TRACE(doc.topics[t].id);
    ASSERT_TRUE(viewer.count(doc.topics[t].id));
    const ViewerTopic& v = viewer[doc.topics[t].id];
    EXPECT_EQ(exported[t].title, v.title);
    EXPECT_EQ(exported[t].rows, v.rows);
  }
}

TEST(Export, EveryTopicOfTheBundledTipsReadsAsInTheViewer) {
  for (const char* name : {"alle.hlp", "kelvE.hlp", "kelvXZ.hlp"}) {
    SCOPED_TRACE(name);
    std::string bytes = readfile(std::string(KV_DISK_DIR) + "/" + name);
    ASSERT_FALSE(bytes.empty());
    expectsameasviewer(bytes);
  }
}

// Tabs, emphasis, links in a row, a topic with two names and one that shares nothing.
constexpr const char* kSource =
    "@width 40\n"
    "@topic Inhaltsverzeichnis\n"
    "|Tips:\\t[[Milch]] [[Käse|Kaese]] *wichtig*\n"
    "|*betont bis zum Rand*\n"
    "@topic Milch\n"
    "@alias Vollmilch\n"
    "@alias Milch und Honig\n"
    "Milch <kalt> & \"frisch\" lagern. Zurück: [[Inhaltsverzeichnis]]\n"
    "@topic Kaese\n"
    "@title Käse & Co.\n"
    "Käse.\n";

TEST(Export, RowsTitlesAndTabsAsInTheViewer) {
  expectsameasviewer(compiled(kSource));
}

TEST(Export, HtmlLinksNameTheAnchorsOfTheirEntries) {
  std::string bytes = compiled(kSource);
  std::string page, error;
  ASSERT_TRUE(helpexport::tohtml(bytes, "probe.hlp", &page, &error)) << error;
  // Topic ids from the first names, extra anchors for the others, blanks as "_".
  EXPECT_NE(page.find("<section id=\"INHALTSVERZEICHNIS\">"), std::string::npos);
  EXPECT_NE(page.find("<section id=\"MILCH\">\n<span id=\"VOLLMILCH\"></span><span "
                      "id=\"MILCH_UND_HONIG\"></span>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<a href=\"#MILCH\">Milch</a>   <a href=\"#KAESE\">K\u00E4se</a>"),
            std::string::npos)
      << page;
  // Text and titles escaped; emphasis as <em>; a line ending in emphasis closes it.
  EXPECT_NE(page.find("Milch &lt;kalt&gt; &amp; &quot;frisch&quot; lagern."), std::string::npos);
  EXPECT_NE(page.find("<h2>K\u00E4se &amp; Co.</h2>"), std::string::npos);
  EXPECT_NE(page.find("<em> wichtig</em>"), std::string::npos) << page;
  EXPECT_NE(page.find("<em> betont bis zum Rand</em>\n"), std::string::npos) << page;
  EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(Export, AnchorsStayUniqueAndDamagedLinksLeadToTheContents) {
  // Two entries with the same name and one link to an entry beyond the index.
  std::string bytes = helptest::helpbytes(
      40, {{"INHALT", 0}, {"DOPPELT", 1}, {"DOPPELT", 2}},
      {{"Inhalt", {helptest::link("abc", 9)}}, {"Eins", {"eins"}}, {"Zwei", {"zwei"}}});
  std::string page, error;
  ASSERT_TRUE(helpexport::tohtml(bytes, "d.hlp", &page, &error)) << error;
  EXPECT_NE(page.find("<section id=\"DOPPELT\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<section id=\"DOPPELT-2\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"#INHALT\">abc</a>"), std::string::npos) << page;
}

TEST(Export, RefusesWhatTheViewerRefuses) {
  std::string good = compiled(kSource);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badsig = good;
  badsig[46] = 0;
  std::string narrow = good;
  narrow[47] = 36;
  std::string single = good;
  single[48] = 0;
  single[49] = 0;
  const Case cases[] = {{"empty", ""},
                        {"signature", badsig},
                        {"short header", good.substr(0, 48)},
                        {"width 36", narrow},
                        {"N = 0", single}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out, error;
    EXPECT_FALSE(helpexport::tohtml(c.bytes, "x.hlp", &out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(helpexport::totext(c.bytes, &out, &error));
  }
}

}  // namespace
