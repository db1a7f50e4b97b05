#include <cstdio>

#include "console/cp437.h"
#include "console/terminal.h"
#include "install/dosshell.h"
#include "install/installer.h"

int main() {
  int code = console::runonterminal(install::installmain);
  // Still here: the main program did not start. The terminal's screen is gone, so what the
  // commands said is shown once more on the normal screen.
  if (code != 0) {
    for (const std::string& line : install::shownmessages()) {
      std::fprintf(stderr, "install: %s\n", console::cp437toutf8(line).c_str());
    }
  }
  return code;
}
