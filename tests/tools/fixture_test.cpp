// The help file that kv_help_file built from fixture.txt.
#include <gtest/gtest.h>

#include "help/helpfile.h"

namespace {

TEST(HelpFileFixture, BuiltAtBuildTimeAndReadable) {
  ASSERT_TRUE(help::helpopen(KV_FIXTURE_HLP));
  EXPECT_EQ(help::helpwidth(), 50);
  EXPECT_EQ(help::helplast(), 2);
  EXPECT_EQ(help::findentry("kaese", help::Match::exact), 2);
  help::Entry e;
  ASSERT_TRUE(help::readentry(2, &e));
  help::loadtopic(e.offset, e.lines);
  EXPECT_EQ(help::topictitle(), "K\x84se");
  help::helpclose();
}

}  // namespace
