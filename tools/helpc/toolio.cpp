#include "tools/helpc/toolio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>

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

// Writes `bytes` to a temporary name beside `path`; the name, or empty when it failed.
std::string writetemp(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp" + std::to_string(getpid());
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) return {};
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    std::remove(temp.c_str());
    return {};
  }
  return temp;
}

}  // namespace

bool writewhole(const std::string& path, const std::string& bytes) {
  return writeall({{path, bytes}}, nullptr);
}

bool writeall(const std::vector<std::pair<std::string, std::string>>& files, std::string* failed) {
  std::vector<std::string> temps;
  auto fail = [&](const std::string& path) {
    for (const std::string& t : temps) std::remove(t.c_str());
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
    if (std::rename(temps[k].c_str(), files[k].first.c_str()) != 0) {
      temps.erase(temps.begin(), temps.begin() + std::ptrdiff_t(k));
      return fail(files[k].first);
    }
  }
  return true;
}

int readargs(int argc, char** argv, const char* usage, std::string* input, std::string* output) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::string name = argv[0];
      name = name.substr(name.find_last_of('/') + 1);
      std::printf("%s (QZ-KELVMARK) %s\n", name.c_str(), KV_VERSION);
      return 0;
    }
    if (a == "-o" && i + 1 < argc) {
      *output = argv[++i];
    } else if (input->empty() && (a.empty() || a[0] != '-')) {
      *input = a;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (input->empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  return -1;
}

int guardedmain(const char* tool, const std::function<int()>& body) {
  try {
    return body();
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
