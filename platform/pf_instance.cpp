#include "platform/pf_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace pf {
namespace {

int gLockFd = -1;
std::string gLockPath;
std::atomic<int> gFrontRequests{0};

void onFrontSignal(int) { gFrontRequests.fetch_add(1); }

void installHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onFrontSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &sa, nullptr);
}

// Reads the holder's process id from the lock file; 0 when unreadable.
pid_t readHolder(int fd) {
  char buf[32] = {};
  ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long v = std::strtol(buf, &end, 10);
  return v > 0 ? pid_t(v) : 0;
}

InstanceResult lockFailed(const std::string& path, const char* why) {
  std::fprintf(stderr, "maralto2: cannot take the lock %s (%s); another copy could share this save folder\n",
               path.c_str(), why);
  return InstanceResult::Failed;
}

}  // namespace

InstanceResult acquireInstance(const std::string& folder) {
  if (gLockFd >= 0) releaseInstance();
  installHandler();
  std::error_code ec;
  std::string dir = folder.empty() ? std::string(".") : folder;
  std::filesystem::create_directories(dir, ec);
  std::string path = dir + "/maralto2.lock";
  // The lock file is emptied and written: never through a link, never
  // anything but a plain file of our own.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return lockFailed(path, std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return lockFailed(path, "not a regular file");
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const bool busy = error == EWOULDBLOCK;
    pid_t holder = busy ? readHolder(fd) : 0;
    ::close(fd);
    if (!busy) return lockFailed(path, std::strerror(error));
    // The holder's handler raises its window; a signal is all it takes.
    if (holder > 0) kill(holder, SIGUSR1);
    return InstanceResult::OtherRunning;
  }
  char buf[32];
  int len = std::snprintf(buf, sizeof buf, "%ld\n", long(getpid()));
  if (ftruncate(fd, 0) != 0 || pwrite(fd, buf, size_t(len), 0) != len) {
    // The lock still holds; a later start just cannot ask us to the front.
  }
  gLockFd = fd;
  gLockPath = path;
  return InstanceResult::Acquired;
}

void releaseInstance() {
  if (gLockFd < 0) return;
  if (ftruncate(gLockFd, 0) != 0) {
  }
  flock(gLockFd, LOCK_UN);
  ::close(gLockFd);
  gLockFd = -1;
  gLockPath.clear();
}

int takeFrontRequests() { return gFrontRequests.exchange(0); }

}  // namespace pf
