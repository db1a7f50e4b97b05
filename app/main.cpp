#include "app/kelvmark.h"
#include "console/terminal.h"

int main() {
  return console::runonterminal(app::kelvmarkmain);
}
