// Framed, shadowed windows on a stack of 50 that save the screen beneath them and give it
// back when they close; plain rectangle drawing beside them.
#pragma once

namespace ui {

inline constexpr int kMaxWindows = 50;

struct WinRecord {
  int row = 0, col = 0, height = 0, width = 0, attr = 0, shadow = 0;
};

void wininit();
void openwin(int row, int col, int height, int width, int attr, int frame, int shadow);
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

void drawbox(int row, int col, int height, int width, int attr, int frame, int shadow, int clear);
void fillarea(int row, int col, int rows, int cols, int ch, int attr);
void colorarea(int row, int col, int rows, int cols, int attr);
void cornermark(int row, int col, int height, int width, int corner);

// The close box in a corner of the current window (1 top-left, 2 top-right, 3 bottom-left,
// else bottom-right) with its click area producing Esc.
void mcorner(int corner);

}  // namespace ui
