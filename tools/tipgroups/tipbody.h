// The body of a tip in the help compiler's markup: blocks (paragraphs, fixed lines, empty
// lines), the pieces of one line (characters, emphasis switches, tabs, links), and an
// estimate of how many lines the compiler's wrapping makes of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tipgroups {

struct Piece {
  enum class Kind { character, emphasis, tab, link };
  Kind kind = Kind::character;
  std::u32string source;  // the piece as written ("\*", "*", "[[Essig]]", "a"); "\ " is a
                          // blank that never breaks a line
  std::u32string text;    // character: the character shown; link: the text shown
  std::u32string target;  // link: the index name it points to
};

// Splits one line of markup (without the "|" of a fixed line and without a closing "\") into
// pieces. False with `error` set on "~", an unknown escape, a lone bracket or "|", or an
// unclosed link.
bool parsepieces(std::u32string_view line, std::vector<Piece>& out, std::string& error);

// The markup of a run of pieces.
std::u32string joinsource(const std::vector<Piece>& pieces);

// Cells one line of pieces takes without wrapping (a tab counted up to its next stop).
int cellsof(const std::vector<Piece>& pieces);

// Lines a paragraph segment takes when wrapped at blanks, and between links that touch, to
// `width` cells; a link and an escaped blank are never split. What the help compiler would
// refuse in the segment (a word wider than the width) is appended to `problems`.
int wrappedlines(const std::vector<Piece>& pieces, int width,
                 std::vector<std::string>* problems = nullptr);

struct Block {
  enum class Kind { paragraph, fixed, empty };
  Kind kind = Kind::empty;
  // paragraph: its output lines as joined markup, every one but the last ending in an
  // explicit break; fixed: the one line without its "|"; empty: nothing.
  std::vector<std::string> lines;
};

// Groups body lines into blocks: consecutive text lines join into a paragraph (with single
// blanks), a line ending in "\" ends an output line of it, "|" starts a fixed line.
std::vector<Block> blocksof(const std::vector<std::string>& body);

}  // namespace tipgroups
