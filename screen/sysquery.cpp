#include "screen/sysquery.h"

#include "console/console.h"

namespace screen {

// A terminal has no display services to ask; the console's platform knows the class (from
// the terminal's colours or the KELVMARK_DISPLAY setting) and it never changes in a run.
int adapter() {
  int cls = console::adapterclass();
  return cls >= 0 && cls <= 4 ? cls : 0;
}

console::truth ismono() {
  return console::truthof(adapter() == 1);
}
console::truth iscga() {
  return console::truthof(adapter() == 2);
}
console::truth isega() {
  return console::truthof(adapter() == 3);
}

}  // namespace screen
