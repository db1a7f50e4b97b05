// Places on the text page: a cell and a rectangle of cells, rows and columns counted from 1
// at the top left.
#pragma once

namespace screen {

struct CellPos {
  int row = 0;
  int col = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

// `height` rows of `width` cells from the top-left cell (row, col).
struct Rect {
  int row = 0;
  int col = 0;
  int height = 0;
  int width = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace screen
