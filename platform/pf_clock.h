// The monotonic millisecond clock. Under the headless back end it is virtual
// and moves only when the driver advances it.
#pragma once
#include <cstdint>

namespace pf {

uint32_t milliseconds();         // wraps after about 49.7 days, like the device's
void sleepMilliseconds(uint32_t ms);

}  // namespace pf
