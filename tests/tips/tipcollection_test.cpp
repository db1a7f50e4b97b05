// The bundled tip collection itself: complete, consistent and filed under the right letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tips/tipstest.h"

namespace {

using tipgroups::Tip;
using tipstest::collection;

TEST(TipCollection, PassesEveryCheck) {
  for (const std::string& e : collection().errors) ADD_FAILURE() << e;
}

TEST(TipCollection, HasEnoughTipsInEveryGroup) {
  std::vector<int> count(tipgroups::groupcount, 0);
  for (const Tip& t : collection().tips)
    if (t.group >= 0) ++count[t.group];
  EXPECT_GE(collection().tips.size(), 260u);
  for (int g = 0; g < tipgroups::groupcount; ++g)
    EXPECT_GE(count[g], 8) << tipgroups::groups()[g].label;
}

TEST(TipCollection, EachSourceHoldsOnlyTipsOfItsGroup) {
  for (const Tip& t : collection().tips) {
    const std::string file = t.where.substr(0, t.where.find(':'));
    EXPECT_EQ(t.group, collection().sourcegroup.at(file)) << t.where << " " << t.name;
  }
}

}  // namespace
