// The single-instance lock file in the save folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/pf_instance.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvlock-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    pf::releaseInstance();
    fs::remove_all(dir_);
  }
  fs::path lock() const { return dir_ / "maralto2.lock"; }
  fs::path dir_;
};

TEST_F(Instance, TakesThePlainLockFileAndWritesItsProcessId) {
  ASSERT_EQ(pf::acquireInstance(dir_.string()), pf::InstanceResult::Acquired);
  EXPECT_EQ(readAll(lock()), std::to_string(::getpid()) + "\n");
  // A lock held through another open file is another copy running.
  pf::releaseInstance();
  const int fd = ::open(lock().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(pf::acquireInstance(dir_.string()), pf::InstanceResult::OtherRunning);
  ::close(fd);
}

// Whatever stands where the lock file goes and is not a plain file is left
// alone: a link's target keeps its bytes.
TEST_F(Instance, RefusesLinksAndOtherKindsOfFile) {
  const fs::path target = dir_ / "precious.txt";
  std::ofstream(target) << "keep me";
  struct Case {
    const char* what;
    void (*make)(const fs::path& lock, const fs::path& target);
  };
  const Case cases[] = {
      {"link to a file", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); }},
      {"dangling link", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t.string() + ".x", l); }},
      {"folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
      {"FIFO", [](const fs::path& l, const fs::path&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(lock());
    c.make(lock(), target);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pf::acquireInstance(dir_.string()), pf::InstanceResult::Failed);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot take the lock " + lock().string()), std::string::npos) << said;
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_FALSE(fs::exists(dir_ / "precious.txt.x"));
  }
}

}  // namespace

namespace {

// A lock file whose pid is stale names an unrelated process: the second
// start asks only the copy that holds the lock now, which is found from the
// lock itself.
TEST_F(Instance, OnlyTheHolderOfTheLockIsAskedToTheFront) {
  const pid_t stranger = ::fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    ::signal(SIGUSR1, SIG_DFL);  // SIGUSR1 would end it
    ::pause();
    ::_exit(0);
  }
  ASSERT_EQ(pf::acquireInstance(dir_.string()), pf::InstanceResult::Acquired);
  pf::releaseInstance();
  (void)pf::takeFrontRequests();
  const int fd = ::open(lock().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  const std::string stale = std::to_string(stranger) + "\n";
  ASSERT_EQ(::pwrite(fd, stale.data(), stale.size(), 0), ssize_t(stale.size()));
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // held by this process, as a running copy would
  EXPECT_EQ(pf::acquireInstance(dir_.string()), pf::InstanceResult::OtherRunning);
  ::close(fd);
  EXPECT_EQ(pf::takeFrontRequests(), 1) << "the holder (this process) was asked";
  ::kill(stranger, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(stranger, &status, 0), stranger);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM) << "the stranger was never signalled";
}

}  // namespace
