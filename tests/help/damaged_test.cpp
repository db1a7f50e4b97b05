// Damaged help files: the reader stays inside its buffers and shows what it can.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "help/helpfile.h"
#include "tests/help/helpbytes.h"

namespace help {
namespace {

using helptest::helpbytes;
using helptest::link;
using helptest::MemoryFile;
using helptest::Topic;

std::string text(std::span<const uint8_t> s) {
  return {s.begin(), s.end()};
}

TEST(DamagedFile, IndexEndingBeforeEntryN) {
  std::string bytes = helpbytes(40, {{"A", 0, 0, 99}, {"B", 0, 0, 99}, {"C", 0, 0, 99}}, {}, 9);
  MemoryFile file(bytes.substr(0, bytes.size() - 3));  // entry 2 cut short
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  EXPECT_TRUE(readentry(1, &e));
  EXPECT_FALSE(readentry(2, &e));
  EXPECT_FALSE(readentry(9, &e));
  EXPECT_EQ(findentry("C", Match::exact), -1);
  EXPECT_EQ(findentry("B", Match::exact), 1);
}

TEST(DamagedFile, ScanNeverPassesEntryN) {
  // A third entry behind the index is never looked at.
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}, {"HIDDEN", 0}}, {{"t", {}}}, 1));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  EXPECT_FALSE(readentry(2, &e));
  EXPECT_EQ(findentry("HIDDEN", Match::exact), -1);
  EXPECT_EQ(findentry("H", Match::prefix), -1);
}

TEST(DamagedFile, NameLongerThan67BytesKeepsItsNumberButNeverMatches) {
  std::string longname(200, 'X');
  MemoryFile file(
      helpbytes(40, {{"A", 0}, {longname, 1, 1}, {"C", 1}}, {{"t", {}}, {"u", {"zeile"}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(1, &e));
  EXPECT_TRUE(e.damaged);
  EXPECT_EQ(e.name, std::string(67, 'X'));
  EXPECT_EQ(e.lines, 1);
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topictitle(), "u") << "the offset after the long name is read right";
  EXPECT_EQ(findentry(longname, Match::exact), -1);
  EXPECT_EQ(findentry(std::string(67, 'X'), Match::exact), -1);
  EXPECT_EQ(findentry("X", Match::prefix), -1);
  EXPECT_EQ(findentry("C", Match::exact), 2);
}

TEST(DamagedFile, MoreThan249LinesAreClamped) {
  helptest::Topic big{"gross", std::vector<std::string>(255, "z")};
  MemoryFile file(helpbytes(40, {{"A", 0, 255}, {"B", 0}}, {big}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  EXPECT_EQ(e.lines, 255);
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topiclines(), 249);
  EXPECT_EQ(linetable(249), 6 + 249 * 2);
  seekline(248);
  EXPECT_EQ(text(nextline()), "z");
  EXPECT_TRUE(nextline().empty());
}

TEST(DamagedFile, LineLongerThanItsBufferIsCut) {
  std::string longline(200, 'L');
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {longline, "next"}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  seekline(0);
  EXPECT_EQ(text(nextline()), std::string(60, 'L'));
  EXPECT_EQ(text(nextline()), "next") << "the rest of the long line is skipped";
}

TEST(DamagedFile, TitleLongerThanTheTitleBarIsCut) {
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}}, {{std::string(90, 'T'), {"eins"}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topictitle(), std::string(41, 'T'));
  seekline(0);
  EXPECT_EQ(text(nextline()), "eins");
}

TEST(DamagedFile, TopicOffsetOutsideTheFile) {
  for (int64_t offset : {int64_t{100000}, int64_t{0xFFFFFFFF}}) {
    MemoryFile file(helpbytes(40, {{"A", 0, 5, offset}, {"B", 0}}, {{"t", {"x"}}}));
    ASSERT_TRUE(helpopen(MemoryFile::kName));
    Entry e;
    ASSERT_TRUE(readentry(0, &e));
    loadtopic(e.offset, e.lines);
    EXPECT_EQ(topictitle(), "");
    EXPECT_EQ(topiclines(), 0);
    seekline(0);
    EXPECT_TRUE(nextline().empty());
  }
}

TEST(DamagedFile, TopicCutShortByTheEndOfTheFile) {
  std::string bytes = helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {"eins", "zwei", "drei"}}});
  MemoryFile file(bytes.substr(0, bytes.size() - 7));  // "drei" and two bytes of "zwei" lost
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topiclines(), 2);
  seekline(0);
  EXPECT_EQ(text(nextline()), "eins");
  EXPECT_EQ(text(nextline()), "zw") << "a short read shows what is there";
  EXPECT_TRUE(nextline().empty());
}

// Whole: every entry up to N and every topic with all its lines lie in the file.
TEST(DamagedFile, OnlyAFileWhoseIndexAndTopicsLieInItIsWhole) {
  const std::vector<Topic> topics = {{"t", {"eins", "zwei"}}, {"u", {"drei"}}};
  const std::string good = helpbytes(40, {{"A", 0}, {"B", 1}}, topics);
  // A topic of the longest title and lines (256 bytes each with its length byte) that ends
  // where the file ends, after a small topic whose count claims more lines than it holds.
  const std::vector<Topic> longest = {
      {"t", {"eins"}},
      {std::string(255, 'T'), std::vector<std::string>(60, std::string(255, 'x'))}};
  const std::string full = helpbytes(40, {{"A", 0, 5}, {"B", 1}}, longest);
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"a good file", good, true},
      {"cut in its last line", good.substr(0, good.size() - 2), false},
      {"cut after its last line's length byte", good.substr(0, good.size() - 4), false},
      {"cut inside the index", good.substr(0, 55), false},
      {"N beyond the entries", helpbytes(40, {{"A", 0}, {"B", 1}}, topics, 3), false},
      {"a topic offset outside the file", helpbytes(40, {{"A", 0}, {"B", 1, -1, 5000}}, topics),
       false},
      {"more lines counted than the file holds", helpbytes(40, {{"A", 0}, {"B", 1, 9}}, topics),
       false},
      {"more than 249 lines, all there",
       helpbytes(40, {{"A", 0, 250}, {"B", 0}}, {{"t", std::vector<std::string>(250, "x")}}), true},
      {"a name longer than 67 bytes", helpbytes(40, {{"A", 0}, {std::string(80, 'N'), 1}}, topics),
       true},
      {"the longest lines up to the end of the file", full, true},
      {"the longest lines, the file a byte short", full.substr(0, full.size() - 1), false},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.bytes);
    std::unique_ptr<HelpFile> f = HelpFile::open(MemoryFile::kName);
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_EQ(f->whole(), c.whole) << c.what;
  }
}

// Checking a file reads it front to back once, however the index orders its topics: here
// the entries lead to the topics from the last to the first, and the file is a real one.
TEST(DamagedFile, CheckingAWholeFileReadsEachBlockOnce) {
  std::vector<Topic> topics;
  std::vector<helptest::Entry> entries;
  topics.reserve(400);
  entries.reserve(400);
  for (int i = 0; i < 400; ++i) {
    topics.push_back({"t" + std::to_string(i), std::vector<std::string>(3, std::string(60, 'x'))});
  }
  for (int i = 0; i < 400; ++i) entries.push_back({"N" + std::to_string(i), 399 - i});
  const std::string bytes = helpbytes(40, entries, topics);
  const std::string path = testing::TempDir() + "damaged_test_whole.hlp";
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::unique_ptr<HelpFile> f = HelpFile::open(path);
  ASSERT_NE(f, nullptr);
  const uint64_t before = console::filereadcalls();
  EXPECT_TRUE(f->whole());
  const uint64_t blocks = (bytes.size() + console::kFileBuffer - 1) / console::kFileBuffer;
  EXPECT_LE(console::filereadcalls() - before, blocks + 1) << bytes.size() << " bytes";
  f.reset();
  std::remove(path.c_str());
}

TEST(DamagedFile, LinkRunningPastItsLineShowsItsTextWithoutALink) {
  struct Case {
    std::string line;
    std::string shown;
  } cases[] = {
      {std::string("ab\0", 3), "ab"},
      {std::string("ab\0\5", 4), "ab"},
      {std::string("ab\0\5xyz", 7), "abxyz"},
      {std::string("ab\0\3xyz\1", 8), "abxyz\1"},
  };
  for (const Case& c : cases) {
    RenderedRow row;
    renderline({reinterpret_cast<const uint8_t*>(c.line.data()), c.line.size()}, 40, &row);
    EXPECT_EQ(row.linkcount, 0);
    EXPECT_EQ(row.produced, int(c.shown.size()));
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(row.cells[i].ch, uint8_t(c.shown[i]));
    LineMeasure m = measureline({reinterpret_cast<const uint8_t*>(c.line.data()), c.line.size()});
    EXPECT_TRUE(m.brokenlink);
  }
}

TEST(DamagedFile, LineWiderThanTheRowIsClipped) {
  std::string line = std::string(37, 'a') + link("Milch", 3) + link("Z", 4);
  RenderedRow row;
  renderline({reinterpret_cast<const uint8_t*>(line.data()), line.size()}, 40, &row);
  EXPECT_EQ(row.produced, 40);
  ASSERT_EQ(row.linkcount, 1) << "the second link starts beyond the row";
  EXPECT_EQ(row.links[0], (LinkRecord{38, 2, 3}));
  EXPECT_EQ(row.cells[39].ch, 'i');
}

TEST(DamagedFile, LinkTargetAboveNIsReportedAsIs) {
  std::string line = link("weg", 500);
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}}, {{"t", {line}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  seekline(0);
  RenderedRow row;
  renderline(nextline(), helpwidth(), &row);
  ASSERT_EQ(row.linkcount, 1);
  EXPECT_EQ(row.links[0].target, 500);
  EXPECT_FALSE(readentry(500, &e));
}

}  // namespace
}  // namespace help
