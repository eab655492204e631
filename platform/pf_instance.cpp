#include "platform/pf_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/pf_signals.h"

namespace pf {
namespace {

int gLockFd = -1;
std::string gLockPath;
std::atomic<int> gFrontRequests{0};

void onFrontSignal(int) { gFrontRequests.fetch_add(1); }

void installHandler() { detail::installSignalHandler(SIGUSR1, onFrontSignal); }

// The process that holds the lock on fd now, from the kernel's own record of
// the lock (/proc/locks), never from what a file says: a pid written there by
// a copy that crashed may since belong to anything. 0 when none is found.
pid_t lockHolder(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  pid_t holder = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks)) {
    char kind[16] = {}, mode[16] = {}, access[16] = {}, where[64] = {};
    long pid = 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting lock reads "1: -> FLOCK ...".
    if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %63s", kind, mode, access, &pid, where) != 5) continue;
    if (std::strcmp(kind, "FLOCK") == 0 && std::strcmp(where, device) == 0 && pid > 0) holder = pid_t(pid);
  }
  std::fclose(locks);
  return holder;
}

// Whether pid runs this very program: only it is asked to the front.
bool runsThisProgram(pid_t pid) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  const std::filesystem::path other = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return !ec && other == self;
}

InstanceResult lockFailed(const std::string& path, const char* reason, std::string* why) {
  if (why) *why = reason;
  else
    std::fprintf(stderr, "maralto2: cannot take the lock %s (%s); another copy could share this save folder\n",
                 path.c_str(), reason);
  return InstanceResult::Failed;
}

}  // namespace

InstanceResult acquireInstance(const std::string& folder, std::string* why) {
  if (gLockFd >= 0) releaseInstance();
  installHandler();
  std::error_code ec;
  std::string dir = folder.empty() ? std::string(".") : folder;
  std::filesystem::create_directories(dir, ec);
  std::string path = dir + "/maralto2.lock";
  // The lock file is emptied and written: never through a link, never
  // anything but a plain file of our own.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return lockFailed(path, std::strerror(errno), why);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return lockFailed(path, "not a regular file", why);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const bool busy = error == EWOULDBLOCK;
    const pid_t holder = busy ? lockHolder(fd) : 0;
    ::close(fd);
    if (!busy) return lockFailed(path, std::strerror(error), why);
    // The holder's handler raises its window; a signal is all it takes.
    if (holder > 0 && runsThisProgram(holder)) kill(holder, SIGUSR1);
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
