// Timing the benchmarks share for their ratio counters.
#pragma once
#include <algorithm>
#include <chrono>
#include <utility>

namespace kvbench {

// Nanoseconds per call of f: the best of several timed batches of at least
// 0.2 ms, so that a busy machine's pauses do not enter the ratios.
template <class F>
class Batches {
 public:
  explicit Batches(F& f) : f_(f) {
    while (time(reps_) < 2e5 && reps_ < (1L << 24)) reps_ *= 2;
  }
  // One more batch; the best so far.
  double next() {
    best_ = std::min(best_, time(reps_) / double(reps_));
    return best_;
  }

 private:
  double time(long reps) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (long i = 0; i < reps; ++i) f_();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
  F& f_;
  long reps_ = 1;
  double best_ = 1e300;
};

template <class F>
double bestNs(F&& f) {
  Batches<F> batches(f);
  double best = 1e300;
  for (int k = 0; k < 9; ++k) best = batches.next();
  return best;
}

// The best times of f and of its reference g, their batches taken in turn so
// that a slow spell of the machine falls on both alike: the ratio of the two
// is then steadier than that of two separate bests.
template <class F, class G>
std::pair<double, double> bestNsSideBySide(F&& f, G&& g, int rounds = 15) {
  Batches<F> first(f);
  Batches<G> second(g);
  std::pair<double, double> best{1e300, 1e300};
  for (int k = 0; k < rounds; ++k) best = {first.next(), second.next()};
  return best;
}

}  // namespace kvbench
