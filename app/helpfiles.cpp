#include "app/helpfiles.h"

#include <algorithm>
#include <memory>

#include "console/files.h"
#include "help/helpfile.h"

namespace app {

namespace {

std::vector<std::string>& folders() {
  static std::vector<std::string> list{""};
  return list;
}

}  // namespace

void sethelpfolders(std::vector<std::string> list) {
  folders() = std::move(list);
}

const std::vector<std::string>& helpfolders() {
  return folders();
}

std::vector<std::string> installedhelpfolders(std::string_view helpdir, std::string_view programdir,
                                              std::string_view datadir) {
  std::vector<std::string> list;
  auto add = [&](std::string folder, bool current = false) {
    if (folder.empty() && !current) return;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
  };
  add(std::string(helpdir));
  add("", true);
  if (!programdir.empty()) {
    add(std::string(programdir));
    add(std::string(programdir) + (programdir.back() == '/' ? "" : "/") + "../share/kelvmark");
  }
  add(std::string(datadir));
  return list;
}

HelpFileFound findhelpfile(std::string_view name) {
  for (const std::string& folder : folders()) {
    std::string path = folder.empty()
                           ? std::string(name)
                           : folder + (folder.back() == '/' ? "" : "/") + std::string(name);
    int handle = console::fileopen(path);
    if (handle < 0) continue;
    console::fileclose(handle);
    // The viewer opens the file again; a file the reader refuses, or one it can use only in
    // part (cut short, numbers that do not fit it), would show nothing or empty pages.
    const std::unique_ptr<help::HelpFile> file = help::HelpFile::open(path);
    const bool usable = file != nullptr && file->whole();
    return HelpFileFound{usable ? HelpFileFound::found : HelpFileFound::damaged, path};
  }
  return HelpFileFound{HelpFileFound::missing, {}};
}

}  // namespace app
