// Any bytes as a help file for the export: the page, the text and the topics it reads agree
// on whether the file can be exported; what they write is UTF-8; every topic has one
// section and one anchor of its own; the page holds no markup but its own (every "<" opens
// one of its elements, every "&" starts one of its four entities, <em> and <a> are closed
// in the row they open in); the text parts its topics with one form feed each. The index
// page over the file escapes its name and title as the page does.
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

#include "tools/helpc/utf8cp437.h"
#include "tools/helpexport/exporter.h"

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
  return 0;
}
