// The decompiler: a help file back to help source text. Every line becomes a fixed line
// ("|") with explicit links, so compiling the text again gives the same file byte for byte
// for any file helpc made. Damage it meets is written into the text as "# Warnung:" lines.
#pragma once

#include <string>
#include <string_view>

namespace helpc {

// False (with a message in *out) when the bytes are not a help file at all.
bool decompilehelp(std::string_view bytes, std::string* out);

}  // namespace helpc
