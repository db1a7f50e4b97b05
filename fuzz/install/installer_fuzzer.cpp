// The installer with any answers, over drives that are folders of a sandbox made once in a
// temporary folder (in memory where the system has one):
//
//   SANDBOX/box/a        drive A:, the floppy: the current folder at start, with the program
//                        files (Kelvmark.exe, a help file, a text)
//   SANDBOX/box/c        drive C:, HOME, with a file of the user's
//   SANDBOX/box/d        drive D:, an empty folder
//   SANDBOX/box/missing  drive E:, a folder that does not exist
//   SANDBOX/box/file     drive F:, a file
//   SANDBOX/box/g        drive G:, an earlier installation in KELVMARK where a folder has the
//                        help file's name
//   SANDBOX/box/h        drive H:, an earlier installation in KELVMARK with a write-protected
//                        text
//
// The bytes:
//
//   byte 0      bits 0-1, what runs:
//                 0  the installer; the rest is a key script (fuzz/keyscript.h) typed into
//                    its fields
//                 1  lines of the installer's command interpreter, one after the other on
//                    the drives as the installer sets them up; the rest is the lines, parted
//                    by CR or LF, in code page 437
//                 2  one input field on its own, as the installer's build without the mouse
//                    has it; 3 the same with the mouse, as the main program has it. Then a
//                    byte: bits 0-4 the width less one, bit 5 the keys typed ahead are kept,
//                    bit 6 a key read and put back with unreadkey waits; a byte for the row
//                    and one for the column; the rest is a key script
//               bit 2  drive A: is the folder that the installer is told is its own (as
//                      install names the folder it lies in), not the current folder
//               bit 3  the current folder is one that was removed after it was entered (the
//                      floppy pulled out), so that nobody can say where it is
//               bit 4  the system's file calls fail where a plan says (fuzz/faults.h): the
//                      first byte after byte 0 is which calls may fail (fuzzfaults::Calls),
//                      the next how many bytes the plan has, and they follow
//
// After every run: nothing exists in SANDBOX but box, nothing in box but those, the program
// files, the user's file and the earlier installations are unchanged, and a program started
// was started from a folder of a drive. A command that fails says why, and no drive's current
// folder lies outside its drive. A field that ended was ended by Enter or Esc, kept its width,
// hid the cursor and took its click area away. Then every drive is put back as it was. The
// sandbox goes at exit.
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
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/keymap.h"
#include "console/virtual/virtualconsole.h"
#include "fuzz/faults.h"
#include "fuzz/keyscript.h"
#include "install/dosshell.h"
#include "install/drives.h"
#include "install/installer.h"
#include "screen/inputfield.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/textout.h"

namespace fs = std::filesystem;

namespace {

// A file, or a folder where `folder` is set.
struct File {
  std::string bytes;
  fs::perms mode;
  bool folder = false;
};

// What each drive folder starts with, by path inside it (a folder before what it holds).
const std::map<std::string, std::map<std::string, File>> kStart = {
    {"a",
     {{"Kelvmark.exe", {"#!/bin/sh\nexit 0\n", fs::perms(0755)}},
      {"kelva.hlp", {"help file bytes", fs::perms(0644)}},
      {"LIESMICH.TXT", {"Zum Installieren: install\r\n", fs::perms(0444)}}}},
    {"c", {{"brief.txt", {"Liebe Tante,\n", fs::perms(0644)}}}},
    {"d", {}},
    {"g",
     {{"KELVMARK", {"", fs::perms(0755), true}},
      {"KELVMARK/kelva.hlp", {"", fs::perms(0755), true}},
      {"KELVMARK/kelva.hlp/notiz.txt", {"im Weg\n", fs::perms(0644)}}}},
    {"h",
     {{"KELVMARK", {"", fs::perms(0755), true}},
      {"KELVMARK/LIESMICH.TXT", {"alte Fassung\r\n", fs::perms(0444)}}}},
};
const std::set<std::string> kBox = {"a", "c", "d", "file", "g", "h"};

fs::path& sandbox() {
  static fs::path path;
  return path;
}

fs::path box() {
  return sandbox() / "box";
}

[[noreturn]] void fail(const std::string& what) {
  fuzzfaults::disarm();  // the word gets out whatever the plan says
  std::fprintf(stderr, "installer_fuzzer: %s\n", what.c_str());
  std::abort();
}

void writefile(const fs::path& path, const File& file) {
  if (file.folder) {
    fs::create_directory(path);
  } else {
    std::ofstream(path, std::ios::binary) << file.bytes;
  }
  fs::permissions(path, file.mode);
}

// Lets the owner into and out of every folder at or under `path`, so that it can go.
void unlock(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
}

std::string readfile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void removesandbox() {
  if (sandbox().empty()) return;
  std::error_code ec;
  unlock(sandbox());  // folders made without write permission would stop the removal
  fs::remove_all(sandbox(), ec);
}

void makesandbox() {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string name = (base / "kvinstall_fuzz.XXXXXX").string();
  if (!mkdtemp(name.data())) fail("no temporary folder");
  sandbox() = name;
  std::atexit(removesandbox);
  fs::create_directory(box());
  for (const auto& [drive, files] : kStart) {
    fs::create_directory(box() / drive);
    for (const auto& [file, content] : files) writefile(box() / drive / file, content);
  }
  std::ofstream(box() / "file") << "not a folder\n";

  for (char letter = 'A'; letter <= 'Z'; ++letter)
    unsetenv((std::string("KELVMARK_DRIVE_") + letter).c_str());
  setenv("HOME", (box() / "c").c_str(), 1);
  setenv("KELVMARK_DRIVE_D", (box() / "d").c_str(), 1);
  setenv("KELVMARK_DRIVE_E", (box() / "missing").c_str(), 1);
  setenv("KELVMARK_DRIVE_F", (box() / "file").c_str(), 1);
  setenv("KELVMARK_DRIVE_G", (box() / "g").c_str(), 1);
  setenv("KELVMARK_DRIVE_H", (box() / "h").c_str(), 1);
}

// Checks what the run left and puts every drive back as it was.
void checkandreset() {
  for (const fs::directory_entry& e : fs::directory_iterator(sandbox()))
    if (e.path().filename() != "box") fail("written beside the drives: " + e.path().string());
  for (const fs::directory_entry& e : fs::directory_iterator(box()))
    if (!kBox.count(e.path().filename().string()))
      fail("written beside the drives: " + e.path().string());
  if (readfile(box() / "file") != "not a folder\n") fail("drive F: changed");

  for (const auto& [drive, files] : kStart) {
    const fs::path folder = box() / drive;
    for (const auto& [name, content] : files) {
      const fs::path path = folder / name;
      const fs::file_status status = fs::symlink_status(path);
      const bool same = content.folder
                            ? fs::is_directory(status)
                            : fs::is_regular_file(status) && readfile(path) == content.bytes;
      if (!same || (status.permissions() & fs::perms::mask) != content.mode)
        fail("changed: " + path.string());
    }
    // Whatever else lies in the drive goes.
    std::error_code ec;
    std::vector<fs::path> extra;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!files.count(it->path().lexically_relative(folder).generic_string())) {
        extra.push_back(it->path());
        it.disable_recursion_pending();
      }
    }
    if (ec) fail("cannot look through " + folder.string());
    for (const fs::path& path : extra) {
      unlock(path);
      unlock(path.parent_path());
      fs::remove_all(path, ec);
      if (ec) fail("cannot clean " + path.string());
    }
    for (const auto& [name, content] : files)  // a folder made writable goes back
      if (content.folder) fs::permissions(folder / name, content.mode);
  }
}

// The installer, its key script typed into its fields.
void runinstaller(console::VirtualConsole& vc, std::span<const uint8_t> keys) {
  fuzzscript::appendscript(vc, keys);
  (void)console::run(vc, install::installmain);
}

// A path of single names below `root`, as every drive's current folder must be.
bool below(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) return false;
  std::string_view rest = std::string_view(path).substr(root.size());
  while (!rest.empty()) {
    if (rest.front() != '/') return false;
    rest.remove_prefix(1);
    const std::string_view name = rest.substr(0, rest.find('/'));
    if (name.empty() || name == "." || name == "..") return false;
    rest.remove_prefix(name.size());
  }
  return true;
}

// The command lines, one after the other, as the installer runs its commands.
void runcommands(console::VirtualConsole& vc, std::span<const uint8_t> text) {
  std::vector<std::string> lines(1);
  for (uint8_t b : text) {
    if (b == '\r' || b == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(b);
    }
  }
  (void)console::run(vc, [&lines] {
    install::drivesinit();
    install::clearmessages();
    console::setinterpreter(install::doscommand);
    std::vector<std::string> roots(26);  // each drive's folder, where it stands now
    for (int d = 0; d < 26; ++d) roots[static_cast<size_t>(d)] = install::currentfolder(d);
    for (const std::string& line : lines) {
      const size_t shown = install::shownmessages().size();
      const int code = console::shell(line);  // a program that starts ends the run here
      const size_t said = install::commandmessages().size();
      if (code != 0 && code != 1) fail("a command ended with " + std::to_string(code));
      if (code == 1 && said == 0) fail("a command failed without a word: " + line);
      const size_t added = install::shownmessages().size() - shown;
      if (added != 0 && added != said) fail("a command showed part of what it said: " + line);
      for (int d = 0; d < 26; ++d) {
        if (!below(roots[static_cast<size_t>(d)], install::currentfolder(d)))
          fail("a current folder outside its drive: " + install::currentfolder(d));
      }
    }
  });
}

// The text a field starts with: its width's first characters of these.
constexpr std::string_view kFieldText = "KELVMARK ab  cd.txt  x y z 12345";

// One input field, its width, place and the keys pending before it as `setup` says.
void runfield(console::VirtualConsole& vc, bool mouse, std::span<const uint8_t> bytes) {
  if (bytes.size() < 3) return;
  const int width = (bytes[0] & 0x1F) + 1;
  const bool keep = (bytes[0] & 0x20) != 0;
  const bool unread = (bytes[0] & 0x40) != 0;
  const int row = bytes[1] % 25 + 1;
  const int col = bytes[2] % (81 - width) + 1;
  fuzzscript::appendscript(vc, bytes.subspan(3));
  std::string text(kFieldText.substr(0, static_cast<size_t>(width)));
  bool ended = false;
  uint16_t key = 0;
  int areas = -1;
  (void)console::run(vc, [&] {
    screen::scrinit(mouse);
    screen::putat(row, col, std::string(text.size(), ' '), 0x1F);
    if (unread) {
      screen::stuffkeys({console::charkey('q'), console::key::Home});
      (void)screen::waitkey();
      screen::unreadkey();
    }
    areas = screen::areacount();
    key = screen::inputfield(row, col, text,
                             keep ? screen::Typeahead::keep : screen::Typeahead::discard);
    ended = true;
    if (console::cursorvisible()) fail("the field left the cursor on");
    if (screen::areacount() != areas) fail("the field left its click area");
  });
  if (!ended) return;
  const uint8_t ch = console::keychar(key);
  if (ch != console::keychar(console::key::Enter) && ch != console::keychar(console::key::Esc))
    fail("a field ended by a key that is neither Enter nor Esc");
  if (text.size() != static_cast<size_t>(width)) fail("a field changed its width");
}

// Makes a folder, enters it and removes it, so that it is the current folder and gone.
void entergone() {
  const fs::path gone = box() / "gone";
  if (mkdir(gone.c_str(), 0755) != 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0)
    fail("cannot stand in a removed folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sandbox().empty()) makesandbox();
  if (chdir((box() / "a").c_str()) != 0) fail("cannot enter drive A:");
  if (size == 0) return 0;
  std::span<const uint8_t> bytes(data, size);
  const uint8_t setup = bytes[0];
  bytes = bytes.subspan(1);

  std::span<const uint8_t> plan;
  uint32_t calls = 0;
  if ((setup & 0x10) != 0) {
    if (bytes.size() < 2) return 0;
    calls = bytes[0] & fuzzfaults::kAll;
    const size_t n = std::min<size_t>(bytes[1], bytes.size() - 2);
    plan = bytes.subspan(2, n);
    bytes = bytes.subspan(2 + n);
  }
  install::setsourcefolder((setup & 0x04) != 0 ? (box() / "a").string() : std::string());
  if ((setup & 0x08) != 0) entergone();

  console::VirtualConsole vc;
  fuzzfaults::arm(plan, calls);
  switch (setup & 3) {
    case 0:
      runinstaller(vc, bytes);
      break;
    case 1:
      runcommands(vc, bytes);
      break;
    default:
      runfield(vc, (setup & 3) == 3, bytes);
      break;
  }
  fuzzfaults::disarm();

  for (const std::string& path : vc.execs()) {
    const std::string inside = box().string() + "/";
    if (path.compare(0, inside.size(), inside) != 0) fail("started outside the drives: " + path);
  }
  (void)install::shownmessages();
  checkandreset();
  return 0;
}
