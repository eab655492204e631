// Timing the benchmarks share for their ratio counters.
#pragma once
#include <algorithm>
#include <chrono>

namespace kvbench {

// Nanoseconds per call of f: the best of several timed batches of at least
// 0.2 ms, so that a busy machine's pauses do not enter the ratios.
template <class F>
double bestNs(F&& f) {
  using Clock = std::chrono::steady_clock;
  auto batch = [&](long reps) {
    const auto t0 = Clock::now();
    for (long i = 0; i < reps; ++i) f();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  };
  long reps = 1;
  while (batch(reps) < 2e5 && reps < (1L << 24)) reps *= 2;
  double best = 1e300;
  for (int k = 0; k < 9; ++k) best = std::min(best, batch(reps) / double(reps));
  return best;
}

}  // namespace kvbench
