// How cell attributes become terminal colours, chosen from the environment, and the display
// class the programs see. Pure functions of the environment, so they are tested as tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace console {

enum class ColorMode : uint8_t {
  Ansi16,  // the 16 ANSI colours (SGR 30-37, 90-97, 40-47, 100-107)
  Vga24,   // the exact VGA palette as 24-bit colour
  Mono,    // no colours: intensity, underline and reverse video as the monochrome display
};

// Looks up an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;
EnvLookup processenv();  // the environment of this process

// KELVMARK_COLORS=ansi|vga|mono decides; otherwise NO_COLOR (set and not empty) or a
// terminal without colours gives Mono, COLORTERM=truecolor|24bit gives Vga24, else Ansi16.
ColorMode colormode(const EnvLookup& env);

// Whether the terminal that TERM names can show a full screen: not so for "dumb" (an
// editor's shell buffer, a printing terminal), where cursor moves and modes arrive as text,
// nor without TERM or with an empty one, where nothing says what the terminal can.
bool fullscreenterminal(const EnvLookup& env);

// The display adapter class 0-4: KELVMARK_DISPLAY=none|mono|cga|ega|vga decides, otherwise
// 1 (monochrome) in Mono mode and 4 (VGA) with colours.
int displayclass(const EnvLookup& env);

// The screen size that LINES and COLUMNS give, for a terminal that does not tell its own:
// each read as atoi reads it (blanks, a sign, the digits up to the first other character),
// 0 where that is not a number from 1 to 9999.
struct SizeSetting {
  int rows = 0;
  int cols = 0;
};
SizeSetting sizesetting(const EnvLookup& env);

// Appends the SGR sequence that switches from attribute `from` to `to`. `known` false means
// the terminal's current rendition is unknown: the sequence then sets everything. Nothing
// is appended when nothing visible changes. With `blink` (the display switched to blinking)
// attribute bit 7 makes the character blink (SGR 5) instead of the background bright.
void appendsgr(std::string& out, ColorMode mode, uint8_t to, uint8_t from, bool known,
               bool blink = false);

// The same sequence written at `p`, which has room for kMaxSgr bytes; returns its end.
inline constexpr size_t kMaxSgr = 40;
char* writesgr(char* p, ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink = false);

// The length of that sequence, counted without writing it.
size_t sgrlength(ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink = false);

// Writes the decimal digits of `n` (0..99999) at `p`; returns their end.
char* writenumber(char* p, int n);

}  // namespace console
