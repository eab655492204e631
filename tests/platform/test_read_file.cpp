// Reading files through the platform: reads at offsets stop at the end of the
// file, folder listings hold regular files only, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pf_files.h"

namespace {

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kvread-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(pf::makeFolders((dir_ / "sub" / "deeper").string()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(ReadFileTest, ReadsStopAtTheEndOfTheFile) {
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(pf::writeFileReplacing(path("b.pdb"), bytes, sizeof bytes));
  pf::ReadFile f;
  ASSERT_TRUE(f.open(path("b.pdb")));
  EXPECT_EQ(f.size(), 5);
  struct Case { uint64_t offset; size_t size; bool ok; };
  const Case cases[] = {{0, 5, true}, {3, 2, true}, {5, 0, true}, {3, 3, false}, {6, 1, false}, {UINT64_MAX, 1, false}};
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    EXPECT_EQ(f.readAt(c.offset, out, c.size), c.ok) << c.offset << "+" << c.size;
    if (c.ok && c.size) {
      EXPECT_EQ(out[0], bytes[c.offset]);
    }
  }
  pf::ReadFile moved = std::move(f);
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(moved.isOpen());
  EXPECT_TRUE(pf::pathExists(path("b.pdb")));

  pf::ReadFile missing;
  EXPECT_FALSE(missing.open(path("none.pdb")));
  EXPECT_EQ(missing.size(), -1);
  EXPECT_FALSE(missing.readAt(0, nullptr, 0));
  EXPECT_FALSE(pf::pathExists(path("none.pdb")));
}

TEST_F(ReadFileTest, ListingsHoldRegularFilesInOrder) {
  const uint8_t byte = 0;
  for (const char* name : {"c.pdb", "a.pdb", "b.txt"}) ASSERT_TRUE(pf::writeFileReplacing(path(name), &byte, 1));
  std::vector<std::string> names;
  ASSERT_TRUE(pf::listFiles(dir_.string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.pdb", "b.txt", "c.pdb"}));  // not the folder "sub"
  EXPECT_FALSE(pf::listFiles(path("none"), names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(pf::makeFolders(path("a.pdb")));  // a file stands there
}

}  // namespace
