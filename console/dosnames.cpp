#include "console/dosnames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace console {

namespace {

bool sameletters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string dosname(std::string_view name) {
  std::string given(name);
  struct stat info;
  if (given.empty() || ::stat(given.c_str(), &info) == 0) return given;

  size_t slash = given.rfind('/');
  std::string folder = slash == std::string::npos ? "." : given.substr(0, slash + 1);
  std::string_view base =
      std::string_view(given).substr(slash == std::string::npos ? 0 : slash + 1);

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return given;
  std::string best;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (!sameletters(candidate, base)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  if (best.empty()) return given;
  return slash == std::string::npos ? best : folder + best;
}

}  // namespace console
