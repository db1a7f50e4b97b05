#include "console/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/startup.h"

namespace console {
namespace {

constexpr Option kOptions[] = {{"output", 'o', "AUSGABE"},
                               {"window", 0, nullptr},
                               {"width", 'w', "BREITE"},
                               {"quiet", 'q', nullptr}};
constexpr const char* kOperands[] = {"QUELLE", "NAME"};
// A program that takes one or two other arguments.
constexpr CommandLine kLine{"prog",   "Aufruf: prog [-o AUSGABE] QUELLE [NAME]\n", kOptions, 1, 2,
                            kOperands};
// One that takes none, as kelvmark.
constexpr CommandLine kBare{"bare", "Aufruf: bare [--window]\n", std::span(kOptions).subspan(1, 1)};

struct Result {
  int code;
  std::string out, err;
};

// A stream into memory, closed and its buffer freed at the end of the scope.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&buffer_, &size_), &std::fclose) {}
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream() {
    file_.reset();
    // The buffer open_memstream allocated goes back through an owner, as every C resource.
    const std::unique_ptr<char, void (*)(void*)> owned(buffer_, &std::free);
  }
  std::FILE* get() const { return file_.get(); }
  // What has been written so far.
  std::string text() {
    std::fflush(file_.get());
    return {buffer_, size_};
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

Result runargs(std::vector<const char*> args, const CommandLine& line = kLine,
               Arguments* given = nullptr) {
  args.insert(args.begin(), line.name.data());
  MemoryStream out, err;
  Arguments parsed;
  int code =
      readcmdline(static_cast<int>(args.size()), args.data(), line, &parsed, out.get(), err.get());
  if (given != nullptr) *given = parsed;
  return {code, out.text(), err.text()};
}

const std::string kVersion = std::string("prog (QZ-KELVMARK) ") + KV_TEST_VERSION + "\n";

TEST(CmdLine, OptionsAndArgumentsInAnyOrderUntilTheDoubleDash) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::pair<int, std::string>> options;
    std::vector<std::string> operands;
  } cases[] = {
      {{"in.txt"}, {}, {"in.txt"}},
      {{"-o", "out", "in.txt"}, {{0, "out"}}, {"in.txt"}},
      {{"in.txt", "-o", "out"}, {{0, "out"}}, {"in.txt"}},
      {{"-oout", "in.txt"}, {{0, "out"}}, {"in.txt"}},
      {{"--output=out", "in.txt"}, {{0, "out"}}, {"in.txt"}},
      {{"--output", "out", "in.txt", "NAME"}, {{0, "out"}}, {"in.txt", "NAME"}},
      {{"--out", "out", "in.txt"}, {{0, "out"}}, {"in.txt"}},
      {{"--win", "in.txt"}, {{1, ""}}, {"in.txt"}},
      {{"-qw", "70", "in.txt"}, {{3, ""}, {2, "70"}}, {"in.txt"}},
      {{"--", "-o", "--help"}, {}, {"-o", "--help"}},
      {{"-q", "--", "-"}, {{3, ""}}, {"-"}},
      {{"-", "x"}, {}, {"-", "x"}},
      {{"-o", "--window", "in"}, {{0, "--window"}}, {"in"}},
      {{""}, {}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Arguments given;
    Result r = runargs(c.args, kLine, &given);
    EXPECT_EQ(r.code, kRunProgram) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<std::pair<int, std::string>> options;
    for (const Arguments::Given& g : given.options) options.emplace_back(g.option, g.value);
    EXPECT_EQ(options, c.options);
    EXPECT_EQ(given.operands, c.operands);
  }
}

TEST(CmdLine, WindowAsTheProgramsTakeItIsInheritedByThoseTheyStart) {
  unsetenv("KELVMARK_CONSOLE");
  Arguments given;
  ASSERT_EQ(runargs({"--window"}, kBare, &given).code, kRunProgram);
  ASSERT_TRUE(given.has(0));
  usewindow();
  const char* chosen = std::getenv("KELVMARK_CONSOLE");
  EXPECT_STREQ(chosen ? chosen : "", "window");
  unsetenv("KELVMARK_CONSOLE");
}

TEST(CmdLine, ValuesAreFoundByTheirOption) {
  Arguments given;
  ASSERT_EQ(runargs({"-q", "-o", "out", "in"}, kLine, &given).code, kRunProgram);
  EXPECT_TRUE(given.has(0));
  EXPECT_TRUE(given.has(3));
  EXPECT_FALSE(given.has(1));
  ASSERT_NE(given.value(0), nullptr);
  EXPECT_EQ(*given.value(0), "out");
  EXPECT_EQ(given.value(2), nullptr);
}

TEST(CmdLine, NoArgumentsRunTheProgramAndSayNothing) {
  Result r = runargs({}, kBare);
  EXPECT_EQ(r.code, kRunProgram);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CmdLine, HelpAndVersionAnswerOnStandardOutput) {
  struct Case {
    const char* arg;
    std::string out;
  } cases[] = {
      {"--help", "Aufruf: prog [-o AUSGABE] QUELLE [NAME]\n"},
      {"-h", "Aufruf: prog [-o AUSGABE] QUELLE [NAME]\n"},
      {"--he", "Aufruf: prog [-o AUSGABE] QUELLE [NAME]\n"},
      {"--version", kVersion + std::string(kLicenceLines)},
      {"-V", kVersion + std::string(kLicenceLines)},
      {"--vers", kVersion + std::string(kLicenceLines)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Result r = runargs({c.arg});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_NE(std::string(kLicenceLines).find("GPL, Version 3 oder jede sp\u00E4tere"),
            std::string::npos);
}

TEST(CmdLine, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "w"),
                                                               &std::fclose);
    ASSERT_TRUE(full);
    MemoryStream err;
    const char* args[] = {"prog", arg};
    Arguments given;
    EXPECT_EQ(readcmdline(2, args, kLine, &given, full.get(), err.get()), 1);
    EXPECT_EQ(err.text(),
              "prog: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem "
              "Datentr\u00E4ger\n");
  }
}

TEST(CmdLine, EveryWrongUseIsNamedInOneLineAndEndsWithTwo) {
  struct Case {
    const CommandLine* line;
    std::vector<const char*> args;
    const char* message;  // the first line on standard error, after "NAME: "
  } cases[] = {
      {&kLine, {"--hilfe", "in"}, "unbekannte Option \u201E--hilfe\u201C"},
      {&kLine, {"--hilfe=x", "in"}, "unbekannte Option \u201E--hilfe\u201C"},
      {&kLine, {"-x", "in"}, "unbekannte Option \u201E-x\u201C"},
      {&kLine, {"-qx", "in"}, "unbekannte Option \u201E-x\u201C"},
      {&kLine, {"--w", "in"}, "\u201E--w\u201C ist mehrdeutig: --window, --width"},
      {&kLine, {"--window=1", "in"}, "--window nimmt keinen Wert"},
      {&kLine, {"--help=x"}, "--help nimmt keinen Wert"},
      {&kLine, {"in", "-o"}, "bei \u201E-o\u201C fehlt AUSGABE"},
      {&kLine, {"in", "--output"}, "bei \u201E--output\u201C fehlt AUSGABE"},
      {&kLine, {"in", "-qw"}, "bei \u201E-w\u201C fehlt BREITE"},
      {&kLine, {"-o", "a", "-o", "b", "in"}, "\u201E-o\u201C ist mehrfach angegeben"},
      {&kLine, {}, "QUELLE fehlt"},
      {&kLine, {"-o", "x"}, "QUELLE fehlt"},
      {&kLine,
       {"a", "b", "c"},
       "unerwartetes Argument \u201Ec\u201C (nach NAME kommt keines mehr)"},
      {&kLine, {"--help", "x"}, "--help geht nur allein, ohne weitere Argumente"},
      {&kLine, {"-V", "--bad"}, "unbekannte Option \u201E--bad\u201C"},
      {&kLine, {"--help", "--version"}, "--help geht nur allein, ohne weitere Argumente"},
      {&kLine, {"-hV"}, "-h geht nur allein, ohne weitere Argumente"},
      {&kLine, {"-VV"}, "-V geht nur allein, ohne weitere Argumente"},
      {&kBare,
       {"kelvE.hlp"},
       "unerwartetes Argument \u201EkelvE.hlp\u201C (das Programm nimmt keine)"},
      {&kBare, {""}, "unerwartetes Argument \u201E\u201C (das Programm nimmt keine)"},
      {&kBare, {"-"}, "unerwartetes Argument \u201E-\u201C (das Programm nimmt keine)"},
      {&kBare, {"--window", "x"}, "unerwartetes Argument \u201Ex\u201C (das Programm nimmt keine)"},
      {&kBare, {"--window", "--help"}, "--help geht nur allein, ohne weitere Argumente"},
      {&kBare, {"-o", "x"}, "unbekannte Option \u201E-o\u201C"},
      // What the user typed is shown with its control characters as "?": the message stays
      // one line and sends the terminal no sequence of its own.
      {&kBare, {"a\nb"}, "unerwartetes Argument \u201Ea?b\u201C (das Programm nimmt keine)"},
      {&kLine, {"--x\x1b[2J\r", "in"}, "unbekannte Option \u201E--x?[2J?\u201C"},
      {&kBare,
       {"--", "--window"},
       "unerwartetes Argument \u201E--window\u201C (das Programm nimmt keine)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result r = runargs(c.args, *c.line);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.line->name) + ": " + c.message + "\nMehr mit --help\n");
  }
}

TEST(CmdLine, AProgramRefusesWhatItFindsWrongInTheSameWords) {
  MemoryStream err;
  EXPECT_EQ(refusecmdline(kLine, "--html und --text gehen nicht zusammen", err.get()), 2);
  EXPECT_EQ(err.text(), "prog: --html und --text gehen nicht zusammen\nMehr mit --help\n");
}

TEST(CmdLine, AnEarlierCallLeavesNothingBehind) {
  // getopt_long keeps its place between calls; each reading starts afresh.
  ASSERT_EQ(runargs({"-q", "a", "b"}).code, kRunProgram);
  Arguments given;
  ASSERT_EQ(runargs({"-o", "x", "c"}, kLine, &given).code, kRunProgram);
  EXPECT_EQ(given.operands, std::vector<std::string>{"c"});
  ASSERT_EQ(given.options.size(), 1U);
}

}  // namespace
}  // namespace console
