#include "tempdrives.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace install::testing {

namespace fs = std::filesystem;

TempDrives::TempDrives() {
  oldcwd_ = fs::current_path().string();
  if (const char* home = std::getenv("HOME")) oldhome_ = home;
  std::string pattern = (fs::temp_directory_path() / "kvinstall.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  base_ = pattern;
  // Open to every user: some tests run a part of themselves without root's rights.
  chmod(base_.c_str(), 0777);
  for (const char* sub : {"/floppy", "/home"}) {
    fs::create_directory(base_ + sub);
    chmod((base_ + sub).c_str(), 0777);
  }
  setenv("HOME", home().c_str(), 1);
  fs::current_path(floppy());
}

TempDrives::~TempDrives() {
  std::error_code ec;
  fs::current_path(oldcwd_, ec);
  if (oldhome_) {
    setenv("HOME", oldhome_->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  for (const std::string& name : drivesettings_) unsetenv(name.c_str());
  // Give every folder its write bit back so the whole tree can go.
  for (auto it = fs::recursive_directory_iterator(base_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0777);
  }
  fs::remove_all(base_, ec);
}

std::string TempDrives::mapdrive(char letter, const std::string& name) {
  std::string folder = base_ + "/" + name;
  fs::create_directories(folder);
  chmod(folder.c_str(), 0777);
  std::string setting = std::string("KELVMARK_DRIVE_") + letter;
  setenv(setting.c_str(), folder.c_str(), 1);
  drivesettings_.push_back(setting);
  return folder;
}

void writefile(const std::string& path, const std::string& bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  chmod(path.c_str(), mode);
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t filemode(const std::string& path) {
  struct stat sb {};
  if (lstat(path.c_str(), &sb) != 0) return 0;
  return sb.st_mode & 07777;
}

bool exists(const std::string& path) {
  struct stat sb {};
  return lstat(path.c_str(), &sb) == 0;
}

std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> tree(const std::string& folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    paths.push_back(fs::relative(it->path(), folder, ec).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

void inchild(const std::function<bool()>& setup, const std::function<void()>& body,
             const char* what) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!setup()) _exit(3);
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << what;
}

void asuser(const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  const auto nobody = [] {
    constexpr uid_t kNobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
  };
  inchild(nobody, body, "the checks made as an ordinary user failed");
}

}  // namespace install::testing
