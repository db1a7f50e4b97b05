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

int digits(int n) {
  return n >= 100 ? 3 : (n >= 10 ? 2 : 1);
}

char* writergb(char* p, int base, int c) {
  Rgb color = vgacolor(c);
  p = writenumber(p, base);
  *p++ = ';';
  *p++ = '2';
  *p++ = ';';
  p = writenumber(p, color.r);
  *p++ = ';';
  p = writenumber(p, color.g);
  *p++ = ';';
  return writenumber(p, color.b);
}

size_t rgblength(int c) {
  Rgb color = vgacolor(c);
  return 7 + static_cast<size_t>(digits(color.r) + digits(color.g) + digits(color.b));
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

// A number from 1 to 9999 at the start of `v`, else 0.
int sizenumber(const char* v) {
  if (v == nullptr) return 0;
  while (*v == ' ' || (*v >= '\t' && *v <= '\r')) ++v;
  bool minus = false;
  if (*v == '+' || *v == '-') minus = *v++ == '-';
  int n = 0;
  for (; *v >= '0' && *v <= '9'; ++v) {
    n = n * 10 + (*v - '0');
    if (n > 9999) return 0;
  }
  return minus ? 0 : n;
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
  const char* term = env("TERM");
  return term != nullptr && *term != '\0' && !equals(term, "dumb");
}

SizeSetting sizesetting(const EnvLookup& env) {
  return SizeSetting{sizenumber(env("LINES")), sizenumber(env("COLUMNS"))};
}

int displayclass(const EnvLookup& env) {
  int named = displaynamed(env("KELVMARK_DISPLAY"));
  if (named >= 0) return named;
  return colormode(env) == ColorMode::Mono ? 1 : 4;
}

char* writenumber(char* p, int n) {
  char digit[5];
  int len = 0;
  do {
    digit[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 5);
  while (len > 0) *p++ = digit[--len];
  return p;
}

namespace {

// What a switch from `from` to `to` changes. Where the display blinks, bit 7 is the
// character's blink (SGR 5) and no colour.
struct SgrChange {
  bool mono;
  bool none;  // nothing visible changes: no sequence at all
  Mono m;     // Mono: the rendition to set
  bool fg, bg, blink, blinkto;
  uint8_t to;
};

SgrChange changeof(ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink) {
  SgrChange c{};
  c.blinkto = blink && (to & 0x80) != 0;
  const bool blinkfrom = blink && (from & 0x80) != 0;
  if (blink) {
    to &= 0x7F;
    from &= 0x7F;
  }
  c.to = to;
  if (mode == ColorMode::Mono) {
    c.mono = true;
    c.m = monoof(to);
    c.none = known && c.m == monoof(from) && c.blinkto == blinkfrom;
    return c;
  }
  c.fg = !known || fgof(to) != fgof(from);
  c.bg = !known || bgof(to) != bgof(from);
  c.blink = known ? c.blinkto != blinkfrom : c.blinkto;
  c.none = !c.fg && !c.bg && !c.blink;
  return c;
}

}  // namespace

char* writesgr(char* p, ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink) {
  const SgrChange c = changeof(mode, to, from, known, blink);
  if (c.none) return p;
  *p++ = '\x1b';
  *p++ = '[';
  if (c.mono) {
    *p++ = '0';
    const bool on[4] = {c.m.bold, c.m.underline, c.blinkto, c.m.reverse};
    const char code[4] = {'1', '4', '5', '7'};
    for (int i = 0; i < 4; ++i) {
      if (!on[i]) continue;
      *p++ = ';';
      *p++ = code[i];
    }
    *p++ = 'm';
    return p;
  }
  bool sep = false;
  if (!known) {
    *p++ = '0';
    sep = true;
  }
  if (c.fg) {
    if (sep) *p++ = ';';
    const int fg = fgof(c.to);
    if (mode == ColorMode::Vga24) {
      p = writergb(p, 38, fg);
    } else {
      p = writenumber(p, (fg & 8 ? 90 : 30) + ansicolor(fg & 7));
    }
    sep = true;
  }
  if (c.bg) {
    if (sep) *p++ = ';';
    const int bg = bgof(c.to);
    if (mode == ColorMode::Vga24) {
      p = writergb(p, 48, bg);
    } else {
      p = writenumber(p, (bg & 8 ? 100 : 40) + ansicolor(bg & 7));
    }
    sep = true;
  }
  if (c.blink) {
    if (sep) *p++ = ';';
    if (!c.blinkto) *p++ = '2';
    *p++ = '5';
  }
  *p++ = 'm';
  return p;
}

size_t sgrlength(ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink) {
  const SgrChange c = changeof(mode, to, from, known, blink);
  if (c.none) return 0;
  if (c.mono) {
    return 4 + 2 * static_cast<size_t>(c.m.bold + c.m.underline + c.blinkto + c.m.reverse);
  }
  size_t len = 3;  // ESC [ ... m
  size_t items = 0;
  if (!known) {
    len += 1;
    ++items;
  }
  if (c.fg) {
    len += mode == ColorMode::Vga24 ? rgblength(fgof(c.to)) : 2;
    ++items;
  }
  if (c.bg) {
    len += mode == ColorMode::Vga24 ? rgblength(bgof(c.to)) : ((bgof(c.to) & 8) ? 3 : 2);
    ++items;
  }
  if (c.blink) {
    len += c.blinkto ? 1 : 2;
    ++items;
  }
  return len + items - 1;
}

void appendsgr(std::string& out, ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink) {
  char buf[kMaxSgr];
  const char* end = writesgr(buf, mode, to, from, known, blink);
  out.append(buf, static_cast<size_t>(end - buf));
}

}  // namespace console
