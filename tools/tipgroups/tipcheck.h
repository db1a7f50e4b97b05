// The checks of the tip collection that go beyond the help file format: every tip can be
// found under enough names and is reached from another tip, no cross-reference is written
// as text, and in every compiled help file every name of every tip (and its spelling
// without umlauts) finds that tip and every link leads to the tip it names, no row begins
// with an emphasis switch and no number parts from its unit at the end of a row.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tipgroups/tipsource.h"

namespace tipgroups {

// A word a person types when looking for help, and the tip its prefix search must reach.
struct Word {
  std::string word;
  std::string tip;    // the keyword of the tip
  std::string where;  // "file:line", for messages
};

// Reads a word list: one "word = keyword" a line; empty lines and lines starting with '#'
// are left out. Problems are appended to `errors` as "file:line: message".
std::vector<Word> parsewords(std::string_view text, std::string_view filename,
                             std::vector<std::string>& errors);

// Search names every tip needs beside its keyword, written in its source.
inline constexpr int minaliases = 2;

struct CheckReport {
  std::vector<std::string> errors;  // each one fails the build
  std::vector<std::string> notes;   // spellings left out because another tip bears them

  // Figures of the collection.
  std::vector<int> tipspergroup;  // by group, 0 to 19
  std::vector<int> names;         // per tip: keyword, aliases and spellings
  std::vector<int> aliases;       // per tip: the search names written beside the keyword
  std::vector<int> spellings;     // per tip: the generated spellings alone
  std::vector<int> links;         // per tip: links written in its text
  std::vector<int> incoming;      // per tip: other tips that link to it
  int withoutincoming = 0;
  int textlinks = 0;      // cross-references written as text (sources and files)
  int emphasisfirst = 0;  // paragraph lines of the sources that begin with emphasis

  // Typesetting in the files: rows checked, rows that begin with an emphasis switch, and
  // numbers parted from their unit at a row's end.
  int rows = 0;
  int switchfirst = 0;
  int partednumbers = 0;

  // Figures of the files, in the order checked.
  struct File {
    std::string name;
    size_t bytes = 0;
    int entries = 0;
    int topics = 0;
  };
  std::vector<File> files;
  int searches = 0;  // exact searches made in the files

  // The word list: its size, prefix searches made with it, those that reached the tip
  // meant, and the words that missed it in at least one file.
  int words = 0;
  int wordsearches = 0;
  int wordhits = 0;
  std::set<std::string> wordsmissed;
};

// Checks the collection itself: `tips` checked and sorted, with spellings added. Every word
// of `words` must name a tip that exists.
void checkcollection(const std::vector<Tip>& tips, CheckReport& report,
                     const std::vector<Word>& words = {});

// Checks one compiled help file (its bytes, named `name` in messages): every name of every
// tip and the spelling without umlauts of every name found by an exact search on that tip,
// and every link of every tip a link to the tip it names.
// Each word of `words`, typed into the prefix search of the file, must reach its tip.
void checkfile(const std::vector<Tip>& tips, const std::string& name, const std::string& bytes,
               CheckReport& report, const std::vector<Word>& words = {});

// The figures as a few lines of text.
std::string figures(const CheckReport& report);

}  // namespace tipgroups
