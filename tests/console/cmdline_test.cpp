#include "console/cmdline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr ProgramText kText{"prog", "Aufruf: prog [--help | --version]\n", "prog (Test) 9.1"};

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

Result runargs(std::vector<const char*> args) {
  args.insert(args.begin(), "prog");
  MemoryStream out, err;
  int code = readcmdline(static_cast<int>(args.size()), args.data(), kText, out.get(), err.get());
  return {code, out.text(), err.text()};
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
