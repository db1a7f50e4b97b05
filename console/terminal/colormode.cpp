#include "console/terminal/colormode.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/display.h"

namespace console {

namespace {

bool equals(const char* value, std::string_view what) {
  return value != nullptr && std::string_view(value) == what;
}

// Terminals whose names say they show no colours.
bool monoterminal(const char* term) {
  if (term == nullptr || *term == '\0') return false;
  std::string_view t(term);
  if (t == "dumb" || t == "vt52" || t == "vt100" || t == "vt102" || t == "vt220") return true;
  auto endswith = [&](std::string_view s) {
    return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
  };
  return endswith("-mono") || endswith("-m");
}

// The PC orders colours blue, green, red (bit 0 blue); ANSI orders them red, green, blue.
int ansicolor(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

int fgof(uint8_t a) {
  return a & 0x0F;
}
// Background 0-15: bits 4-6 with bit 7 as the bright half.
int bgof(uint8_t a) {
  return ((a >> 4) & 7) | ((a & 0x80) ? 8 : 0);
}

void appendnum(std::string& out, int n) {
  char buf[8];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
}

void ansifg(std::string& out, int c) {
  appendnum(out, (c & 8 ? 90 : 30) + ansicolor(c & 7));
}
void ansibg(std::string& out, int c) {
  appendnum(out, (c & 8 ? 100 : 40) + ansicolor(c & 7));
}

void rgb(std::string& out, int base, int c) {
  Rgb color = vgacolor(c);
  appendnum(out, base);
  out += ";2;";
  appendnum(out, color.r);
  out += ';';
  appendnum(out, color.g);
  out += ';';
  appendnum(out, color.b);
}

// Monochrome display rendition of an attribute: bold, underline, reverse.
struct Mono {
  bool bold, underline, reverse;
  bool operator==(const Mono&) const = default;
};
Mono monoof(uint8_t a) {
  int fg = a & 7;
  int bg = (a >> 4) & 7;
  Mono m{};
  m.bold = (a & 0x08) != 0;
  m.underline = fg == 1 && bg == 0;  // the MDA underlines blue on black
  m.reverse = bg == 7 && fg == 0;    // 0x70: black on light grey
  return m;
}

}  // namespace

EnvLookup processenv() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

ColorMode colormode(const EnvLookup& env) {
  const char* choice = env("KELVMARK_COLORS");
  if (equals(choice, "ansi")) return ColorMode::Ansi16;
  if (equals(choice, "vga")) return ColorMode::Vga24;
  if (equals(choice, "mono")) return ColorMode::Mono;
  const char* nocolor = env("NO_COLOR");
  if (nocolor != nullptr && *nocolor != '\0') return ColorMode::Mono;
  if (monoterminal(env("TERM"))) return ColorMode::Mono;
  const char* colorterm = env("COLORTERM");
  if (equals(colorterm, "truecolor") || equals(colorterm, "24bit")) return ColorMode::Vga24;
  return ColorMode::Ansi16;
}

bool fullscreenterminal(const EnvLookup& env) {
  return !equals(env("TERM"), "dumb");
}

int displayclass(const EnvLookup& env) {
  int named = displaynamed(env("KELVMARK_DISPLAY"));
  if (named >= 0) return named;
  return colormode(env) == ColorMode::Mono ? 1 : 4;
}

void appendsgr(std::string& out, ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink) {
  // Where the display blinks, bit 7 is the character's blink (SGR 5) and no colour.
  const bool blinkto = blink && (to & 0x80) != 0;
  const bool blinkfrom = blink && (from & 0x80) != 0;
  if (blink) {
    to &= 0x7F;
    from &= 0x7F;
  }
  if (mode == ColorMode::Mono) {
    Mono m = monoof(to);
    if (known && m == monoof(from) && blinkto == blinkfrom) return;
    out += "\x1b[0";
    if (m.bold) out += ";1";
    if (m.underline) out += ";4";
    if (blinkto) out += ";5";
    if (m.reverse) out += ";7";
    out += 'm';
    return;
  }
  bool fgchange = !known || fgof(to) != fgof(from);
  bool bgchange = !known || bgof(to) != bgof(from);
  bool blinkchange = known ? blinkto != blinkfrom : blinkto;
  if (!fgchange && !bgchange && !blinkchange) return;
  out += "\x1b[";
  const char* sep = "";
  if (!known) {
    out += '0';
    sep = ";";
  }
  if (fgchange) {
    out += sep;
    if (mode == ColorMode::Vga24) {
      rgb(out, 38, fgof(to));
    } else {
      ansifg(out, fgof(to));
    }
    sep = ";";
  }
  if (bgchange) {
    out += sep;
    if (mode == ColorMode::Vga24) {
      rgb(out, 48, bgof(to));
    } else {
      ansibg(out, bgof(to));
    }
    sep = ";";
  }
  if (blinkchange) {
    out += sep;
    out += blinkto ? "5" : "25";
  }
  out += 'm';
}

}  // namespace console
