#include "console/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cp437.h"
#include "console/terminal/terminal.h"
#ifdef __EMSCRIPTEN__
#include "console/web/web.h"
#endif

namespace console {

namespace {

WindowRunner& windowrunner() {
  static WindowRunner runner = nullptr;
  return runner;
}

bool windowwanted() {
  const char* c = std::getenv("KELVMARK_CONSOLE");
  return c != nullptr && std::strcmp(c, "window") == 0;
}

void note(const std::string& cp437) {
  std::string text = std::string(program_invocation_short_name) + ": " + cp437 + "\n";
  std::fputs(cp437toutf8(text).c_str(), stderr);
}

}  // namespace

bool windowbuilt() {
  return windowrunner() != nullptr;
}

bool setwindowrunner(WindowRunner runner) {
  windowrunner() = runner;
  return true;
}

void usewindow() {
  setenv("KELVMARK_CONSOLE", "window", 1);
}

int runconsole(const std::function<void()>& program) {
#ifdef __EMSCRIPTEN__
  // Built for the browser, the page is the only console there is.
  return web::runonweb(program);
#endif
  if (windowwanted()) {
    if (windowbuilt()) {
      int code = 0;
      std::string error;
      if (windowrunner()(program, &code, &error)) return code;
      note("Kein Fenster m\x94glich (" + error + "); das Programm l\x84uft im Terminal.");
    } else {
      note("Diese Ausgabe kennt kein Fenster; das Programm l\x84uft im Terminal.");
    }
  }
  return runonterminal(program);
}

}  // namespace console
