// Finding a file by its name in any case, over real folders made in a temporary folder. The
// bytes:
//
//   byte 0        bits 0-2 how many entries follow (0-7); bit 3 the name is asked for with
//                 the folder's full path in front
//   per entry     a byte: bits 0-2 the length of its name (1-8), bit 3 in the folder sub,
//                 bit 4 a folder, else a file; then the letters of its name, each byte one
//                 of kLetters
//   the rest      the name asked for, each byte one of kLetters or '/'
//
// The answer is the name itself when it exists or nothing matches; otherwise the entry of
// its folder whose name is the same but for the case of ASCII letters, the first of those
// by bytes, in the same folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "console/dosnames.h"

namespace fs = std::filesystem;

namespace {

// Letters in both cases, a digit, a dot, a blank and the bytes of "ä" and "Ä" in UTF-8 and
// in Latin-1, which have no case as far as the search goes.
constexpr char kLetters[16] = {'a', 'A', 'b',    'B',    'k',    'K',    '.',    '1',
                               ' ', '~', '\xC3', '\xA4', '\x84', '\xE4', '\xC4', 'e'};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "dosnames_fuzzer: %s\n", what.c_str());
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

bool sameletters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sandbox().empty()) {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "kvdosnames_fuzz.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) fail("no temporary folder");
    sandbox() = name;
    std::atexit(removesandbox);
  }
  const fs::path box = sandbox() / "box";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(box / "sub");
  if (chdir(box.c_str()) != 0) fail("cannot enter the folder");
  if (size == 0) return 0;

  size_t i = 1;
  for (int k = 0; k < (data[0] & 7) && i < size; ++k) {
    const uint8_t how = data[i++];
    std::string name;
    for (int n = 0; n <= (how & 7) && i < size; ++n) name += kLetters[data[i++] % 16];
    if (name == "." || name == "..") continue;
    const fs::path path = (how & 8 ? box / "sub" : box) / name;
    if (fs::exists(fs::symlink_status(path, ec))) continue;
    if (how & 16) {
      fs::create_directory(path, ec);
    } else {
      std::ofstream(path) << name;
    }
  }
  std::string asked;
  for (; i < size; ++i) asked += data[i] % 17 == 16 ? '/' : kLetters[data[i] % 17];
  if (data[0] & 8) asked = box.string() + "/" + asked;

  const std::string got = console::dosname(asked);
  if (asked.empty() || fs::exists(fs::status(asked, ec))) {
    if (got != asked) fail("an existing name was changed: " + asked);
    return 0;
  }
  const size_t slash = asked.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : asked.substr(0, slash + 1);
  const std::string base = asked.substr(folder.size());
  // The entries that match, first by bytes.
  std::string first;
  for (const fs::directory_entry& e : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    const std::string name = e.path().filename().string();
    if (sameletters(name, base) && (first.empty() || name < first)) first = name;
  }
  if (ec) first.clear();  // the folder cannot be read
  const std::string want = first.empty() ? asked : folder + first;
  if (got != want) fail("\"" + asked + "\" gave \"" + got + "\" instead of \"" + want + "\"");
  return 0;
}
