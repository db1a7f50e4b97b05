// Direct cell output: characters and attributes go straight into the cells of the text page,
// without moving the cursor and without scrolling. Also the one-time screen set-up.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

struct VideoState {
  bool monochrome = false;  // the monochrome text memory is in use (mode 7)
  int pagestart = 0;        // in cells from the start of text memory
  int columns = 80;
  int rows = 25;
  int page = 0;
  int mode = 3;
};

// Called once at program start. `withmouse` false is the installer's build without mouse
// support: the mouse is not set up and the input field reads keys directly.
void scrinit(bool withmouse = true);
bool mousebuild();  // false in the build without mouse support

VideoState vidinfo();
bool monochrome();  // set once the display was found in mode 7; never cleared
int celladdr(int row, int col);
int scrrows();

void putat(int row, int col, std::string_view text, int attr);
void puttext(int row, int col, std::string_view text);
void putcenter(int row, int left, int right, std::string_view text, int attr);
void puttabs(int start, std::string_view text, int length, int mode, int attr);

// Rectangles of cells, row by row; a row count of 0 acts like 1, a column count of 0 changes
// nothing; cells outside the page are never written. attr < 0 keeps each cell's attribute,
// ch < 0 keeps each cell's character.
void fillcells(int row, int col, int rows, int cols, int ch, int attr);

}  // namespace screen
