#include "console/dosnames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace console {
namespace {

namespace fs = std::filesystem;

class DosNames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "dosnamesXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void make(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  std::string in(const std::string& name) { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(DosNames, TheExactNameWins) {
  make("kelvE.hlp");
  make("KELVE.HLP");
  EXPECT_EQ(dosname(in("kelvE.hlp")), in("kelvE.hlp"));
}

TEST_F(DosNames, AnyCaseFindsTheFileAndTheFirstByBytesIsChosen) {
  make("kelve.hlp");
  EXPECT_EQ(dosname(in("kelvE.hlp")), in("kelve.hlp"));
  make("KELVE.HLP");
  make("Kelve.Hlp");
  EXPECT_EQ(dosname(in("kelvE.hlp")), in("KELVE.HLP"));
}

TEST_F(DosNames, NoMatchKeepsTheName) {
  make("kelvF.hlp");
  EXPECT_EQ(dosname(in("kelvE.hlp")), in("kelvE.hlp"));
  EXPECT_EQ(dosname(in("kelvE.hlpx")), in("kelvE.hlpx"));
}

TEST_F(DosNames, ANameWithoutFolderIsLookedUpInTheCurrentDirectory) {
  make("ALLE.HLP");
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(dosname("alle.hlp"), "ALLE.HLP");
  fs::current_path(old);
}

}  // namespace
}  // namespace console
