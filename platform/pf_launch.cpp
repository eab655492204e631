#include "platform/pf_launch.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/pf_backend.h"

extern char** environ;

namespace pf {

namespace {

std::mutex g_lock;
Launcher g_launcher;

}  // namespace

int launchProgram(const std::string& program, const std::string& argument, bool wait) {
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return -1;
  if (wait) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
  }
  // The opener hands the address over and exits; reap it off the main thread.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread for the wait: the browser still starts; the finished opener
    // is reaped when the program ends.
  }
  return 0;
}

void setLauncher(Launcher launcher) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_launcher = std::move(launcher);
}

int openUrl(const std::string& url) {
  Launcher launcher;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    launcher = g_launcher;
  }
  if (launcher) return launcher(kBrowserProgram, url);
  if (backendKind() == BackendKind::Headless) return 0;  // scripts and tests never open a browser
  return launchProgram(kBrowserProgram, url, false);
}

}  // namespace pf
