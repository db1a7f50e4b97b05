// The command line of the programs: --help (-h) and --version (-V) answer on standard output
// and end the program; --window asks for the window console (as KELVMARK_CONSOLE=window
// does) and starts it; any other argument is refused on standard error. All of it happens
// before the terminal is touched, so it works without one.
#pragma once

#include <cstdio>
#include <string_view>

namespace console {

struct ProgramText {
  std::string_view name;     // the program's name in messages ("kelvmark")
  std::string_view usage;    // the text of --help, UTF-8, ending in a line break
  std::string_view version;  // the line of --version, without its line break
};

inline constexpr int kRunProgram = -1;

// Looks at the arguments after the program name. Returns kRunProgram when there are none
// or only --window (the program starts as usual); 0 after printing the usage or the version to
// `out`; 2 after refusing an argument on `err` (a message naming it and a pointer to --help).
int readcmdline(int argc, const char* const* argv, const ProgramText& text, std::FILE* out,
                std::FILE* err);

}  // namespace console
