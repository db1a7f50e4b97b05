#include "console/terminal/colormode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace console {
namespace {

using Env = std::map<std::string, std::string>;

EnvLookup lookup(const Env& env) {
  return [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

TEST(ColorMode, ChosenFromTheEnvironment) {
  struct Case {
    Env env;
    ColorMode mode;
    int display;
  } cases[] = {
      {{}, ColorMode::Ansi16, 4},
      {{{"TERM", "xterm"}}, ColorMode::Ansi16, 4},
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, ColorMode::Vga24, 4},
      {{{"COLORTERM", "24bit"}}, ColorMode::Vga24, 4},
      {{{"COLORTERM", "yes"}}, ColorMode::Ansi16, 4},
      {{{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}}, ColorMode::Mono, 1},
      {{{"NO_COLOR", ""}}, ColorMode::Ansi16, 4},
      {{{"TERM", "vt100"}}, ColorMode::Mono, 1},
      {{{"TERM", "xterm-mono"}}, ColorMode::Mono, 1},
      {{{"TERM", "dumb"}}, ColorMode::Mono, 1},
      {{{"NO_COLOR", "1"}, {"KELVMARK_COLORS", "vga"}}, ColorMode::Vga24, 4},
      {{{"COLORTERM", "truecolor"}, {"KELVMARK_COLORS", "ansi"}}, ColorMode::Ansi16, 4},
      {{{"KELVMARK_COLORS", "mono"}}, ColorMode::Mono, 1},
      {{{"KELVMARK_COLORS", "bunt"}}, ColorMode::Ansi16, 4},
      {{{"KELVMARK_DISPLAY", "ega"}}, ColorMode::Ansi16, 3},
      {{{"KELVMARK_DISPLAY", "cga"}, {"NO_COLOR", "1"}}, ColorMode::Mono, 2},
      {{{"KELVMARK_DISPLAY", "none"}}, ColorMode::Ansi16, 0},
      {{{"KELVMARK_DISPLAY", "mono"}}, ColorMode::Ansi16, 1},
      {{{"KELVMARK_DISPLAY", "vga"}, {"NO_COLOR", "x"}}, ColorMode::Mono, 4},
      {{{"KELVMARK_DISPLAY", "hercules"}}, ColorMode::Ansi16, 4},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
    EXPECT_EQ(colormode(lookup(c.env)), c.mode) << what;
    EXPECT_EQ(displayclass(lookup(c.env)), c.display) << what;
  }
}

TEST(ColorMode, ADumbOrUnknownTerminalCannotShowAFullScreen) {
  struct Case {
    Env env;
    bool full;
  } cases[] = {
      {{}, false},
      {{{"TERM", ""}}, false},
      {{{"TERM", ""}, {"KELVMARK_COLORS", "ansi"}}, false},
      {{{"TERM", "xterm-256color"}}, true},
      {{{"TERM", "vt100"}}, true},
      {{{"TERM", "linux"}}, true},
      {{{"TERM", "dumb"}}, false},
      {{{"TERM", "dumb"}, {"KELVMARK_COLORS", "vga"}}, false},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
    EXPECT_EQ(fullscreenterminal(lookup(c.env)), c.full) << what;
  }
}

TEST(ColorMode, ScreenSizeFromLinesAndColumns) {
  struct Case {
    const char* value;  // nullptr: not set
    int size;
  } cases[] = {
      {nullptr, 0}, {"", 0},      {"30", 30},        {" 30", 30},      {"+30", 30},
      {"30x", 30},  {"x30", 0},   {"-5", 0},         {"0", 0},         {"9999", 9999},
      {"10000", 0}, {"0025", 25}, {"4294967321", 0}, {"\t\n132", 132}, {"+", 0},
  };
  for (const Case& c : cases) {
    Env env;
    if (c.value != nullptr) env = {{"LINES", c.value}, {"COLUMNS", c.value}};
    const SizeSetting size = sizesetting(lookup(env));
    EXPECT_EQ(size.rows, c.size) << (c.value ? c.value : "(not set)");
    EXPECT_EQ(size.cols, c.size) << (c.value ? c.value : "(not set)");
  }
  const Env one = {{"LINES", "30"}};
  EXPECT_EQ(sizesetting(lookup(one)).rows, 30);
  EXPECT_EQ(sizesetting(lookup(one)).cols, 0);
}

std::string sgr(ColorMode mode, uint8_t to, uint8_t from, bool known, bool blink = false) {
  std::string out;
  appendsgr(out, mode, to, from, known, blink);
  return out;
}

TEST(ColorMode, AttributesBecomeSgr) {
  struct Case {
    ColorMode mode;
    uint8_t to, from;
    bool known;
    const char* expected;
  } cases[] = {
      // PC blue (1) is ANSI 4, PC red (4) is ANSI 1; bit 3 bright fg, bit 7 bright bg.
      {ColorMode::Ansi16, 0x07, 0, false, "\x1b[0;37;40m"},
      {ColorMode::Ansi16, 0x1F, 0, false, "\x1b[0;97;44m"},
      {ColorMode::Ansi16, 0x4E, 0, false, "\x1b[0;93;41m"},
      {ColorMode::Ansi16, 0xE0, 0, false, "\x1b[0;30;103m"},
      {ColorMode::Ansi16, 0x8C, 0, false, "\x1b[0;91;100m"},
      {ColorMode::Ansi16, 0x1E, 0x1F, true, "\x1b[93m"},
      {ColorMode::Ansi16, 0x3F, 0x1F, true, "\x1b[46m"},
      {ColorMode::Ansi16, 0x1F, 0x1F, true, ""},
      {ColorMode::Ansi16, 0x62, 0x1F, true, "\x1b[32;43m"},
      {ColorMode::Vga24, 0x06, 0, false, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {ColorMode::Vga24, 0xF9, 0x09, true, "\x1b[48;2;255;255;255m"},
      {ColorMode::Mono, 0x07, 0, false, "\x1b[0m"},
      {ColorMode::Mono, 0x0F, 0x07, true, "\x1b[0;1m"},
      {ColorMode::Mono, 0x01, 0x07, true, "\x1b[0;4m"},
      {ColorMode::Mono, 0x09, 0x07, true, "\x1b[0;1;4m"},
      {ColorMode::Mono, 0x70, 0x07, true, "\x1b[0;7m"},
      {ColorMode::Mono, 0x1F, 0x4F, true, ""},  // colours alone change nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgr(c.mode, c.to, c.from, c.known), c.expected)
        << int(c.mode) << " " << std::hex << int(c.to) << " from " << int(c.from);
  }
}

TEST(ColorMode, NeverBlinks) {
  for (int a = 0; a < 256; ++a) {
    for (ColorMode m : {ColorMode::Ansi16, ColorMode::Vga24, ColorMode::Mono}) {
      std::string s = sgr(m, static_cast<uint8_t>(a), 0, false);
      EXPECT_EQ(s.find(";5m"), std::string::npos) << a;
      EXPECT_EQ(s.find(";5;"), std::string::npos) << a;
    }
  }
}

// With the display switched to blinking, bit 7 is the character's blink (SGR 5, off again
// with SGR 25) and the background keeps bits 4-6 only; a change of bit 7 alone still sends.
TEST(ColorMode, BitSevenBlinksWhereTheDisplayBlinks) {
  struct Case {
    ColorMode mode;
    uint8_t to, from;
    bool known;
    const char* expected;
  } cases[] = {
      {ColorMode::Ansi16, 0x8C, 0, false, "\x1b[0;91;40;5m"},
      {ColorMode::Ansi16, 0xF1, 0, false, "\x1b[0;34;47;5m"},
      {ColorMode::Ansi16, 0x0C, 0, false, "\x1b[0;91;40m"},
      {ColorMode::Ansi16, 0x9F, 0x1F, true, "\x1b[5m"},
      {ColorMode::Ansi16, 0x1F, 0x9F, true, "\x1b[25m"},
      {ColorMode::Ansi16, 0x9E, 0x1F, true, "\x1b[93;5m"},
      {ColorMode::Ansi16, 0xA0, 0x90, true, "\x1b[42m"},
      {ColorMode::Ansi16, 0x9F, 0x9F, true, ""},
      {ColorMode::Vga24, 0xF9, 0x09, true, "\x1b[48;2;170;170;170;5m"},
      {ColorMode::Mono, 0x87, 0x07, true, "\x1b[0;5m"},
      {ColorMode::Mono, 0xF0, 0x07, true, "\x1b[0;5;7m"},
      {ColorMode::Mono, 0x07, 0x87, true, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgr(c.mode, c.to, c.from, c.known, true), c.expected)
        << int(c.mode) << " " << std::hex << int(c.to) << " from " << int(c.from);
  }
}

// The frame writer weighs sequences by sgrlength before it sends them: it must be the
// length of the sequence appendsgr makes, for every switch in every mode, and no sequence
// is longer than the room writesgr is given.
TEST(ColorMode, SgrLengthIsTheLengthOfTheSequence) {
  for (ColorMode m : {ColorMode::Ansi16, ColorMode::Vga24, ColorMode::Mono}) {
    for (bool blink : {false, true}) {
      for (bool known : {false, true}) {
        for (int to = 0; to < 256; ++to) {
          for (int from = 0; from < 256; ++from) {
            const auto t = static_cast<uint8_t>(to), f = static_cast<uint8_t>(from);
            const std::string s = sgr(m, t, f, known, blink);
            ASSERT_EQ(sgrlength(m, t, f, known, blink), s.size())
                << int(m) << " " << blink << known << " " << to << " from " << from << ": " << s;
            ASSERT_LE(s.size(), kMaxSgr);
          }
        }
      }
    }
  }
}

TEST(ColorMode, NumbersAsDigits) {
  for (int n : {0, 7, 9, 10, 42, 99, 100, 255, 999, 1000, 65535, 99999}) {
    char buf[8];
    char* end = writenumber(buf, n);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(end - buf)), std::to_string(n));
  }
}

}  // namespace
}  // namespace console
