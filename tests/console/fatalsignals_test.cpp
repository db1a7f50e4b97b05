// The partial file of a copy and the ways the process can end without unwinding.
#include "console/fatalsignals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace console::fatalsignals {
namespace {

namespace fs = std::filesystem;

// A library that gives up calls exit() (Xlib does when the display goes): the partial file
// named then goes with the process; one no longer named stays.
TEST(FatalSignals, AnExitWhileAPartialFileIsNamedRemovesIt) {
  for (bool named : {true, false}) {
    const fs::path file = fs::temp_directory_path() /
                          (".kvcopy.test" + std::to_string(getpid()) + (named ? "a" : "b"));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      install(nullptr);
      int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::write(fd, "halb", 4) != 4) _exit(3);
      setpartial(file.c_str());
      if (!named) setpartial(nullptr);
      std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(fs::exists(file), !named) << named;
    fs::remove(file);
  }
}

}  // namespace
}  // namespace console::fatalsignals
