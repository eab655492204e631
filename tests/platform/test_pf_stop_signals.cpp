// Stop signals while a desktop box is up: the box (a child process its
// thread waits for) is ended, so the program can close; a second signal ends
// the program at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pf_backend_impl.h"
#include "platform/pf_window.h"

namespace {

// Runs body in a child process and returns its wait status.
template <typename Body>
int inChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(StopSignals, ASignalEndsTheBoxAndASecondOneTheProgram) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const int status = inChild([signal] {
      pf::installStopSignals();
      // The box: a child that waits for ever, as a box waits for its button.
      const pid_t box = ::fork();
      if (box == 0) {
        for (;;) ::pause();
      }
      if (!pf::detail::boxOpening()) ::_exit(10);
      ::raise(signal);
      int boxStatus = 0;
      if (::waitpid(box, &boxStatus, 0) != box || !WIFSIGNALED(boxStatus) || WTERMSIG(boxStatus) != SIGKILL) ::_exit(11);
      if (!pf::detail::boxClosed()) ::_exit(12);
      // A second signal ends the program at once.
      ::raise(signal);
      ::_exit(13);  // the second signal did not end the program
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

// A box that would open while the program is about to close is not shown;
// one closed by its button says no signal closed it.
TEST(StopSignals, ABoxIsNotShownWhileAStopWaits) {
  const int status = inChild([] {
    pf::installStopSignals();
    if (!pf::detail::boxOpening()) ::_exit(20);
    if (pf::detail::boxClosed()) ::_exit(21);
    ::raise(SIGTERM);
    if (pf::detail::boxOpening()) ::_exit(22);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
