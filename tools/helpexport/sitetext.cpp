#include "tools/helpexport/sitetext.h"

#include <algorithm>
#include <cstdint>

#include "help/helpfile.h"
#include "tools/helpc/utf8cp437.h"

namespace helpexport {

namespace {

struct Token {
  enum class Kind { character, emphasis, tab, link };
  Kind kind = Kind::character;
  uint8_t byte = 0;
  std::string text;  // link: the text shown
  int target = 0;
};

bool isblank(const Token& t) {
  return t.kind == Token::Kind::character && t.byte == ' ';
}

// The pieces of an encoded line. A link that runs past the end of the line gives the bytes
// of its text that are there as characters, as the viewer shows them.
std::vector<Token> tokensof(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    const auto b = uint8_t(line[i]);
    Token t;
    if (b == help::kLinkByte) {
      if (i + 1 >= line.size()) break;
      const size_t m = uint8_t(line[i + 1]);
      if (i + 2 + m + 2 > line.size()) {
        for (size_t k = i + 2; k < line.size(); ++k) {
          Token c;
          c.byte = uint8_t(line[k]);
          out.push_back(c);
        }
        break;
      }
      t.kind = Token::Kind::link;
      t.text = std::string(line.substr(i + 2, m));
      t.target = uint8_t(line[i + 2 + m]) | uint8_t(line[i + 3 + m]) << 8;
      i += m + 4;
    } else {
      t.kind = b == help::kEmphasisByte ? Token::Kind::emphasis
               : b == help::kTabByte    ? Token::Kind::tab
                                        : Token::Kind::character;
      t.byte = b;
      ++i;
    }
    out.push_back(std::move(t));
  }
  while (!out.empty() && isblank(out.back())) out.pop_back();
  return out;
}

// Cells and bytes that tokens [from, to) take on a row that already holds `x` cells.
struct Size {
  int cells = 0;
  int bytes = 0;
};

Size measure(const std::vector<Token>& t, size_t from, size_t to) {
  Size s;
  int links = 0;
  for (size_t i = from; i < to; ++i) {
    switch (t[i].kind) {
      case Token::Kind::link:
        s.cells += int(t[i].text.size()) + 2;
        s.bytes += int(t[i].text.size()) + 4;
        ++links;
        break;
      case Token::Kind::tab: {
        int stop = s.cells + 1;
        while ((stop + 2 * links) % 8 != 0) ++stop;
        s.cells = stop;
        s.bytes += 1;
        break;
      }
      default:
        s.cells += 1;
        s.bytes += 1;
    }
  }
  return s;
}

bool isempty(const std::vector<Token>& t) {
  return std::all_of(t.begin(), t.end(),
                     [](const Token& k) { return k.kind == Token::Kind::emphasis || isblank(k); });
}

// A row laid out by its author: it starts with a blank, holds a tab, or a run of blanks.
bool isfixed(const std::vector<Token>& t) {
  size_t first = 0;
  while (first < t.size() && t[first].kind == Token::Kind::emphasis) ++first;
  if (first < t.size() && isblank(t[first])) return true;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Token::Kind::tab) return true;
    if (i > 0 && isblank(t[i]) && isblank(t[i - 1])) return true;
  }
  return false;
}

// Whether the emphasis is on after all tokens of the row.
bool endsemphasised(const std::vector<Token>& t) {
  bool em = false;
  for (const Token& k : t) {
    if (k.kind == Token::Kind::emphasis) em = !em;
    if (k.kind == Token::Kind::link) em = false;
  }
  return em;
}

// Whether row `a` was ended by the wrapping: the first word of row `b` (with an emphasised
// run that starts in it) would not have fitted behind it. An emphasis that runs over the break is
// closed at the end of `a` and opened again at the start of `b`; neither switch was there when the
// wrapping decided.
bool wrapped(const std::vector<Token>& a, const std::vector<Token>& b, int width) {
  Size sa = measure(a, 0, a.size());
  size_t start = 0;
  if (!b.empty() && b[0].kind == Token::Kind::emphasis) {
    std::vector<Token> before(a.begin(), a.end() - (a.empty() ? 0 : 1));
    if (!a.empty() && a.back().kind == Token::Kind::emphasis && endsemphasised(before)) {
      sa.cells -= 1;
      sa.bytes -= 1;
    }
    start = 1;
  }
  // The first word, and with it an emphasis that begins in it: the wrapping keeps an
  // emphasised run of words on one row with the word before it where it can.
  size_t end = start;
  bool em = false;
  auto emphasisnext = [&](size_t i) {  // only blanks before an emphasis switch
    while (i < b.size() && isblank(b[i])) ++i;
    return i < b.size() && b[i].kind == Token::Kind::emphasis;
  };
  while (end < b.size() && (em || !isblank(b[end]) || emphasisnext(end))) {
    if (b[end].kind == Token::Kind::emphasis) em = !em;
    if (b[end].kind == Token::Kind::link) em = false;
    ++end;
    if (b[end - 1].kind == Token::Kind::link && end < b.size() && b[end].kind == Token::Kind::link)
      break;
  }
  Size sb = measure(b, start, end);
  // One cell of slack: a row one cell short of the width is taken as full.
  return sa.cells + 1 + sb.cells >= width || sa.bytes + 1 + sb.bytes > width + help::kLineSlack;
}

void appendglyph(std::string& out, uint8_t b) {
  char32_t c = b == 0 ? U' ' : helpc::fromcp437(b);
  switch (c) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    case U'"':
      out += "&quot;";
      break;
    default:
      helpc::appendutf8(out, c);
  }
}

void appendplain(std::string& out, uint8_t b) {
  helpc::appendutf8(out, b == 0 ? U' ' : helpc::fromcp437(b));
}

void appendlink(std::string& out, const std::string& text, int target, const LinkAddress& address) {
  out += "<a href=\"";
  out += address(target);
  out += "\">";
  for (char c : text) appendglyph(out, uint8_t(c));
  out += "</a>";
}

// Stands for a cell that the screen shows blank but the help file holds no blank for: the
// cell of an emphasis switch and the cells around a link text. It becomes a blank on the
// page unless punctuation or a bracket follows (or an opening bracket or quote stands
// before it), or it ends the row.
constexpr char kSoftBlank = '\x01';

bool closing(char32_t c) {
  return c == U'.' || c == U',' || c == U';' || c == U':' || c == U'!' || c == U'?' || c == U')' ||
         c == U']' || c == U'\u201C' || c == U'"' || c == U'\'' || c == U'\u00BB';
}

bool opening(char32_t c) {
  return c == U'(' || c == U'[' || c == U'\u201E' || c == U'\u00AB' || c == U'/' || c == U'"';
}

// The character of text at byte i (UTF-8), or 0.
char32_t charat(std::string_view text, size_t i) {
  std::u32string one;
  size_t bad = 0;
  size_t n = 1;
  while (i + n < text.size() && (uint8_t(text[i + n]) & 0xC0) == 0x80) ++n;
  if (!helpc::decodeutf8(text.substr(i, n), &one, &bad) || one.empty()) return 0;
  return one[0];
}

// The soft blanks of a row resolved; tags (in HTML) are passed over when the neighbours of
// a soft blank are looked at.
std::string resolve(std::string_view s, bool html) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kSoftBlank) {
      out += s[i];
      continue;
    }
    // The next character that is shown.
    char32_t next = 0;
    for (size_t j = i + 1; j < s.size(); ++j) {
      if (s[j] == kSoftBlank || s[j] == ' ') {
        next = U' ';
        break;
      }
      if (html && s[j] == '<') {
        j = s.find('>', j);
        if (j == std::string_view::npos) break;
        continue;
      }
      next = charat(s, j);
      break;
    }
    char32_t prev = 0;
    for (size_t j = out.size(); j-- > 0;) {
      if (html && out[j] == '>') {
        j = out.rfind('<', j);
        if (j == std::string::npos) break;
        continue;
      }
      if ((uint8_t(out[j]) & 0xC0) == 0x80) continue;
      prev = charat(out, j);
      break;
    }
    if (next == 0 || prev == 0 || next == U' ' || prev == U' ' || closing(next) || opening(prev))
      continue;
    out += ' ';
  }
  return out;
}

// One row of a paragraph as inline HTML (emphasis as <em>, links as <a>; two links with
// nothing between them parted by a comma) and as plain text.
void paragraphrow(const std::vector<Token>& t, const LinkAddress& address, std::string& html,
                  std::string& plain) {
  std::string h, p;
  bool em = false;
  bool afterlink = false;
  for (const Token& k : t) {
    switch (k.kind) {
      case Token::Kind::emphasis:
        if (em) {
          h += "</em>";
          h += kSoftBlank;
        } else {
          h += kSoftBlank;
          h += "<em>";
        }
        p += kSoftBlank;
        em = !em;
        break;
      case Token::Kind::link:
        if (em) h += "</em>";
        em = false;
        if (afterlink) {
          h += ",";
          p += ",";
        }
        h += kSoftBlank;
        p += kSoftBlank;
        appendlink(h, k.text, k.target, address);
        p += utf8of(k.text);
        h += kSoftBlank;
        p += kSoftBlank;
        break;
      case Token::Kind::tab:
        h += ' ';
        p += ' ';
        break;
      case Token::Kind::character:
        appendglyph(h, k.byte);
        appendplain(p, k.byte);
    }
    afterlink = k.kind == Token::Kind::link;
  }
  if (em) h += "</em>";
  html += resolve(h, true);
  plain += resolve(p, false);
}

// The fixed rows of one block: cells as the viewer shows them, the blanks that every row
// starts with taken off, trailing blanks dropped.
void fixedrows(const std::vector<std::string>& rows, int width, const LinkAddress& address,
               TextBlock& block) {
  std::vector<help::RenderedRow> rendered(rows.size());
  std::vector<int> ends(rows.size());
  int indent = width;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string_view bytes(rows[r]);
    bytes = bytes.substr(0, size_t(width) + help::kLineSlack);
    help::renderline({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, width,
                     &rendered[r]);
    const help::RenderedRow& row = rendered[r];
    int end = width;
    while (end > 0 && (row.cells[end - 1].ch == ' ' || row.cells[end - 1].ch == 0) &&
           row.cells[end - 1].cls != help::CellClass::link)
      --end;
    ends[r] = end;
    int lead = 0;
    while (lead < end && (row.cells[lead].ch == ' ' || row.cells[lead].ch == 0)) ++lead;
    if (end > 0) indent = std::min(indent, lead);
  }
  if (indent == width) indent = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const help::RenderedRow& row = rendered[r];
    bool em = false;
    int link = 0;
    for (int i = indent; i < ends[r];) {
      while (link < row.linkcount && (row.links[link].cell < i || row.links[link].length <= 0))
        ++link;
      if (link < row.linkcount && row.links[link].cell == i) {
        if (em) block.html += "</em>";
        em = false;
        const help::LinkRecord& l = row.links[link++];
        std::string text;
        for (int c = i; c < i + l.length && c < ends[r]; ++c) text += char(row.cells[c].ch);
        appendlink(block.html, text, l.target, address);
        block.plain += utf8of(text);
        i += l.length;
        continue;
      }
      const bool cellem = row.cells[i].cls == help::CellClass::emphasis;
      if (cellem != em) block.html += cellem ? "<em>" : "</em>";
      em = cellem;
      appendglyph(block.html, row.cells[i].ch);
      appendplain(block.plain, row.cells[i].ch);
      ++i;
    }
    if (em) block.html += "</em>";
    if (r + 1 < rows.size()) block.html += '\n';
    block.plain += ' ';
  }
}

std::string collapse(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

std::string utf8of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) appendplain(out, uint8_t(c));
  return out;
}

std::string escaped(std::string_view text) {
  std::string out;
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
  return out;
}

std::vector<TextBlock> textblocks(const std::vector<std::string>& lines, int width,
                                  const LinkAddress& address) {
  std::vector<TextBlock> out;
  std::vector<std::vector<Token>> rows;
  rows.reserve(lines.size());
  for (const std::string& l : lines) rows.push_back(tokensof(l));
  size_t i = 0;
  while (i < rows.size()) {
    if (isempty(rows[i])) {
      ++i;
      continue;
    }
    TextBlock block;
    if (isfixed(rows[i])) {
      block.kind = TextBlock::Kind::fixed;
      std::vector<std::string> fixed;
      while (i < rows.size() && !isempty(rows[i]) && isfixed(rows[i])) fixed.push_back(lines[i++]);
      fixedrows(fixed, width, address, block);
    } else {
      block.kind = TextBlock::Kind::paragraph;
      paragraphrow(rows[i], address, block.html, block.plain);
      ++i;
      while (i < rows.size() && !isempty(rows[i]) && !isfixed(rows[i])) {
        const bool soft = wrapped(rows[i - 1], rows[i], width);
        const bool twolinks = !rows[i - 1].empty() &&
                              rows[i - 1].back().kind == Token::Kind::link &&
                              rows[i].front().kind == Token::Kind::link;
        std::string html;
        block.plain += twolinks ? ", " : " ";
        paragraphrow(rows[i], address, html, block.plain);
        // An emphasis that the wrapping parted goes on as one.
        if (soft && block.html.ends_with("</em>") && html.starts_with("<em>")) {
          block.html.resize(block.html.size() - 5);
          html.erase(0, 4);
        }
        if (twolinks) block.html += ",";
        block.html += soft ? " " : "<br>\n";
        block.html += html;
        ++i;
      }
    }
    block.plain = collapse(block.plain);
    out.push_back(std::move(block));
  }
  return out;
}

std::string pagename(std::string_view cp437) {
  std::string out;
  auto put = [&](std::string_view s) { out += s; };
  for (char ch : cp437) {
    const char32_t c = helpc::fromcp437(uint8_t(ch));
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) {
      out += char(c);
    } else if (c >= U'A' && c <= U'Z') {
      out += char(c - U'A' + U'a');
    } else {
      switch (c) {
        case U'ä':
        case U'Ä':
        case U'æ':
        case U'Æ':
          put("ae");
          break;
        case U'ö':
        case U'Ö':
          put("oe");
          break;
        case U'ü':
        case U'Ü':
          put("ue");
          break;
        case U'ß':
          put("ss");
          break;
        case U'à':
        case U'á':
        case U'â':
        case U'å':
        case U'Å':
          put("a");
          break;
        case U'é':
        case U'É':
        case U'è':
        case U'ê':
        case U'ë':
          put("e");
          break;
        case U'ì':
        case U'í':
        case U'î':
        case U'ï':
          put("i");
          break;
        case U'ò':
        case U'ó':
        case U'ô':
          put("o");
          break;
        case U'ù':
        case U'ú':
        case U'û':
          put("u");
          break;
        case U'ç':
        case U'Ç':
          put("c");
          break;
        case U'ñ':
        case U'Ñ':
          put("n");
          break;
        case U'ÿ':
          put("y");
          break;
        default:
          if (!out.empty() && out.back() != '-') out += '-';
      }
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

std::string firstsentence(std::string_view utf8, size_t limit) {
  // A sentence ends at ".", "!" or "?" before the end or a blank, except after the usual
  // abbreviations and a lone lower-case letter ("z. B.", "ca.", "d. h.").
  static constexpr std::string_view kAbbreviations[] = {
      "bzw", "ca", "usw", "etc", "evtl", "ggf", "inkl", "max", "min", "Nr", "St", "Std", "vgl"};
  size_t wordstart = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == ' ') {
      wordstart = i + 1;
      continue;
    }
    if ((c != '.' && c != '!' && c != '?') || (i + 1 < utf8.size() && utf8[i + 1] != ' ')) continue;
    if (c == '.') {
      std::string_view word = utf8.substr(wordstart, i - wordstart);
      if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z') continue;
      if (word == "B" && utf8.substr(0, wordstart).ends_with("z. ")) continue;
      if (std::find(std::begin(kAbbreviations), std::end(kAbbreviations), word) !=
          std::end(kAbbreviations))
        continue;
    }
    if (i + 1 <= limit) return std::string(utf8.substr(0, i + 1));
    break;
  }
  if (utf8.size() <= limit) return std::string(utf8);
  size_t cut = utf8.rfind(' ', limit - 1);
  if (cut == std::string_view::npos || cut == 0) cut = limit - 1;
  while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  std::string out(utf8.substr(0, cut));
  while (!out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == ':'))
    out.pop_back();
  return out + "\u2026";
}

}  // namespace helpexport
