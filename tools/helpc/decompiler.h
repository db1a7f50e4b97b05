// The decompiler: a help file back to help source text. Every line becomes a fixed line
// ("|") with explicit links, so compiling the text again gives the same file byte for byte
// for any file helpc made; a file whose entries from 2 on are sorted by name (and not in
// the order the topics alone would give) gets "@index sorted". Damage it meets is written
// into the text as "# Warnung:" lines.
#pragma once

#include <string>
#include <string_view>

namespace helpc {

// False (with a message in *out) when the bytes are not a help file at all.
bool decompilehelp(std::string_view bytes, std::string* out);

}  // namespace helpc
