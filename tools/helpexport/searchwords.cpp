#include "tools/helpexport/searchwords.h"

#include <array>

#include "tools/helpc/utf8cp437.h"

namespace helpexport {

namespace {

constexpr size_t kMinPart = 4;

// Prefixes of German verbs and adjectives that a word can lose and still be a word.
constexpr std::array<std::u32string_view, 24> kPrefixes{
    U"ver", U"ent", U"zer", U"be",   U"ge",    U"er",    U"ab",   U"an",
    U"auf", U"aus", U"ein", U"um",   U"un",    U"vor",   U"nach", U"weg",
    U"zu",  U"mit", U"los", U"über", U"unter", U"durch", U"hin",  U"her"};

bool isletter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

char32_t lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

std::string utf8(const std::u32string& w) {
  std::string out;
  for (char32_t c : w) helpc::appendutf8(out, c);
  return out;
}

}  // namespace

std::vector<std::u32string> wordsof(std::string_view text) {
  std::u32string chars;
  size_t bad = 0;
  if (!helpc::decodeutf8(text, &chars, &bad)) chars.clear();
  std::vector<std::u32string> out;
  std::u32string cur;
  for (char32_t c : chars) {
    if (isletter(c)) {
      cur += lower(c);
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

void SearchWords::learn(std::string_view text) {
  for (std::u32string& w : wordsof(text))
    if (w.size() >= 3) words_.insert(std::move(w));
}

bool SearchWords::startsknown(const std::u32string& rest) const {
  for (size_t n = kMinPart; n <= rest.size(); ++n)
    if (known(rest.substr(0, n))) return true;
  return false;
}

void SearchWords::parts(const std::u32string& word, std::set<std::u32string>& out,
                        int depth) const {
  if (depth > 3 || word.size() < 2 * kMinPart - 1) return;
  for (std::u32string_view p : kPrefixes) {
    if (word.size() >= p.size() + kMinPart && word.starts_with(p)) {
      std::u32string rest = word.substr(p.size());
      if (startsknown(rest)) out.insert(rest);
    }
  }
  // A compound: a known word (perhaps with the joining "s" or "n") before a part that
  // begins with a known word. The first such split counts; its second half is split again.
  for (size_t i = 3; i + kMinPart <= word.size(); ++i) {
    std::u32string head = word.substr(0, i);
    const bool joined = head.size() > 3 && (head.back() == U's' || head.back() == U'n') &&
                        known(head.substr(0, head.size() - 1));
    if (!known(head) && !joined) continue;
    std::u32string tail = word.substr(i);
    if (!startsknown(tail)) continue;
    out.insert(tail);
    parts(tail, out, depth + 1);
    break;
  }
}

std::vector<std::string> SearchWords::extra(std::string_view text) const {
  std::vector<std::u32string> words = wordsof(text);
  std::set<std::u32string> found;
  for (const std::u32string& w : words) parts(w, found, 0);
  std::vector<std::string> out;
  for (const std::u32string& p : found) {
    bool begins = false;  // a search for its beginning finds it already
    for (const std::u32string& w : words) {
      if (w.starts_with(p)) {
        begins = true;
        break;
      }
    }
    if (!begins) out.push_back(utf8(p));
  }
  return out;
}

}  // namespace helpexport
