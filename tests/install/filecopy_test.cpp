#include "install/filecopy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): the POSIX signals
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tempdrives.h"

namespace install {
namespace {

using testing::asuser;
using testing::listing;
using testing::readfile;
using testing::TempDrives;
using testing::writefile;

struct Folders {
  TempDrives drives;
  std::string from = drives.floppy();
  std::string to = drives.home() + "/ZIEL";
  Folders() {
    std::filesystem::create_directory(to);
    chmod(to.c_str(), 0777);
  }
};

TEST(FileCopy, AFileThatCannotBeReadIsLeftOut) {
  Folders f;
  writefile(f.from + "/a.hlp", "A");
  writefile(f.from + "/b.hlp", "geheim", 0000);
  writefile(f.from + "/c.hlp", "C");
  asuser([&] {
    CopyResult result = copyfolder(f.from, f.to);
    EXPECT_EQ(result.found, 3);
    EXPECT_EQ(result.copied, 2);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].problem, CopyProblem::CannotRead);
    EXPECT_EQ(result.failures[0].name, "b.hlp");
    EXPECT_EQ(listing(f.to), (std::vector<std::string>{"a.hlp", "c.hlp"}));
  });
}

// Access to the folder is denied for every file alike: the copy stops at the first one.
TEST(FileCopy, ATargetFolderThatCannotBeWrittenGetsNothing) {
  Folders f;
  writefile(f.from + "/a.hlp", "A");
  writefile(f.from + "/b.hlp", "B");
  writefile(f.to + "/a.hlp", "alt", 0666);
  chmod(f.to.c_str(), 0555);
  asuser([&] {
    CopyResult result = copyfolder(f.from, f.to);
    EXPECT_EQ(result.copied, 0);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].problem, CopyProblem::AccessDenied);
    EXPECT_EQ(result.failures[0].name, "a.hlp");
    EXPECT_EQ(listing(f.to), std::vector<std::string>{"a.hlp"});
    EXPECT_EQ(readfile(f.to + "/a.hlp"), "alt");
  });
}

// As DOS refuses to copy onto a read-only file: a file without write permission stays, for
// root as for anyone, and so does one the user may not write; the others are copied.
TEST(FileCopy, AWriteProtectedFileInTheTargetIsLeftAlone) {
  Folders f;
  writefile(f.from + "/a.hlp", "neu A");
  writefile(f.from + "/b.hlp", "neu B");
  writefile(f.from + "/c.hlp", "neu C");
  writefile(f.to + "/a.hlp", "alt A", 0444);
  writefile(f.to + "/b.hlp", "alt B", 0644);  // root's file: an ordinary user may not write it
  CopyResult result = copyfolder(f.from, f.to);
  EXPECT_EQ(result.copied, 2);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].problem, CopyProblem::ReadOnly);
  EXPECT_EQ(result.failures[0].name, "a.hlp");
  EXPECT_EQ(readfile(f.to + "/a.hlp"), "alt A");
  EXPECT_EQ(testing::filemode(f.to + "/a.hlp"), 0444u);
  EXPECT_EQ(readfile(f.to + "/b.hlp"), "neu B");

  if (geteuid() != 0) return;
  writefile(f.to + "/b.hlp", "alt B", 0644);
  std::filesystem::remove(f.to + "/c.hlp");
  asuser([&] {
    CopyResult user = copyfolder(f.from, f.to);
    EXPECT_EQ(user.copied, 1);
    ASSERT_EQ(user.failures.size(), 2u);
    EXPECT_EQ(user.failures[0].problem, CopyProblem::ReadOnly);
    EXPECT_EQ(user.failures[1].problem, CopyProblem::ReadOnly);
    EXPECT_EQ(user.failures[1].name, "b.hlp");
    EXPECT_EQ(readfile(f.to + "/b.hlp"), "alt B");
    EXPECT_EQ(readfile(f.to + "/c.hlp"), "neu C");
  });
}

// The watch sees each file before it is copied, in the order of the copy.
TEST(FileCopy, TheWatchSeesEachFileBeforeItsCopy) {
  Folders f;
  writefile(f.from + "/b.hlp", "B");
  writefile(f.from + "/a.hlp", "A");
  std::vector<std::string> seen;
  setcopywatch([&](const std::string& name) {
    seen.push_back(name + (testing::exists(f.to + "/" + name) ? " da" : " fehlt"));
  });
  copyfolder(f.from, f.to);
  setcopywatch(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.hlp fehlt", "b.hlp fehlt"}));
  copyfolder(f.from, f.to);
  EXPECT_EQ(seen.size(), 2u);
}

// A copy that ended without a word (the display gone, the power cut) leaves its temporary
// file: the next copy into that folder removes it. A copy that still runs (its file held)
// and files that only look alike stay.
TEST(FileCopy, StrayPartialFilesOfAnEarlierCopyAreRemoved) {
  Folders f;
  writefile(f.from + "/a.hlp", "A");
  writefile(f.to + "/.kvcopy.Ab12Cd", std::string(1000, 'x'));
  writefile(f.to + "/.kvcopy.Running", "running");  // not one of ours: other length
  writefile(f.to + "/.kvcopy.Zz99zz", "held");
  writefile(f.to + "/kvcopy.Ab12Cd", "mine");
  std::filesystem::create_directory(f.to + "/.kvcopy.Dir123");
  // A copy that still runs holds its file.
  int held = ::open((f.to + "/.kvcopy.Zz99zz").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // The lock is the running copy's: a child process holds it while this one copies.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  ::close(held);
  CopyResult r = copyfolder(f.from, f.to);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(r.copied, 1);
  EXPECT_EQ(listing(f.to), (std::vector<std::string>{".kvcopy.Dir123", ".kvcopy.Running",
                                                     ".kvcopy.Zz99zz", "a.hlp", "kvcopy.Ab12Cd"}));
}

TEST(FileCopy, AFolderInTheWayOfATargetIsLeftAlone) {
  Folders f;
  writefile(f.from + "/a.hlp", "A");
  writefile(f.from + "/b.hlp", "B");
  std::filesystem::create_directory(f.to + "/a.hlp");
  CopyResult result = copyfolder(f.from, f.to);
  EXPECT_EQ(result.copied, 1);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].problem, CopyProblem::CannotMake);
  EXPECT_EQ(listing(f.to), (std::vector<std::string>{"a.hlp", "b.hlp"}));
  EXPECT_TRUE(std::filesystem::is_directory(f.to + "/a.hlp"));
}

TEST(FileCopy, ALinkInTheTargetIsReplacedNotFollowed) {
  Folders f;
  writefile(f.from + "/a.hlp", "neu");
  writefile(f.drives.base() + "/draussen", "bleibt");
  std::filesystem::create_symlink(f.drives.base() + "/draussen", f.to + "/a.hlp");
  CopyResult result = copyfolder(f.from, f.to);
  EXPECT_EQ(result.copied, 1);
  EXPECT_FALSE(std::filesystem::is_symlink(f.to + "/a.hlp"));
  EXPECT_EQ(readfile(f.to + "/a.hlp"), "neu");
  EXPECT_EQ(readfile(f.drives.base() + "/draussen"), "bleibt");
}

// A file size limit makes writes fail as on a full disk: the file that does not fit is not
// left behind in part, the one before it stays, and the copy ends there.
TEST(FileCopy, AFullDiskEndsTheCopyWithoutPartialFiles) {
  Folders f;
  writefile(f.from + "/a.hlp", std::string(100, 'a'));
  writefile(f.from + "/b.hlp", std::string(200000, 'b'));
  writefile(f.from + "/c.hlp", std::string(100, 'c'));
  writefile(f.to + "/b.hlp", "alte Fassung");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    CopyResult result = copyfolder(f.from, f.to);
    bool ok = result.copied == 1 && result.failures.size() == 1 &&
              result.failures[0].problem == CopyProblem::DiskFull &&
              result.failures[0].name == "b.hlp";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(listing(f.to), (std::vector<std::string>{"a.hlp", "b.hlp"}));
  EXPECT_EQ(readfile(f.to + "/b.hlp"), "alte Fassung");
}

TEST(FileCopy, AnUnreadableSourceFolderHasNoFiles) {
  Folders f;
  CopyResult result = copyfolder(f.drives.base() + "/fehlt", f.to);
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(result.copied, 0);
  EXPECT_TRUE(result.failures.empty());
}

}  // namespace
}  // namespace install
