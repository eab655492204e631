// Starting a program with one argument and no shell between: characters a
// shell would act on reach the program as they stand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/pf_launch.h"

namespace {

// With true as the last argument the call covers the whole run of touch, so the file can be looked
// for straight after it returns.
TEST(Launch, TheArgumentReachesTheProgramAsItStands) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kvlaunch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = "a b;touch pwned&$(x)'\"";
  ASSERT_EQ(pf::launchProgram("touch", (dir / name).string(), true), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / name));
  // A shell would split the name at the semicolon and run "touch pwned" in the working directory,
  // hence the relative path.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);
  std::filesystem::remove_all(dir);
}

TEST(Launch, AProgramThatCannotStartOrFailsIsReported) {
  EXPECT_LT(pf::launchProgram("kv-no-such-program", "x", true), 0);
  EXPECT_LT(pf::launchProgram("kv-no-such-program", "x", false), 0);
  // The program false does start, so the error here comes from its exit status.
  EXPECT_LT(pf::launchProgram("false", "x", true), 0);
}

TEST(Launch, ARecorderInPlaceOfTheLauncherSeesTheCall) {
  std::string seen;
  pf::setLauncher([&](const std::string& program, const std::string& argument) {
    seen = program + " " + argument;
    return -1;
  });
  EXPECT_EQ(pf::openUrl("http://example.org/a b"), -1);
  EXPECT_EQ(seen, "xdg-open http://example.org/a b");
  // The recorder holds a reference to the local string, so it must be gone before the test
  // returns.
  pf::setLauncher(nullptr);
}

}  // namespace
