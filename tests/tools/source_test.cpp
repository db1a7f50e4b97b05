// Reading the help source: the directives at once, the body lines of a topic when they are
// needed (as views of the source, read into items one topic at a time).
#include "tools/helpc/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helpc {
namespace {

TEST(Source, BodyLinesStayInTheSourceUntilATopicIsRead) {
  const std::string text =
      "@topic Eins\n"
      "Ein *Wort* und [[Zwei]]\r\n"
      "# ein Kommentar\n"
      "@alias Erstens\n"
      "|fest\n"
      "\n"
      "@topic Zwei\n"
      "b ~ c\n";
  Source src;
  std::vector<Diagnostic> errors;
  parsesource(text, &src, &errors);
  EXPECT_TRUE(errors.empty()) << "the body's own problems are not looked at yet";
  ASSERT_EQ(src.topics.size(), 2u);
  const SourceTopic& one = src.topics[0];
  ASSERT_EQ(one.names.size(), 2u);
  EXPECT_EQ(one.names[1].bytes, "ERSTENS");
  ASSERT_EQ(one.body.size(), 3u);
  EXPECT_EQ(one.body[0].text, "Ein *Wort* und [[Zwei]]");
  EXPECT_EQ(one.body[0].line, 2);
  EXPECT_EQ(one.body[1].text, "|fest");
  EXPECT_EQ(one.body[2].line, 6);
  // Views of the text, not copies.
  EXPECT_GE(one.body[0].text.data(), text.data());
  EXPECT_LT(one.body[0].text.data(), text.data() + text.size());

  std::vector<BodyLine> body;
  readbody(one, &body, &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0].kind, BodyLine::Text);
  EXPECT_EQ(body[0].line, 2);
  ASSERT_EQ(body[0].items.size(), 16u);  // 13 characters and blanks, two switches, the link
  EXPECT_EQ(body[0].items[4].kind, Item::Switch);
  EXPECT_EQ(body[0].items.back().kind, Item::Link);
  EXPECT_EQ(body[0].items.back().target, "ZWEI");
  EXPECT_EQ(body[0].items.back().col, 16);
  EXPECT_EQ(body[1].kind, BodyLine::Fixed);
  EXPECT_EQ(body[2].kind, BodyLine::Empty);

  readbody(src.topics[1], &body, &errors);
  ASSERT_EQ(body.size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 8);
  EXPECT_EQ(errors[0].col, 3);
}

// Lines before the first topic belong to none: their problems are found at once.
TEST(Source, TextBeforeTheFirstTopicIsReadAtOnce) {
  Source src;
  std::vector<Diagnostic> errors;
  parsesource("a \\q\n@topic Eins\n", &src, &errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].col, 3);  // the unknown escape
  EXPECT_EQ(errors[1].message, "Text vor dem ersten @topic");
}

}  // namespace
}  // namespace helpc
