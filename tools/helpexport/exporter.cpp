#include "tools/helpexport/exporter.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "help/helpfile.h"
#include "tools/helpc/helpimage.h"
#include "tools/helpc/utf8cp437.h"

namespace helpexport {

namespace {

// A topic is what the viewer shows for an index entry: the title and lines at its offset,
// as many lines as the entry gives (at most 249). Several entries may share one.
using TopicKey = std::pair<uint32_t, int>;

struct Topic {
  TopicKey key;
  std::vector<size_t> entries;  // in index order; the first gives the topic its id
};

struct Document {
  helpc::HelpImage image;
  std::vector<Topic> topics;         // entry 0's topic first, then by first entry
  std::vector<std::string> anchors;  // per index entry
};

bool isblank(const help::RenderedCell& c) {
  return c.ch == ' ' || c.ch == 0;
}

void appendglyph(std::string& out, uint8_t b) {
  helpc::appendutf8(out, b == 0 ? U' ' : helpc::fromcp437(b));
}

std::string utf8of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) appendglyph(out, uint8_t(c));
  return out;
}

void appendescaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// A fragment for href: every byte outside the unreserved ASCII characters percent-encoded.
std::string fragment(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : id) {
    auto c = uint8_t(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool opendocument(std::string_view bytes, Document* doc, std::string* error) {
  doc->image = helpc::readimage(bytes);
  const helpc::HelpImage& img = doc->image;
  *error = helpc::imageproblem(img);
  if (!error->empty()) return false;
  std::map<TopicKey, size_t> seen;
  for (size_t k = 0; k < img.entries.size(); ++k) {
    const helpc::ImageEntry& e = img.entries[k];
    TopicKey key{e.offset, std::min(e.lines, help::kMaxLines)};
    auto [it, fresh] = seen.emplace(key, doc->topics.size());
    if (fresh) doc->topics.push_back(Topic{key, {}});
    doc->topics[it->second].entries.push_back(k);
  }
  // The topics in the order they lie in the file, which is the order of the help source;
  // the table of contents stays first.
  std::sort(doc->topics.begin() + 1, doc->topics.end(),
            [](const Topic& a, const Topic& b) { return a.key < b.key; });
  // A topic's own name is the one its title shows (a sorted index may list an alias
  // first); without such a name, its first entry.
  for (Topic& t : doc->topics) {
    helpc::ImageTopic topic = helpc::readtopic(img, t.key.first, 0);
    char title[help::kMaxTitle + 1];
    size_t n = help::normalise(topic.title, title, sizeof title);
    std::string_view own(title, std::min(n, sizeof title));
    auto named = std::find_if(t.entries.begin(), t.entries.end(),
                              [&](size_t k) { return img.entries[k].name == own; });
    if (named != t.entries.end()) std::rotate(t.entries.begin(), named, named + 1);
  }
  // Anchors: unique, the topic's first name first.
  doc->anchors.assign(img.entries.size(), {});
  std::unordered_set<std::string> taken;
  auto claim = [&](size_t k) {
    std::string base = anchorof(img.entries[k].name);
    if (base.empty()) base = "eintrag-" + std::to_string(k);
    std::string id = base;
    for (int n = 2; !taken.insert(id).second; ++n) id = base + "-" + std::to_string(n);
    doc->anchors[k] = id;
  };
  for (const Topic& t : doc->topics) claim(t.entries.front());
  for (const Topic& t : doc->topics)
    for (size_t i = 1; i < t.entries.size(); ++i) claim(t.entries[i]);
  return true;
}

// The anchor a link to entry `target` leads to: entries beyond the index show the table of
// contents, as in the viewer.
const std::string& targetanchor(const Document& doc, int target) {
  size_t k = target >= 0 && size_t(target) < doc.anchors.size() ? size_t(target) : 0;
  return doc.anchors[k];
}

// Calls row(rendered) for every line of the topic, rendered as the viewer renders it.
template <typename RowFn>
std::string walktopic(const Document& doc, const Topic& t, RowFn row) {
  const int width = doc.image.width;
  helpc::ImageTopic topic = helpc::readtopic(doc.image, t.key.first, t.key.second);
  std::string title = topic.title.substr(0, size_t(help::kMaxTitle));
  help::RenderedRow rendered;
  for (const std::string& line : topic.lines) {
    std::string_view bytes(line);
    bytes = bytes.substr(0, static_cast<size_t>(width) + help::kLineSlack);
    help::renderline({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, width,
                     &rendered);
    row(rendered);
  }
  return title;
}

// The cells of a row that matter: up to the last one that is not blank.
int rowend(const help::RenderedRow& r, int width) {
  int end = width;
  while (end > 0 && isblank(r.cells[end - 1])) --end;
  return end;
}

std::string rowtext(const help::RenderedRow& r, int width) {
  std::string out;
  int end = rowend(r, width);
  for (int i = 0; i < end; ++i) appendglyph(out, r.cells[i].ch);
  return out;
}

void appendhtmlrow(std::string& out, const help::RenderedRow& r, const Document& doc) {
  const int end = rowend(r, doc.image.width);
  bool inem = false;
  int link = 0;
  for (int i = 0; i < end;) {
    while (link < r.linkcount && (r.links[link].cell < i || r.links[link].length <= 0)) ++link;
    if (link < r.linkcount && r.links[link].cell == i) {
      if (inem) out += "</em>";
      inem = false;
      const help::LinkRecord& l = r.links[link++];
      out += "<a href=\"#";
      out += fragment(targetanchor(doc, l.target));
      out += "\">";
      std::string text;
      for (int c = i; c < i + l.length && c < end; ++c) appendglyph(text, r.cells[c].ch);
      appendescaped(out, text);
      out += "</a>";
      i += l.length;
      continue;
    }
    bool em = r.cells[i].cls == help::CellClass::emphasis;
    if (em != inem) out += em ? "<em>" : "</em>";
    inem = em;
    std::string glyph;
    appendglyph(glyph, r.cells[i].ch);
    appendescaped(out, glyph);
    ++i;
  }
  if (inem) out += "</em>";
}

constexpr std::string_view kStyle =
    "body{margin:1.5rem auto;max-width:48rem;padding:0 1rem;color:#111;background:#fff;"
    "font-family:system-ui,-apple-system,\"Segoe UI\",sans-serif;line-height:1.4}\n"
    "header p{margin:0;color:#555;font-size:.85rem}\n"
    "section{margin:0 0 2.2rem}\n"
    "h2{font-size:1.15rem;margin:0 0 .6rem;padding-bottom:.2rem;border-bottom:1px solid #aaa}\n"
    "pre{margin:0;font-family:\"DejaVu Sans Mono\",Menlo,Consolas,monospace;"
    "font-size:clamp(.55rem,1.95vw,.95rem);line-height:1.35;white-space:pre;overflow-x:auto}\n"
    "em{font-style:normal;font-weight:bold}\n"
    "a{color:#0645ad}\n"
    "section:target h2{background:#fff3b0}\n"
    "@media print{body{max-width:none;margin:0;padding:0;color:#000;background:none}"
    "section{break-inside:avoid-page}h2{break-after:avoid;background:none!important}"
    "pre{overflow:visible;font-size:9pt}a{color:#000}}\n";

void appendhead(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendescaped(out, title);
  out += "</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
}

}  // namespace

std::string anchorof(std::string_view name) {
  std::string out = utf8of(name);
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

bool readhelp(std::string_view bytes, Exported* out, std::string* error) {
  Document doc;
  if (!opendocument(bytes, &doc, error)) return false;
  out->width = doc.image.width;
  out->topics.clear();
  for (const Topic& t : doc.topics) {
    ExportedTopic e;
    e.id = doc.anchors[t.entries.front()];
    for (size_t i = 1; i < t.entries.size(); ++i) e.anchors.push_back(doc.anchors[t.entries[i]]);
    std::string title = walktopic(
        doc, t, [&](const help::RenderedRow& r) { e.rows.push_back(rowtext(r, doc.image.width)); });
    e.title = rtrim(utf8of(title));
    out->topics.push_back(std::move(e));
  }
  return true;
}

bool totext(std::string_view bytes, std::string* text, std::string* error) {
  Exported doc;
  if (!readhelp(bytes, &doc, error)) return false;
  text->clear();
  for (size_t t = 0; t < doc.topics.size(); ++t) {
    const ExportedTopic& topic = doc.topics[t];
    if (t > 0) *text += "\f\n";
    std::u32string chars;
    size_t bad = 0;
    helpc::decodeutf8(topic.title, &chars, &bad);
    *text += topic.title + "\n" + std::string(std::max<size_t>(chars.size(), 1), '=') + "\n\n";
    for (const std::string& row : topic.rows) *text += row + "\n";
  }
  return true;
}

bool tohtml(std::string_view bytes, std::string_view name, std::string* page, std::string* error) {
  Document doc;
  if (!opendocument(bytes, &doc, error)) return false;
  std::string& out = *page;
  out.clear();
  std::string firsttitle;
  std::string body;
  for (size_t n = 0; n < doc.topics.size(); ++n) {
    const Topic& t = doc.topics[n];
    std::string rows;
    std::string title = walktopic(doc, t, [&](const help::RenderedRow& r) {
      appendhtmlrow(rows, r, doc);
      rows += '\n';
    });
    title = rtrim(utf8of(title));
    if (n == 0) firsttitle = title;
    body += "<section id=\"";
    appendescaped(body, doc.anchors[t.entries.front()]);
    body += "\">\n";
    for (size_t i = 1; i < t.entries.size(); ++i) {
      body += "<span id=\"";
      appendescaped(body, doc.anchors[t.entries[i]]);
      body += "\"></span>";
    }
    if (t.entries.size() > 1) body += '\n';
    body += "<h2>";
    appendescaped(body, title);
    body += "</h2>\n<pre>";
    body += rows;
    body += "</pre>\n</section>\n";
  }
  std::string pagetitle = firsttitle.empty() ? std::string(name) : firsttitle;
  if (!firsttitle.empty() && !name.empty()) pagetitle += " \u2013 " + std::string(name);
  appendhead(out, pagetitle);
  out += "<header><p>";
  appendescaped(out, name);
  out += "</p></header>\n<main>\n";
  out += body;
  out += "</main>\n</body>\n</html>\n";
  return true;
}

std::string indexpage(const std::vector<std::pair<std::string, std::string>>& pages) {
  std::string out;
  appendhead(out, "Hilfedateien");
  out += "<main>\n<h2>Hilfedateien</h2>\n<ul>\n";
  for (const auto& [file, title] : pages) {
    out += "<li><a href=\"";
    appendescaped(out, fragment(file));
    out += "\">";
    appendescaped(out, title.empty() ? file : title);
    out += "</a> <small>(";
    appendescaped(out, file);
    out += ")</small></li>\n";
  }
  out += "</ul>\n</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace helpexport
