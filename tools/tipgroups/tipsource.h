// The tip sources: topics in the help compiler's format, one file per initial letter. This
// module reads them and checks the whole collection before any help source is written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tipgroups {

struct Tip {
  std::string name;                    // the keyword, as written after @topic
  std::string title;                   // @title, empty when the keyword is the title
  std::vector<std::string> aliases;    // further index names
  std::vector<std::string> spellings;  // generated: the names spelled without umlauts and ß
  std::vector<std::string> body;       // body lines, without leading and trailing empty lines
  std::string where;                   // "file:line" of the @topic line, for messages
  int group = -1;                      // letter group of the keyword
};

// The two topics every help file starts with; their names are reserved.
inline constexpr std::string_view contentsname = "Inhaltsverzeichnis";
inline constexpr std::string_view startname = "Bedienung";

// Parses the text of one tip source (UTF-8, lines in the compiler's format without @width)
// and appends its tips. Problems are appended to `errors` as "file:line: message".
void parsetips(std::string_view text, std::string_view filename, std::vector<Tip>& tips,
               std::vector<std::string>& errors);

// Normalised index name -> position of its tip in `tips`.
std::map<std::string, int> nameindex(const std::vector<Tip>& tips);

// Sorts tips by keyword in dictionary order.
void sorttips(std::vector<Tip>& tips);

// One paragraph line or fixed line of a body (markup, without the "|") as it goes into a help
// file: in a paragraph (not a `fixed` line) the blank outside each emphasised run is dropped,
// because the emphasis switch itself shows as a blank cell. A paragraph line that is a list of
// links (a label ending in ":", then only links parted by ", ", as "Siehe auch: [[Essig]],
// [[Zitrone]]") loses the blank after the label and the ", " between the links, whose own
// blank cells part them (" Essig  Zitrone "). A blank between a number and its unit becomes
// a non-breaking space (see `isunit`). Every link stays a link: each help file holds
// every tip. False with `error` set on bad markup or an unknown link target.
bool fileline(std::string_view line, const std::map<std::string, int>& names, bool fixed,
              std::string& out, std::string& error);

// Units that never part from the number before them at a line end ("60 °C", "30 Prozent"),
// and words that never part from the number after them ("Notruf 112"). In a paragraph line
// `fileline` makes the blank between them, and between the groups of a telephone number
// ("030 19240"), a non-breaking space (U+00A0), which the help files show as a blank.
bool isunit(std::u32string_view word);
bool isnumbername(std::u32string_view word);

// Lines a tip's body takes at text width `width` in a help file. What the help compiler would
// refuse in its paragraphs is appended to `problems`, with the line it is in.
int bodylines(const Tip& tip, const std::vector<Tip>& tips, int width,
              std::vector<std::string>* problems = nullptr);

// Gives every tip the spellings of its names without umlauts and ß ("Kühlschrank" ->
// "Kuehlschrank"). A spelling that is already a name of the same tip is left out; one that
// is a name of another tip, or the spelling of another tip's name too, is left out as well
// (a search for it then reaches the tip that bears it as written, or none) and described in
// `collisions`. `tips` must be checked.
void addspellings(std::vector<Tip>& tips, std::vector<std::string>& collisions);

// Checks the collection: every keyword starts a group, names are unique, printable and short
// enough, every cross-reference names a tip, the markup is valid, fixed lines fit, and every
// tip takes `minlines` to `maxlines` lines in each file it appears in.
void checktips(const std::vector<Tip>& tips, int width, int minlines, int maxlines,
               std::vector<std::string>& errors);

}  // namespace tipgroups
