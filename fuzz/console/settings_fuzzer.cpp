// The settings the programs read from their environment and their command line. The bytes
// are fields parted by zero bytes: the first field's first byte says which of kNames are
// set (bit k for kNames[k]); the next fields are their values, in that order; the fields
// after them are the arguments of the command line (a field of the one byte 0x01 stands for
// a missing argument).
//
// Whatever they say: the colour mode is one of three and the display class 0-4, as a
// setting that names them exactly asks; the Esc delay lies within 0-10000 ms, as written
// when it is a number of milliseconds alone; the screen size is 0-9999 rows and columns, as
// written when it is a number alone; the command line starts the program, answers on
// standard output or refuses on standard error with a pointer to --help, and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cmdline.h"
#include "console/display.h"
#include "console/startup.h"
#include "console/terminal/colormode.h"
#include "console/terminal/keydecoder.h"

namespace {

constexpr const char* kNames[8] = {"KELVMARK_COLORS",  "NO_COLOR",          "TERM",  "COLORTERM",
                                   "KELVMARK_DISPLAY", "KELVMARK_ESCDELAY", "LINES", "COLUMNS"};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "settings_fuzzer: %s\n", what.c_str());
  std::abort();
}

// The number a value of digits alone writes, or -1 (also beyond `most`).
long digits(const std::string& v, long most) {
  if (v.empty() || v.size() > 6) return -1;
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= most ? n : -1;
}

// What a stream opened on memory received (the stream and its buffer are C's, freed here).
// NOLINTBEGIN(cppcoreguidelines-owning-memory)
struct Captured {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&text, &size);
  Captured() = default;
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  ~Captured() {
    if (file != nullptr) std::fclose(file);
    std::free(text);
  }
  std::string take() {
    std::fflush(file);
    return {text, size};
  }
};
// NOLINTEND(cppcoreguidelines-owning-memory)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  const auto set = static_cast<uint8_t>(fields[0].empty() ? 0 : fields[0][0]);
  std::map<std::string, std::string> env;
  size_t next = 1;
  for (int k = 0; k < 8; ++k)
    if (set & (1 << k)) env[kNames[k]] = next < fields.size() ? fields[next++] : "";
  const console::EnvLookup lookup = [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  auto value = [&](const char* name) { return env.count(name) ? env.at(name) : std::string(); };

  const console::ColorMode mode = console::colormode(lookup);
  if (mode != console::ColorMode::Ansi16 && mode != console::ColorMode::Vga24 &&
      mode != console::ColorMode::Mono)
    fail("no colour mode");
  const std::string colors = value("KELVMARK_COLORS");
  if ((colors == "ansi" && mode != console::ColorMode::Ansi16) ||
      (colors == "vga" && mode != console::ColorMode::Vga24) ||
      (colors == "mono" && mode != console::ColorMode::Mono))
    fail("KELVMARK_COLORS=" + colors + " not obeyed");
  const int display = console::displayclass(lookup);
  if (display < 0 || display > 4) fail("display class " + std::to_string(display));
  const char* named = lookup("KELVMARK_DISPLAY");
  const int asked = console::displaynamed(named);
  if (asked >= 0 && display != asked) fail("KELVMARK_DISPLAY not obeyed");
  if (asked < -1 || asked > 4) fail("a display named " + std::to_string(asked));
  (void)console::fullscreenterminal(lookup);

  const std::string escdelay = value("KELVMARK_ESCDELAY");
  const long delay = console::escdelaysetting(lookup("KELVMARK_ESCDELAY")).count();
  if (delay < 0 || delay > 10000) fail("an Esc delay of " + std::to_string(delay));
  const long written = digits(escdelay, 10000);
  if (written >= 0 && delay != written) fail("KELVMARK_ESCDELAY=" + escdelay + " not obeyed");

  const console::SizeSetting screen = console::sizesetting(lookup);
  for (const auto& [name, got] :
       {std::pair{"LINES", screen.rows}, std::pair{"COLUMNS", screen.cols}}) {
    if (got < 0 || got > 9999) fail(std::string(name) + " gave " + std::to_string(got));
    const long n = digits(value(name), 9999);
    if (n >= 0 && got != n) fail(std::string(name) + "=" + value(name) + " not obeyed");
  }

  // The command line.
  std::vector<const char*> argv = {"kelvmark"};
  for (size_t k = next; k < fields.size(); ++k)
    argv.push_back(fields[k] == "\x01" ? nullptr : fields[k].c_str());
  const auto argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  const console::ProgramText text{"kelvmark", "Aufruf: kelvmark [--window]\n", "kelvmark 2.0"};
  Captured out, err;
  if (out.file == nullptr || err.file == nullptr) fail("no memory stream");
  const char* before = std::getenv("KELVMARK_CONSOLE");
  const std::string was = before != nullptr ? before : "";
  const int code = console::readcmdline(argc, argv.data(), text, out.file, err.file);
  const std::string said = out.take();
  const std::string refused = err.take();
  const bool window = std::getenv("KELVMARK_CONSOLE") != nullptr &&
                      std::string(std::getenv("KELVMARK_CONSOLE")) == "window";
  if (before != nullptr) {
    setenv("KELVMARK_CONSOLE", was.c_str(), 1);
  } else {
    unsetenv("KELVMARK_CONSOLE");
  }
  if (code == console::kRunProgram) {
    if (!said.empty() || !refused.empty()) fail("the program starts after a word");
    const bool alone =
        argc == 1 || (argc == 2 && argv[1] != nullptr && std::strcmp(argv[1], "--window") == 0);
    if (!alone) fail("the program starts with arguments it does not know");
    if ((argc == 2) != window) fail("--window not obeyed");
  } else if (code == 0) {
    if (said.empty() || !refused.empty() || argc != 2) fail("an answer that is no answer");
  } else if (code == 2) {
    if (!said.empty() || refused.find("--help") == std::string::npos)
      fail("a refusal without a pointer to --help");
  } else {
    fail("the command line gave " + std::to_string(code));
  }
  return 0;
}
