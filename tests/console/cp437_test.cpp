#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Bytes 0x80-0xFF as Python's cp437 codec decodes them (generated once with
// bytes(range(128, 256)).decode("cp437")).
// clang-format off
constexpr char32_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

TEST(Cp437, UpperHalfMatchesTheStandardCodec) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    EXPECT_EQ(cp437tounicode(static_cast<uint8_t>(b)), kUpperHalf[b - 0x80]) << std::hex << b;
  }
}

TEST(Cp437, ControlCodesShowTheirGraphicGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t cp;
    const char* utf8;
  } cases[] = {
      {0x00, U' ', " "},
      {0x01, U'\u263A', "\xe2\x98\xba"},
      {0x0D, U'\u266A', "\xe2\x99\xaa"},
      {0x10, U'\u25BA', "\xe2\x96\xba"},
      {0x18, U'\u2191', "\xe2\x86\x91"},
      {0x1B, U'\u2190', "\xe2\x86\x90"},
      {0x1D, U'\u2194', "\xe2\x86\x94"},
      {0x1F, U'\u25BC', "\xe2\x96\xbc"},
      {0x7F, U'\u2302', "\xe2\x8c\x82"},
      {0x41, U'A', "A"},
      {0x84, U'\u00E4', "\xc3\xa4"},
      {0xDB, U'\u2588', "\xe2\x96\x88"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437tounicode(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(cp437utf8(c.byte), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, EveryGlyphIsPrintableAndMapsBack) {
  for (int b = 1; b <= 0xFF; ++b) {
    auto byte = static_cast<uint8_t>(b);
    char32_t cp = cp437tounicode(byte);
    EXPECT_GE(cp, 0x20u) << b;  // never a raw control code on the terminal
    EXPECT_EQ(unicodetocp437(cp), b) << b;
    std::string utf8;
    appendutf8(utf8, cp);
    EXPECT_EQ(cp437utf8(byte), utf8) << b;
  }
}

TEST(Cp437, CharactersOutsideTheTableHaveNoByte) {
  EXPECT_EQ(unicodetocp437(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(unicodetocp437(U'\U0001F600'), -1);
  EXPECT_EQ(unicodetocp437(0), -1);
  EXPECT_EQ(unicodetocp437(U'\u00DF'), 0xE1);  // sharp s
}

TEST(Cp437, MessagesBecomeUtf8) {
  EXPECT_EQ(cp437toutf8("Gr\x94\xe1"
                        "e\n"),
            "Gr\xc3\xb6\xc3\x9f"
            "e\n");
}

TEST(Cp437, AMessageInUtf8StaysAsItIsAndAnyOtherIsReadAsCodePage437) {
  EXPECT_EQ(messageutf8("Gr\xc3\xb6\xc3\x9f"
                        "e"),
            "Gr\xc3\xb6\xc3\x9f"
            "e");
  EXPECT_EQ(messageutf8("Gr\x94\xe1"
                        "e"),
            "Gr\xc3\xb6\xc3\x9f"
            "e");
  EXPECT_EQ(messageutf8("\xc3"), "\xe2\x94\x9c");              // a sequence cut short
  EXPECT_EQ(messageutf8("\xc0\x80"), "\xe2\x94\x94\xc3\x87");  // an overlong form
}

}  // namespace
}  // namespace console
