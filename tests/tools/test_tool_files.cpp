// The host tools' whole-file reads and writes, and the picture render step
// started without a shell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/artkit/art_sets.h"
#include "tools/kvpack/kv_pack.h"
#include "tools/tool_files.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder below the system's temporary one.
class ToolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvtoolfiles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that was cut short may still be here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ToolFiles, AFileReadsBackWhatWasWritten) {
  // The zeros would end a C string early, and the line ends and 0x1A are bytes that text mode
  // changes on some systems.
  const std::vector<uint8_t> bytes = {0, 1, 0xFF, '\n', '\r', 0x1A, 0};
  ASSERT_TRUE(toolfiles::writeFile(dir_ / "f.bin", bytes));
  std::vector<uint8_t> back;
  ASSERT_TRUE(toolfiles::readFile(dir_ / "f.bin", back));
  EXPECT_EQ(back, bytes);
  std::string text;
  ASSERT_TRUE(toolfiles::writeFile(dir_ / "f.bin", std::string("shorter")));
  ASSERT_TRUE(toolfiles::readFile(dir_ / "f.bin", text));
  EXPECT_EQ(text, "shorter") << "a write empties the file first";
  ASSERT_TRUE(toolfiles::writeFile(dir_ / "empty", std::string()));
  // Filled beforehand, so the check shows that reading an empty file clears the target and still
  // succeeds.
  text = "x";
  ASSERT_TRUE(toolfiles::readFile(dir_ / "empty", text));
  EXPECT_EQ(text, "");
}

TEST_F(ToolFiles, WhatCannotBeReadOrWrittenWhollyFails) {
  // The old content must be gone after a failed read, so a caller cannot mistake it for the
  // file's.
  std::string text = "left over";
  struct Read {
    const char* what;
    fs::path path;
  };
  const Read reads[] = {{"a missing file", dir_ / "missing"}, {"a folder", dir_}};
  for (const Read& r : reads) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(toolfiles::readFile(r.path, text));
    EXPECT_EQ(text, "");
  }
  struct Write {
    const char* what;
    fs::path path;
  };
  // A full disk takes the file but not its bytes.
  const Write writes[] = {
      {"into a missing folder", dir_ / "missing/f.bin"}, {"onto a folder", dir_}, {"a full disk", "/dev/full"}};
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    // /dev/full can be opened but refuses the data with a no-space error, so a successful open
    // alone must not count as a written file.
    EXPECT_FALSE(toolfiles::writeFile(w.path, std::string(70000, 'x')));
  }
}

// rsvg-convert gets its paths as they are, even with a shell's quote in them.
TEST_F(ToolFiles, APictureRendersFromAPathWithAnApostrophe) {
  // A shell would end a quoted string at the apostrophe, run the $(pictures) part and split at the
  // spaces.
  const fs::path folder = dir_ / "the captain's $(pictures) \"here\"";
  fs::create_directories(folder);
  ASSERT_TRUE(toolfiles::writeFile(folder / "dot.svg",
                                   std::string("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                                               "<rect width='4' height='4' fill='#ff0000'/></svg>")));
  artkit::RenderJob job;
  job.svg = folder / "dot.svg";
  job.png = folder / "dot.png";
  // The drawing is 4 by 4, so a result of 8 by 8 shows that the job's size was applied.
  job.width = 8;
  job.height = 8;
  std::string error;
  // The second argument is the program to start. The test fails, and is not skipped, where
  // rsvg-convert is not installed.
  ASSERT_TRUE(artkit::renderSvg(job, "rsvg-convert", error)) << error;
  kvpack::Image image;
  ASSERT_TRUE(kvpack::readPng(job.png.string(), image, error)) << error;
  EXPECT_EQ(image.width, 8u);
  EXPECT_EQ(image.height, 8u);
  // A path cut off at the apostrophe would have left something under this name.
  EXPECT_FALSE(fs::exists(dir_ / "the captain")) << "nothing was made from a broken-up path";
}

}  // namespace
