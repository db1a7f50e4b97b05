// The bundled tip collection as the tests read it: every tip source of the tips folder,
// parsed and checked as the build does.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"

namespace tipstest {

// Tip source of each group, named after its letters.
inline std::string sourcename(int group) {
  std::string name(tipgroups::groups()[group].letters);
  if (name == "XYZ") name = "XZ";
  for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
  return name + ".txt";
}

struct Collection {
  std::vector<tipgroups::Tip> tips;        // in the order of the sources
  std::vector<std::string> errors;         // of reading and of the checks
  std::map<std::string, int> sourcegroup;  // file name -> group it is meant for
};

inline const Collection& collection() {
  static const Collection loaded = [] {
    Collection c;
    for (int g = 0; g < tipgroups::groupcount; ++g) {
      const std::string name = sourcename(g);
      std::ifstream in(std::filesystem::path(KV_TIP_DIR) / name, std::ios::binary);
      if (!in) {
        c.errors.push_back(name + ": missing");
        continue;
      }
      std::ostringstream text;
      text << in.rdbuf();
      tipgroups::parsetips(text.str(), name, c.tips, c.errors);
      c.sourcegroup[name] = g;
    }
    tipgroups::checktips(c.tips, 70, 3, 20, c.errors);
    return c;
  }();
  return loaded;
}

}  // namespace tipstest
