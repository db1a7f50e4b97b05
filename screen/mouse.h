// The mouse and the click areas: a left click in a rectangle of the click-area table becomes
// a key in the key queue; a held button repeats; scroll bars with a draggable thumb. Without
// a mouse every operation is a no-op and the tests are false.
#pragma once

#include <cstdint>

#include "console/truth.h"
#include "screen/geometry.h"

namespace screen {

void mousesetup();  // the mouse part of scrinit
bool hasmouse();

void mouseon();
void mouseoff();
console::truth leftdown();
console::truth rightdown();
// The last press that leftdown or rightdown read: its cell and the presses counted then.
struct Press {
  CellPos pos;
  int count = 0;
  friend bool operator==(const Press&, const Press&) = default;
};
Press pressinfo();   // all zero without a mouse
CellPos mousepos();  // the mouse cursor's cell; all zero without a mouse
void mousebox(int row, int col, int height, int width);
void mousefull();

int areacount();
void setareas(int count);
void addarea(int row, int col, int height, int width, int ch, int scan);
void dropareas(int count);

struct ClickArea {
  int row = 0, col = 0, height = 0, width = 0;
  uint16_t key = 0;
};
ClickArea getarea(int number);  // 1-based

// Gives the click-area table back its count of the guard's start when the scope ends, however
// it ends: the areas added meanwhile are forgotten.
class AreaScope {
 public:
  AreaScope() : count_(areacount()) {}
  ~AreaScope() { setareas(count_); }
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;
  int count() const { return count_; }

 private:
  int count_;
};

console::truth pollinput(int n);

// A scroll bar of `length` cells: an arrow at each end and the track between them, each a
// click area (the arrows give Up/Down or Left/Right, the track drags the thumb). Returns the
// click area number of the track, for setthumb. Orientation values other than 0 (vertical)
// draw a horizontal bar.
enum class Orientation : uint8_t { vertical = 0, horizontal = 1 };
int scrollbar(int row, int col, int length, Orientation orientation);
void setthumb(int track, int percentage);
int thumbpos();

}  // namespace screen
