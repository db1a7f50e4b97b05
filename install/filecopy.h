// Copying every file of one folder into another, as the DOS copy of "*.*" does: regular files
// only (no folders, links or devices, and no hidden files, whose names start with a dot),
// each written whole or not at all, with its permission bits.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace install {

enum class CopyProblem {
  Itself,        // the target is the source file itself; it was left alone
  CannotRead,    // the source could not be opened or read
  ReadOnly,      // a write-protected file of that name is in the target; it was left alone
  AccessDenied,  // the target folder takes no new files; the copy stopped there
  CannotMake,    // the target could not be created or put in place (a folder is in the way)
  CannotWrite,   // writing the target failed
  DiskFull,      // no space left on the target; the copy stopped there
};

struct CopyResult {
  int found = 0;   // regular files in the source folder
  int copied = 0;  // files written whole
  struct Failure {
    CopyProblem problem;
    std::string name;
  };
  std::vector<Failure> failures;  // in the order the files were taken
};

// Copies the files of the folder `from` into the folder `to`, replacing files of the same
// name, in the order of their names. A file that fails is left out and the copy goes on with
// the next one; a full disk or a folder that takes no files ends it. A write-protected file
// (one without write permission) is never replaced, as DOS refuses to copy onto a read-only
// file.
CopyResult copyfolder(const std::string& from, const std::string& to);

// Called with each file's name just before the file is copied (none by default). It lets a
// caller follow a long copy; tests slow the copy down with it.
using CopyWatch = std::function<void(const std::string& name)>;
void setcopywatch(CopyWatch watch);

}  // namespace install
