// The installer's copy of a folder over any source and target, with the system's file calls
// failing where the input says (fuzz/faults.h). The bytes:
//
//   byte 0        the target: bits 0-2 how many entries follow (0-7); bit 3 the target
//                 folder is missing; bit 4 the target is the source folder itself; bit 5
//                 an earlier copy left its temporary file there, bit 6 one that a copy
//                 running now holds locked, bit 7 a file and a folder named almost so
//   byte 1        which calls may fail (fuzzfaults::Calls, without unlink, so that a
//                 partial file always goes)
//   2 bytes each  an entry: name (byte % 6 of kNames) and what the source and the target
//                 hold under it (see Entry below)
//   the rest      the plan of faults
//
// After the copy: the source is unchanged; every file the copy took before it stopped is
// either in the target whole with its permission bits (copied) or as it was (a failure);
// the files after a stop are as they were; no temporary file is left but the one a copy
// running now holds. Without a fault, the result says what the folders make it: files
// found, copied, and why each one failed, and the temporary file left earlier is gone.
#include <fcntl.h>
#include <sys/file.h>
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
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/faults.h"
#include "install/filecopy.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNames[6] = {"Kelvmark.exe", "kelva.hlp", "LIESMICH.TXT",
                                   ".versteckt",   "b",         "B"};

// What a name is in the source (byte & 7) and in the target (byte >> 3 & 7).
enum Source { kNone, kFile, kEmpty, kBig, kLink, kFolder, kFifo, kReadOnlyFile };
enum Target { tNone, tFile, tReadOnly, tFolder, tSame, tLink, tFifo, tNoWrite };

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "filecopy_fuzzer: %s\n", what.c_str());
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

void writefile(const fs::path& path, const std::string& bytes, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

// What lies under a name: its kind, bytes and permission bits, or nothing.
struct Found {
  fs::file_type type = fs::file_type::not_found;
  std::string bytes;
  fs::perms mode = fs::perms::none;
  bool operator==(const Found&) const = default;
};

Found look(const fs::path& path) {
  std::error_code ec;
  Found f;
  const fs::file_status s = fs::symlink_status(path, ec);
  f.type = s.type();
  if (f.type == fs::file_type::not_found) return f;
  f.mode = s.permissions() & fs::perms::mask;
  if (f.type == fs::file_type::regular) f.bytes = readfile(path);
  if (f.type == fs::file_type::symlink) f.bytes = fs::read_symlink(path, ec).string();
  return f;
}

std::map<std::string, Found> lookall(const fs::path& folder) {
  std::map<std::string, Found> all;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    all[e.path().filename().string()] = look(e.path());
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sandbox().empty()) {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "kvfilecopy_fuzz.XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) fail("no temporary folder");
    sandbox() = name;
    std::atexit(removesandbox);
  }
  if (size < 2) return 0;
  const fs::path from = sandbox() / "from";
  const fs::path to = data[0] & 0x10 ? from : sandbox() / "to";
  const fs::path elsewhere = sandbox() / "elsewhere.txt";
  std::error_code ec;
  fs::remove_all(sandbox() / "from", ec);
  fs::remove_all(sandbox() / "to", ec);
  fs::create_directory(from);
  if (!(data[0] & 0x08) || to == from) fs::create_directory(to);
  writefile(elsewhere, "anderswo\n", fs::perms(0644));

  const size_t entries = std::min<size_t>(data[0] & 7, (size - 2) / 2);
  std::map<std::string, int> expect;  // name -> expected problem, -1 copied, -2 not taken
  for (size_t k = 0; k < entries; ++k) {
    const std::string name = kNames[data[2 + 2 * k] % 6];
    const uint8_t how = data[3 + 2 * k];
    const fs::path src = from / name;
    const fs::path dst = to / name;
    if (fs::exists(fs::symlink_status(src, ec))) continue;  // the name was given before
    switch (static_cast<Source>(how & 7)) {
      case kNone:
        break;
      case kFile:
        writefile(src, "Inhalt von " + name + "\n", fs::perms(0644));
        break;
      case kEmpty:
        writefile(src, "", fs::perms(0600));
        break;
      case kBig:  // more than one buffer of the copy
        writefile(src, std::string(70000 + how, char('a' + how % 26)), fs::perms(0755));
        break;
      case kLink:
        fs::create_symlink(elsewhere, src);
        break;
      case kFolder:
        fs::create_directory(src);
        break;
      case kFifo:
        mkfifo(src.c_str(), 0644);
        break;
      case kReadOnlyFile:
        writefile(src, "nur lesen\n", fs::perms(0444));
        break;
    }
    if (to == from || !fs::is_directory(to, ec) || fs::exists(fs::symlink_status(dst, ec)))
      continue;
    switch (static_cast<Target>(how >> 3 & 7)) {
      case tNone:
        break;
      case tFile:
        writefile(dst, "alt\n", fs::perms(0644));
        break;
      case tReadOnly:
        writefile(dst, "alt, schreibgeschuetzt\n", fs::perms(0444));
        break;
      case tFolder:
        fs::create_directory(dst);
        break;
      case tSame:
        if (fs::is_regular_file(fs::symlink_status(src, ec))) fs::create_hard_link(src, dst, ec);
        break;
      case tLink:
        fs::create_symlink(elsewhere, dst);
        break;
      case tFifo:
        mkfifo(dst.c_str(), 0644);
        break;
      case tNoWrite:  // write permission for others only: the owner may not write it
        writefile(dst, "alt, fuer andere\n", fs::perms(0442));
        break;
    }
  }

  // Temporary files of other copies.
  const bool intarget = to != from && fs::is_directory(to, ec);
  int locked = -1;
  if (intarget && (data[0] & 0x20)) writefile(to / ".kvcopy.Ab12Cd", "halb", fs::perms(0600));
  if (intarget && (data[0] & 0x40)) {
    writefile(to / ".kvcopy.Ef34Gh", "laeuft", fs::perms(0600));
    locked = ::open((to / ".kvcopy.Ef34Gh").c_str(), O_RDONLY | O_CLOEXEC);
    if (locked < 0 || flock(locked, LOCK_EX) != 0) fail("cannot lock");
  }
  if (intarget && (data[0] & 0x80)) {
    writefile(to / ".kvcopy.kurz", "anders", fs::perms(0600));
    fs::create_directory(to / ".kvcopy.Ordner");
  }

  const std::map<std::string, Found> before = lookall(from);
  const std::map<std::string, Found> targetbefore = lookall(to);
  const Found elsewherebefore = look(elsewhere);

  fuzzfaults::arm(std::span<const uint8_t>(data + 2 + 2 * entries, size - 2 - 2 * entries),
                  data[1] & fuzzfaults::kAll & ~fuzzfaults::kRemove);
  const install::CopyResult result = install::copyfolder(from.string(), to.string());
  const bool faults = fuzzfaults::injected() > 0;
  fuzzfaults::disarm();

  // The names the copy looks at, in its order: the regular files that are not hidden.
  std::vector<std::string> regular;
  for (const auto& [name, found] : before)
    if (found.type == fs::file_type::regular && name[0] != '.') regular.push_back(name);
  if (lookall(from) != before && to != from) fail("the source changed");
  if (look(elsewhere) != elsewherebefore) fail("a file a link points to changed");
  if (!faults && result.found != static_cast<int>(regular.size())) fail("files miscounted");
  if (result.copied < 0 ||
      result.copied + static_cast<int>(result.failures.size()) > static_cast<int>(regular.size()))
    fail("more files copied and failed than there are");

  std::map<std::string, install::CopyProblem> failed;
  for (const install::CopyResult::Failure& f : result.failures) failed.emplace(f.name, f.problem);
  const std::map<std::string, Found> after = lookall(to);
  if (locked >= 0) ::close(locked);
  for (const auto& [name, found] : after) {
    if (name.rfind(".kvcopy.", 0) != 0) continue;
    const bool others = name == ".kvcopy.Ef34Gh" || name == ".kvcopy.kurz" ||
                        name == ".kvcopy.Ordner" || (name == ".kvcopy.Ab12Cd" && faults);
    if (!others) fail("temporary file left: " + name);
    if (targetbefore.count(name) == 0) fail("a temporary file came: " + name);
  }
  int copied = 0;
  int already = 0;  // targets that are a whole copy already (the source itself)
  bool stopped = false;
  for (const std::string& name : regular) {
    const auto was = targetbefore.find(name);
    const Found old = was == targetbefore.end() ? Found{} : was->second;
    const Found now = after.count(name) ? after.at(name) : Found{};
    const Found& src = before.at(name);
    const auto f = failed.find(name);
    auto whole = [&](const Found& t) {
      return t.type == fs::file_type::regular && t.bytes == src.bytes && t.mode == src.mode;
    };
    if (whole(old)) ++already;
    if (now != old) {
      if (!whole(now)) fail("copied, but not whole: " + name);
      if (f != failed.end()) fail("failed, but changed: " + name);
      if (stopped) fail("changed after the copy stopped: " + name);
      ++copied;
    }
    if (f != failed.end() && (f->second == install::CopyProblem::DiskFull ||
                              f->second == install::CopyProblem::AccessDenied))
      stopped = true;
    if (faults) continue;
    // Without faults the folders alone say how each file fares.
    const fs::path target = to / name;
    bool fails = true;
    install::CopyProblem want = install::CopyProblem::CannotMake;
    if (old.type == fs::file_type::regular && fs::equivalent(from / name, target, ec)) {
      want = install::CopyProblem::Itself;
    } else if (old.type == fs::file_type::directory) {
      want = install::CopyProblem::CannotMake;
    } else if (old.type == fs::file_type::regular &&
               ((old.mode & fs::perms(0222)) == fs::perms::none ||
                ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
      want = install::CopyProblem::ReadOnly;
    } else if (fs::is_directory(to, ec)) {
      fails = false;
    }
    if (fails != (f != failed.end()) || (fails && f->second != want))
      fail("unexpected result for " + name);
    if (!fails && now == old && !whole(old)) fail("not copied: " + name);
  }
  if (result.copied < copied || result.copied > copied + already) fail("copied files miscounted");
  return 0;
}
