/*
 * Makes file system calls of a fuzzer fail where a script of bytes says so. arm() sets the script
 * and the mask of call groups it applies to; each wrapper then asks nextfault() about its call and
 * either reports a failure through errno or passes the call on to the system. The wrappers share
 * one plan and one position in the script, so the order of the calls decides which of them a byte
 * hits. Once the script is used up, or after disarm(), calls go through unchanged.
 */
#include "fuzz/faults.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // NOLINT(modernize-deprecated-headers): rename and renameat as C declares them
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace fuzzfaults {

namespace {

struct Plan {
  // A view, not a copy: the caller's bytes must stay alive until disarm() or the next arm().
  std::span<const uint8_t> bytes;
  uint32_t calls = 0;
  size_t next = 0;
  int injected = 0;
};

// Built on first use, so a wrapped call made during static initialization finds an empty mask and
// goes through.
Plan& plan() {
  static Plan p;
  return p;
}

// Both the length of kErrors and the fault number just past its last index, so kErrors may be
// indexed only after kShort has been ruled out.
constexpr int kShort = 15;
constexpr int kErrors[kShort] = {EIO,    ENOSPC,  EINTR,  EACCES, EDQUOT, EFBIG,  EPERM, EROFS,
                                 ENOENT, ENOTDIR, EISDIR, EAGAIN, EEXIST, EMFILE, EXDEV};

// The fault for the call being made: -1 for none, else 0-15 as the header says.
int nextfault(uint32_t call) {
  Plan& p = plan();
  // A call outside the mask uses up no byte, so it does not shift the faults of the calls that
  // follow.
  if ((p.calls & call) == 0 || p.next >= p.bytes.size()) return -1;
  const uint8_t b = p.bytes[p.next++];
  // A byte below 0xC0 is used up but lets the call through. With the script 00 C1, the first
  // masked call succeeds and the second gets fault 1, ENOSPC; CF gives 15, the short count, and D0
  // wraps round to 0, EIO.
  if (b < 0xC0) return -1;
  ++p.injected;
  return (b - 0xC0) % 16;
}

// Sets errno for fault `f` (a short count counts as EIO).
void seterrno(int f) {
  errno = f == kShort ? EIO : kErrors[f];
}

}  // namespace

void arm(std::span<const uint8_t> bytes, uint32_t calls) {
  plan() = Plan{bytes, calls, 0, 0};
}

// Leaves the count of injected faults alone, so injected() can still be asked afterwards; arm()
// resets it.
void disarm() {
  plan().bytes = {};
  plan().calls = 0;
  plan().next = 0;
}

int injected() {
  return plan().injected;
}

}  // namespace fuzzfaults

using fuzzfaults::kShort;
using fuzzfaults::nextfault;
using fuzzfaults::seterrno;

// The linker sends every call of NAME in the fuzzer to __wrap_NAME, and __real_NAME to the
// system's NAME.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" {

int __real_open(const char* path, int flags, ...);
int __real_openat(int dirfd, const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buf, size_t n);
ssize_t __real_pread(int fd, void* buf, size_t n, off_t at);
ssize_t __real_write(int fd, const void* buf, size_t n);
int __real_close(int fd);
int __real_fstat(int fd, struct stat* sb);
int __real_stat(const char* path, struct stat* sb);
int __real_lstat(const char* path, struct stat* sb);
int __real_rename(const char* from, const char* to);
int __real_renameat(int fromdir, const char* from, int todir, const char* to);
int __real_link(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_mkostemp(char* templ, int flags);
int __real_mkstemp(char* templ);
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_ftruncate(int fd, off_t size);
int __real_faccessat(int dirfd, const char* path, int mode, int flags);
DIR* __real_opendir(const char* path);
dirent* __real_readdir(DIR* dir);

namespace {

// The mode argument of open, there only when a file may be created.
mode_t modearg(int flags, va_list args) {
  // O_TMPFILE contains the bit of O_DIRECTORY, so all its bits are compared: a plain test for
  // nonzero would read a missing argument when a directory is opened.
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
             ? static_cast<mode_t>(va_arg(args, unsigned int))
             : 0;
}

}  // namespace

int __wrap_open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modearg(flags, args);
  va_end(args);
  if (int f = nextfault(fuzzfaults::kOpen); f >= 0) {
    seterrno(f);
    return -1;
  }
  return __real_open(path, flags, mode);
}

int __wrap_openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modearg(flags, args);
  va_end(args);
  if (int f = nextfault(fuzzfaults::kOpen); f >= 0) {
    seterrno(f);
    return -1;
  }
  return __real_openat(dirfd, path, flags, mode);
}

ssize_t __wrap_read(int fd, void* buf, size_t n) {
  const int f = nextfault(fuzzfaults::kRead);
  // One byte is really read, so the next read goes on right behind it; a request for 0 bytes stays
  // one for 0.
  if (f == kShort) return __real_read(fd, buf, n < 1 ? n : 1);
  if (f >= 0) {
    seterrno(f);
    return -1;
  }
  return __real_read(fd, buf, n);
}

ssize_t __wrap_pread(int fd, void* buf, size_t n, off_t at) {
  const int f = nextfault(fuzzfaults::kRead);
  if (f == kShort) return __real_pread(fd, buf, n < 1 ? n : 1, at);
  if (f >= 0) {
    seterrno(f);
    return -1;
  }
  return __real_pread(fd, buf, n, at);
}

ssize_t __wrap_write(int fd, const void* buf, size_t n) {
  const int f = nextfault(fuzzfaults::kWrite);
  // The one byte does reach the file, so the count returned is true.
  if (f == kShort) return n < 1 ? 0 : __real_write(fd, buf, 1);
  if (f >= 0) {
    seterrno(f);
    return -1;
  }
  return __real_write(fd, buf, n);
}

int __wrap_close(int fd) {
  const int f = nextfault(fuzzfaults::kClose);
  // The descriptor is closed even when a failure is reported, so injected faults leak none. errno
  // is set afterwards, as the real close may change it.
  const int done = __real_close(fd);
  if (f >= 0) {
    seterrno(f);
    return -1;
  }
  return done;
}

// A call that fails as a whole: `failed` is what it returns then.
// NOLINTBEGIN(bugprone-macro-parentheses): the macro pastes a declaration
#define KV_FAULTY(call, ret, name, params, args, failed) \
  ret __wrap_##name params {                             \
    if (int f = nextfault(fuzzfaults::call); f >= 0) {   \
      seterrno(f);                                       \
      return failed;                                     \
    }                                                    \
    return __real_##name args;                           \
  }

// A fault here skips the real call altogether: a failed rename leaves both names as they were, and
// a failed mkstemp creates no file. For readdir, null also means the end of the directory, so only
// a caller that clears errno first can tell the two apart.
KV_FAULTY(kStat, int, fstat, (int fd, struct stat* sb), (fd, sb), -1)
KV_FAULTY(kStat, int, stat, (const char* path, struct stat* sb), (path, sb), -1)
KV_FAULTY(kStat, int, lstat, (const char* path, struct stat* sb), (path, sb), -1)
KV_FAULTY(kRename, int, rename, (const char* from, const char* to), (from, to), -1)
KV_FAULTY(kRename, int, renameat, (int fromdir, const char* from, int todir, const char* to),
          (fromdir, from, todir, to), -1)
KV_FAULTY(kRename, int, link, (const char* from, const char* to), (from, to), -1)
KV_FAULTY(kRemove, int, unlink, (const char* path), (path), -1)
KV_FAULTY(kOpen, int, mkostemp, (char* templ, int flags), (templ, flags), -1)
KV_FAULTY(kOpen, int, mkstemp, (char* templ), (templ), -1)
KV_FAULTY(kWrite, int, fchmod, (int fd, mode_t mode), (fd, mode), -1)
KV_FAULTY(kWrite, int, fsync, (int fd), (fd), -1)
KV_FAULTY(kWrite, int, fdatasync, (int fd), (fd), -1)
KV_FAULTY(kWrite, int, ftruncate, (int fd, off_t size), (fd, size), -1)
KV_FAULTY(kStat, int, faccessat, (int dirfd, const char* path, int mode, int flags),
          (dirfd, path, mode, flags), -1)
KV_FAULTY(kOpen, DIR*, opendir, (const char* path), (path), nullptr)
KV_FAULTY(kRead, dirent*, readdir, (DIR * dir), (dir), nullptr)

#undef KV_FAULTY
// NOLINTEND(bugprone-macro-parentheses)

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
