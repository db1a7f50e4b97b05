// The help compiler: a UTF-8 help source (see source.h) becomes the bytes of a help file.
// Paragraphs are wrapped to the text width, never at a non-breaking space, and no row of a
// paragraph starts with an emphasis switch (whose blank cell would indent it): switches at
// a row's start take effect at the break, and emphasis that holds there is taken up again at
// the row's first blank. Every limit the file must keep is checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/helpc/source.h"

namespace helpc {

struct Compiled {
  std::string bytes;               // empty when there are errors
  std::vector<Diagnostic> errors;  // in the order of the source
};

Compiled compilehelp(std::string_view source);

// The number of lines the compiler makes of the first topic of `source`, wrapped as in a
// help file; its links need not resolve. Problems of reading and wrapping go to `errors`.
int layoutlines(std::string_view source, std::vector<Diagnostic>* errors);

// "file:line:col: Fehler: message"
std::string formatdiagnostic(std::string_view file, const Diagnostic& d);

}  // namespace helpc
