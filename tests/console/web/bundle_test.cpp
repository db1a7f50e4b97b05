// The bundle of the files that come with the program in a browser: every file comes back as
// it went in, shared text is stored once, and damaged bundles give nothing.
#include "console/web/bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::web::bundle;
using console::web::BundledFile;
using console::web::unbundle;

// Text as the help files hold it: long runs that every file shares, with a little of each
// file's own between them.
std::string shared(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += "Tip " + std::to_string(i) + ": Essig, Natron und Zitronens\x84ure l\x94sen Kalk. ";
  }
  return s;
}

TEST(Bundle, EveryFileComesBackAsItWentIn) {
  std::string common = shared(400);
  std::vector<BundledFile> files = {
      {"kelva.hlp", "A-Kopf " + common + " A-Ende"},
      {"kelvb.hlp", "B" + common.substr(100) + "B-Ende"},
      {"empty.hlp", ""},
      {"binary.hlp", std::string("\0\x01\xFF\x7E\x00", 5)},
      {"alle.hlp", common},
  };
  auto back = unbundle(bundle(files));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, files);
}

TEST(Bundle, TextTheFilesShareIsStoredOnce) {
  std::string common = shared(2000);
  std::vector<BundledFile> files;
  files.reserve(20);
  for (int i = 0; i < 20; ++i) {
    files.push_back({"kelv" + std::to_string(i) + ".hlp",
                     "Kopf " + std::to_string(i) + common + "Ende " + std::to_string(i)});
  }
  std::string b = bundle(files);
  // Twenty copies of the text: the bundle holds it once, with the lists of pieces.
  EXPECT_LT(b.size(), common.size() * 2);
  auto back = unbundle(b);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, files);
}

TEST(Bundle, DamagedBundlesGiveNothing) {
  std::string good = bundle({{"a.hlp", shared(50)}, {"b.hlp", shared(60)}});
  ASSERT_TRUE(unbundle(good).has_value());
  EXPECT_FALSE(unbundle("").has_value());
  EXPECT_FALSE(unbundle("KVBUNDL2" + good.substr(8)).has_value()) << "another signature";
  for (size_t cut : {size_t{8}, size_t{9}, good.size() / 2, good.size() - 1}) {
    EXPECT_FALSE(unbundle(good.substr(0, cut)).has_value()) << "cut at " << cut;
  }
  EXPECT_FALSE(unbundle(good + "x").has_value()) << "bytes after the end";
  // A file that names a piece the bundle does not hold.
  std::string bad = bundle({{"a.hlp", "abc"}});
  ASSERT_EQ(bad.back(), '\0');
  bad.back() = '\x05';
  EXPECT_FALSE(unbundle(bad).has_value());
  // A number that never ends.
  EXPECT_FALSE(unbundle("KVBUNDL1" + std::string(12, '\xFF')).has_value());
}

}  // namespace
