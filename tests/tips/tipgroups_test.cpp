#include "tools/tipgroups/tipgroups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tipgroups::groupof;
using tipgroups::groups;

std::string labelof(const std::string& keyword) {
  const int g = groupof(keyword);
  return g < 0 ? "-" : std::string(groups()[g].label);
}

TEST(GroupOf, InitialLetterDecidesTheGroup) {
  const struct {
    const char* keyword;
    const char* label;
  } cases[] = {
      {"Abfluss", "A"},     {"abfluss", "A"},   {"Backofen", "B"},   {"Ceranfeld", "C-D"},
      {"Dübel", "C-D"},     {"Essig", "E"},     {"Ingwer", "I-J"},   {"Joghurt", "I-J"},
      {"Kalkflecken", "K"}, {"Marmor", "M"},    {"Natron", "N"},     {"Obstfliegen", "O"},
      {"Parkett", "P-Q"},   {"Quark", "P-Q"},   {"Rost", "R"},       {"Salz", "S"},
      {"Tee", "T"},         {"Unkraut", "U-V"}, {"Vasen", "U-V"},    {"Wolle", "W"},
      {"Xylit", "X-Z"},     {"Yucca", "X-Z"},   {"Zwiebeln", "X-Z"}, {"zucker", "X-Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(labelof(c.keyword), c.label) << c.keyword;
}

TEST(GroupOf, UmlautsCountAsTheirBaseLetter) {
  EXPECT_EQ(labelof("Äpfel"), "A");
  EXPECT_EQ(labelof("äpfel"), "A");
  EXPECT_EQ(labelof("Ölflecken"), "O");
  EXPECT_EQ(labelof("ölflecken"), "O");
  EXPECT_EQ(labelof("Überkochen"), "U-V");
  EXPECT_EQ(labelof("überkochen"), "U-V");
}

TEST(GroupOf, KeywordsWithoutAnInitialLetterHaveNoGroup) {
  for (const char* keyword : {"", " Essig", "1 Ei", "ßig", "éclair", "*Essig", "\xC3"})
    EXPECT_EQ(groupof(keyword), -1) << keyword;
}

TEST(Groups, CoverEachLetterOnceWithTheFileNamesOfTheMenu) {
  std::string letters;
  for (const auto& g : groups()) letters += g.letters;
  EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(groups()[0].stem, "kelva");
  EXPECT_EQ(groups()[1].stem, "kelvb");
  EXPECT_EQ(groups()[2].stem, "kelvCD");
  EXPECT_EQ(groups()[7].stem, "kelvIJ");
  EXPECT_EQ(groups()[13].stem, "kelvPQ");
  EXPECT_EQ(groups()[17].stem, "kelvUV");
  EXPECT_EQ(groups()[19].stem, "kelvXZ");
  EXPECT_EQ(groups()[19].label, "X-Z");
}

TEST(NormName, UpperCasesLettersAndUmlautsOnly) {
  EXPECT_EQ(tipgroups::normname("Zitronensäure  "), "ZITRONENSÄURE");
  EXPECT_EQ(tipgroups::normname("Überkochen"), "ÜBERKOCHEN");
  EXPECT_EQ(tipgroups::normname("öl"), "ÖL");
  EXPECT_EQ(tipgroups::normname("Fuß"), "FUß");
  EXPECT_EQ(tipgroups::normname("Café"), "CAFé");
}

TEST(SortKey, FollowsDictionaryOrder) {
  using tipgroups::sortkey;
  EXPECT_LT(sortkey("Abfluss"), sortkey("Äpfel"));
  EXPECT_LT(sortkey("Äpfel"), sortkey("Armaturen"));
  EXPECT_LT(sortkey("Obstflecken"), sortkey("Ölflecken"));
  EXPECT_LT(sortkey("Ölflecken"), sortkey("Orangen"));
  EXPECT_LT(sortkey("Eier"), sortkey("Eier kochen"));
  EXPECT_LT(sortkey("Fuss"), sortkey("Fußboden"));
  EXPECT_EQ(sortkey("Straße"), sortkey("strasse"));
}

TEST(Utf8, RejectsMalformedInput) {
  std::u32string out;
  EXPECT_TRUE(tipgroups::decodeutf8("Zitronensäure", out));
  EXPECT_EQ(out.size(), 13u);
  for (const char* bad : {"\xC3", "a\xC3(", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF"})
    EXPECT_FALSE(tipgroups::decodeutf8(bad, out)) << bad;
}

}  // namespace
