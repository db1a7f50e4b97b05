#include "install/filecopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "console/console.h"

namespace install {

namespace {

std::string join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The names of the regular, not hidden files in `folder`, sorted by bytes; false when the
// folder cannot be read.
bool regularfiles(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name.front() == '.') continue;
    struct stat sb {};
    if (lstat(join(folder, name).c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) {
      names.push_back(std::move(name));
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

// The temporary file of a copy: this prefix and the six characters mkostemp chooses.
constexpr std::string_view kPartialPrefix = ".kvcopy.";
constexpr size_t kPartialName = kPartialPrefix.size() + 6;

// Removes the temporary files that earlier copies into `folder` left behind when their
// process ended without a word (the display gone, the machine switched off). A copy holds
// its file locked while it runs, so a file that is still locked is another copy's, running
// now, and stays.
void removestrays(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != kPartialName || !name.starts_with(kPartialPrefix)) continue;
    int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat sb {};
    if (fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
    ::close(fd);
  }
  closedir(dir);
}

bool spaceerror(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

bool accesserror(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

CopyWatch& watcher() {
  static CopyWatch watch;
  return watch;
}

// A file the user may not write: no write permission bit at all, or none for this user.
bool writeprotected(const std::string& path, const struct stat& sb) {
  if ((sb.st_mode & 0222) == 0) return true;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && accesserror(errno);
}

// The temporary file of one copy: while it exists, an end of the program by a signal removes
// it, and so does leaving the copy in any way before the file has taken the target's name.
class Partial {
 public:
  explicit Partial(std::string path) : path_(std::move(path)) { console::partialfile(path_); }
  ~Partial() {
    console::partialfile("");
    if (!kept_) ::unlink(path_.c_str());
  }
  Partial(const Partial&) = delete;
  Partial& operator=(const Partial&) = delete;
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool writeall(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the bytes of `in` into `out`; the problem on failure.
bool copybytes(int in, int out, CopyProblem& problem) {
  char buf[65536];
  for (;;) {
    console::pumpevents();  // Ctrl+C, SIGTERM and SIGHUP end the program here
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = CopyProblem::CannotRead;
      return false;
    }
    if (n == 0) return true;
    if (!writeall(out, buf, static_cast<size_t>(n))) {
      problem = spaceerror(errno) ? CopyProblem::DiskFull : CopyProblem::CannotWrite;
      return false;
    }
  }
}

// Copies one file; true when it was written whole, otherwise `problem` says why.
bool copyfile(const std::string& from, const std::string& to, const std::string& name,
              CopyProblem& problem) {
  Fd in(::open(join(from, name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat source {};
  if (in.get() < 0 || fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode)) {
    problem = CopyProblem::CannotRead;
    return false;
  }
  std::string target = join(to, name);
  struct stat existing {};
  if (lstat(target.c_str(), &existing) == 0) {
    if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
      problem = CopyProblem::Itself;
      return false;
    }
    if (S_ISDIR(existing.st_mode)) {
      problem = CopyProblem::CannotMake;
      return false;
    }
    if (S_ISREG(existing.st_mode) && writeprotected(target, existing)) {
      problem = CopyProblem::ReadOnly;
      return false;
    }
  }

  // The bytes go to a temporary file beside the target, which then takes the target's name.
  std::string temp = join(to, std::string(kPartialPrefix) + "XXXXXX");
  Fd out(mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) {
    problem = spaceerror(errno)    ? CopyProblem::DiskFull
              : accesserror(errno) ? CopyProblem::AccessDenied
                                   : CopyProblem::CannotMake;
    return false;
  }
  Partial partial(temp);
  // Locked until the file has the target's name (the second descriptor keeps the lock past
  // the close of the first): a later copy takes only an unlocked one for a stray.
  flock(out.get(), LOCK_EX | LOCK_NB);
  Fd lock(fcntl(out.get(), F_DUPFD_CLOEXEC, 0));
  bool ok = copybytes(in.get(), out.get(), problem);
  if (ok && (fchmod(out.get(), source.st_mode & 0777) != 0 || fsync(out.get()) != 0)) {
    problem = spaceerror(errno) ? CopyProblem::DiskFull : CopyProblem::CannotWrite;
    ok = false;
  }
  if (::close(out.release()) != 0 && ok) {
    problem = spaceerror(errno) ? CopyProblem::DiskFull : CopyProblem::CannotWrite;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    problem = CopyProblem::CannotMake;
    ok = false;
  }
  if (ok) partial.keep();
  return ok;
}

}  // namespace

CopyResult copyfolder(const std::string& from, const std::string& to) {
  CopyResult result;
  std::vector<std::string> names;
  if (!regularfiles(from, names)) return result;
  removestrays(to);
  result.found = static_cast<int>(names.size());
  for (const std::string& name : names) {
    if (watcher()) watcher()(name);
    CopyProblem problem = CopyProblem::CannotRead;
    if (copyfile(from, to, name, problem)) {
      ++result.copied;
      continue;
    }
    result.failures.push_back({problem, name});
    if (problem == CopyProblem::DiskFull || problem == CopyProblem::AccessDenied) break;
  }
  return result;
}

void setcopywatch(CopyWatch watch) {
  watcher() = std::move(watch);
}

}  // namespace install
