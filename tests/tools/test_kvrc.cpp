// kvrc, the program-resources compiler: its errors and its output.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built kvrc program as a separate process, so exit codes and printed messages are tested
// as a user would see them. Each test has its own folder for sources and output.
class Kvrc : public ::testing::Test {
 protected:
  // The process id and the test name together keep tests that run at the same time out of each
  // other's folders.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvrc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // The error code overload doesn't throw, so a folder that can't be removed doesn't fail the
  // test.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before run starts the program. Binary mode keeps invalid UTF-8 and line ends as given.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // Sends both output streams to out.txt, which each call overwrites, and reads it back into
  // output. Returns the exit code, or -1 if the command did not exit normally, so a crash can't
  // pass for the expected error code 1.
  int run(const std::string& args, std::string* output) {
    const std::string out = (dir_ / "out.txt").string();
    const std::string cmd = std::string(KV_BUILD_DIR) + "/tools/kvrc/kvrc " + args + " > " + out + " 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    *output = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(Kvrc, MistakesNameFileAndLine) {
  struct Case {
    const char* strings;
    const char* manifest;
    const char* error;
  };
  const Case cases[] = {
      {"1 a\nx b\n", "", "strings.txt:2: error: string id must be 1..65535"},
      {"0 a\n", "", "strings.txt:1: error: string id must be 1..65535"},
      {"70000 a\n", "", "strings.txt:1: error: string id must be 1..65535"},
      {"5 a\n# c\n5 b\n", "", "strings.txt:3: error: string 5 already given on line 1"},
      {"5 bad \\q escape\n", "", "strings.txt:1: error: unknown escape \\q"},
      {"5 \\u12\n", "", "strings.txt:1: error: \\u needs four hexadecimal digits"},
      {"5 \xC3\n", "", "strings.txt:1: error: invalid UTF-8"},
      {"5 a\n", "kSET 1\n", "manifest.txt:1: error: expected TYPE ID PATH"},
      {"5 a\n", "kSETT 1 data.bin\n", "manifest.txt:1: error: type must have four characters"},
      {"5 a\n", "kSET 1 missing.bin\n", "manifest.txt:1: error: cannot read"},
      {"5 a\n", "kSET 1 data.bin\nkSET 1 data.bin\n", "manifest.txt:2: error: kSET 1 already given on line 1"},
  };
  // Stays in place for all rows, while missing.bin is never written, so that row fails on reading
  // the file.
  write("data.bin", "xyz");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    write("strings.txt", c.strings);
    write("manifest.txt", c.manifest);
    std::string out;
    EXPECT_EQ(run("--strings " + path("strings.txt") + " --manifest " + path("manifest.txt") + " --out " +
                      path("gen.cpp"),
                  &out),
              1)
        << c.strings;
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
    // No row may leave output behind, as a build could otherwise go on with a stale or partial
    // file.
    EXPECT_FALSE(fs::exists(dir_ / "gen.cpp"));
  }
}

TEST_F(Kvrc, WritesTheTable) {
  // Starts with a UTF-8 byte order mark, which must not become part of the first line. String 7 is
  // A, é, a line feed, a backslash and a space, so five characters, and string 8 is empty.
  write("strings.txt", "\xEF\xBB\xBF# table\n7 A\\u00e9\\n\\\\\\s\n8\n");
  write("data.bin", std::string("\x01\x02", 2));
  write("manifest.txt", "kSET 4100 data.bin\n");
  std::string out;
  ASSERT_EQ(run("--strings " + path("strings.txt") + " --manifest " + path("manifest.txt") + " --list", &out), 0)
      << out;
  EXPECT_NE(out.find("string 7 (5 characters)"), std::string::npos) << out;
  EXPECT_NE(out.find("string 8 (0 characters)"), std::string::npos) << out;
  EXPECT_NE(out.find("kSET 4100 (2 bytes)"), std::string::npos) << out;
  // The dump gives the table back in the source format.
  ASSERT_EQ(run("--strings " + path("strings.txt") + " --dump", &out), 0) << out;
  // Characters such as é come back as UTF-8, while the line feed, the backslash and the closing
  // space are written as escapes. An empty string keeps the space after its id.
  EXPECT_EQ(out, "7 A\xC3\xA9\\n\\\\\\s\n8 \n");
  ASSERT_EQ(run("--strings " + path("strings.txt") + " --manifest " + path("manifest.txt") + " --out " +
                    path("gen.cpp"),
                &out),
            0)
      << out;
  std::ifstream in(dir_ / "gen.cpp");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string gen = ss.str();
  // The characters of string 7 as numbers, with a closing 0 that the listed length of 5 does not
  // count.
  EXPECT_NE(gen.find("{65,233,10,92,32,0}"), std::string::npos);
  EXPECT_NE(gen.find("{\"kSET\", 4100, kR0, 2u}"), std::string::npos);
  // Two strings and one resource, so the counts must agree with the tables they follow.
  EXPECT_NE(gen.find("kKVLinkedResources = {kStrings, 2, kResources, 1}"), std::string::npos);
}

TEST_F(Kvrc, ManifestsAddUpAndShareTheirIds) {
  write("strings.txt", "1 a\n");
  write("data.bin", "xyz");
  fs::create_directories(dir_ / "gen");
  write("gen/more.bin", "ab");
  write("manifest.txt", "kSET 1 data.bin\n");
  // The path more.bin is taken relative to the manifest that names it, so the file is found in gen
  // and not next to manifest.txt.
  write("gen/more.manifest", "kSET 2 more.bin\n");
  std::string out;
  const std::string both = "--strings " + path("strings.txt") + " --manifest " + path("manifest.txt") +
                           " --manifest " + path("gen/more.manifest");
  ASSERT_EQ(run(both + " --list", &out), 0) << out;
  EXPECT_NE(out.find("kSET 1 (3 bytes)\nkSET 2 (2 bytes)"), std::string::npos) << out;
  // Now both manifests give kSET 1. Ids have to be unique across all manifests of a run, and the
  // message names the file and line that had it first.
  write("gen/more.manifest", "kSET 1 more.bin\n");
  EXPECT_EQ(run(both + " --list", &out), 1);
  EXPECT_NE(out.find("more.manifest:1: error: kSET 1 already given on " + path("manifest.txt") + " line 1"),
            std::string::npos)
      << out;
}

}  // namespace
