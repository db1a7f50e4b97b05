#include "tools/tipgroups/tipcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>

#include "console/files.h"
#include "help/helpfile.h"
#include "tools/helpc/utf8cp437.h"
#include "tools/tipgroups/tipbody.h"
#include "tools/tipgroups/tipgroups.h"

namespace tipgroups {

namespace {

std::string utf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) appendutf8(s, c);
  return s;
}

// The bytes a help file stores for a name typed in UTF-8 ('?' for what code page 437 lacks).
std::string cp437(const std::string& name) {
  std::u32string text;
  decodeutf8(name, text);
  std::string out;
  for (char32_t c : text) {
    const int b = helpc::tocp437(c);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

// The pieces of every body line of a tip, as the help file shows them.
std::vector<std::vector<Piece>> bodypieces(const Tip& tip) {
  std::vector<std::vector<Piece>> out;
  for (const Block& b : blocksof(tip.body)) {
    for (std::string seg : b.lines) {
      if (b.kind == Block::Kind::paragraph && !seg.empty() && seg.back() == '\\') seg.pop_back();
      std::u32string text;
      std::vector<Piece> pieces;
      std::string error;
      if (decodeutf8(seg, text) && parsepieces(text, pieces, error)) out.push_back(pieces);
    }
  }
  return out;
}

// Positions in `tips` of the targets of a tip's links, in the order written; -1 for none.
std::vector<int> linktargets(const Tip& tip, const std::map<std::string, int>& names) {
  std::vector<int> out;
  for (const auto& pieces : bodypieces(tip)) {
    for (const Piece& p : pieces) {
      if (p.kind != Piece::Kind::link) continue;
      const auto hit = names.find(normname(utf8(p.target)));
      out.push_back(hit == names.end() ? -1 : hit->second);
    }
  }
  return out;
}

// Cross-references written as text: "Essig (unter E)" names a tip and its letter group.
int textreferences(const Tip& tip) {
  int count = 0;
  for (const auto& pieces : bodypieces(tip)) {
    std::u32string shown;
    for (const Piece& p : pieces) shown += p.kind == Piece::Kind::link ? U"@" : p.text;
    for (const Group& g : groups()) {
      const std::u32string mark =
          U"(unter " + std::u32string(g.label.begin(), g.label.end()) + U")";
      for (size_t at = shown.find(mark); at != shown.npos; at = shown.find(mark, at + 1)) ++count;
    }
  }
  return count;
}

std::vector<std::string> writtennames(const Tip& t) {
  std::vector<std::string> names = t.aliases;
  names.insert(names.begin(), t.name);
  return names;
}

// Link targets (entry numbers) of the lines of the topic loaded last.
std::vector<int> topiclinks() {
  std::vector<int> out;
  help::seekline(0);
  for (int i = 0; i < help::topiclines(); ++i) {
    const std::span<const uint8_t> line = help::nextline();
    for (size_t k = 0; k < line.size();) {
      if (line[k] != 0) {
        ++k;
        continue;
      }
      if (k + 1 >= line.size()) break;
      const size_t m = line[k + 1];
      if (k + 3 + m >= line.size()) break;
      out.push_back(line[k + 2 + m] | line[k + 3 + m] << 8);
      k += m + 4;
    }
  }
  return out;
}

// The rows of the topic loaded last as the characters they show: a link shows its text
// between blanks, a switch and a tab a blank. `switchfirst` is set for each row that
// begins with a switch.
std::vector<std::u32string> topicrows(std::vector<bool>* switchfirst) {
  std::vector<std::u32string> out;
  help::seekline(0);
  for (int i = 0; i < help::topiclines(); ++i) {
    const std::span<const uint8_t> line = help::nextline();
    std::u32string row;
    switchfirst->push_back(!line.empty() && line[0] == help::kEmphasisByte);
    for (size_t k = 0; k < line.size(); ++k) {
      const uint8_t b = line[k];
      if (b == help::kLinkByte) {
        if (k + 1 >= line.size()) break;
        const size_t m = line[k + 1];
        row += U' ';
        for (size_t c = 0; c < m && k + 2 + c < line.size(); ++c)
          row += helpc::fromcp437(line[k + 2 + c]);
        row += U' ';
        k += m + 3;
      } else if (b == help::kEmphasisByte || b == help::kTabByte) {
        row += U' ';
      } else {
        row += helpc::fromcp437(b);
      }
    }
    out.push_back(row);
  }
  return out;
}

// The word a row ends with and the word the next row begins with (punctuation at the end
// of a word left out).
// A row's characters without its blanks and the marks of emphasis and links, to tell a row
// by the line of the tip it shows.
std::u32string squeezed(const std::u32string& row) {
  std::u32string out;
  for (char32_t c : row) {
    if (c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'*' || c == U'~' || c == U'[' ||
        c == U']') {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::u32string lastword(const std::u32string& row) {
  size_t end = row.find_last_not_of(U' ');
  if (end == row.npos) return {};
  const size_t start = row.find_last_of(U' ', end);
  std::u32string w =
      row.substr(start == row.npos ? 0 : start + 1, end - (start == row.npos ? 0 : start + 1) + 1);
  return w;
}

std::u32string firstword(const std::u32string& row) {
  const size_t start = row.find_first_not_of(U' ');
  if (start == row.npos) return {};
  size_t end = row.find_first_of(U" \u00A0", start);
  std::u32string w = row.substr(start, end == row.npos ? row.npos : end - start);
  while (!w.empty() && std::u32string_view(U".,:;)").find(w.back()) != std::u32string_view::npos)
    w.pop_back();
  return w;
}

bool isdigit32(char32_t c) {
  return c >= U'0' && c <= U'9';
}

void spread(const char* what, const std::vector<int>& v, std::string& out) {
  if (v.empty()) return;
  std::vector<int> s = v;
  std::sort(s.begin(), s.end());
  const long total = std::accumulate(s.begin(), s.end(), 0L);
  out += std::string(what) + ": min " + std::to_string(s.front()) + ", median " +
         std::to_string(s[s.size() / 2]) + ", max " + std::to_string(s.back()) + ", total " +
         std::to_string(total) + "\n";
}

}  // namespace

std::vector<Word> parsewords(std::string_view text, std::string_view filename,
                             std::vector<std::string>& errors) {
  std::vector<Word> out;
  std::set<std::string> seen;
  size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = std::string(filename) + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find(" = ");
    auto trim = [](std::string_view v) {
      while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
      while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
      return std::string(v);
    };
    if (eq == std::string_view::npos) {
      errors.push_back(where + ": not \"word = keyword\"");
      continue;
    }
    Word w{trim(line.substr(0, eq)), trim(line.substr(eq + 3)), where};
    std::u32string letters;
    if (w.word.empty() || w.tip.empty() || !decodeutf8(w.word, letters)) {
      errors.push_back(where + ": not \"word = keyword\"");
      continue;
    }
    if (!seen.insert(normname(w.word)).second) {
      errors.push_back(where + ": \"" + w.word + "\" is in the list twice");
      continue;
    }
    out.push_back(std::move(w));
  }
  return out;
}

void checkcollection(const std::vector<Tip>& tips, CheckReport& report,
                     const std::vector<Word>& words) {
  const std::map<std::string, int> names = nameindex(tips);
  report.words = static_cast<int>(words.size());
  for (const Word& w : words) {
    const auto hit = names.find(normname(w.tip));
    if (hit == names.end() || tips[hit->second].name != w.tip)
      report.errors.push_back(w.where + ": \"" + w.tip + "\" is no tip's keyword");
  }
  report.tipspergroup.assign(groupcount, 0);
  report.names.assign(tips.size(), 0);
  report.aliases.assign(tips.size(), 0);
  report.spellings.assign(tips.size(), 0);
  report.links.assign(tips.size(), 0);
  report.incoming.assign(tips.size(), 0);
  std::vector<std::set<int>> from(tips.size());
  for (size_t i = 0; i < tips.size(); ++i) {
    const Tip& t = tips[i];
    if (t.group >= 0) ++report.tipspergroup[t.group];
    report.names[i] = 1 + static_cast<int>(t.aliases.size() + t.spellings.size());
    report.aliases[i] = static_cast<int>(t.aliases.size());
    report.spellings[i] = static_cast<int>(t.spellings.size());
    if (static_cast<int>(t.aliases.size()) < minaliases)
      report.errors.push_back(
          t.where + ": \"" + t.name + "\" has " + std::to_string(t.aliases.size()) +
          " search names beside its keyword (" + std::to_string(minaliases) + " wanted)");
    const std::vector<int> targets = linktargets(t, names);
    report.links[i] = static_cast<int>(targets.size());
    for (int target : targets)
      if (target >= 0 && target != static_cast<int>(i)) from[target].insert(static_cast<int>(i));
    // A paragraph line that begins with emphasis could not show it: no row of the help file
    // begins with a switch.
    for (const Block& b : blocksof(t.body)) {
      if (b.kind != Block::Kind::paragraph) continue;
      for (const std::string& seg : b.lines) {
        if (!seg.empty() && seg[0] == '*') {
          ++report.emphasisfirst;
          report.errors.push_back(t.where + ": \"" + t.name +
                                  "\" has a paragraph line that begins with emphasis: \"" +
                                  seg.substr(0, 40) + "\"; put a word before it");
        }
      }
    }
    const int text = textreferences(t);
    if (text > 0) {
      report.textlinks += text;
      report.errors.push_back(t.where + ": \"" + t.name +
                              "\" names another tip as text \"(unter ...)\"; write a link");
    }
  }
  for (size_t i = 0; i < tips.size(); ++i) {
    report.incoming[i] = static_cast<int>(from[i].size());
    if (from[i].empty()) {
      ++report.withoutincoming;
      report.errors.push_back(tips[i].where + ": no other tip links to \"" + tips[i].name + "\"");
    }
  }
}

void checkfile(const std::vector<Tip>& tips, const std::string& name, const std::string& bytes,
               CheckReport& report, const std::vector<Word>& words) {
  console::setmemoryfile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  CheckReport::File file{name, bytes.size(), 0, 0};
  if (!help::helpopen(name)) {
    report.errors.push_back(name + ": not a help file");
    console::setmemoryfile(name, nullptr, 0);
    return;
  }
  file.entries = help::helplast() + 1;
  const std::map<std::string, int> names = nameindex(tips);
  auto fail = [&](const std::string& what) { report.errors.push_back(name + ": " + what); };

  // Where each tip's topic lies: at the entry of its keyword, with its title.
  std::vector<int64_t> offset(tips.size(), -1);
  std::vector<int> tiplines(tips.size(), 0);
  std::map<uint32_t, int> attopic;
  std::set<uint32_t> topics;
  // Topic offset and line count of every entry, read once from the index at offset 50
  // (name length, name, four bytes of offset, one of line count), where the reader would
  // read from entry 0 up to each one again.
  std::vector<std::pair<uint32_t, int>> entries;
  for (size_t at = help::kIndexStart;
       entries.size() <= static_cast<size_t>(help::helplast()) && at < bytes.size();) {
    const size_t length = static_cast<uint8_t>(bytes[at]);
    if (at + 1 + length + 5 > bytes.size()) break;
    const size_t o = at + 1 + length;
    uint32_t where = 0;
    for (size_t b = 0; b < 4; ++b) where |= uint32_t{static_cast<uint8_t>(bytes[o + b])} << (8 * b);
    entries.emplace_back(where, static_cast<uint8_t>(bytes[o + 4]));
    topics.insert(where);
    at = o + 5;
  }
  file.topics = static_cast<int>(topics.size());
  for (size_t i = 0; i < tips.size(); ++i) {
    const Tip& t = tips[i];
    ++report.searches;
    help::Entry e;
    const int k = help::findentry(cp437(t.name), help::Match::exact);
    if (k < 0 || !help::readentry(k, &e)) {
      fail("keyword \"" + t.name + "\" not found");
      continue;
    }
    const uint32_t at = e.offset;
    const int lines = e.lines;
    help::loadtopic(at, lines);
    if (help::topictitle() != cp437(t.title.empty() ? t.name : t.title)) {
      fail("keyword \"" + t.name + "\" leads to the topic \"" + std::string(help::topictitle()) +
           "\"");
      continue;
    }
    offset[i] = at;
    tiplines[i] = lines;
    attopic.emplace(at, static_cast<int>(i));
  }
  auto tipat = [&](int entry) -> int {
    if (entry < 0 || static_cast<size_t>(entry) >= entries.size()) return -1;
    const auto hit = attopic.find(entries[static_cast<size_t>(entry)].first);
    return hit == attopic.end() ? -2 : hit->second;
  };
  auto nameof = [&](int tip) { return tip >= 0 ? "\"" + tips[tip].name + "\"" : "no tip"; };

  for (size_t i = 0; i < tips.size(); ++i) {
    if (offset[i] < 0) continue;
    const Tip& t = tips[i];
    const int self = static_cast<int>(i);
    // Every written name and every generated spelling finds the tip.
    std::vector<std::string> all = writtennames(t);
    all.insert(all.end(), t.spellings.begin(), t.spellings.end());
    for (const std::string& n : all) {
      ++report.searches;
      const int hit = tipat(help::findentry(cp437(n), help::Match::exact));
      if (hit == -1) {
        fail("name \"" + n + "\" of \"" + t.name + "\" not found");
      } else if (hit != self) {
        fail("name \"" + n + "\" of \"" + t.name + "\" leads to " + nameof(hit));
      }
    }
    // The spelling without umlauts of every written name: it finds the tip, unless another
    // tip bears that spelling as written.
    for (const std::string& n : writtennames(t)) {
      const std::string s = transliterate(n);
      if (s == n) continue;
      std::u32string letters;
      if (!decodeutf8(s, letters) || letters.size() > static_cast<size_t>(help::kMaxName))
        continue;  // longer than a name can be: left out, noted
      ++report.searches;
      const int hit = tipat(help::findentry(cp437(s), help::Match::exact));
      const auto owner = names.find(normname(s));
      const bool taken = owner != names.end() && owner->second != self;
      if (hit == self) continue;
      if (taken && hit == owner->second) continue;  // the written name wins: noted
      const bool shared = std::any_of(tips.begin(), tips.end(), [&](const Tip& o) {
        if (&o == &t) return false;
        for (const std::string& on : writtennames(o))
          if (transliterate(on) != on && normname(transliterate(on)) == normname(s)) return true;
        return false;
      });
      if (hit == -1 && shared) continue;  // two tips would share it: left out, noted
      if (hit == -1) {
        fail("spelling \"" + s + "\" of \"" + n + "\" (\"" + t.name + "\") missing");
      } else {
        fail("spelling \"" + s + "\" of \"" + n + "\" (\"" + t.name + "\") leads to " +
             nameof(hit));
      }
    }
    // No row begins with an emphasis switch (it would show as a blank before the text), and
    // no number parts from its unit at a row's end.
    {
      {
        help::loadtopic(static_cast<uint32_t>(offset[i]), tiplines[i]);
        std::vector<bool> switchfirst;
        const std::vector<std::u32string> rows = topicrows(&switchfirst);
        // A row the tip writes as a fixed line ("|") ends and begins where the tip says: the
        // break before or after it is no wrap that could part a number from its unit.
        std::set<std::u32string> fixedrows;
        for (const std::string& line : t.body) {
          std::u32string text;
          if (!line.empty() && line[0] == '|' && decodeutf8(line.substr(1), text)) {
            fixedrows.insert(squeezed(text));
          }
        }
        for (size_t r = 0; r < rows.size(); ++r) {
          if (switchfirst[r]) {
            ++report.switchfirst;
            fail("\"" + t.name + "\" row " + std::to_string(r + 1) +
                 " begins with an emphasis switch: \"" + utf8(rows[r]) + "\"");
          }
          if (r + 1 == rows.size()) continue;
          if (fixedrows.count(squeezed(rows[r])) != 0 ||
              fixedrows.count(squeezed(rows[r + 1])) != 0) {
            continue;
          }
          const std::u32string end = lastword(rows[r]);
          const std::u32string next = firstword(rows[r + 1]);
          if (end.empty() || next.empty()) continue;
          const bool number = isdigit32(end.back());
          if ((number && (isunit(next) || isdigit32(next[0]))) ||
              (isdigit32(next[0]) && isnumbername(end))) {
            ++report.partednumbers;
            fail("\"" + t.name + "\" parts \"" + utf8(end) + " " + utf8(next) +
                 "\" at the end of row " + std::to_string(r + 1));
          }
        }
        report.rows += static_cast<int>(rows.size());
      }
    }
    // Every link written in the tip is a link in the file, to the tip it names.
    help::loadtopic(static_cast<uint32_t>(offset[i]), tiplines[i]);
    const std::vector<int> got = topiclinks();
    const std::vector<int> want = linktargets(t, names);
    if (got.size() < want.size()) {
      report.textlinks += static_cast<int>(want.size() - got.size());
      fail("\"" + t.name + "\" shows " + std::to_string(want.size() - got.size()) + " of its " +
           std::to_string(want.size()) + " links as text");
    }
    if (got.size() != want.size()) {
      fail("\"" + t.name + "\" has " + std::to_string(got.size()) + " links instead of " +
           std::to_string(want.size()));
      continue;
    }
    for (size_t l = 0; l < got.size(); ++l) {
      const int hit = tipat(got[l]);
      if (hit != want[l])
        fail("link " + std::to_string(l + 1) + " of \"" + t.name + "\" leads to " + nameof(hit) +
             " instead of " + nameof(want[l]));
    }
  }
  // Every word of the list, typed into the prefix search, reaches the tip meant.
  report.words = std::max(report.words, static_cast<int>(words.size()));
  std::map<std::string, int> bykeyword;
  for (size_t i = 0; i < tips.size(); ++i) bykeyword.emplace(tips[i].name, static_cast<int>(i));
  for (const Word& w : words) {
    const auto want = bykeyword.find(w.tip);
    if (want == bykeyword.end()) continue;
    ++report.wordsearches;
    const int hit = tipat(help::findentry(cp437(w.word), help::Match::prefix));
    if (hit == want->second) {
      ++report.wordhits;
      continue;
    }
    report.wordsmissed.insert(w.word);
    fail(w.where + ": \"" + w.word + "\" finds " + nameof(hit) + " instead of \"" + w.tip + "\"");
  }
  help::helpclose();
  console::setmemoryfile(name, nullptr, 0);
  report.files.push_back(file);
}

std::string figures(const CheckReport& report) {
  std::string out = "tips per group:";
  int total = 0;
  for (int g = 0; g < groupcount && g < static_cast<int>(report.tipspergroup.size()); ++g) {
    out += " " + std::string(groups()[g].label) + "=" + std::to_string(report.tipspergroup[g]);
    total += report.tipspergroup[g];
  }
  out += " (" + std::to_string(total) + " tips)\n";
  spread("names per tip (keyword, aliases, spellings)", report.names, out);
  spread("search names written beside the keyword", report.aliases, out);
  spread("spellings without umlauts per tip", report.spellings, out);
  spread("links per tip", report.links, out);
  spread("tips linking to a tip", report.incoming, out);
  out += "tips without incoming link: " + std::to_string(report.withoutincoming) + "\n";
  out += "links written as text: " + std::to_string(report.textlinks) + "\n";
  out += "spellings left out (name of another tip): " + std::to_string(report.notes.size()) + "\n";
  if (!report.files.empty()) {
    size_t smallest = report.files.front().bytes;
    size_t largest = 0;
    size_t bytes = 0;
    int fewest = report.files.front().topics;
    int entries = 0;
    for (const auto& f : report.files) {
      smallest = std::min(smallest, f.bytes);
      largest = std::max(largest, f.bytes);
      bytes += f.bytes;
      fewest = std::min(fewest, f.topics);
      entries = std::max(entries, f.entries);
    }
    out += "files: " + std::to_string(report.files.size()) + ", each with at least " +
           std::to_string(fewest) + " topics; " + std::to_string(smallest) + " to " +
           std::to_string(largest) + " bytes (" + std::to_string(bytes) + " in all), at most " +
           std::to_string(entries) + " index entries\n";
    out += "rows checked: " + std::to_string(report.rows) +
           ", beginning with an emphasis switch: " + std::to_string(report.switchfirst) +
           ", numbers parted from their unit: " + std::to_string(report.partednumbers) + "\n";
    if (report.words > 0) {
      const int found = report.words - static_cast<int>(report.wordsmissed.size());
      char rate[16];
      std::snprintf(rate, sizeof rate, "%.1f", 100.0 * found / report.words);
      out += "word list: " + std::to_string(report.words) + " words, " + std::to_string(found) +
             " reach their tip by the prefix search in every file (" + rate + " %); " +
             std::to_string(report.wordhits) + " of " + std::to_string(report.wordsearches) +
             " searches\n";
    }
    out += "exact searches: " + std::to_string(report.searches) +
           ", failed checks: " + std::to_string(report.errors.size()) + "\n";
  }
  return out;
}

}  // namespace tipgroups
