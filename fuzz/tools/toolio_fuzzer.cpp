// The help tools' reading and writing of files, on real files in a temporary folder, with the
// system's file calls failing where the input says (fuzz/faults.h). The bytes:
//
//   byte 0      what is read: bits 0-2 the path (kReads), bit 3 with the limit of byte 1
//   byte 1      the limit of the read (bytes), when bit 3 says so
//   byte 2      what is written: bits 0-1 how many files (0-3), then 2 bits each the name
//               of each (kWrites); one file is written alone (writewhole) when bit 7 is set
//   byte 3      bits 0-6 the calls that may fail (fuzzfaults::Calls, without unlink);
//               bit 7: what the tools say of the file read as a help file is tried too,
//               and their guarded main, ending as byte 4 says (see checkguarded)
//   byte 4      n: the length of the file that is read and written; then n bytes of it
//   the rest    the plan of faults
//
// A read that succeeds gives the file's bytes, no more than the limit; one that fails says
// why. A write of several files either puts all of them in place or leaves every one as it
// was, and leaves no temporary file (after one fault; after more, nothing is promised).
// Without a fault, the kind of file alone decides.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fuzz/faults.h"
#include "tools/helpc/toolio.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "toolio_fuzzer: %s\n", what.c_str());
  std::abort();
}

fs::path& sandbox() {
  static fs::path path;
  return path;
}

void removesandbox() {
  std::error_code ec;
  if (!sandbox().empty()) fs::remove_all(sandbox(), ec);
}

std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writefile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The files a read may name: relative to the sandbox, or absolute.
constexpr const char* kReads[8] = {"in",      "link",        "dir",      "fifo",
                                   "missing", "in/darunter", "leer.hlp", "/proc/self/status"};
// The names a write may give, in the folder out.
constexpr const char* kWrites[4] = {"a.html", "b.txt", "ordner", "fehlt/c.txt"};

fs::path pathof(const std::string& name) {
  return name[0] == '/' ? fs::path(name) : sandbox() / name;
}

void makesandbox() {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string name = (base / "kvtoolio_fuzz.XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) fail("no temporary folder");
  sandbox() = name;
  std::atexit(removesandbox);
  fs::create_directory(sandbox() / "dir");
  mkfifo((sandbox() / "fifo").c_str(), 0644);
  fs::create_symlink(sandbox() / "in", sandbox() / "link");
  writefile(sandbox() / "leer.hlp", "");
  fs::create_directory(sandbox() / "out");
  fs::create_directory(sandbox() / "out" / "ordner");
  // The usage and the version go nowhere: they would fill the log.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): stdout stays the process's own
  if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("no /dev/null");
}

// Runs `body` with standard error sent nowhere.
template <typename Body>
auto quietly(Body body) {
  std::fflush(stderr);
  const int saved = dup(2);
  const int null = ::open("/dev/null", O_WRONLY);
  dup2(null, 2);
  ::close(null);
  auto result = body();
  std::fflush(stderr);
  dup2(saved, 2);
  ::close(saved);
  return result;
}

// A tool's guarded main whose body ends as `how` says (bits 0-1: returns, runs out of
// memory, fails, throws something else), writing to a standard output that takes what is
// written (bits 2-3 zero), is full (1), is not open for writing (2), or is full but gets
// nothing (3).
void checkguarded(uint8_t how) {
  std::FILE* const saved = stdout;
  // NOLINTBEGIN(cppcoreguidelines-owning-memory): the guarded main closes it
  std::FILE* out = nullptr;
  switch ((how >> 2) & 3) {
    case 0:
      out = std::fopen("/dev/null", "w");
      break;
    case 1:
      out = std::fopen("/dev/full", "w");
      break;
    case 2:
      out = std::fopen("/dev/null", "r");
      break;
    default:
      out = std::fopen("/dev/full", "w");
      break;
  }
  // NOLINTEND(cppcoreguidelines-owning-memory)
  if (out == nullptr) fail("no /dev/null or /dev/full");
  stdout = out;
  const int ended = quietly([&] {
    return helpc::guardedmain("helptool", [&]() -> int {
      if (((how >> 2) & 3) != 3) std::fputs("Ausgabe\n", stdout);
      switch (how & 3) {
        case 0:
          return 3;
        case 1:
          throw std::bad_alloc();
        case 2:
          throw std::runtime_error("kaputt");
        default:
          throw how;
      }
    });
  });
  stdout = saved;
  // The guarded main closes standard output only after a body that returned.
  if ((how & 3) != 0) std::fclose(out);  // NOLINT(cppcoreguidelines-owning-memory)
  const bool written = ((how >> 2) & 3) == 0 || ((how >> 2) & 3) == 3;
  const int want = (how & 3) == 0 && written ? 3 : 1;
  if (ended != want) fail("guardedmain gave " + std::to_string(ended));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sandbox().empty()) makesandbox();
  if (size < 5) return 0;
  const size_t n = std::min<size_t>(data[4], size - 5);
  const std::string content(reinterpret_cast<const char*>(data + 5), n);
  const std::span<const uint8_t> rest(data + 5 + n, size - 5 - n);
  writefile(sandbox() / "in", content);
  const fs::path out = sandbox() / "out";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(out, ec))
    if (e.path().filename() != "ordner") fs::remove_all(e.path(), ec);
  writefile(out / "b.txt", "alt\n");
  const uint32_t calls = data[3] & fuzzfaults::kAll & ~fuzzfaults::kRemove;

  // Reading.
  const std::string readname = kReads[data[0] & 7];
  const uint64_t limit = data[0] & 8 ? data[1] : helpc::kMaxFileBytes;
  std::string got = "vorher";
  std::string why;
  fuzzfaults::arm(rest, calls);
  const bool read = helpc::readwhole(pathof(readname).string(), &got, &why, limit);
  bool faults = fuzzfaults::injected() > 0;
  fuzzfaults::disarm();
  if (read) {
    if (got.size() > limit) fail("read more than the limit");
    if ((readname == "in" || readname == "link") && got != content) fail("read other bytes");
  } else if (why.empty()) {
    fail("a failed read says nothing");
  }
  if (!faults) {
    std::error_code fec;
    const bool regular = fs::is_regular_file(pathof(readname), fec);
    const bool fits = !regular || readname[0] == '/' || fs::file_size(pathof(readname)) <= limit;
    if (readname[0] != '/' && read != (regular && fits)) fail("read of " + readname + " wrong");
  }

  // Writing.
  std::vector<std::pair<std::string, std::string>> files;
  std::map<std::string, std::string> before;
  for (int k = 0; k < (data[2] & 3); ++k) {
    const std::string name = kWrites[(data[2] >> (2 + 2 * k)) & 3];
    if (before.count(name)) continue;
    const fs::path path = out / name;
    before[name] = fs::is_regular_file(path, ec) ? readfile(path) : std::string("-");
    files.emplace_back(path.string(), content + name);
  }
  std::string failed;
  fuzzfaults::arm(rest, calls);
  const bool wrote = files.size() == 1 && data[2] & 0x80
                         ? helpc::writewhole(files[0].first, files[0].second)
                         : helpc::writeall(files, &failed);
  faults = fuzzfaults::injected() > 0;
  // A second fault may strike while the first is undone (or make a file seem missing that
  // is there): then nothing is promised but an end.
  const bool twice = fuzzfaults::injected() > 1;
  fuzzfaults::disarm();
  for (const fs::directory_entry& e : fs::directory_iterator(out, ec)) {
    const std::string name = e.path().filename().string();
    if (name != "ordner" && name != "b.txt" && !before.count(name) && !twice)
      fail("left behind: " + name);
  }
  for (const auto& [name, old] : before) {
    const fs::path path = out / name;
    const std::string now = fs::is_regular_file(path, ec) ? readfile(path) : std::string("-");
    if (now != old && now != content + name && !twice) fail("neither as it was nor whole: " + name);
    if (wrote && now != content + name) fail("written, but not whole: " + name);
    if (!wrote && now != old && !twice) fail("failed, but changed: " + name);
  }
  if (!wrote && files.size() > 1 && failed.empty()) fail("a failed write names no file");
  if (!faults) {
    const bool possible = std::none_of(files.begin(), files.end(), [](const auto& f) {
      return f.first.find("ordner") != std::string::npos ||
             f.first.find("fehlt") != std::string::npos;
    });
    if (wrote != possible) fail("write wrong");
  }

  // What the tools say of a help file, and whether two names are one file.
  if (data[3] & 0x80) {
    fuzzfaults::arm(rest, calls);
    const std::string problem = helpc::helpfileproblem(pathof(readname).string());
    const bool same = helpc::sameinode(pathof(readname).string(), (sandbox() / "in").string());
    faults = fuzzfaults::injected() > 0;
    fuzzfaults::disarm();
    if (!faults) {
      if (problem.empty() && !fs::is_regular_file(pathof(readname), ec))
        fail("a help file that is no file: " + readname);
      if (same != (readname == "in" || readname == "link")) fail("the same file, or not");
      const bool refused = quietly([&] {
        return helpc::refusesameinode("helptool", pathof(readname).string(),
                                      (sandbox() / "in").string());
      });
      if (refused != same) fail("refused, or not, against the same file");
    }
    checkguarded(data[4]);
  }
  return 0;
}
