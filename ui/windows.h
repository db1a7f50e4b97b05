// Framed, shadowed windows on a stack of 50 that save the screen beneath them and give it
// back when they close; plain rectangle drawing beside them.
#pragma once

#include <cstdint>

#include "screen/geometry.h"

namespace ui {

using screen::Rect;

inline constexpr int kMaxWindows = 50;

// The frame styles of drawbox and openwin. The argument counts as a signed byte: 128..255
// draw style 0, 10..127 style 9.
enum class Frame : uint8_t {
  blank = 0,    // blanks all round
  single = 1,   // single lines: the pull-downs
  doubled = 2,  // double lines: the application's windows
  doublesides = 3,
  doubletop = 4,
  block = 5,
  shaded = 6,
  underline = 7,
  mixed = 8,   // double left and bottom-left, single top right
  button = 9,  // single top and left, double right and bottom: the viewer's buttons
};

// The shadow of a window: only recolours (attribute 7), one row below and two columns beside
// the frame. Values of 3 and above draw none but save the cells a right shadow covers.
enum class Shadow : uint8_t { none = 0, left = 1, right = 2 };

// What drawbox does with the cells inside the frame.
enum class Interior : uint8_t { keep, clear };

struct WinRecord {
  int row = 0, col = 0, height = 0, width = 0, attr = 0, shadow = 0;
  Rect box() const { return Rect{row, col, height, width}; }  // the frame's rectangle
};

void wininit();
void openwin(const Rect& r, int attr, Frame frame, Shadow shadow);
void closewin();
int wincount();
void setwincount(int n);
WinRecord getwin();

// Gives the window stack back its count of the guard's start when the scope ends, however it
// ends. The windows above are not closed: their screens are not put back.
class WindowScope {
 public:
  WindowScope() : count_(wincount()) {}
  ~WindowScope() { setwincount(count_); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;

 private:
  int count_;
};

void drawbox(const Rect& r, int attr, Frame frame, Shadow shadow, Interior interior);
void fillarea(const Rect& r, int ch, int attr);
void colorarea(const Rect& r, int attr);
void cornermark(const Rect& r, int corner);

// The close box in a corner of the current window (1 top-left, 2 top-right, 3 bottom-left,
// else bottom-right) with its click area producing Esc.
void mcorner(int corner);

}  // namespace ui
