#include "help/helpfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "tests/help/helpbytes.h"

namespace help {
namespace {

using helptest::helpbytes;
using helptest::MemoryFile;

std::string twoentries(const std::string& first, const std::string& second, int width = 40) {
  return helpbytes(width, {{first, 0}, {second, 1}}, {{"Eins", {"a"}}, {"Zwei", {"b"}}});
}

TEST(HelpOpen, ReadsWidthAndLastEntry) {
  MemoryFile file(helpbytes(70, {{"A", 0}, {"B", 1}, {"C", 1}}, {{"t", {}}, {"u", {}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  EXPECT_TRUE(helpisopen());
  EXPECT_EQ(helpwidth(), 70);
  EXPECT_EQ(helplast(), 2);
  helpclose();
  EXPECT_FALSE(helpisopen());
  EXPECT_EQ(findentry("A", Match::exact), -1) << "no lookups without an open file";
}

TEST(HelpOpen, RefusesAnyDifferenceInTheSignature) {
  const std::string good = twoentries("A", "B");
  for (size_t i = 0; i < kSignature.size(); ++i) {
    std::string bad = good;
    bad[i] = char(bad[i] ^ (i == 46 ? 0x1A : 0x01));  // byte 46: 0x1A becomes 0x00
    MemoryFile file(bad);
    EXPECT_FALSE(helpopen(MemoryFile::kName)) << "signature byte " << i;
  }
  EXPECT_FALSE(helpopen("no such file.hlp"));
}

TEST(HelpOpen, RefusesFilesThatCannotBeShown) {
  const std::string good = twoentries("A", "B");
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"whole file", good, true},
      {"shorter than the signature", good.substr(0, 30), false},
      {"signature without width", good.substr(0, 47), false},
      {"header without all of N", good.substr(0, 49), false},
      {"header only", good.substr(0, 50), true},
      {"N = 0", helpbytes(40, {{"A", 0}}, {{"t", {}}}), false},
      {"W = 36", twoentries("A", "B", 36), false},
      {"W = 37", twoentries("A", "B", 37), true},
      {"W = 75", twoentries("A", "B", 75), true},
      {"W = 76", twoentries("A", "B", 76), false},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.bytes);
    EXPECT_EQ(helpopen(MemoryFile::kName), c.opens) << c.what;
  }
}

TEST(FindEntry, ExactAndPrefixLookups) {
  MemoryFile file(twoentries("ABCD", "ABC"));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  struct Case {
    std::string text;
    Match mode;
    int expected;
  } cases[] = {
      {"abc", Match::exact, 1},
      {"abc", Match::prefix, 0},
      {"ABC  ", Match::exact, 1},
      {"ABCDE", Match::prefix, -1},
      {"abcd", Match::exact, 0},
      {" ABC", Match::exact, -1},
      {"", Match::prefix, -1},
      {"   ", Match::prefix, -1},
      {"   ", Match::exact, -1},
      {"", Match::exact, -1},
      {std::string(100, 'A'), Match::prefix, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findentry(c.text, c.mode), c.expected)
        << '"' << c.text << '"' << (c.mode == Match::exact ? " exact" : " prefix");
}

TEST(FindEntry, BlanksFindOnlyAnEmptyName) {
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}, {"", 0}}, {{"t", {}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  EXPECT_EQ(findentry("   ", Match::exact), 2);
  EXPECT_EQ(findentry("", Match::exact), 2);
  EXPECT_EQ(findentry("   ", Match::prefix), -1);
}

TEST(FindEntry, UmlautsAreMadeUpperCaseAndNothingElse) {
  // Entry 0 holds lower-case letters and can never be found.
  MemoryFile file(helpbytes(40,
                            {{"\x9A"
                              "bersicht",
                              0},
                             {"\x9A"
                              "BERSICHT",
                              0},
                             {"STRA\xE1"
                              "E",
                              0},
                             {"\x8E\x99\x9A", 0},
                             {"CAF\x82", 0}},
                            {{"t", {}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  EXPECT_EQ(findentry("\x81"
                      "bersicht",
                      Match::exact),
            1);
  EXPECT_EQ(findentry("\x9A"
                      "bersicht",
                      Match::exact),
            1);
  EXPECT_EQ(findentry("stra\xE1"
                      "e",
                      Match::exact),
            2);
  EXPECT_EQ(findentry("\x84\x94\x81", Match::exact), 3);
  EXPECT_EQ(findentry("\x84", Match::prefix), 3);
  EXPECT_EQ(findentry("caf\x82", Match::exact), 4);
  EXPECT_EQ(findentry("caf\x90", Match::exact), -1) << "\x82 is not made upper case";
}

TEST(Normalise, DropsTrailingBlanksOnly) {
  char out[16];
  size_t n = normalise("  ab\x84 z  ", out, sizeof out);
  EXPECT_EQ(std::string(out, n), "  AB\x8E Z");
  EXPECT_EQ(normalise("abcdefgh", out, 4), 8u) << "the full length is reported";
  EXPECT_EQ(std::string(out, 4), "ABCD");
}

TEST(ReadEntry, GivesNameOffsetAndLineCount) {
  std::string bytes = helpbytes(40, {{"EINS", 0}, {"ZWEI", 1}, {"DREI", 1, 7}},
                                {{"Eins", {"a", "b"}}, {"Zwei", {"c"}}});
  MemoryFile file(bytes);
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(2, &e));
  EXPECT_EQ(e.name, "DREI");
  EXPECT_EQ(e.lines, 7);
  EXPECT_FALSE(e.damaged);
  Entry first;
  ASSERT_TRUE(readentry(0, &first));
  EXPECT_EQ(first.name, "EINS");
  EXPECT_EQ(first.lines, 2);
  EXPECT_EQ(bytes[first.offset], 4) << "the offset points at the title length";
  EXPECT_FALSE(readentry(3, &e));
  EXPECT_FALSE(readentry(-1, &e));
}

TEST(ReadEntry, AnEntryKeepsItsNameAfterLaterScansAndTheClose) {
  MemoryFile file(twoentries("ERSTER", "ZWEITER"));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry first;
  ASSERT_TRUE(readentry(0, &first));
  Entry second;
  ASSERT_TRUE(readentry(1, &second));
  EXPECT_EQ(findentry("ZWEITER", Match::exact), 1);  // a scan over the whole index
  helpclose();
  EXPECT_EQ(first.name, "ERSTER");
  EXPECT_EQ(second.name, "ZWEITER");
}

// More files are opened, one after the other, than the console has handles: each one must
// give its handle back when it goes.
TEST(HelpFile, GivesItsHandleBackWhenItGoes) {
  MemoryFile file(twoentries("A", "B"));
  for (int i = 0; i < 3 * console::kMaxFiles; ++i) {
    std::unique_ptr<HelpFile> help = HelpFile::open(MemoryFile::kName);
    ASSERT_NE(help, nullptr) << "open number " << i + 1;
    EXPECT_EQ(help->findentry("B", Match::exact), 1);
  }
  for (int i = 0; i < 3 * console::kMaxFiles; ++i)
    ASSERT_TRUE(helpopen(MemoryFile::kName)) << "helpopen number " << i + 1;
  helpclose();
  for (int i = 0; i < 3 * console::kMaxFiles; ++i) {
    std::unique_ptr<HelpFile> refused = HelpFile::open("no such file.hlp");
    EXPECT_EQ(refused, nullptr);
  }
  EXPECT_NE(HelpFile::open(MemoryFile::kName), nullptr);
}

// Two open help files keep their own position, topic and buffers.
TEST(HelpFile, TwoOpenFilesReadApart) {
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 1}}, {{"Eins", {"a1", "a2"}}, {"Zwei", {"b1"}}}));
  std::unique_ptr<HelpFile> one = HelpFile::open(MemoryFile::kName);
  std::unique_ptr<HelpFile> two = HelpFile::open(MemoryFile::kName);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  Entry a;
  Entry b;
  ASSERT_TRUE(one->readentry(0, &a));
  ASSERT_TRUE(two->readentry(1, &b));
  one->loadtopic(a.offset, a.lines);
  two->loadtopic(b.offset, b.lines);
  auto text = [](std::span<const uint8_t> s) { return std::string(s.begin(), s.end()); };
  one->seekline(0);
  two->seekline(0);
  EXPECT_EQ(text(one->nextline()), "a1");
  EXPECT_EQ(text(two->nextline()), "b1");
  EXPECT_EQ(two->findentry("A", Match::exact), 0);  // moves only the second file
  EXPECT_EQ(text(one->nextline()), "a2");
  EXPECT_EQ(one->topictitle(), "Eins");
  EXPECT_EQ(two->topictitle(), "Zwei");
  EXPECT_EQ(one->topiclines(), 2);
  EXPECT_EQ(two->topiclines(), 1);
}

TEST(LoadTopic, BuildsTheLineTableAndReadsLines) {
  MemoryFile file(
      helpbytes(40, {{"A", 0}, {"B", 1}}, {{"Titel", {"eins", "", "drei"}}, {"Leer", {}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topictitle(), "Titel");
  ASSERT_EQ(topiclines(), 3);
  EXPECT_EQ(linetable(0), 6);
  EXPECT_EQ(linetable(1), 11);
  EXPECT_EQ(linetable(2), 12);
  EXPECT_EQ(linetable(3), 17) << "the end of the topic";
  auto text = [](std::span<const uint8_t> s) { return std::string(s.begin(), s.end()); };
  seekline(0);
  EXPECT_EQ(text(nextline()), "eins");
  EXPECT_EQ(text(nextline()), "") << "a line of length 0";
  EXPECT_EQ(text(nextline()), "drei");
  EXPECT_EQ(text(nextline()), "") << "line C and beyond are empty";
  seekline(2);
  EXPECT_EQ(text(nextline()), "drei");
  seekline(1);
  (void)nextline();
  EXPECT_EQ(text(nextline()), "drei");
  seekline(9);
  EXPECT_TRUE(nextline().empty());

  // C = 0: a line table of one entry, T + 1, and only the title.
  ASSERT_TRUE(readentry(1, &e));
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(topictitle(), "Leer");
  EXPECT_EQ(topiclines(), 0);
  EXPECT_EQ(linetable(0), 5);
  seekline(0);
  EXPECT_TRUE(nextline().empty());
}

TEST(LoadTopic, LineReadsStayInTheBufferAfterLookups) {
  MemoryFile file(helpbytes(40, {{"A", 0}, {"B", 0}}, {{"T", {"eins", "zwei"}}}));
  ASSERT_TRUE(helpopen(MemoryFile::kName));
  Entry e;
  ASSERT_TRUE(readentry(0, &e));
  loadtopic(e.offset, e.lines);
  EXPECT_EQ(findentry("B", Match::exact), 1);  // moves the file position
  seekline(1);
  std::span<const uint8_t> l = nextline();
  EXPECT_EQ(std::string(l.begin(), l.end()), "zwei");
}

}  // namespace
}  // namespace help
