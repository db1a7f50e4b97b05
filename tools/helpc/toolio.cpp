#include "tools/helpc/toolio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "console/cmdline.h"
#include "tools/helpc/helpimage.h"

namespace helpc {

namespace {

std::string systemreason(int err) {
  switch (err) {
    case ENOENT:
      return "gibt es nicht";
    case EACCES:
    case EPERM:
      return "kann nicht gelesen werden: Zugriff verweigert";
    case ENOTDIR:
      return "gibt es nicht (ein Teil des Pfades ist kein Verzeichnis)";
    default:
      return std::string("kann nicht gelesen werden: ") + std::strerror(err);
  }
}

}  // namespace

bool readwhole(const std::string& path, std::string* out, std::string* why, uint64_t limit) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = systemreason(errno);
    return false;
  }
  struct stat sb {};
  if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    *why = S_ISDIR(sb.st_mode) ? "ist ein Verzeichnis, keine Datei"
                               : "ist keine gew\u00F6hnliche Datei (ein Ger\u00E4t, eine "
                                 "Pipe oder ein Socket)";
    ::close(fd);
    return false;
  }
  auto toolarge = [&] {
    *why = "ist gr\u00F6\u00DFer, als eine Hilfedatei sein kann (h\u00F6chstens " +
           std::to_string(limit) + " Bytes)";
    ::close(fd);
    return false;
  };
  if (static_cast<uint64_t>(sb.st_size) > limit) return toolarge();
  out->clear();
  out->reserve(static_cast<size_t>(sb.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      *why = systemreason(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (out->size() + static_cast<size_t>(n) > limit) return toolarge();  // it grew meanwhile
    out->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {

bool writeallbytes(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The permission bits a new file gets: those of the file it replaces, else the usual ones
// under the umask.
mode_t outputmode(const std::string& path) {
  struct stat sb {};
  if (::stat(path.c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) return sb.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` to a new file beside `path`, made under a name nobody can foresee and only
// if no file of that name is there (so never through a link someone placed); the name, or
// empty when it failed.
std::string writetemp(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmpXXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {};
  bool ok = writeallbytes(fd, bytes.data(), bytes.size()) && ::fchmod(fd, outputmode(path)) == 0 &&
            ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

}  // namespace

bool writewhole(const std::string& path, const std::string& bytes) {
  return writeall({{path, bytes}}, nullptr);
}

namespace {

// A second name (a hard link beside it) for the file at `path`, which keeps its bytes while
// a new file takes the name: the link's name; "" when there is no file; nothing when the
// file cannot be kept (the folder takes no links).
std::optional<std::string> keepold(const std::string& path) {
  for (int n = 0; n < 100; ++n) {
    std::string name = path + ".old" + std::to_string(getpid()) + "-" + std::to_string(n);
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno == ENOENT) return std::string();
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

}  // namespace

bool writeall(const std::vector<std::pair<std::string, std::string>>& files, std::string* failed) {
  std::vector<std::string> temps;
  // The replaced files, kept until all new ones are in place ("" where there was none).
  std::vector<std::optional<std::string>> olds;
  auto fail = [&](const std::string& path) {
    for (const std::string& t : temps) ::unlink(t.c_str());
    for (const std::optional<std::string>& o : olds)
      if (o && !o->empty()) ::unlink(o->c_str());
    if (failed != nullptr) *failed = path;
    return false;
  };
  for (const auto& [path, bytes] : files) {
    // A folder or a device in the way would make its rename fail after the others are done.
    struct stat sb {};
    if (::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode)) return fail(path);
    std::string temp = writetemp(path, bytes);
    if (temp.empty()) return fail(path);
    temps.push_back(std::move(temp));
  }
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string& path = files[k].first;
    // With more files to come, the old one is kept: a later rename that fails puts it back.
    olds.push_back(k + 1 < files.size() ? keepold(path) : std::nullopt);
    if (std::rename(temps[k].c_str(), path.c_str()) != 0) {
      // The files renamed before go back; one whose old bytes cannot take its name again
      // keeps them under the second name.
      for (size_t j = 0; j < k; ++j) {
        if (olds[j] && olds[j]->empty()) {
          ::unlink(files[j].first.c_str());
        } else if (olds[j]) {
          std::rename(olds[j]->c_str(), files[j].first.c_str());
        }
        olds[j].reset();
      }
      temps.erase(temps.begin(), temps.begin() + std::ptrdiff_t(k));
      return fail(path);
    }
  }
  for (const std::optional<std::string>& o : olds)
    if (o && !o->empty()) ::unlink(o->c_str());
  return true;
}

bool sameinode(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool refusesameinode(const char* tool, const std::string& output, const std::string& input) {
  if (!sameinode(output, input)) return false;
  std::fprintf(stderr, "%s: %s ist die Eingabe selbst und wird nicht \u00FCberschrieben\n", tool,
               output.c_str());
  return true;
}

namespace {

// Why writing standard output failed first (0: it has not, or nobody said).
int gStdoutError = 0;

}  // namespace

void writestdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    if (gStdoutError == 0) gStdoutError = errno;
  }
}

namespace {

// Standard output is written and closed; false (with the message printed) when something
// written did not arrive.
bool closestdout(const char* tool) {
  bool failed = std::ferror(stdout) != 0;
  int err = gStdoutError;
  if (std::fflush(stdout) != 0) {
    failed = true;
    if (err == 0) err = errno;
  }
  // Closing a standard output that was never open is no failure when nothing was written.
  // The stream is the process's own, closed once here at the end.
  errno = 0;
  if (std::fclose(stdout) != 0 &&  // NOLINT(cppcoreguidelines-owning-memory)
      (failed || errno != EBADF)) {
    if (!failed) err = errno;
    failed = true;
  }
  if (failed)
    std::fprintf(stderr, "%s: Die Ausgabe kann nicht geschrieben werden: %s\n", tool,
                 console::writeproblem(err).c_str());
  return !failed;
}

}  // namespace

std::string helpfileproblem(const std::string& path) {
  if (const std::unique_ptr<help::HelpFile> file = help::HelpFile::open(path);
      file && file->whole())
    return {};
  std::string bytes, why;
  if (!readwhole(path, &bytes, &why)) return " " + why;
  const HelpImage image = readimage(bytes);
  why = imageproblem(image);
  if (why.empty()) why = wholeproblem(image);
  return why.empty() ? " ist keine lesbare Hilfedatei" : ": " + why;
}

int guardedmain(const char* tool, const std::function<int()>& body) {
  try {
    int code = body();
    return closestdout(tool) ? code : 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: Nicht genug Speicher\n", tool);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: Fehler: %s\n", tool, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unbekannter Fehler\n", tool);
  }
  return 1;
}

}  // namespace helpc
