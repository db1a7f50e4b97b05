// Temporary folders that play the drives of the installer's tests: the test's working
// directory is the source folder (drive A:), HOME is a second folder (drive C:), and more
// drives can be named through their settings. Everything is put back when it goes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace install::testing {

class TempDrives {
 public:
  TempDrives();  // makes <tmp>/floppy (the working directory) and <tmp>/home (HOME)
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  const std::string& base() const { return base_; }
  std::string floppy() const { return base_ + "/floppy"; }
  std::string home() const { return base_ + "/home"; }

  // A folder <tmp>/<name> for KELVMARK_DRIVE_<letter> (set until the end of the test).
  std::string mapdrive(char letter, const std::string& name);

 private:
  std::string base_;
  std::string oldcwd_;
  std::optional<std::string> oldhome_;
  std::vector<std::string> drivesettings_;
};

// Files and folders.
void writefile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
std::string readfile(const std::string& path);
mode_t filemode(const std::string& path);                     // permission bits
bool exists(const std::string& path);                         // without following a last link
std::vector<std::string> listing(const std::string& folder);  // sorted names
// Every path below `folder` (relative, sorted), to see what a run left there.
std::vector<std::string> tree(const std::string& folder);

// Runs `body` in a child process once `setup` has prepared it (false: the set-up failed).
// Failures of checks in the child, or of the set-up, fail the test with the message `what`.
void inchild(const std::function<bool()>& setup, const std::function<void()>& body,
             const char* what);

// Runs `body` as an ordinary user: in a child process without root's rights when the tests
// run as root (file permissions do not stop root), otherwise right here. Failures of checks
// in the child fail the test.
void asuser(const std::function<void()>& body);

}  // namespace install::testing
