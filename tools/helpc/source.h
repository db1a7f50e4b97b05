// The help source text, read into topics: names, title and body lines made of items (read
// one topic at a time, see readbody).
//
//   # comment            a line whose first character is '#'
//   @width 70            text width W (37..75), once, before the first topic; default 70
//   @index sorted        entries from 2 on in name order (see indexorder.h), once, before
//                        the first topic; without it they follow the source
//   @topic NAME          starts a topic; NAME is its first index name
//   @title TEXT          the title shown in the title bar (default: NAME as written)
//   @alias NAME          one more index name for the same topic
//
// Body lines: text lines form paragraphs that are joined and wrapped (at blanks and between
// links that touch); an empty line ends a paragraph and gives an empty line; "|" starts a
// fixed line taken as it stands; a line ending in a lone "\" ends its output line there.
// Markup: *emphasis*, [[Name]], [[Text|Name]], TAB or \t; \* \[ \] \\ \| \# \@ and "\ " (a
// blank that is never dropped) stand for the character itself.
// A non-breaking space (U+00A0, byte 255, shown as a blank) is never a place to break
// a row. No row of a paragraph starts with an emphasis switch (see compiler.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpc {

struct Diagnostic {
  int line = 0;  // 1-based
  int col = 0;   // 1-based, in characters
  std::string message;
};

struct Item {
  enum Kind : uint8_t { Char, Space, Switch, Tab, Link, Break };
  Kind kind = Char;
  uint8_t byte = 0;    // Char: the code page 437 byte
  std::string text;    // Link: the text shown
  std::string target;  // Link: the normalised name of the target
  int line = 0;
  int col = 0;
};

struct BodyLine {
  enum Kind : uint8_t { Empty, Text, Fixed };
  Kind kind = Empty;
  std::vector<Item> items;
  int line = 0;
};

struct Name {
  std::string bytes;  // normalised
  int line = 0;
  int col = 0;
};

// A body line as it stands in the source: a view of the text given to parsesource (which
// must outlive the Source), valid UTF-8, without its line end.
struct SourceLine {
  std::string_view text;
  int line = 0;
};

struct SourceTopic {
  std::vector<Name> names;
  std::string title;
  int line = 0;       // of its @topic
  int titleline = 0;  // of its @title, or of the @topic
  bool hastitle = false;
  std::vector<SourceLine> body;  // read into items by readbody
};

struct Source {
  int width = 70;
  bool sortedindex = false;  // @index sorted
  std::vector<SourceTopic> topics;
};

// Reads the source's directives into topics, whose body lines stay views of `text`; problems
// go to `errors` (reading goes on after them). The body lines' own problems are found by
// readbody.
void parsesource(std::string_view text, Source* out, std::vector<Diagnostic>* errors);

// Reads the body lines of one topic into items; their problems go to `errors`. A topic at a
// time: the items of a whole source would take many times the source's size.
void readbody(const SourceTopic& topic, std::vector<BodyLine>* out,
              std::vector<Diagnostic>* errors);

}  // namespace helpc
