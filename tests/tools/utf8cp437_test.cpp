#include "tools/helpc/utf8cp437.h"

#include <gtest/gtest.h>

namespace helpc {
namespace {

TEST(Cp437, EveryByteShowsACharacterThatMapsBack) {
  for (int b = 1; b < 256; ++b) EXPECT_EQ(tocp437(fromcp437(uint8_t(b))), b) << b;
  EXPECT_EQ(fromcp437(0), U' ');
}

TEST(Cp437, GermanLettersAndMissingCharacters) {
  struct Case {
    char32_t c;
    int byte;
  } cases[] = {
      {U'\u00E4', 0x84}, {U'\u00F6', 0x94}, {U'\u00FC', 0x81}, {U'\u00C4', 0x8E},
      {U'\u00D6', 0x99}, {U'\u00DC', 0x9A}, {U'\u00DF', 0xE1}, {U'\u03B2', 0xE1},
      {U'A', 'A'},       {U'~', '~'},       {U'\u20AC', -1},   {U'\u201E', -1},
      {U'\t', -1},       {U'\0', -1},       {U'\x7F', -1},     {U'\U0001F600', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(tocp437(c.c), c.byte) << uint32_t(c.c);
}

TEST(Utf8, DecodesAndRejectsMalformedInput) {
  std::u32string out;
  size_t bad = 99;
  ASSERT_TRUE(decodeutf8("a\u00E4\u2500\U0001F600", &out, &bad));
  EXPECT_EQ(out, U"a\u00E4\u2500\U0001F600");
  std::string back;
  for (char32_t c : out) appendutf8(back, c);
  EXPECT_EQ(back, "a\u00E4\u2500\U0001F600");
  struct Case {
    std::string in;
    size_t bad;
  } cases[] = {{"ab\xFF", 2}, {"\xC3", 0}, {"x\xC3(", 1}, {"\xC0\x80", 0}, {"\xED\xA0\x80", 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(decodeutf8(c.in, &out, &bad)) << c.bad;
    EXPECT_EQ(bad, c.bad);
  }
}

}  // namespace
}  // namespace helpc
