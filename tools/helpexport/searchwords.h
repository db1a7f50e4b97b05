// Extra words for the search index of a tip, so that a search finds a word inside the words
// of its text as well as at their beginning: "Kalk" finds "verkalkt" (a prefix taken off)
// and "Flecken" finds "Rostflecken" (a compound parted where both halves are words of the
// tips). The search library itself matches word beginnings, German endings and umlauts
// written as ae, oe, ue; these words add what it cannot see.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace helpexport {

class SearchWords {
 public:
  // Adds the words of a text (UTF-8) to the words that count as known.
  void learn(std::string_view text);
  // The extra words for a text, in lower case, each once: parts of its words that no word
  // of the text begins with.
  std::vector<std::string> extra(std::string_view text) const;

 private:
  bool known(const std::u32string& w) const { return words_.count(w) != 0; }
  // Whether `rest` begins with a known word of at least four letters.
  bool startsknown(const std::u32string& rest) const;
  void parts(const std::u32string& word, std::set<std::u32string>& out, int depth) const;
  std::set<std::u32string> words_;
};

// The words of a text: runs of letters, in lower case.
std::vector<std::u32string> wordsof(std::string_view utf8);

}  // namespace helpexport
