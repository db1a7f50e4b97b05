// A topic's lines as the text of a web page. The help file keeps only the rows the viewer
// shows, so the paragraphs are found again from the rows: a row that the compiler's wrapping
// ended (the next row's first word would not have fitted behind it) continues its paragraph,
// any other row ends a line of it. Rows that start with a blank, hold a tab or a run of
// blanks are fixed rows (tables, step lists, times): they keep their columns in a block of
// their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace helpexport {

struct TextBlock {
  enum class Kind { paragraph, fixed };
  Kind kind = Kind::paragraph;
  std::string html;   // paragraph: inline HTML, "<br>" between its lines; fixed: the rows
                      // for a <pre>, each ended by "\n"
  std::string plain;  // the words without markup, one blank between rows
};

// The address a link to entry `target` leads to (already fit for an href attribute).
using LinkAddress = std::function<std::string(int target)>;

// The blocks of a topic's encoded lines (code page 437) at the text width `width`. Empty
// rows part the blocks and give none of their own.
std::vector<TextBlock> textblocks(const std::vector<std::string>& lines, int width,
                                  const LinkAddress& address);

// The file name (without ".html") for an index name or a title in code page 437: letters
// and digits in lower case, umlauts and ß as ae, oe, ue, ss, accented letters without the
// accent, everything else a "-" (never two in a row, none at either end). May be empty.
std::string pagename(std::string_view cp437);

// The first sentence of a text (at most `limit` characters, else cut at a blank with "…").
std::string firstsentence(std::string_view utf8, size_t limit = 160);

// UTF-8 of code page 437 text (byte 0 as a blank).
std::string utf8of(std::string_view cp437);

// `text` with &, <, > and " written as character references.
std::string escaped(std::string_view text);

}  // namespace helpexport
