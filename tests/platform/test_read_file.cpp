// Reading files through the platform: reads at offsets stop at the end of the
// file, folder listings hold regular files only, in order.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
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

// A save that changes nothing leaves the file as it was (the same file, not
// a new one renamed over it); any other content replaces it.
TEST_F(ReadFileTest, AnUnchangedSaveLeavesTheFileAlone) {
  struct Case {
    const char* name;
    std::string before, after;
    bool replaced;
  };
  const std::string big(40000, 'x');  // longer than one read
  const Case cases[] = {
      {"same bytes", "abcdef", "abcdef", false},
      {"same long file", big, big, false},
      {"last byte differs", big, big.substr(0, big.size() - 1) + "y", true},
      {"first byte differs", "abcdef", "Abcdef", true},
      {"shorter", "abcdef", "abcde", true},
      {"longer", "abcdef", "abcdefg", true},
      {"emptied", "abcdef", "", true},
  };
  auto inode = [&](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path("user.pdb");
    ASSERT_TRUE(pf::writeFileReplacing(p, c.before.data(), c.before.size()));
    const ino_t was = inode(p);
    ASSERT_TRUE(pf::writeFileReplacing(p, c.after.data(), c.after.size()));
    EXPECT_EQ(inode(p) != was, c.replaced);
    std::vector<uint8_t> now;
    ASSERT_EQ(pf::readWholeFile(p, 1 << 20, now), pf::ReadStatus::ok);
    EXPECT_EQ(std::string(now.begin(), now.end()), c.after);
  }
  // A link holding the same bytes is replaced by the file itself, as before.
  ASSERT_TRUE(pf::writeFileReplacing(path("target.pdb"), "abc", 3));
  std::filesystem::create_symlink(path("target.pdb"), path("link.pdb"));
  ASSERT_TRUE(pf::writeFileReplacing(path("link.pdb"), "abc", 3));
  EXPECT_FALSE(std::filesystem::is_symlink(path("link.pdb")));
  std::vector<std::string> names;
  ASSERT_TRUE(pf::listFiles(dir_.string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"link.pdb", "target.pdb", "user.pdb"}));  // no temporary left
}

}  // namespace
