// Reading the 80x25 cells back in tests: stretches of a row as text and attributes, and
// rectangles of the screen as pictures to compare with a picture written in the test.
//
//   EXPECT_TRUE(shows({3, 13, 3, 24}, {"┌──────────────────────┐",
//                                      "│ Suchbegriffe A       │",
//                                      "│              B       │"}));
//   EXPECT_TRUE(showscolours({3, 13, 2, 4}, {{'f', 0x70}, {'b', 0x0F}}, {"ffff", "fbbb"}));
//
// A picture has one line a row; a cell reads as the glyph of its byte in UTF-8 (code page
// 437: 0xC4 is ─, 0xE1 ß, 0x00 a blank). The colour picture writes each cell as the letter
// the legend gives its attribute, '?' where the legend names none. On a mismatch the message
// shows both pictures, the rows that differ marked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cells.h"
#include "console/console.h"
#include "console/cp437.h"

namespace screenpicture {

// A rectangle of the screen: its top-left cell (1-based) and its size in rows and columns.
struct Area {
  int row = 1;
  int col = 1;
  int rows = 1;
  int cols = console::kCols;
};

// An attribute and the letter that stands for it in a colour picture.
using Legend = std::initializer_list<std::pair<char, uint8_t>>;

// The cell at (row, col) of `page`; the cells follow each other, so a column past 80 is the
// start of the next row.
inline const console::Cell& cell(const console::Page& page, int row, int col) {
  return page[static_cast<size_t>((row - 1) * console::kCols + col - 1)];
}

// The bytes of `count` cells from (row, col), as the program wrote them (code page 437).
inline std::string text(const console::Page& page, int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(cell(page, row, col + i).ch);
  return s;
}
inline std::string text(int row, int col, int count) {
  return text(console::page(), row, col, count);
}

// The attributes of `count` cells from (row, col), one byte each.
inline std::string attrs(const console::Page& page, int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(cell(page, row, col + i).attr);
  return s;
}
inline std::string attrs(int row, int col, int count) {
  return attrs(console::page(), row, col, count);
}

// The attribute of the cell at (row, col), and whether `count` cells from there all have
// attribute `attr`.
inline uint8_t attr(int row, int col) {
  return console::cellat(row, col).attr;
}
inline bool allattr(int row, int col, int count, uint8_t want) {
  for (int i = 0; i < count; ++i)
    if (attr(row, col + i) != want) return false;
  return true;
}

// The lines of a picture written in a test, joined as the pictures below join rows.
inline std::string lines(std::initializer_list<std::string_view> rows) {
  std::string s;
  for (std::string_view r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

// The characters of `area` as a picture.
inline std::string picture(const console::Page& page, Area area) {
  std::string s;
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c) {
      s += console::cp437utf8(cell(page, area.row + r, area.col + c).ch);
    }
    s += '\n';
  }
  return s;
}
inline std::string picture(Area area) {
  return picture(console::page(), area);
}

// The attributes of `area` as a picture in the letters of `legend`.
inline std::string colours(const console::Page& page, Area area, Legend legend) {
  std::string s;
  for (int r = 0; r < area.rows; ++r) {
    for (int c = 0; c < area.cols; ++c) {
      const uint8_t a = cell(page, area.row + r, area.col + c).attr;
      char letter = '?';
      for (const auto& [l, value] : legend) {
        if (value == a) {
          letter = l;
          break;
        }
      }
      s += letter;
    }
    s += '\n';
  }
  return s;
}
inline std::string colours(Area area, Legend legend) {
  return colours(console::page(), area, legend);
}

// Compares the picture `got` read from the screen of `area` with the rows a test wrote.
inline ::testing::AssertionResult samepicture(const std::string& got, Area area,
                                              std::initializer_list<std::string_view> rows) {
  const std::string want = lines(rows);
  if (got == want) return ::testing::AssertionSuccess();
  std::vector<std::string> gotrows;
  size_t start = 0;
  for (size_t end = got.find('\n'); end != std::string::npos; end = got.find('\n', start)) {
    gotrows.push_back(got.substr(start, end - start));
    start = end + 1;
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "rows " << area.row << "-" << area.row + area.rows - 1 << ", columns " << area.col
          << "-" << area.col + area.cols - 1 << " (* marks a row that differs)\nthe screen:\n";
  size_t i = 0;
  for (std::string_view w : rows) {
    const std::string g = i < gotrows.size() ? gotrows[i] : std::string();
    failure << (g == w ? "  " : "* ") << "|" << g << "|\n";
    ++i;
  }
  for (; i < gotrows.size(); ++i) failure << "* |" << gotrows[i] << "|\n";
  failure << "the picture:\n";
  i = 0;
  for (std::string_view w : rows) {
    const std::string g = i < gotrows.size() ? gotrows[i] : std::string();
    failure << (g == w ? "  " : "* ") << "|" << w << "|\n";
    ++i;
  }
  return failure;
}

// Whether the screen shows `rows` in `area`: its characters, and its attributes in the
// letters of `legend`.
inline ::testing::AssertionResult shows(Area area, std::initializer_list<std::string_view> rows) {
  return samepicture(picture(area), area, rows);
}
inline ::testing::AssertionResult showscolours(Area area, Legend legend,
                                               std::initializer_list<std::string_view> rows) {
  return samepicture(colours(area, legend), area, rows);
}

}  // namespace screenpicture
