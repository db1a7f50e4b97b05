#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/dosnames.h"

namespace console {

namespace {

struct OpenFile {
  bool used = false;
  int fd = -1;  // -1 for the memory file
  const uint8_t* memory = nullptr;
  uint64_t size = 0;      // file size when it was opened
  uint64_t pos = 0;       // current position; may lie beyond the end
  uint64_t bufstart = 0;  // file offset of buffer[0]
  size_t buflen = 0;      // valid bytes in buffer
  uint8_t buffer[kFileBuffer];
};

struct State {
  OpenFile files[kMaxFiles];
  uint64_t readcalls = 0;
  std::string memname;
  const uint8_t* memdata = nullptr;
  size_t memsize = 0;
};

State& st() {
  static State state;
  return state;
}

// Handles are 1..kMaxFiles so that 0 is never a valid handle.
OpenFile* lookup(int handle) {
  if (handle < 1 || handle > kMaxFiles) return nullptr;
  OpenFile& f = st().files[handle - 1];
  return f.used ? &f : nullptr;
}

// One system read of up to `n` bytes at `pos`, again after an interruption; counted. The
// bytes read, 0 at the end of the file or on an error.
size_t systemread(int fd, uint8_t* out, size_t n, uint64_t pos) {
  ssize_t got;
  do {
    got = pread(fd, out, n, static_cast<off_t>(pos));
  } while (got < 0 && errno == EINTR);
  ++st().readcalls;
  return got > 0 ? static_cast<size_t>(got) : 0;
}

// Fills the buffer with the file bytes from `pos` on. Returns false at the end of the file.
bool refill(OpenFile& f, uint64_t pos) {
  if (pos >= f.size) return false;
  const size_t got = systemread(f.fd, f.buffer, kFileBuffer, pos);
  if (got == 0) return false;
  f.bufstart = pos;
  f.buflen = got;
  return true;
}

// Reads up to `n` bytes from the current position straight into `out`, going on after a
// short read until the end of the file. Returns the bytes read.
size_t readdirect(OpenFile& f, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n && f.pos + done < f.size) {
    const size_t got = systemread(f.fd, out + done, n - done, f.pos + done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

int fileopen(std::string_view name) {
  State& s = st();
  int slot = 0;
  while (slot < kMaxFiles && s.files[slot].used) ++slot;
  if (slot == kMaxFiles) return -1;
  OpenFile& f = s.files[slot];
  if (s.memdata != nullptr && name == s.memname) {
    f.fd = -1;
    f.memory = s.memdata;
    f.size = s.memsize;
  } else {
    // Names are matched whatever their case, as on DOS. O_NONBLOCK keeps a FIFO or device
    // of that name from blocking the open; only regular files are accepted.
    std::string path = dosname(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      return -1;
    }
    f.fd = fd;
    f.memory = nullptr;
    f.size = static_cast<uint64_t>(info.st_size);
  }
  f.used = true;
  f.pos = 0;
  f.bufstart = 0;
  f.buflen = 0;
  return slot + 1;
}

size_t fileread(int handle, size_t n, void* buf) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(buf);
  size_t done = 0;
  if (f->memory == nullptr && f->pos >= f->bufstart && n <= f->buflen &&
      f->pos - f->bufstart <= f->buflen - n) {
    // All of it in the buffer: the common case of the readers' small reads.
    const uint8_t* from = f->buffer + (f->pos - f->bufstart);
    if (n == 1) {
      *out = *from;
    } else {
      std::memcpy(out, from, n);
    }
    f->pos += n;
    return n;
  }
  if (f->memory != nullptr) {
    if (f->pos < f->size) done = static_cast<size_t>(std::min<uint64_t>(n, f->size - f->pos));
    if (done > 0) std::memcpy(out, f->memory + f->pos, done);
    f->pos += done;
    return done;
  }
  while (done < n) {
    if (f->pos < f->bufstart || f->pos >= f->bufstart + f->buflen) {
      if (n - done >= kFileBuffer) {
        // A large read goes straight to the caller: one call for all of it, not one for
        // every buffer's worth.
        const size_t got = readdirect(*f, out + done, n - done);
        done += got;
        f->pos += got;
        break;
      }
      if (!refill(*f, f->pos)) break;
    }
    auto at = static_cast<size_t>(f->pos - f->bufstart);
    size_t take = std::min(n - done, f->buflen - at);
    std::memcpy(out + done, f->buffer + at, take);
    done += take;
    f->pos += take;
  }
  return done;
}

void fileseek(int handle, uint32_t pos) {
  if (OpenFile* f = lookup(handle)) f->pos = pos;
}

void fileskip(int handle, uint16_t count) {
  if (OpenFile* f = lookup(handle)) f->pos += count;
}

uint32_t filepos(int handle) {
  OpenFile* f = lookup(handle);
  return f == nullptr ? 0 : static_cast<uint32_t>(std::min<uint64_t>(f->pos, UINT32_MAX));
}

uint64_t filesize(int handle) {
  const OpenFile* f = lookup(handle);
  return f == nullptr ? 0 : f->size;
}

void fileclose(int handle) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) return;
  if (f->fd >= 0) close(f->fd);
  f->used = false;
  f->fd = -1;
  f->memory = nullptr;
}

uint64_t filereadcalls() {
  return st().readcalls;
}

void setmemoryfile(std::string_view name, const uint8_t* data, size_t size) {
  State& s = st();
  s.memname.assign(name);
  s.memdata = data;
  s.memsize = data == nullptr ? 0 : size;
}

std::string programfolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return {};
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace console
