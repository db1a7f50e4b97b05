// The command line of every program, read with getopt_long as GNU programs read theirs:
// short options may be bundled (-hV is -h -V), long ones shortened as long as they stay
// unique (--vers), a value follows its option as the next argument or after "=" (--output=x,
// -ox), options and other arguments may come in any order, and "--" ends the options.
// --help (-h) and --version (-V) answer on standard output and end the program; every
// wrong use is refused on standard error in one line that names what was wrong, followed by
// the line "Mehr mit --help", and ends the program with status 2. All of it happens before
// the terminal is touched, so it works without one.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// An option a program takes besides --help and --version.
struct Option {
  const char* name;       // the long name without "--" ("output"), or nullptr
  char letter;            // the short letter ('o'), or 0 when there is none
  const char* valuename;  // the value it takes, as the usage names it ("AUSGABE"), or nullptr
};

struct CommandLine {
  std::string_view name;                 // the program's name in messages ("helpc")
  std::string_view usage;                // the text of --help, UTF-8, ending in a line break
  std::span<const Option> options = {};  // what it takes besides --help and --version
  int minoperands = 0;                   // how many other arguments it needs
  int maxoperands = 0;                   // how many it takes at most; -1: any number
  // The names of the other arguments in their order, as the usage writes them; the last
  // one stands for any further ones. A missing one is named in the message.
  std::span<const char* const> operandnames = {};
};

// What was given: the options in their order, each with its value, and the other arguments.
struct Arguments {
  struct Given {
    int option;  // the index into CommandLine::options
    std::string value;
  };
  std::vector<Given> options;
  std::vector<std::string> operands;

  bool has(int option) const;
  // The value given to the option, or nullptr when it was not given.
  const std::string* value(int option) const;
};

inline constexpr int kRunProgram = -1;

// Reads the arguments after the program name. Returns kRunProgram when the program is to
// run with *args; otherwise the exit status: 0 after the usage or the version was written to
// `out`, 1 when that write failed (said on `err`), 2 after a wrong use was refused on `err`.
int readcmdline(int argc, const char* const* argv, const CommandLine& line, Arguments* args,
                std::FILE* out, std::FILE* err);

// Refuses a use that the program finds wrong itself (two options that exclude each other, an
// argument that cannot be used): "NAME: WHAT" and "Mehr mit --help" on `err`. Returns 2.
int refusecmdline(const CommandLine& line, std::string_view what, std::FILE* err);

// Why a write failed (an errno value, 0 when none is known), in the words every program
// uses for output that did not arrive ("kein Platz mehr auf dem Datenträger").
std::string writeproblem(int why);

// The lines of --version after the program's own: the licence.
extern const std::string_view kLicenceLines;

}  // namespace console
