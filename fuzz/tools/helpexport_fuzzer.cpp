// Any bytes as a help file for the export: the page, the text and the topics it reads agree
// on whether the file can be exported; what they write is UTF-8; every topic has one
// section and one anchor of its own; the page holds no markup but its own (every "<" opens
// one of its elements, every "&" starts one of its four entities, <em> and <a> are closed
// in the row they open in); the text parts its topics with one form feed each. The index
// page over the file escapes its name and title as the page does. The website of the file
// (as a group of its own and as the file of all tips beside it) has pages of UTF-8 whose
// text holds no markup of its own, under names of their own; the pieces the site is made of
// (page names, first sentences, escaping, blocks of text, search words) keep their promises
// on the file's titles and lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/helpc/helpimage.h"
#include "tools/helpc/utf8cp437.h"
#include "tools/helpexport/exporter.h"
#include "tools/helpexport/searchwords.h"
#include "tools/helpexport/site.h"
#include "tools/helpexport/sitetext.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "helpexport_fuzzer: %s\n", what.c_str());
  std::abort();
}

void requireutf8(const std::string& s, const char* what) {
  std::u32string chars;
  size_t bad = 0;
  if (!helpc::decodeutf8(s, &chars, &bad)) fail(std::string(what) + " is not UTF-8");
}

size_t count(std::string_view s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != s.npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

// The page holds only its own markup, and escapes everything else.
void checkmarkup(std::string_view page) {
  static constexpr std::string_view kOpen[] = {"<!DOCTYPE html>",
                                               "<html ",
                                               "</html>",
                                               "<head>",
                                               "</head>",
                                               "<meta ",
                                               "<title>",
                                               "</title>",
                                               "<style>",
                                               "</style>",
                                               "<body>",
                                               "</body>",
                                               "<header>",
                                               "</header>",
                                               "<p>",
                                               "</p>",
                                               "<main>",
                                               "</main>",
                                               "<section ",
                                               "</section>",
                                               "<span ",
                                               "</span>",
                                               "<h2>",
                                               "</h2>",
                                               "<pre>",
                                               "</pre>",
                                               "<em>",
                                               "</em>",
                                               "<a href=\"",
                                               "</a>",
                                               "<ul>",
                                               "</ul>",
                                               "<li>",
                                               "</li>",
                                               "<small>",
                                               "</small>"};
  static constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;"};
  for (size_t i = 0; i < page.size(); ++i) {
    const std::string_view rest = page.substr(i);
    if (page[i] == '<' && std::none_of(std::begin(kOpen), std::end(kOpen), [&](std::string_view t) {
          return rest.substr(0, t.size()) == t;
        }))
      fail("markup that the page did not make: " + std::string(rest.substr(0, 20)));
    if (page[i] == '&' &&
        std::none_of(std::begin(kEntities), std::end(kEntities),
                     [&](std::string_view e) { return rest.substr(0, e.size()) == e; }))
      fail("a bare &: " + std::string(rest.substr(0, 20)));
  }
  // Inside the rows, links and emphasis close in the row they open in.
  size_t from = 0;
  for (size_t pre = page.find("<pre>", from); pre != page.npos; pre = page.find("<pre>", from)) {
    const size_t end = page.find("</pre>", pre);
    if (end == page.npos) fail("a <pre> without its end");
    const std::string_view rows = page.substr(pre + 5, end - pre - 5);
    size_t start = 0;
    while (start < rows.size()) {
      size_t nl = rows.find('\n', start);
      if (nl == rows.npos) nl = rows.size();
      const std::string_view row = rows.substr(start, nl - start);
      if (count(row, "<em>") != count(row, "</em>") || count(row, "<a ") != count(row, "</a>"))
        fail("a row leaves an element open: " + std::string(row));
      start = nl + 1;
    }
    from = end;
  }
}

// A page of the site: outside <script> and <style>, every "<" opens a tag or ends one and
// every "&" starts a character reference.
void checksitepage(const std::string& name, std::string_view page) {
  requireutf8(std::string(page), name.c_str());
  for (size_t i = 0; i < page.size(); ++i) {
    const std::string_view rest = page.substr(i);
    if (rest.starts_with("<script") || rest.starts_with("<style")) {
      const size_t end = page.find(rest.starts_with("<script") ? "</script>" : "</style>", i);
      if (end == page.npos) fail(name + ": a script or style without its end");
      i = end;
      continue;
    }
    if (page[i] == '<') {
      const char next = rest.size() > 1 ? rest[1] : ' ';
      const bool tag = (next >= 'a' && next <= 'z') || next == '/' || next == '!';
      if (!tag) fail(name + ": a bare <: " + std::string(rest.substr(0, 30)));
    }
    if (page[i] == '&') {
      size_t k = 1;
      if (k < rest.size() && rest[k] == '#') ++k;
      const size_t from = k;
      while (k < rest.size() &&
             ((rest[k] >= 'a' && rest[k] <= 'z') || (rest[k] >= 'A' && rest[k] <= 'Z') ||
              (rest[k] >= '0' && rest[k] <= '9')))
        ++k;
      if (k == from || k >= rest.size() || rest[k] != ';')
        fail(name + ": a bare &: " + std::string(rest.substr(0, 30)));
    }
  }
}

void checksite(std::string_view bytes, const helpexport::Exported& doc) {
  const std::string file(bytes);
  helpexport::SiteOptions options;
  options.search = bytes.size() % 2 == 1;
  if (bytes.size() % 3 == 0) options.applink = "../web/kelvmark.html?a=1&b=<2>";
  helpexport::Site site;
  std::string error;
  const std::vector<helpexport::HelpInput> inputs = {{"kelva.hlp", file}, {"alle.hlp", file}};
  if (helpexport::makesite(inputs, options, &site, &error)) {
    std::set<std::string> names;
    for (const auto& [name, content] : site.files) {
      if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos ||
          !names.insert(name).second)
        fail("a page named \"" + name + "\"");
      if (name.ends_with(".html")) checksitepage(name, content);
    }
  } else if (error.empty()) {
    fail("the site refused without a reason");
  }

  // The pieces of the site on the file's titles and lines.
  helpexport::SearchWords words;
  for (const helpexport::ExportedTopic& t : doc.topics) {
    words.learn(t.title);
    for (const std::string& row : t.rows) words.learn(row);
  }
  const helpc::HelpImage image = helpc::readimage(bytes);
  for (const helpc::ImageEntry& e : image.entries) {
    const helpc::ImageTopic topic = helpc::readtopic(image, e.offset, e.lines);
    const std::string name = helpexport::pagename(topic.title);
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') ||
          (c == '-' && (i == 0 || i + 1 == name.size() || name[i - 1] == '-')))
        fail("the page name \"" + name + "\"");
    }
    const std::string title = helpexport::utf8of(topic.title);
    requireutf8(title, "a title");
    const std::string esc = helpexport::escaped(title);
    if (esc.find_first_of("<>\"") != std::string::npos) fail("escaped, but not all");
    const std::vector<helpexport::TextBlock> blocks = helpexport::textblocks(
        topic.lines, image.width, [](int target) { return "#t" + std::to_string(target); });
    std::string plain;
    for (const helpexport::TextBlock& b : blocks) {
      requireutf8(b.html, "a block");
      requireutf8(b.plain, "a block's words");
      plain += b.plain + " ";
    }
    const std::string first = helpexport::firstsentence(plain, 40);
    requireutf8(first, "a first sentence");
    std::u32string chars;
    size_t bad = 0;
    if (helpc::decodeutf8(first, &chars, &bad) && chars.size() > 41) fail("a long first sentence");
    for (const std::string& w : words.extra(plain)) requireutf8(w, "a search word");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string name = "<fuzz & \"co\">.hlp";
  helpexport::Exported doc;
  std::string page, text, error1, error2, error3;
  const bool read = helpexport::readhelp(bytes, &doc, &error1);
  const bool html = helpexport::tohtml(bytes, name, &page, &error2);
  const bool plain = helpexport::totext(bytes, &text, &error3);
  if (read != html || read != plain) fail("the exports disagree on the file");
  if (!read) {
    if (error1.empty() || error1 != error2 || error1 != error3) fail("a refusal without a reason");
    return 0;
  }
  if (doc.topics.empty()) fail("no topics");
  std::set<std::string> anchors;
  for (const helpexport::ExportedTopic& t : doc.topics) {
    if (t.id.empty() || !anchors.insert(t.id).second) fail("a topic's anchor is not its own");
    for (const std::string& a : t.anchors)
      if (a.empty() || !anchors.insert(a).second) fail("an anchor is given twice");
    requireutf8(t.title, "a title");
    for (const std::string& row : t.rows) {
      requireutf8(row, "a row");
      if (row.find_first_of("\n\f") != row.npos) fail("a row with a line break");
      if (!row.empty() && row.back() == ' ') fail("a row keeps its trailing blanks");
    }
    if (helpexport::anchorof(t.title).find(' ') != std::string::npos)
      fail("an anchor with a blank");
  }
  requireutf8(page, "the page");
  requireutf8(text, "the text");
  checkmarkup(page);
  if (count(page, "<section id=\"") != doc.topics.size()) fail("not one section a topic");
  if (count(text, "\f\n") != doc.topics.size() - 1) fail("not one form feed between topics");

  std::vector<std::pair<std::string, std::string>> pages = {
      {"index.html", "Hilfedateien"}, {name, doc.topics.front().title}, {"leer.html", ""}};
  const std::string index = helpexport::indexpage(pages);
  requireutf8(index, "the index page");
  checkmarkup(index);
  if (count(index, "<li>") != pages.size()) fail("not one entry a page");
  checksite(bytes, doc);
  return 0;
}
