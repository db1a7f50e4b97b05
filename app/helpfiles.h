// Where kelvmark finds its help files: a list of folders looked through in order, the
// current folder ("") among them. Names match whatever their case in every folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The folders looked through, in order; "" is the current folder. At program start the
// list holds the current folder only.
void sethelpfolders(std::vector<std::string> folders);
const std::vector<std::string>& helpfolders();

// The folders of an installed program: `helpdir` (the setting KELVMARK_HELPDIR) when not
// empty, the current folder, the program's own folder `programdir`, and the data folder
// `programdir`/../share/kelvmark beside it; then `datadir` (the data folder the program was
// built for), each folder once and empty ones left out.
std::vector<std::string> installedhelpfolders(std::string_view helpdir, std::string_view programdir,
                                              std::string_view datadir);

struct HelpFileFound {
  enum Kind { found, missing, damaged };
  Kind kind = missing;
  std::string path;  // what to open: the name itself in the current folder, else folder/name
};

// Looks for the help file `name` in the folders: the first folder that holds a readable file
// of that name decides. The file is `damaged` when the help file reader refuses it or cannot
// use it as a whole (HelpFile::whole).
HelpFileFound findhelpfile(std::string_view name);

}  // namespace app
