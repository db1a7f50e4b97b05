#include "console/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr ProgramText kText{"prog", "Aufruf: prog [--help | --version]\n", "prog (Test) 9.1"};

struct Result {
  int code;
  std::string out, err;
};

Result runargs(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  char* outbuf = nullptr;
  char* errbuf = nullptr;
  size_t outlen = 0, errlen = 0;
  std::FILE* out = open_memstream(&outbuf, &outlen);
  std::FILE* err = open_memstream(&errbuf, &errlen);
  int code = readcmdline(static_cast<int>(args.size()), args.data(), kText, out, err);
  std::fclose(out);
  std::fclose(err);
  Result r{code, std::string(outbuf, outlen), std::string(errbuf, errlen)};
  std::free(outbuf);
  std::free(errbuf);
  return r;
}

TEST(CmdLine, NoArgumentsRunTheProgramAndSayNothing) {
  Result r = runargs({});
  EXPECT_EQ(r.code, kRunProgram);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(CmdLine, WindowAsksForTheWindowAndRunsTheProgram) {
  unsetenv("KELVMARK_CONSOLE");
  Result r = runargs({"--window"});
  EXPECT_EQ(r.code, kRunProgram);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const char* chosen = std::getenv("KELVMARK_CONSOLE");
  EXPECT_STREQ(chosen ? chosen : "", "window") << "inherited by the programs it starts";
  unsetenv("KELVMARK_CONSOLE");
}

TEST(CmdLine, HelpAndVersionAnswerOnStandardOutput) {
  struct Case {
    const char* arg;
    const char* out;
  } cases[] = {
      {"--help", "Aufruf: prog [--help | --version]\n"},
      {"-h", "Aufruf: prog [--help | --version]\n"},
      {"--version", "prog (Test) 9.1\n"},
      {"-V", "prog (Test) 9.1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    Result r = runargs({c.arg});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(CmdLine, EveryOtherArgumentIsRefusedOnStandardError) {
  struct Case {
    std::vector<const char*> args;
    const char* message;  // the first line on standard error
  } cases[] = {
      {{"--hilfe"}, "prog: unbekannte Option \u201E--hilfe\u201C\n"},
      {{"-x"}, "prog: unbekannte Option \u201E-x\u201C\n"},
      {{"-"}, "prog: unbekannte Option \u201E-\u201C\n"},
      {{"kelvE.hlp"},
       "prog: unerwartetes Argument \u201EkelvE.hlp\u201C (das Programm nimmt keine)\n"},
      {{""}, "prog: unerwartetes Argument \u201E\u201C (das Programm nimmt keine)\n"},
      {{"--help", "x"}, "prog: unerwartetes Argument \u201Ex\u201C (das Programm nimmt keine)\n"},
      {{"-V", "--bad"}, "prog: unbekannte Option \u201E--bad\u201C\n"},
      {{"--help", "--version"}, "prog: --help geht nur allein, ohne weitere Argumente\n"},
      {{"-VV"}, "prog: unbekannte Option \u201E-VV\u201C\n"},
      {{"--window", "--help"}, "prog: --window geht nur allein, ohne weitere Argumente\n"},
      {{"--window", "x"}, "prog: unerwartetes Argument \u201Ex\u201C (das Programm nimmt keine)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result r = runargs(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.message) + "Mehr mit: prog --help\n");
  }
}

}  // namespace
}  // namespace console
