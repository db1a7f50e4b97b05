// The bundled tip collection itself: complete, consistent and filed under the right letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tipgroups/tipgroups.h"
#include "tools/tipgroups/tipsource.h"

namespace {

using tipgroups::Tip;

// Tip source of each group, named after its letters.
std::string sourcename(int group) {
  std::string name(tipgroups::groups()[group].letters);
  if (name == "XYZ") name = "XZ";
  for (char& c : name) c = static_cast<char>(c - 'A' + 'a');
  return name + ".txt";
}

struct Collection {
  std::vector<Tip> tips;
  std::vector<std::string> errors;
  std::map<std::string, int> sourcegroup;  // file name -> group it is meant for
};

const Collection& collection() {
  static const Collection c = [] {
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
  return c;
}

TEST(TipCollection, PassesEveryCheck) {
  for (const std::string& e : collection().errors) ADD_FAILURE() << e;
}

TEST(TipCollection, HasEnoughTipsInEveryGroup) {
  std::vector<int> count(tipgroups::groupcount, 0);
  for (const Tip& t : collection().tips)
    if (t.group >= 0) ++count[t.group];
  EXPECT_GE(collection().tips.size(), 150u);
  for (int g = 0; g < tipgroups::groupcount; ++g)
    EXPECT_GE(count[g], 3) << tipgroups::groups()[g].label;
}

TEST(TipCollection, EachSourceHoldsOnlyTipsOfItsGroup) {
  for (const Tip& t : collection().tips) {
    const std::string file = t.where.substr(0, t.where.find(':'));
    EXPECT_EQ(t.group, collection().sourcegroup.at(file)) << t.where << " " << t.name;
  }
}

}  // namespace
