#include "tools/tipgroups/tipbody.h"

#include <algorithm>

#include "tools/helpc/compiler.h"
#include "tools/tipgroups/tipgroups.h"

namespace tipgroups {

namespace {

Piece character(std::u32string source, char32_t shown) {
  Piece p;
  p.kind = Piece::Kind::character;
  p.source = std::move(source);
  p.text = std::u32string(1, shown);
  return p;
}

bool endsinbreak(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[line.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

std::string trimmed(std::string_view line) {
  size_t a = 0;
  size_t b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t')) --b;
  return std::string(line.substr(a, b - a));
}

}  // namespace

bool parsepieces(std::u32string_view line, std::vector<Piece>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char32_t c = line[i];
    if (c == U'~') {
      error = "\"~\" is not allowed";
      return false;
    }
    if (c == U'\\') {
      if (i + 1 >= line.size()) {
        error = R"("\" at the end of a line)";
        return false;
      }
      const char32_t n = line[i + 1];
      if (n == U't') {
        Piece p;
        p.kind = Piece::Kind::tab;
        p.source = U"\\t";
        out.push_back(p);
      } else if (n == U'*' || n == U'[' || n == U']' || n == U'\\' || n == U'|' || n == U'#' ||
                 n == U'@' || n == U' ') {
        out.push_back(character(std::u32string{c, n}, n));
      } else {
        error = "unknown escape";
        return false;
      }
      i += 2;
      continue;
    }
    if (c == U'*') {
      Piece p;
      p.kind = Piece::Kind::emphasis;
      p.source = U"*";
      out.push_back(p);
      ++i;
      continue;
    }
    if (c == U'\t') {
      Piece p;
      p.kind = Piece::Kind::tab;
      p.source = U"\t";
      out.push_back(p);
      ++i;
      continue;
    }
    if (c == U'[') {
      if (i + 1 >= line.size() || line[i + 1] != U'[') {
        error = R"(lone "[" (write \[))";
        return false;
      }
      const size_t close = line.find(U"]]", i + 2);
      if (close == std::u32string_view::npos) {
        error = "link without \"]]\"";
        return false;
      }
      const std::u32string_view inner = line.substr(i + 2, close - i - 2);
      Piece p;
      p.kind = Piece::Kind::link;
      p.source = std::u32string(line.substr(i, close + 2 - i));
      const size_t bar = inner.find(U'|');
      p.text = std::u32string(bar == std::u32string_view::npos ? inner : inner.substr(0, bar));
      p.target = std::u32string(bar == std::u32string_view::npos ? inner : inner.substr(bar + 1));
      if (p.text.empty() || p.target.empty() || p.text.find_first_of(U"[]*~\\") != p.text.npos ||
          p.target.find_first_of(U"[]*~\\|") != p.target.npos) {
        error = "malformed link";
        return false;
      }
      out.push_back(p);
      i = close + 2;
      continue;
    }
    if (c == U']' || c == U'|') {
      error = R"(lone "]" or "|" (escape it))";
      return false;
    }
    out.push_back(character(std::u32string(1, c), c));
    ++i;
  }
  return true;
}

std::u32string joinsource(const std::vector<Piece>& pieces) {
  std::u32string s;
  for (const Piece& p : pieces) s += p.source;
  return s;
}

int cellsof(const std::vector<Piece>& pieces) {
  int x = 0;
  int links = 0;
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::Kind::character:
      case Piece::Kind::emphasis:
        ++x;
        break;
      case Piece::Kind::tab:
        do ++x;
        while ((x + 2 * links) % 8 != 0);
        break;
      case Piece::Kind::link:
        x += static_cast<int>(p.text.size()) + 2;
        ++links;
        break;
    }
  }
  return x;
}

int wrappedlines(const std::vector<Piece>& pieces, int width, std::vector<std::string>* problems) {
  // The compiler's own wrapping, on a topic that holds just this paragraph segment. A
  // segment that begins with a character the source format reads as a line mark gets it
  // escaped; the escape shows the same character.
  std::u32string markup = joinsource(pieces);
  if (!markup.empty() && (markup[0] == U'#' || markup[0] == U'@' || markup[0] == U'|'))
    markup.insert(markup.begin(), U'\\');
  std::string source = "@width " + std::to_string(width) + "\n@topic X\n";
  for (char32_t c : markup) appendutf8(source, c);
  source += '\n';
  std::vector<helpc::Diagnostic> errors;
  const int lines = std::max(1, helpc::layoutlines(source, &errors));
  if (problems)
    for (const helpc::Diagnostic& e : errors) problems->push_back(e.message);
  return lines;
}

std::vector<Block> blocksof(const std::vector<std::string>& body) {
  std::vector<Block> blocks;
  bool open = false;    // a paragraph is being collected
  std::string segment;  // its current output line
  auto closeparagraph = [&] {
    if (open) {
      if (!segment.empty() || blocks.back().lines.empty()) blocks.back().lines.push_back(segment);
      segment.clear();
      open = false;
    }
  };
  for (const std::string& raw : body) {
    if (!raw.empty() && raw[0] == '|') {
      closeparagraph();
      blocks.push_back({Block::Kind::fixed, {raw.substr(1)}});
      continue;
    }
    const std::string line = trimmed(raw);
    if (line.empty()) {
      closeparagraph();
      blocks.push_back({Block::Kind::empty, {}});
      continue;
    }
    if (!open) {
      blocks.push_back({Block::Kind::paragraph, {}});
      open = true;
    }
    if (endsinbreak(line)) {
      if (!segment.empty()) segment += ' ';
      segment += trimmed(std::string_view(line).substr(0, line.size() - 1));
      blocks.back().lines.push_back(segment + "\\");
      segment.clear();
      continue;
    }
    if (!segment.empty()) segment += ' ';
    segment += line;
  }
  closeparagraph();
  return blocks;
}

}  // namespace tipgroups
