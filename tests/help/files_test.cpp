#include "console/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace console {
namespace {

// A real file of `size` bytes whose byte i is i % 251, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(size_t size) {
    path_ = testing::TempDir() + "files_test_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    std::ofstream out(path_, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i % 251));
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Files, SmallReadsGoThroughTheBuffer) {
  TempFile file(10000);
  int h = fileopen(file.path());
  ASSERT_GE(h, 0);
  uint64_t before = filereadcalls();
  uint8_t b = 0;
  for (size_t i = 0; i < 10000; ++i) {
    ASSERT_EQ(fileread(h, 1, &b), 1u);
    ASSERT_EQ(b, i % 251);
  }
  // 10000 bytes in 4096-byte pieces.
  EXPECT_EQ(filereadcalls() - before, 3u);
  EXPECT_EQ(fileread(h, 1, &b), 0u);
  EXPECT_EQ(filereadcalls() - before, 3u) << "reading at the end asks the system again";
  fileclose(h);
}

TEST(Files, SeeksInsideTheBufferDoNotReadAgain) {
  TempFile file(10000);
  int h = fileopen(file.path());
  uint8_t buf[8];
  ASSERT_EQ(fileread(h, 8, buf), 8u);
  uint64_t before = filereadcalls();
  fileseek(h, 4000);
  ASSERT_EQ(fileread(h, 1, buf), 1u);
  EXPECT_EQ(buf[0], 4000 % 251);
  fileskip(h, 90);
  EXPECT_EQ(filepos(h), 4091u);
  EXPECT_EQ(filereadcalls(), before);
  // A read that crosses the end of the buffer fetches the next piece.
  ASSERT_EQ(fileread(h, 8, buf), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], (4091 + i) % 251);
  EXPECT_EQ(filereadcalls(), before + 1);
  fileseek(h, 9000);
  ASSERT_EQ(fileread(h, 1, buf), 1u);
  EXPECT_EQ(buf[0], 9000 % 251);
  EXPECT_EQ(filereadcalls(), before + 2);
  fileclose(h);
}

TEST(Files, LargeReadsTakeOneSystemReadAndKeepTheBytesInOrder) {
  TempFile file(100000);
  int h = fileopen(file.path());
  ASSERT_GE(h, 0);
  std::vector<uint8_t> buf(70000);
  uint64_t before = filereadcalls();
  ASSERT_EQ(fileread(h, buf.size(), buf.data()), buf.size());
  EXPECT_EQ(filereadcalls() - before, 1u) << "not one call for every 4096 bytes";
  for (size_t i = 0; i < buf.size(); ++i) ASSERT_EQ(buf[i], i % 251) << i;
  // A large read that begins in the buffer takes what it holds, then the rest in one call.
  fileseek(h, 10);
  uint8_t b = 0;
  ASSERT_EQ(fileread(h, 1, &b), 1u);
  before = filereadcalls();
  ASSERT_EQ(fileread(h, 20000, buf.data()), 20000u);
  EXPECT_EQ(filereadcalls() - before, 1u);
  for (size_t i = 0; i < 20000; ++i) ASSERT_EQ(buf[i], (11 + i) % 251) << i;
  EXPECT_EQ(filepos(h), 20011u);
  // At the end: what is there, then nothing.
  fileseek(h, 90000);
  EXPECT_EQ(fileread(h, buf.size(), buf.data()), 10000u);
  EXPECT_EQ(buf[0], 90000 % 251);
  EXPECT_EQ(buf[9999], 99999 % 251);
  EXPECT_EQ(fileread(h, buf.size(), buf.data()), 0u);
  fileclose(h);
}

TEST(Files, ShortReadsAndPositionsBeyondTheEnd) {
  TempFile file(100);
  int h = fileopen(file.path());
  std::vector<uint8_t> buf(5000);
  EXPECT_EQ(fileread(h, buf.size(), buf.data()), 100u);
  EXPECT_EQ(filepos(h), 100u);
  fileseek(h, 98);
  EXPECT_EQ(fileread(h, 10, buf.data()), 2u);
  fileseek(h, 0xFFFFFFF0u);
  EXPECT_EQ(fileread(h, 10, buf.data()), 0u);
  fileskip(h, 0xFFFF);
  EXPECT_EQ(fileread(h, 10, buf.data()), 0u);
  fileclose(h);
}

TEST(Files, OpenFailsForMissingFilesAndWhenAllHandlesAreInUse) {
  EXPECT_EQ(fileopen(testing::TempDir() + "no such file.hlp"), -1);
  EXPECT_EQ(fileopen(testing::TempDir()), -1) << "a directory is not a file";
  TempFile file(10);
  std::vector<int> handles;
  for (int i = 0; i < kMaxFiles; ++i) {
    handles.push_back(fileopen(file.path()));
    ASSERT_GE(handles.back(), 0);
  }
  EXPECT_EQ(fileopen(file.path()), -1);
  fileclose(handles.back());
  handles.back() = fileopen(file.path());
  EXPECT_GE(handles.back(), 0);
  for (int h : handles) fileclose(h);
}

TEST(Files, BadHandlesAreHarmless) {
  uint8_t b = 0x55;
  for (int h : {-1, 0, kMaxFiles + 1, 1}) {
    EXPECT_EQ(fileread(h, 1, &b), 0u);
    fileseek(h, 3);
    fileskip(h, 3);
    fileclose(h);
  }
  EXPECT_EQ(b, 0x55);
}

TEST(Files, MemoryFileReplacesTheNamedFile) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  setmemoryfile("virtual.bin", bytes, sizeof bytes);
  int h = fileopen("virtual.bin");
  ASSERT_GE(h, 0);
  uint8_t buf[8] = {};
  fileseek(h, 1);
  EXPECT_EQ(fileread(h, 8, buf), 4u);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[3], 5);
  fileclose(h);
  setmemoryfile("virtual.bin", nullptr, 0);
  EXPECT_EQ(fileopen("virtual.bin"), -1);
}

}  // namespace
}  // namespace console
