// A file layer that fails where a fuzzer says: a fuzzer made with kv_faultyfuzzer
// (fuzz/CMakeLists.txt) has the linker wrap the system calls of files (open, read, write,
// close, stat, rename, mkostemp, fsync ...; the list is kv_faultcalls there), so that the
// code it tests meets a read error, a full disk or a failed rename without a real one.
//
// While a plan is armed, each wrapped call it covers takes the next byte of the plan:
//
//   0x00-0xBF   the call goes through
//   0xC0-0xFF   the call fails; (byte - 0xC0) % 16 says how: one of the errors EIO,
//               ENOSPC, EINTR, EACCES, EDQUOT, EFBIG, EPERM, EROFS, ENOENT, ENOTDIR,
//               EISDIR, EAGAIN, EEXIST, EMFILE, EXDEV; or 15, a short count: read, pread
//               and write move one byte (none when asked for none, and write then
//               returns 0), every other call fails with EIO
//
// A failed close still closes the descriptor, as Linux does. When the plan is used up, or
// none is armed, every call goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzzfaults {

// The calls a plan may fail, as bits.
enum Calls : uint32_t {
  kOpen = 1 << 0,    // open, openat, mkostemp, mkstemp, opendir
  kRead = 1 << 1,    // read, pread, readdir
  kWrite = 1 << 2,   // write, fchmod, fsync, fdatasync, ftruncate
  kClose = 1 << 3,   // close
  kStat = 1 << 4,    // fstat, stat, lstat, faccessat
  kRename = 1 << 5,  // rename, renameat, link
  kRemove = 1 << 6,  // unlink
  kAll = 0x7F,
};

// Arms `plan` for the calls in `calls` (the bytes must stay alive until disarm); the other
// calls go through and take no byte of it.
void arm(std::span<const uint8_t> plan, uint32_t calls = kAll);
void disarm();

// Faults injected since the last arm.
int injected();

}  // namespace fuzzfaults
