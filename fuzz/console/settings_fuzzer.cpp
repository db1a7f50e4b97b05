// The settings the programs read from their environment and their command line. The bytes
// are fields parted by zero bytes: the first field's first byte says which of kNames are
// set (bit k for kNames[k]); the next fields are their values, in that order; the fields
// after them are the arguments of the command line (a field of the one byte 0x01 stands for
// a missing argument); the first field's second byte picks the command line (kLines, bits
// 0-1) and whether an answer is also written where it cannot be (bits 2-3); its later bytes
// are pairs of attributes for the colour mode's SGR sequences.
//
// Whatever they say: the colour mode is one of three and the display class 0-4, as a
// setting that names them exactly asks; the Esc delay lies within 0-10000 ms, as written
// when it is a number of milliseconds alone; the screen size is 0-9999 rows and columns, as
// written when it is a number alone; the command line starts the program with the options
// and as many arguments as it takes, answers on standard output, or refuses on standard
// error in one line (whatever the arguments hold) and a pointer to --help, and says the
// same when it is read again.
#include <algorithm>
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
#include "console/terminal/colormode.h"
#include "console/terminal/keydecoder.h"

namespace {

constexpr const char* kNames[8] = {"KELVMARK_COLORS",  "NO_COLOR",          "TERM",  "COLORTERM",
                                   "KELVMARK_DISPLAY", "KELVMARK_ESCDELAY", "LINES", "COLUMNS"};

// Command lines as the programs have them: none but --window, an output and one input, a
// choice of forms and at most one input, any number of arguments.
constexpr console::Option kWindow[] = {{"window", 0, nullptr}};
constexpr console::Option kOutput[] = {{"output", 'o', "AUSGABE"}};
constexpr console::Option kExport[] = {{"html", 0, nullptr},    {"text", 0, nullptr},
                                       {"all", 0, nullptr},     {"output", 'o', "AUSGABE"},
                                       {"site", 0, nullptr},    {"search", 0, nullptr},
                                       {nullptr, 'x', nullptr}, {"zeilen", 'z', "ZAHL"}};
constexpr const char* kInput[] = {"EINGABE"};
constexpr const char* kFiles[] = {"DATEI", "WEITERE"};
const console::CommandLine kLines[4] = {
    {"kelvmark", "Aufruf: kelvmark [--window]\n", kWindow, 0, 0, {}},
    {"helpc", "Aufruf: helpc [-o AUSGABE] EINGABE\n", kOutput, 1, 1, kInput},
    {"helpexport", "Aufruf: helpexport [--html|--text] [-o AUSGABE] DATEI.hlp\n", kExport, 0, 1,
     kInput},
    {"viele", "Aufruf: viele DATEI...\n", {}, 1, -1, kFiles},
};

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
  if (console::processenv()("KELVMARK_FUZZ_NOTHING") != nullptr) fail("a setting nobody made");

  // The colours of attributes in that mode: the first field's later bytes, in pairs.
  for (size_t k = 2; k + 1 < fields[0].size(); k += 2) {
    const auto to = static_cast<uint8_t>(fields[0][k]);
    const auto from = static_cast<uint8_t>(fields[0][k + 1]);
    const bool blink = (from & 1) != 0;
    std::string sgr;
    console::appendsgr(sgr, mode, to, from, true, blink);
    if (sgr.size() != console::sgrlength(mode, to, from, true, blink))
      fail("the length of an SGR sequence miscounted");
    if (!sgr.empty() && (sgr.rfind("\x1b[", 0) != 0 || sgr.back() != 'm')) fail("no SGR: " + sgr);
    sgr.clear();
    console::appendsgr(sgr, mode, to, to, true, blink);
    if (!sgr.empty()) fail("an SGR where nothing changes");
    console::appendsgr(sgr, mode, to, from, false, blink);
    if (sgr.size() != console::sgrlength(mode, to, from, false, blink))
      fail("the length of a whole SGR sequence miscounted");
    if (sgr.rfind("\x1b[", 0) != 0 || sgr.back() != 'm') fail("no SGR from the unknown: " + sgr);
  }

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

  // The command line, read twice (getopt_long keeps state between calls).
  std::vector<const char*> argv = {"prog"};
  for (size_t k = next; k < fields.size(); ++k)
    argv.push_back(fields[k] == "\x01" ? nullptr : fields[k].c_str());
  const auto argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  const console::CommandLine& line = kLines[(fields[0].size() > 1 ? fields[0][1] : 0) & 3];
  Captured out, err;
  if (out.file == nullptr || err.file == nullptr) fail("no memory stream");
  console::Arguments args, again;
  const int code = console::readcmdline(argc, argv.data(), line, &args, out.file, err.file);
  const std::string said = out.take();
  const std::string refused = err.take();
  if (console::readcmdline(argc, argv.data(), line, &again, out.file, err.file) != code ||
      again.operands != args.operands || again.options.size() != args.options.size())
    fail("read twice, the command line says two things");
  const std::string name(line.name);
  if (code == console::kRunProgram) {
    if (!said.empty() || !refused.empty()) fail("the program starts after a word");
    const auto have = static_cast<int>(args.operands.size());
    if (have < line.minoperands || (line.maxoperands >= 0 && have > line.maxoperands))
      fail("the program starts with " + std::to_string(have) + " arguments");
    for (const console::Arguments::Given& g : args.options) {
      if (g.option < 0 || static_cast<size_t>(g.option) >= line.options.size())
        fail("an option it does not take");
      if (line.options[static_cast<size_t>(g.option)].valuename == nullptr && !g.value.empty())
        fail("a value for an option without one");
    }
    for (const std::string& operand : args.operands) {
      bool given = false;
      for (int k = 1; k < argc; ++k)
        if ((argv[k] != nullptr ? argv[k] : "") == operand) given = true;
      if (!given) fail("an argument that was not given: " + operand);
    }
  } else if (code == 0) {
    const bool version = said.rfind(name + " (QZ-KELVMARK) ", 0) == 0;
    if (!refused.empty() || (said != line.usage && !version)) fail("an answer that is no answer");
  } else if (code == 2) {
    if (!said.empty() || refused.rfind(name + ": ", 0) != 0 ||
        !refused.ends_with("\nMehr mit --help\n") ||
        std::count(refused.begin(), refused.end(), '\n') != 2)
      fail("a refusal not in its two lines: " + refused);
  } else {
    fail("the command line gave " + std::to_string(code));
  }
  // An answer that cannot be written (a full disk, a stream not open for writing) is said
  // and ends with 1.
  const int how = fields[0].size() > 1 ? fields[0][1] : 0;
  if (code == 0 && (how & 12) != 0) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below
    std::FILE* broken = how & 4 ? std::fopen("/dev/full", "w") : std::fopen("/dev/null", "r");
    if (broken == nullptr) fail("no /dev/full or /dev/null");
    Captured why;
    console::Arguments unused;
    const int lost = console::readcmdline(argc, argv.data(), line, &unused, broken, why.file);
    std::fclose(broken);  // NOLINT(cppcoreguidelines-owning-memory)
    if (lost != 1 || why.take().find("kann nicht geschrieben werden") == std::string::npos)
      fail("an answer lost without a word");
  }

  // A refusal of the program's own.
  Captured own;
  if (console::refusecmdline(line, fields.back(), own.file) != 2 ||
      own.take() != name + ": " + fields.back() + "\nMehr mit --help\n")
    fail("the program's own refusal");
  return 0;
}
