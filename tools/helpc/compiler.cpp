#include "tools/helpc/compiler.h"

#include <algorithm>
#include <map>
#include <optional>

#include "help/helpfile.h"
#include "tools/helpc/indexorder.h"
#include "tools/helpc/utf8cp437.h"

namespace helpc {

namespace {

// Cells, links and bytes of a row so far, and whether it is emphasised at its end.
struct Metrics {
  int x = 0;
  int links = 0;
  int bytes = 0;
  bool emph = false;

  void add(const Item& it) {
    switch (it.kind) {
      case Item::Char:
      case Item::Space:
        ++x;
        ++bytes;
        break;
      case Item::Switch:
        ++x;
        ++bytes;
        emph = !emph;
        break;
      case Item::Tab: {
        int s = x + 1;
        x = s + (8 - (s + 2 * links) % 8) % 8;
        ++bytes;
        break;
      }
      case Item::Link:
        x += int(it.text.size()) + 2;
        bytes += int(it.text.size()) + 4;
        ++links;
        emph = false;
        break;
      case Item::Break:
        break;
    }
  }
};

struct OutLine {
  std::vector<Item> items;
  int line = 0;       // source line, for messages
  bool soft = false;  // an empty source line (dropped at the start and end of a topic)
};

std::string shown(std::string_view cp437) {
  std::string s = "\u201E";
  for (char c : cp437) appendutf8(s, fromcp437(uint8_t(c)));
  return s + "\u201C";
}

class Compiler {
 public:
  explicit Compiler(std::vector<Diagnostic>* errors) : errors_(errors) {}
  std::string run(const Source& src);
  // The rows of one topic at the text width `width` (links are not resolved here).
  size_t rows(const SourceTopic& t, int width) {
    width_ = width;
    return layout(t).size();
  }

 private:
  void error(int line, int col, std::string message) {
    errors_->push_back({line, col, std::move(message)});
  }
  std::vector<OutLine> layout(const SourceTopic& t);
  void paragraph(const std::vector<Item>& items, int line, std::vector<OutLine>* out);
  std::string encode(const OutLine& l);

  std::vector<Diagnostic>* errors_;
  int width_ = 70;
  std::map<std::string, int> entries_;  // normalised name -> entry number
};

// A word of a paragraph: the blanks before it are items [gap, from), the word [from, to).
// A forced line end is a token of its own (`brk`).
struct Token {
  size_t gap = 0;
  size_t from = 0;
  size_t to = 0;
  bool brk = false;
};

// Words are runs of items between blanks; a link is part of its word, and two links that
// touch end a word between them (their own blank cells part them).
std::vector<Token> tokens(const std::vector<Item>& items) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < items.size()) {
    const size_t gap = i;
    while (i < items.size() && items[i].kind == Item::Space) ++i;
    if (i == items.size()) break;
    if (items[i].kind == Item::Break) {
      out.push_back({gap, i, i + 1, true});
      ++i;
      continue;
    }
    size_t end = i;
    while (end < items.size() && items[end].kind != Item::Space && items[end].kind != Item::Break) {
      ++end;
      if (items[end - 1].kind == Item::Link && end < items.size() && items[end].kind == Item::Link)
        break;
    }
    out.push_back({gap, i, end, false});
    i = end;
  }
  return out;
}

// Builds one row word by word. A row starts in the normal class, and an emphasis switch
// first on a row would show as a blank cell before its text: switches that fall at the
// start of a row take effect at the line break instead, and emphasis that holds there is
// taken up again at the row's first blank (which becomes the switch), or ends unseen when
// the run closes before any blank (its closing switch becomes the blank it stands for, or
// goes at the end of a word).
class Row {
 public:
  Row(bool emphasised, std::vector<Item>* out) : pending_(emphasised), out_(out) {}

  void add(const std::vector<Item>& items, const Token& w) {
    size_t from = w.from;
    if (first_) {
      while (from < w.to && items[from].kind == Item::Switch) {
        pending_ = !pending_;
        ++from;
      }
      first_ = false;
    } else {
      for (size_t g = w.gap; g < w.from; ++g) {
        if (pending_) {
          Item open;
          open.kind = Item::Switch;
          put(open);
          pending_ = false;
        } else {
          put(items[g]);
        }
      }
    }
    for (size_t k = from; k < w.to; ++k) {
      const Item& it = items[k];
      if (pending_ && it.kind == Item::Switch) {
        pending_ = false;
        if (k + 1 < w.to) {
          Item blank;
          blank.kind = Item::Space;
          blank.byte = ' ';
          put(blank);
        }
        continue;
      }
      if (it.kind == Item::Link) pending_ = false;
      put(it);
    }
  }
  // Emphasis holds at the end of the row (shown or waiting to be taken up again).
  bool open() const { return pending_ || m_.emph; }
  const Metrics& metrics() const { return m_; }

 private:
  void put(const Item& it) {
    m_.add(it);
    if (out_) out_->push_back(it);
  }

  Metrics m_;
  bool first_ = true;
  bool pending_;
  std::vector<Item>* out_;
};

// Wraps one paragraph at blanks and between links that touch. A row that is broken inside
// an emphasis ends it; when the run began on that row after other text and fits on one
// row, the row is broken before the word it began in instead, so that it stays whole.
void Compiler::paragraph(const std::vector<Item>& items, int line, std::vector<OutLine>* out) {
  const int maxbytes = width_ + help::kLineSlack;
  auto fits = [&](const Metrics& t) { return t.x <= width_ && t.bytes <= maxbytes; };
  const std::vector<Token> words = tokens(items);
  constexpr size_t none = SIZE_MAX;

  struct Span {
    size_t a = 0;
    size_t b = 0;  // words [a, b); a == b: an empty row
    bool carry = false;
    bool wrapped = false;  // ended by a wrap or a forced line end, not by the paragraph
  };
  std::vector<Span> spans;
  auto rowof = [&](size_t a, size_t b, bool carry, std::vector<Item>* into) {
    Row r(carry, into);
    for (size_t k = a; k < b; ++k) r.add(items, words[k]);
    return r;
  };
  // The word before which to break so that the run of emphasis open at the end of row
  // [a, j), or opened by the word j that does not fit, goes whole onto the next row, or none.
  auto keeptogether = [&](size_t a, size_t j, bool carry) -> size_t {
    bool on = carry;
    size_t opened = none;
    // Word j, which does not fit, counts with the switches it starts with.
    for (size_t k = a; k <= j; ++k) {
      for (size_t i = words[k].from; i < words[k].to; ++i) {
        if (k == j && items[i].kind != Item::Switch) break;
        if (items[i].kind == Item::Link) {
          on = false;
        } else if (items[i].kind == Item::Switch) {
          on = !on;
          opened = on ? (i == words[k].from ? k - 1 : k) : none;
        }
      }
    }
    if (!on || opened == none || opened <= a || opened > j) return none;
    Row r(false, nullptr);
    for (size_t k = opened; k < words.size() && !words[k].brk; ++k) {
      r.add(items, words[k]);
      if (!fits(r.metrics())) return none;
      if (k >= j && !r.open()) break;
    }
    return opened;
  };

  size_t a = none;
  bool carry = false;
  bool rowcarry = false;
  Row row(false, nullptr);
  for (size_t j = 0; j < words.size();) {
    const Token& w = words[j];
    if (w.brk) {
      if (a == none) {
        spans.push_back({j, j, false, true});
      } else {
        spans.push_back({a, j, rowcarry, true});
        carry = row.open();
        a = none;
      }
      ++j;
      continue;
    }
    if (a == none) {
      a = j;
      rowcarry = carry;
      row = Row(carry, nullptr);
      row.add(items, w);
      if (!fits(row.metrics()))
        error(items[w.from].line, items[w.from].col,
              "Wort passt nicht in die Textbreite " + std::to_string(width_) + " (" +
                  std::to_string(row.metrics().x) + " Zellen, " +
                  std::to_string(row.metrics().bytes) + " Bytes)");
      ++j;
      continue;
    }
    Row t = row;
    t.add(items, w);
    if (fits(t.metrics())) {
      row = t;
      ++j;
      continue;
    }
    size_t b = j;
    {
      const size_t k = keeptogether(a, j, rowcarry);
      if (k != none) {
        b = k;
        row = rowof(a, b, rowcarry, nullptr);
      }
    }
    spans.push_back({a, b, rowcarry, true});
    carry = row.open();
    a = none;
    j = b;
  }
  if (a != none) spans.push_back({a, words.size(), rowcarry, false});

  for (const Span& s : spans) {
    OutLine l;
    l.line = s.a < words.size() ? items[words[s.a].from].line : line;
    if (s.a < s.b) {
      Row r = rowof(s.a, s.b, s.carry, &l.items);
      const Metrics& m = r.metrics();
      if (s.wrapped && m.emph && m.x < width_ && m.bytes < maxbytes) {
        Item close;
        close.kind = Item::Switch;
        l.items.push_back(close);
      }
    }
    out->push_back(std::move(l));
  }
}

std::vector<OutLine> Compiler::layout(const SourceTopic& t) {
  std::vector<OutLine> out;
  std::vector<Item> para;
  int paraline = 0;
  auto flush = [&] {
    if (!para.empty()) paragraph(para, paraline, &out);
    para.clear();
  };
  std::vector<BodyLine> body;
  readbody(t, &body, errors_);
  for (const BodyLine& b : body) {
    if (b.kind == BodyLine::Empty) {
      flush();
      OutLine empty;
      empty.line = b.line;
      empty.soft = true;
      out.push_back(empty);
    } else if (b.kind == BodyLine::Fixed) {
      flush();
      OutLine fixed;
      fixed.line = b.line;
      fixed.items = b.items;
      Metrics m;
      for (const Item& it : fixed.items) m.add(it);
      if (m.x > width_)
        error(b.line, 1,
              "Zeile zu breit: " + std::to_string(m.x) + " Zellen, erlaubt sind " +
                  std::to_string(width_));
      else if (m.bytes > width_ + help::kLineSlack)
        error(b.line, 1,
              "Zeile zu lang: " + std::to_string(m.bytes) + " Bytes, erlaubt sind " +
                  std::to_string(width_ + help::kLineSlack));
      out.push_back(std::move(fixed));
    } else {
      // Blanks at both ends of a text line go; lines are joined with one blank.
      std::vector<Item> items = b.items;
      std::optional<Item> brk;
      if (!items.empty() && items.back().kind == Item::Break) {
        brk = items.back();
        items.pop_back();
      }
      while (!items.empty() && items.back().kind == Item::Space) items.pop_back();
      auto first = std::find_if(items.begin(), items.end(),
                                [](const Item& it) { return it.kind != Item::Space; });
      items.erase(items.begin(), first);
      if (brk) items.push_back(*brk);
      if (items.empty()) continue;
      if (para.empty()) {
        paraline = b.line;
      } else if (para.back().kind != Item::Break) {
        Item blank;
        blank.kind = Item::Space;
        blank.byte = ' ';
        para.push_back(blank);
      }
      para.insert(para.end(), items.begin(), items.end());
    }
  }
  flush();
  while (!out.empty() && out.back().soft) out.pop_back();
  auto lead = std::find_if(out.begin(), out.end(), [](const OutLine& l) { return !l.soft; });
  out.erase(out.begin(), lead);
  return out;
}

std::string Compiler::encode(const OutLine& l) {
  std::string s;
  for (const Item& it : l.items) {
    switch (it.kind) {
      case Item::Char:
      case Item::Space:
        s += char(it.byte);
        break;
      case Item::Switch:
        s += char(help::kEmphasisByte);
        break;
      case Item::Tab:
        s += char(help::kTabByte);
        break;
      case Item::Link: {
        auto found = entries_.find(it.target);
        int target = 0;
        if (found == entries_.end())
          error(it.line, it.col, "Verweisziel " + shown(it.target) + " gibt es nicht");
        else
          target = found->second;
        s += char(help::kLinkByte);
        s += char(it.text.size());
        s += it.text;
        s += char(target & 0xFF);
        s += char(target >> 8);
        break;
      }
      case Item::Break:
        break;
    }
  }
  return s;
}

void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xFF);
}

std::string Compiler::run(const Source& src) {
  width_ = src.width;
  const std::vector<SourceTopic>& topics = src.topics;
  if (topics.size() < 2) {
    error(1, 1, "eine Hilfedatei braucht mindestens zwei Themen (@topic)");
    return {};
  }
  // Entry 0 and 1: the first names of the first two topics; then all other names in source
  // order, or sorted by name.
  struct Ref {
    const Name* name;
    size_t topic;
  };
  std::vector<Ref> order;
  for (size_t t = 0; t < 2; ++t)
    if (!topics[t].names.empty()) order.push_back({&topics[t].names[0], t});
  for (size_t t = 0; t < topics.size(); ++t)
    for (size_t k = t < 2 ? 1 : 0; k < topics[t].names.size(); ++k)
      order.push_back({&topics[t].names[k], t});
  // Sorted: entries from 2 on by name; equal names (an error) keep their source order.
  if (src.sortedindex && order.size() > 2)
    std::stable_sort(order.begin() + 2, order.end(), [](const Ref& a, const Ref& b) {
      return indexbefore(a.name->bytes, b.name->bytes);
    });
  std::map<std::string, int> firstline;
  for (size_t e = 0; e < order.size(); ++e) {
    const Name& n = *order[e].name;
    if (n.bytes.size() > size_t{help::kMaxName})
      error(n.line, n.col,
            "Name zu lang: " + std::to_string(n.bytes.size()) + " Bytes, erlaubt sind 67");
    auto [it, fresh] = entries_.emplace(n.bytes, int(e));
    if (!fresh)
      error(n.line, n.col,
            "Name " + shown(n.bytes) + " gibt es schon (Zeile " +
                std::to_string(order[size_t(it->second)].name->line) + ")");
  }
  if (order.size() > 65536) error(1, 1, "mehr als 65536 Namen");

  std::vector<std::string> blocks;
  std::vector<int> counts;
  for (const SourceTopic& t : topics) {
    std::vector<OutLine> lines = layout(t);
    if (t.title.size() > size_t(width_) + 1) {
      error(t.titleline, 1,
            "Titel zu lang: " + std::to_string(t.title.size()) + " Bytes, erlaubt sind " +
                std::to_string(width_ + 1));
    } else if (int cells = help::titlecells(t.title); cells > width_ + 1) {
      error(t.titleline, 1,
            "Titel zu breit: " + std::to_string(cells) +
                " Zellen mit den Tabulatoren, die Titelleiste zeigt " + std::to_string(width_ + 1));
    }
    if (lines.size() > size_t{help::kMaxLines})
      error(t.line, 1, "Thema hat " + std::to_string(lines.size()) + " Zeilen, erlaubt sind 249");
    std::vector<int> links;
    std::string block(1, char(std::min<size_t>(t.title.size(), 255)));
    block += t.title;
    for (const OutLine& l : lines) {
      std::string bytes = encode(l);
      block += char(std::min<size_t>(bytes.size(), 255));
      block += bytes;
      links.push_back(int(std::count_if(l.items.begin(), l.items.end(),
                                        [](const Item& it) { return it.kind == Item::Link; })));
    }
    for (size_t i = 0; i < links.size(); ++i) {
      int sum = 0;
      for (size_t j = i; j < std::min(links.size(), i + help::kPageLines); ++j) sum += links[j];
      if (sum > help::kMaxPageLinks) {
        error(lines[i].line, 1,
              std::to_string(sum) + " Verweise in 11 Zeilen ab hier, erlaubt sind 166");
        break;
      }
    }
    blocks.push_back(std::move(block));
    counts.push_back(int(lines.size()));
  }
  if (!errors_->empty()) return {};

  std::string out(help::kSignature);
  out += char(width_);
  out += char((order.size() - 1) & 0xFF);
  out += char((order.size() - 1) >> 8);
  uint64_t at = help::kIndexStart;
  for (const Ref& r : order) at += 6 + r.name->bytes.size();
  std::vector<uint64_t> where;
  for (const std::string& b : blocks) {
    where.push_back(at);
    at += b.size();
  }
  if (at > UINT32_MAX) {
    error(1, 1, "Hilfedatei w\u00FCrde gr\u00F6\u00DFer als 4 GiB");
    return {};
  }
  out.reserve(size_t(at));
  for (const Ref& r : order) {
    out += char(r.name->bytes.size());
    out += r.name->bytes;
    put32(out, uint32_t(where[r.topic]));
    out += char(counts[r.topic]);
  }
  // Each topic's bytes go as they are copied: the file is held once, not twice.
  for (std::string& b : blocks) {
    out += b;
    std::string().swap(b);
  }
  return out;
}

}  // namespace

Compiled compilehelp(std::string_view source) {
  Compiled result;
  Source src;
  parsesource(source, &src, &result.errors);
  if (result.errors.empty()) {
    Compiler c(&result.errors);
    result.bytes = c.run(src);
  } else {
    // Still look for the later errors of a source that could be read.
    std::vector<Diagnostic> more;
    Compiler c(&more);
    c.run(src);
    result.errors.insert(result.errors.end(), more.begin(), more.end());
  }
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return a.line != b.line ? a.line < b.line : a.col < b.col;
                   });
  if (!result.errors.empty()) result.bytes.clear();
  return result;
}

int layoutlines(std::string_view source, std::vector<Diagnostic>* errors) {
  Source src;
  parsesource(source, &src, errors);
  if (src.topics.empty()) return 0;
  Compiler c(errors);
  const auto rows = static_cast<int>(c.rows(src.topics[0], src.width));
  // The problems of the other topics' lines too, as a reading of the whole source finds them.
  std::vector<BodyLine> body;
  for (size_t t = 1; t < src.topics.size(); ++t) readbody(src.topics[t], &body, errors);
  return rows;
}

std::string formatdiagnostic(std::string_view file, const Diagnostic& d) {
  return std::string(file) + ":" + std::to_string(d.line) + ":" + std::to_string(d.col) +
         ": Fehler: " + d.message;
}

}  // namespace helpc
