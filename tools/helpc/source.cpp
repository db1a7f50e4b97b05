#include "tools/helpc/source.h"

#include <charconv>

#include "help/helpfile.h"
#include "tools/helpc/utf8cp437.h"

namespace helpc {

namespace {

class Reader {
 public:
  Reader(Source* out, std::vector<Diagnostic>* errors) : out_(out), errors_(errors) {}
  void line(const std::u32string& s, std::string_view raw, int number);
  void bodyline(const std::u32string& s, int number, BodyLine* body);

 private:
  void error(int col, std::string message) {
    errors_->push_back({number_, col, std::move(message)});
  }
  void directive(const std::u32string& s);
  bool plain(const std::u32string& s, size_t from, size_t to, std::string* out);
  void tokenize(const std::u32string& s, size_t from, bool fixed, std::vector<Item>* out);
  size_t link(const std::u32string& s, size_t at, std::vector<Item>* out);
  bool character(char32_t c, int col, uint8_t* byte);

  Source* out_;
  std::vector<Diagnostic>* errors_;
  int number_ = 0;
  bool widthseen_ = false;
  bool indexseen_ = false;
};

std::string quoted(char32_t c) {
  std::string s = "\u201E";
  appendutf8(s, c);
  return s + "\u201C";
}

std::string hex(char32_t c) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, uint32_t(c), 16);
  std::string digits(buf, end);
  for (char& d : digits) d = char(std::toupper(uint8_t(d)));
  return "U+" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Characters that a backslash makes literal.
bool escapable(char32_t c) {
  return c == '*' || c == '[' || c == ']' || c == '\\' || c == '|' || c == '#' || c == '@' ||
         c == ' ';
}

std::string normalised(std::string_view bytes) {
  std::string out(bytes.size(), '\0');
  out.resize(help::normalise(bytes, out.data(), out.size()));
  return out;
}

}  // namespace

bool Reader::character(char32_t c, int col, uint8_t* byte) {
  int b = tocp437(c);
  if (b < 0) {
    error(col, "Zeichen " + quoted(c) + " (" + hex(c) + ") gibt es in Codepage 437 nicht");
    return false;
  }
  *byte = uint8_t(b);
  return true;
}

// Decodes s[from, to) with its escapes into code page 437 bytes (names and titles).
bool Reader::plain(const std::u32string& s, size_t from, size_t to, std::string* out) {
  bool ok = true;
  for (size_t i = from; i < to; ++i) {
    char32_t c = s[i];
    uint8_t b = 0;
    if (c == '\t') {
      b = help::kTabByte;
    } else if (c == '\\') {
      if (i + 1 < to && (escapable(s[i + 1]) || s[i + 1] == 't')) {
        ++i;
        b = s[i] == 't' ? help::kTabByte : uint8_t(s[i]);
      } else {
        error(int(i) + 1, "unbekannte Escape-Folge " + quoted(i + 1 < to ? s[i + 1] : U'\\'));
        ok = false;
        continue;
      }
    } else if (!character(c, int(i) + 1, &b)) {
      ok = false;
      continue;
    }
    *out += char(b);
  }
  return ok;
}

void Reader::directive(const std::u32string& s) {
  size_t k = 1;
  while (k < s.size() && s[k] != ' ' && s[k] != '\t') ++k;
  std::u32string word = s.substr(1, k - 1);
  size_t from = k;
  while (from < s.size() && (s[from] == ' ' || s[from] == '\t')) ++from;
  size_t to = s.size();
  while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t')) --to;
  // A blank after an odd number of backslashes is an escaped blank and stays.
  size_t slashes = 0;
  while (to - slashes > from && s[to - 1 - slashes] == '\\') ++slashes;
  if (slashes % 2 == 1 && to < s.size() && s[to] == ' ') ++to;
  int col = int(from) + 1;
  std::vector<SourceTopic>& topics = out_->topics;

  if (word == U"width") {
    std::string digits;
    for (size_t i = from; i < to; ++i) digits += s[i] < 0x80 ? char(s[i]) : '?';
    int w = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), w);
    if (!topics.empty()) {
      error(1, "@width muss vor dem ersten @topic stehen");
    } else if (widthseen_) {
      error(1, "@width darf nur einmal vorkommen");
    } else if (ec != std::errc() || end != digits.data() + digits.size() || w < help::kMinWidth ||
               w > help::kMaxWidth) {
      error(col, "Textbreite muss eine Zahl von 37 bis 75 sein");
    } else {
      out_->width = w;
    }
    widthseen_ = true;
  } else if (word == U"index") {
    if (!topics.empty()) {
      error(1, "@index muss vor dem ersten @topic stehen");
    } else if (indexseen_) {
      error(1, "@index darf nur einmal vorkommen");
    } else if (s.substr(from, to - from) != U"sorted") {
      error(col, "@index kennt nur \u201Esorted\u201C");
    } else {
      out_->sortedindex = true;
    }
    indexseen_ = true;
  } else if (word == U"topic" || word == U"alias") {
    if (word == U"alias" && topics.empty()) {
      error(1, "@alias vor dem ersten @topic");
      return;
    }
    std::string bytes;
    bool ok = plain(s, from, to, &bytes);
    if (word == U"topic") {
      SourceTopic t;
      t.line = t.titleline = number_;
      t.title = bytes;
      topics.push_back(std::move(t));
    }
    if (ok) topics.back().names.push_back({normalised(bytes), number_, col});
  } else if (word == U"title") {
    if (topics.empty()) {
      error(1, "@title vor dem ersten @topic");
      return;
    }
    SourceTopic& t = topics.back();
    if (t.hastitle) error(1, "@title darf je Thema nur einmal vorkommen");
    t.hastitle = true;
    t.titleline = number_;
    t.title.clear();
    plain(s, from, to, &t.title);
  } else {
    error(
        1, "unbekannte Anweisung " + [&] {
          std::string w = "\u201E@";
          for (char32_t c : word) appendutf8(w, c);
          return w + "\u201C";
        }());
  }
}

// Reads a link from "[[" at s[at]; returns the position after its "]]".
size_t Reader::link(const std::u32string& s, size_t at, std::vector<Item>* out) {
  Item item;
  item.kind = Item::Link;
  item.line = number_;
  item.col = int(at) + 1;
  std::string parts[2];
  int part = 0;
  bool ok = true;
  size_t i = at + 2;
  for (;; ++i) {
    if (i >= s.size()) {
      error(item.col, "Verweis ohne abschlie\u00DFendes \u201E]]\u201C");
      return s.size();
    }
    char32_t c = s[i];
    if (c == ']' && i + 1 < s.size() && s[i + 1] == ']') break;
    if (c == '|' && part == 0) {
      part = 1;
      continue;
    }
    uint8_t b = 0;
    if (c == '\\' && i + 1 < s.size() && escapable(s[i + 1])) {
      b = uint8_t(s[++i]);
    } else if (c == '\\' || c == '\t') {
      char32_t e = i + 1 < s.size() ? s[i + 1] : U'\\';
      error(int(i) + 1, c == '\t' || e == 't' ? "Tabulator im Verweis"
                                              : "unbekannte Escape-Folge " + quoted(e));
      ok = false;
      i += c == '\\' ? 1 : 0;
      continue;
    } else if (!character(c, int(i) + 1, &b)) {
      ok = false;
      continue;
    }
    parts[part] += char(b);
  }
  std::string name = parts[part];
  size_t lead = name.find_first_not_of(' ');
  name = lead == std::string::npos ? "" : name.substr(lead);
  item.text = parts[0];
  item.target = normalised(name);
  if (item.text.size() > 255) {
    error(item.col, "Verweistext zu lang");
    ok = false;
  }
  if (ok) out->push_back(std::move(item));
  return i + 2;
}

void Reader::tokenize(const std::u32string& s, size_t from, bool fixed, std::vector<Item>* out) {
  size_t i = from;
  while (i < s.size()) {
    char32_t c = s[i];
    Item item;
    item.line = number_;
    item.col = int(i) + 1;
    size_t next = i + 1;
    if (c == ' ') {
      item.kind = fixed ? Item::Char : Item::Space;
      item.byte = ' ';
    } else if (c == '\t') {
      item.kind = Item::Tab;
    } else if (c == '*') {
      item.kind = Item::Switch;
    } else if (c == '~') {
      error(item.col, "\u201E~\u201C kann im Text nicht stehen (es schaltet die Hervorhebung um)");
      i = next;
      continue;
    } else if (c == '\\') {
      next = i + 2;
      if (i + 1 == s.size()) {
        i = next;
        if (!fixed) {
          item.kind = Item::Break;
          out->push_back(item);
        }
        continue;
      }
      char32_t e = s[i + 1];
      if (e == 't') {
        item.kind = Item::Tab;
      } else if (escapable(e)) {
        item.byte = uint8_t(e);
      } else {
        error(item.col, "unbekannte Escape-Folge " + quoted(e));
        i = next;
        continue;
      }
    } else if (c == '[' && i + 1 < s.size() && s[i + 1] == '[') {
      i = link(s, i, out);
      continue;
    } else {
      if (!character(c, item.col, &item.byte)) {
        i = next;
        continue;
      }
      if (item.byte == help::kTabByte || item.byte == help::kLinkByte) {
        error(item.col, "Zeichen " + quoted(c) + " kann im Text nicht stehen");
        i = next;
        continue;
      }
    }
    out->push_back(std::move(item));
    i = next;
  }
}

void Reader::bodyline(const std::u32string& s, int number, BodyLine* body) {
  number_ = number;
  body->line = number;
  if (s.find_first_not_of(U' ') == std::u32string::npos) {
    body->kind = BodyLine::Empty;
  } else if (s[0] == '|') {
    body->kind = BodyLine::Fixed;
    tokenize(s, 1, true, &body->items);
  } else {
    body->kind = BodyLine::Text;
    tokenize(s, 0, false, &body->items);
  }
}

void Reader::line(const std::u32string& s, std::string_view raw, int number) {
  number_ = number;
  if (!s.empty() && s[0] == '#') return;
  if (!s.empty() && s[0] == '@') {
    directive(s);
    return;
  }
  if (out_->topics.empty()) {
    BodyLine body;
    bodyline(s, number, &body);
    if (body.kind != BodyLine::Empty) error(1, "Text vor dem ersten @topic");
    return;
  }
  out_->topics.back().body.push_back({raw, number});
}

void parsesource(std::string_view text, Source* out, std::vector<Diagnostic>* errors) {
  Reader reader(out, errors);
  int number = 0;
  size_t pos = 0;
  std::u32string cps;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    ++number;
    size_t bad = 0;
    if (!decodeutf8(raw, &cps, &bad)) {
      std::u32string head;
      decodeutf8(raw.substr(0, bad), &head, &bad);
      errors->push_back({number, int(head.size()) + 1, "kein g\u00FCltiges UTF-8"});
    } else {
      reader.line(cps, raw, number);
    }
    pos = end + 1;
  }
}

void readbody(const SourceTopic& topic, std::vector<BodyLine>* out,
              std::vector<Diagnostic>* errors) {
  Reader reader(nullptr, errors);
  std::u32string cps;
  out->clear();
  out->reserve(topic.body.size());
  for (const SourceLine& l : topic.body) {
    size_t bad = 0;
    decodeutf8(l.text, &cps, &bad);  // valid: parsesource kept only such lines
    out->emplace_back();
    reader.bodyline(cps, l.line, &out->back());
  }
}

}  // namespace helpc
