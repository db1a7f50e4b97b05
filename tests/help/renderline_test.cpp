#include <gtest/gtest.h>

#include <string>

#include "help/helpfile.h"
#include "tests/help/helpbytes.h"

namespace help {
namespace {

using helptest::link;
constexpr CellClass E = CellClass::emphasis;

RenderedRow render(const std::string& line, int width = 40) {
  RenderedRow row;
  renderline({reinterpret_cast<const uint8_t*>(line.data()), line.size()}, width, &row);
  return row;
}

// The row's characters, blanks of code 0 shown as '_'.
std::string chars(const RenderedRow& row, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += row.cells[i].ch == 0 ? '_' : char(row.cells[i].ch);
  return s;
}

// The row's classes as letters n, e, k.
std::string classes(const RenderedRow& row, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "nek"[int(row.cells[i].cls)];
  return s;
}

TEST(RenderLine, EmphasisSwitchTakesABlankInTheNewClass) {
  RenderedRow row = render("ab~cd~ef");
  EXPECT_EQ(row.produced, 8);
  EXPECT_EQ(chars(row, 8), "ab cd ef");
  EXPECT_EQ(classes(row, 8), "nneeennn");
}

TEST(RenderLine, PadsInTheClassCurrentAtTheEnd) {
  RenderedRow ends = render("x~", 10);
  EXPECT_EQ(ends.produced, 2);
  EXPECT_EQ(ends.padclass, E);
  EXPECT_EQ(classes(ends, 10), "neeeeeeeee");
  EXPECT_EQ(chars(ends, 10), "x         ");
  RenderedRow next = render("y", 10);
  EXPECT_EQ(classes(next, 10), "nnnnnnnnnn") << "emphasis never carries over";
  RenderedRow empty = render("", 5);
  EXPECT_EQ(empty.produced, 0);
  EXPECT_EQ(chars(empty, 5), "     ");
}

TEST(RenderLine, LinkHasBlanksAroundItsTextAndEndsEmphasis) {
  RenderedRow row = render("~a" + link("Mil", 7) + "b");
  // ~ a _ M i l _ b
  EXPECT_EQ(chars(row, 8), " a_Mil_b");
  EXPECT_EQ(classes(row, 8), "eeekkknn");
  ASSERT_EQ(row.linkcount, 1);
  EXPECT_EQ(row.links[0], (LinkRecord{3, 3, 7}));
  EXPECT_EQ(row.produced, 8);
}

TEST(RenderLine, TabStops) {
  struct Case {
    std::string line;
    int ycell;  // where the y lands
  } cases[] = {
      {"x\ty", 8},
      {"\ty", 8},
      {"1234567\ty", 8},
      {"12345678\ty", 16} /* a tab always produces a blank */,
      {link("abc", 1) + "\ty", 6},                // link: 5 cells, stop 6 (6 + 2 = 8)
      {link("a", 1) + link("b", 1) + "\ty", 12},  // 6 cells, stops at 4, 12
      {link("a", 1) + link("b", 1) + "\t\ty", 20},
      {"~\ty", 8},
  };
  for (const Case& c : cases) {
    RenderedRow row = render(c.line);
    EXPECT_EQ(row.produced, c.ycell + 1) << c.ycell;
    EXPECT_EQ(row.cells[c.ycell].ch, 'y') << c.ycell;
    EXPECT_EQ(row.cells[c.ycell - 1].ch, ' ') << c.ycell;
  }
  RenderedRow emph = render("~\ty");
  EXPECT_EQ(classes(emph, 9), "eeeeeeeee") << "tab blanks are in the current class";
}

TEST(RenderLine, LinkRecordsCountFromTheLeftEdge) {
  RenderedRow row = render(link("ab", 3) + " " + link("", 4) + link("xyz", 65535));
  ASSERT_EQ(row.linkcount, 3);
  EXPECT_EQ(row.links[0], (LinkRecord{1, 2, 3}));
  EXPECT_EQ(row.links[1], (LinkRecord{6, 0, 4}));
  EXPECT_EQ(row.links[2], (LinkRecord{8, 3, 65535})) << "targets above N are passed on";
  EXPECT_EQ(row.produced, 12);
}

TEST(MeasureLine, CountsCellsLinksAndTargets) {
  LineMeasure m =
      measureline(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("a\tb"), 3));
  EXPECT_EQ(m.cells, 9);
  EXPECT_EQ(m.links, 0);
  EXPECT_EQ(m.maxtarget, -1);
  std::string l = link("abc", 9) + link("d", 2);
  m = measureline({reinterpret_cast<const uint8_t*>(l.data()), l.size()});
  EXPECT_EQ(m.cells, 8);
  EXPECT_EQ(m.links, 2);
  EXPECT_EQ(m.maxtarget, 9);
  EXPECT_FALSE(m.brokenlink);
}

}  // namespace
}  // namespace help
