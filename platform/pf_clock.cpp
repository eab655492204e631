/*
 * Takes the time and sleeps from the running back end when there is one, else from the system's
 * steady clock and a real sleep of the calling thread.
 */
#include "platform/pf_clock.h"

#include <chrono>
#include <thread>

#include "platform/pf_backend_impl.h"

namespace pf {

uint32_t milliseconds() {
  if (detail::Backend* b = detail::backend()) return b->milliseconds();
  using namespace std::chrono;
  return uint32_t(duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleepMilliseconds(uint32_t ms) {
  if (detail::Backend* b = detail::backend()) {
    b->sleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace pf
