// Text conversion of the help tools: UTF-8 sources on one side, code page 437 bytes in the
// help files on the other. Bytes 0x01-0x1F and 0x7F stand for their screen glyphs (☺, ♪, ⌂).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace helpc {

// The code page 437 byte of a character, or -1 when the code page lacks it. Control
// characters (U+0000-U+001F, U+007F) have none: their bytes stand for glyphs.
int tocp437(char32_t c);

// The character that byte b shows on screen (0x00 gives U+0020).
char32_t fromcp437(uint8_t b);

// Decodes UTF-8. On malformed input returns false and sets *badbyte to the offset of the
// first bad byte.
bool decodeutf8(std::string_view in, std::u32string* out, size_t* badbyte);
void appendutf8(std::string& out, char32_t c);

}  // namespace helpc
