// The screen test: shows all 256 characters and all 256 attributes, names the key codes it
// reads and follows the mouse; Esc twice ends it. With --check it compares a pane capture
// of tmux (capture-pane -e -p) cell by cell with the page it draws, for the end-to-end test;
// with --diff it lists the cells in which two captures differ.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cmdline.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/keymap.h"
#include "console/startup.h"

namespace {

using console::Cell;
using console::kCols;
using console::kRows;
using console::Page;

constexpr char kTitle[] = "Bildschirmtest: alle Zeichen und Attribute";
// The mouse cursor turns the colours of its cell round; it shows once a report has told
// where the pointer is.
constexpr uint8_t kMouseAnd = 0xFF, kMouseXor = 0x77;

void put(Page& p, int row, int col, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    if (col > kCols) break;
    p[(row - 1) * kCols + (col - 1)] = Cell{static_cast<uint8_t>(ch), attr};
    ++col;
  }
}

std::string hex(unsigned v, int digits) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

std::string keyname(uint16_t key) {
  using namespace console;
  struct Name {
    uint16_t key;
    const char* name;
  } static constexpr kNames[] = {
      {key::Enter, "Eingabe"},
      {key::Esc, "Esc"},
      {key::Tab, "Tab"},
      {key::ShiftTab, "Umschalt+Tab"},
      {key::Backspace,
       "R\x81"
       "cktaste"},
      {key::Up, "Pfeil hoch"},
      {key::Down, "Pfeil runter"},
      {key::Left, "Pfeil links"},
      {key::Right, "Pfeil rechts"},
      {key::Home, "Pos1"},
      {key::End, "Ende"},
      {key::PgUp, "Bild hoch"},
      {key::PgDn, "Bild runter"},
      {key::Insert, "Einfg"},
      {key::Delete, "Entf"},
      {key::CtrlLeft, "Strg+Pfeil links"},
      {key::CtrlRight, "Strg+Pfeil rechts"},
      {key::AltF1, "Alt+F1"},
      {key::Space, "Leertaste"},
  };
  for (const Name& n : kNames) {
    if (n.key == key) return n.name;
  }
  for (int f = 1; f <= 10; ++f) {
    if (key == fkey(f)) return "F" + std::to_string(f);
    if (key == fkey(f, shiftflag::LeftShift)) return "Umschalt+F" + std::to_string(f);
    if (key == fkey(f, shiftflag::Ctrl)) return "Strg+F" + std::to_string(f);
    if (key == fkey(f, shiftflag::Alt)) return "Alt+F" + std::to_string(f);
  }
  const uint8_t ch = console::keychar(key);
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (key == ctrlkey(c)) return std::string("Strg+") + c;
    if (key == altkey(c)) return std::string("Alt+") + c;
  }
  if (ch >= 0x20) return std::string("Zeichen ") + static_cast<char>(ch);
  return "";
}

// The fixed part of the page.
void drawpage(Page& p) {
  for (Cell& c : p) c = Cell{' ', 0x07};
  put(p, 1, 1, std::string(kCols, ' '), 0x1F);
  put(p, 1, (kCols - static_cast<int>(sizeof kTitle - 1)) / 2 + 1, kTitle, 0x1F);
  put(p, 3, 2, "Zeichen 00-FF", 0x0E);
  for (int r = 0; r < 8; ++r) {
    put(p, 4 + r, 2, hex(static_cast<unsigned>(r * 32), 2), 0x03);
    for (int i = 0; i < 32; ++i) {
      p[(4 + r - 1) * kCols + (7 + 2 * i) - 1] = Cell{static_cast<uint8_t>(r * 32 + i), 0x07};
    }
  }
  put(p, 12, 2, "Attribute 00-FF", 0x0E);
  for (int r = 0; r < 8; ++r) {
    put(p, 13 + r, 2, hex(static_cast<unsigned>(r * 32), 2), 0x03);
    for (int i = 0; i < 32; ++i) {
      auto a = static_cast<unsigned>(r * 32 + i);
      put(p, 13 + r, 7 + 2 * i, hex(a, 2), static_cast<uint8_t>(a));
    }
  }
  put(p, 22, 2, "Taste:", 0x0E);
  put(p, 24, 2, "Maus:", 0x0E);
  put(p, 25, 1, std::string(kCols, ' '), 0x70);
  put(p, 25, 2, "Esc zweimal: Ende", 0x70);
}

void drawkey(Page& p, uint16_t key, uint8_t shift) {
  put(p, 22, 9, std::string(70, ' '), 0x07);
  std::string text = hex(key, 4) + "  Umschalt " + hex(shift, 2) + "  " + keyname(key);
  put(p, 22, 9, text, 0x0F);
}

void drawmouse(Page& p) {
  const auto [x, y, buttons] = console::mouseposition();
  std::string text = console::mousepresent()
                         ? "Zeile " + std::to_string(y / 8 + 1) + ", Spalte " +
                               std::to_string(x / 8 + 1) + ", Tasten " + std::to_string(buttons)
                         : "keine";
  put(p, 24, 8, std::string(60, ' '), 0x07);
  put(p, 24, 8, text, 0x07);
}

void program() {
  Page& p = console::page();
  drawpage(p);
  console::cursor(0);
  console::mousereset();
  console::mousecursormask(kMouseAnd, kMouseXor);
  drawmouse(p);
  int escs = 0;
  for (;;) {
    console::mouseshowcursor();
    console::waitevent();
    console::mousehidecursor();
    drawmouse(p);
    while (console::keypending()) {
      const uint16_t key = console::keyremove();
      drawkey(p, key, console::shiftstate());
      escs = key == console::key::Esc ? escs + 1 : 0;
      if (escs == 2) return;
    }
  }
}

// ---- Checking a tmux capture ----

// The PC colour of an ANSI colour number 0-7 (red and blue swap places).
int pccolor(int ansi) {
  return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

int vgaindex(int r, int g, int b) {
  static constexpr int kVga[16][3] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
  };
  for (int i = 0; i < 16; ++i) {
    if (kVga[i][0] == r && kVga[i][1] == g && kVga[i][2] == b) return i;
  }
  return -1;
}

struct Seen {
  char32_t glyph = U' ';
  int fg = -1, bg = -1;  // PC colours 0-15; -1 the terminal's default
};

void applysgr(const std::vector<int>& params, int& fg, int& bg) {
  for (size_t i = 0; i < params.size(); ++i) {
    int v = params[i];
    if (v == 0) {
      fg = bg = -1;
    } else if (v >= 30 && v <= 37) {
      fg = pccolor(v - 30);
    } else if (v >= 90 && v <= 97) {
      fg = 8 + pccolor(v - 90);
    } else if (v == 39) {
      fg = -1;
    } else if (v >= 40 && v <= 47) {
      bg = pccolor(v - 40);
    } else if (v >= 100 && v <= 107) {
      bg = 8 + pccolor(v - 100);
    } else if (v == 49) {
      bg = -1;
    } else if ((v == 38 || v == 48) && i + 1 < params.size()) {
      int c = -1;
      if (params[i + 1] == 5 && i + 2 < params.size()) {
        int n = params[i + 2];
        c = n < 8 ? pccolor(n) : n < 16 ? 8 + pccolor(n - 8) : -2;
        i += 2;
      } else if (params[i + 1] == 2 && i + 4 < params.size()) {
        c = vgaindex(params[i + 2], params[i + 3], params[i + 4]);
        if (c < 0) c = -2;
        i += 4;
      }
      (v == 38 ? fg : bg) = c;
    }
  }
}

// Parses the capture into rows of cells.
std::vector<std::vector<Seen>> parsecapture(const std::string& text) {
  std::vector<std::vector<Seen>> rows(1);
  int fg = -1, bg = -1;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<uint8_t>(text[i]);
    if (b == '\n') {
      rows.emplace_back();
      ++i;
    } else if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> params(1, 0);
      while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) {
        if (text[j] == ';') {
          params.push_back(0);
        } else {
          params.back() = params.back() * 10 + (text[j] - '0');
        }
        ++j;
      }
      if (j < text.size() && text[j] == 'm') applysgr(params, fg, bg);
      i = j + 1;
    } else {
      char32_t cp = b;
      size_t n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
      if (n) cp = b & (0x3F >> n);
      for (size_t k = 1; k <= n && i + k < text.size(); ++k) {
        cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
      }
      i += n + 1;
      rows.back().push_back(Seen{cp, fg, bg});
    }
  }
  return rows;
}

bool readcapture(const char* file, std::vector<std::vector<Seen>>& rows) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "screentest: %s nicht lesbar\n", file);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  rows = parsecapture(ss.str());
  return true;
}

// One line per cell of the 80 x 25 page that differs between the captures:
// "row col U+glyph fg bg U+glyph fg bg" (colours -1 for the terminal's default).
int diff(const char* first, const char* second) {
  std::vector<std::vector<Seen>> a, b;
  if (!readcapture(first, a) || !readcapture(second, b)) return 2;
  auto cell = [](const std::vector<std::vector<Seen>>& rows, int r, int c) {
    bool have =
        static_cast<size_t>(r - 1) < rows.size() && static_cast<size_t>(c - 1) < rows[r - 1].size();
    return have ? rows[r - 1][c - 1] : Seen{U'?', -2, -2};
  };
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      Seen x = cell(a, r, c), y = cell(b, r, c);
      if (x.glyph == y.glyph && x.fg == y.fg && x.bg == y.bg) continue;
      std::printf("%d %d U+%04X %d %d U+%04X %d %d\n", r, c, static_cast<unsigned>(x.glyph), x.fg,
                  x.bg, static_cast<unsigned>(y.glyph), y.fg, y.bg);
    }
  }
  return 0;
}

// Compares a capture with the page; `mouserow`/`mousecol` name the cell the mouse cursor
// should mark (none when null).
int check(const char* file, const char* keyarg, const char* shiftarg, const char* mouserow,
          const char* mousecol) {
  std::vector<std::vector<Seen>> rows;
  if (!readcapture(file, rows)) return 2;
  Page p;
  drawpage(p);
  if (keyarg) {
    drawkey(p, static_cast<uint16_t>(std::stoul(keyarg, nullptr, 16)),
            static_cast<uint8_t>(shiftarg ? std::stoul(shiftarg, nullptr, 16) : 0));
  }
  if (mouserow && mousecol) {
    Cell& mouse = p[(std::stoi(mouserow) - 1) * kCols + (std::stoi(mousecol) - 1)];
    mouse.attr = static_cast<uint8_t>((mouse.attr & kMouseAnd) ^ kMouseXor);
  }
  int bad = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = p[(r - 1) * kCols + (c - 1)];
      // Row 24 shows the mouse position, which the capture cannot know in advance.
      if (r == 24 && c >= 8) continue;
      Seen seen;
      bool have = static_cast<size_t>(r - 1) < rows.size() &&
                  static_cast<size_t>(c - 1) < rows[r - 1].size();
      if (have) seen = rows[r - 1][c - 1];
      int fg = want.attr & 0x0F;
      int bg = ((want.attr >> 4) & 7) | (want.attr & 0x80 ? 8 : 0);
      // A blank shows no foreground; the terminal may hold any for it.
      const bool blank = want.ch == ' ' || want.ch == 0;
      if (!have || seen.glyph != console::cp437tounicode(want.ch) || (seen.fg != fg && !blank) ||
          seen.bg != bg) {
        if (++bad <= 20) {
          std::fprintf(stderr,
                       "Zeile %d Spalte %d: erwartet U+%04X %X/%X, gesehen %sU+%04X %d/%d\n", r, c,
                       static_cast<unsigned>(console::cp437tounicode(want.ch)), fg, bg,
                       have ? "" : "(fehlt) ", static_cast<unsigned>(seen.glyph), seen.fg, seen.bg);
        }
      }
    }
  }
  if (bad) std::fprintf(stderr, "%d Zellen weichen ab\n", bad);
  return bad ? 1 : 0;
}

constexpr console::Option kOptions[] = {{"check", 0, "AUFNAHME"}, {"diff", 0, "AUFNAHME1"}};
constexpr const char* kOperands[] = {"TASTE", "UMSCHALT", "ZEILE", "SPALTE"};
constexpr int kCheck = 0, kDiff = 1;

constexpr console::CommandLine kLine{
    "screentest",
    "Aufruf: screentest\n"
    "       screentest --help | --version\n"
    "       screentest --check AUFNAHME [TASTE [UMSCHALT [ZEILE SPALTE]]]\n"
    "       screentest --diff AUFNAHME1 AUFNAHME2\n"
    "\n"
    "Zeigt alle 256 Zeichen und alle 256 Attribute, benennt die gelesenen Tasten und folgt\n"
    "der Maus; zweimal Esc beendet den Test. Mit --check wird eine Aufnahme von tmux\n"
    "(capture-pane -e -p) Zelle f\u00FCr Zelle mit der Seite verglichen, die der Test zeichnet;\n"
    "TASTE und UMSCHALT (hexadezimal) sind die zuletzt gelesene Taste und ihr Umschaltzustand,\n"
    "ZEILE und SPALTE die Stelle der Maus. Mit --diff werden die Zellen genannt, in denen\n"
    "sich zwei Aufnahmen unterscheiden.\n"
    "\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "  -V, --version   die Version und die Lizenz zeigen\n",
    kOptions,
    0,
    4,
    kOperands};

}  // namespace

int main(int argc, char** argv) {
  console::Arguments args;
  if (int code = console::readcmdline(argc, argv, kLine, &args, stdout, stderr);
      code != console::kRunProgram) {
    return code;
  }
  const std::vector<std::string>& more = args.operands;
  auto operand = [&](size_t k) { return k < more.size() ? more[k].c_str() : nullptr; };
  if (args.has(kCheck) && args.has(kDiff))
    return console::refusecmdline(kLine, "--check und --diff gehen nicht zusammen", stderr);
  if (args.has(kCheck)) {
    if (more.size() == 3) return console::refusecmdline(kLine, "zu ZEILE fehlt SPALTE", stderr);
    return check(args.value(kCheck)->c_str(), operand(0), operand(1), operand(2), operand(3));
  }
  if (args.has(kDiff)) {
    if (more.size() != 1)
      return console::refusecmdline(
          kLine, more.empty() ? "AUFNAHME2 fehlt" : "--diff vergleicht nur zwei Aufnahmen", stderr);
    return diff(args.value(kDiff)->c_str(), more[0].c_str());
  }
  if (!more.empty()) {
    return console::refusecmdline(
        kLine,
        "unerwartetes Argument \u201E" + more[0] + "\u201C (ohne --check nimmt das Programm keine)",
        stderr);
  }
  return console::runconsole(program);
}
