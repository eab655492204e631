// A signal handler that only notes the signal: the calls it makes are
// restarted, and nothing else is blocked while it runs.
#pragma once
#include <signal.h>

#include <cstring>

namespace pf::detail {

inline void installSignalHandler(int signal, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(signal, &sa, nullptr);
}

}  // namespace pf::detail
