#include "install/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace install {

namespace {

constexpr int kDrives = 26;

struct Drive {
  std::string root;                // empty: the letter stands for nothing
  std::vector<std::string> names;  // the current folder below the root
};

struct State {
  std::array<Drive, kDrives> drives;
  int current = 0;
  std::string source;  // drive A:'s folder; empty: the current directory
};

State& st() {
  static State state;
  return state;
}

std::string join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A folder of the setting as an absolute path without a trailing separator.
std::string rootfolder(std::string path, const std::string& start) {
  if (path.empty()) return path;
  if (path.front() != '/') path = join(start, path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string startfolder() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool isfolder(const std::string& path, bool followlink) {
  struct stat sb {};
  int rc = followlink ? stat(path.c_str(), &sb) : lstat(path.c_str(), &sb);
  return rc == 0 && S_ISDIR(sb.st_mode);
}

bool valid(int drive) {
  return drive >= 0 && drive < kDrives;
}

}  // namespace

void drivesinit() {
  State& s = st();
  std::string source = std::move(s.source);
  s = State{};
  s.source = source;
  std::string start = startfolder();
  s.drives[0].root = rootfolder(source.empty() ? start : source, start);
  for (int d = 1; d < kDrives; ++d) {
    std::string name = "KELVMARK_DRIVE_";
    name += static_cast<char>('A' + d);
    const char* folder = std::getenv(name.c_str());
    // C: is the home folder unless the setting names another.
    if (d == 2 && (folder == nullptr || *folder == '\0')) folder = std::getenv("HOME");
    s.drives[d].root = rootfolder(folder ? folder : "", start);
  }
  s.current = 0;
}

void setsourcefolder(std::string folder) {
  st().source = std::move(folder);
}

int driveindex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

bool driveready(int drive) {
  if (!valid(drive)) return false;
  const Drive& d = st().drives[drive];
  return !d.root.empty() && isfolder(d.root, true);
}

int currentdrive() {
  return st().current;
}

std::string curdrive() {
  return std::string(1, static_cast<char>('A' + currentdrive())) + ":";
}

bool selectdrive(int drive) {
  if (!driveready(drive)) return false;
  State& s = st();
  s.current = drive;
  s.drives[drive].names.clear();
  return true;
}

std::string currentfolder(int drive) {
  if (!valid(drive)) return {};
  const Drive& d = st().drives[drive];
  std::string path = d.root;
  for (const std::string& name : d.names) path = join(path, name);
  return path;
}

std::string dosfolder(int drive) {
  if (!valid(drive)) return {};
  std::string text(1, static_cast<char>('A' + drive));
  text += ":";
  const Drive& d = st().drives[drive];
  if (d.names.empty()) return text + "\\";
  for (const std::string& name : d.names) text += "\\" + name;
  return text;
}

bool validname(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32) return false;
    for (char bad : std::string_view("\"*/:<>?\\|")) {
      if (ch == bad) return false;
    }
  }
  return true;
}

bool enterfolder(int drive, std::string_view name) {
  if (!driveready(drive) || !validname(name)) return false;
  std::string path = join(currentfolder(drive), std::string(name));
  if (!isfolder(path, false)) return false;
  st().drives[drive].names.emplace_back(name);
  return true;
}

}  // namespace install
