// Code page 437, the character set of the PC text screen, and Unicode. Every cell byte has a
// glyph: 0x01-0x1F and 0x7F are the PC's graphic characters (smileys, card suits, arrows,
// the house), 0x00 shows as a blank. The reverse direction serves the input decoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point shown for a cell byte.
char32_t cp437tounicode(uint8_t ch);

// The same glyph as UTF-8 bytes (1 to 3 of them).
std::string_view cp437utf8(uint8_t ch);

// The cell byte whose glyph is `cp`, or -1 when code page 437 has none. ASCII 0x20-0x7E
// maps to itself; the graphic glyphs map to 0x01-0x1F and 0x7F.
int unicodetocp437(char32_t cp);

// A code page 437 text as UTF-8 (for messages on the normal screen).
std::string cp437toutf8(std::string_view text);

// A message for the normal screen as UTF-8: as it is when it is UTF-8 already, otherwise
// read as code page 437.
std::string messageutf8(const std::string& message);

// Appends the UTF-8 encoding of `cp` (which must be a valid scalar value).
void appendutf8(std::string& out, char32_t cp);

}  // namespace console
