// Redraw-grid cost for a deep stack: 20 forms of 50 gadgets each.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "framework/kvf_redraw_grid.h"

namespace {

struct Stack {
  std::vector<KVRect> forms;                 // top first
  std::vector<std::vector<KVRect>> gadgets;  // per form
};

Stack makeStack(int w, int h) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> px(0, w - 40), py(0, h - 30), size(8, 60);
  Stack s;
  for (int f = 0; f < 20; ++f) {
    // Every fourth form full-screen, the others dialog-sized, some transparent.
    KVRect rect{};
    if (f % 4 == 3) rect = KVRect{0, 0, int16_t(w), int16_t(h)};
    else if (f % 4 != 1) rect = KVRect{int16_t(px(rng) / 2), int16_t(py(rng) / 2), int16_t(w / 2), int16_t(h / 3)};
    s.forms.push_back(rect);
    std::vector<KVRect> g;
    for (int i = 0; i < 50; ++i)
      g.push_back(KVRect{int16_t(px(rng)), int16_t(py(rng)), int16_t(size(rng)), int16_t(size(rng) / 2)});
    s.gadgets.push_back(std::move(g));
  }
  return s;
}

void BM_RedrawGridQuery(benchmark::State& state) {
  RedrawGrid grid;
  // The tests check the statuses; this only times the work.
  (void)grid.init(480, 640);
  grid.clearRedraw();
  const Stack s = makeStack(480, 640);
  grid.invalidate(100, 100, 120, 200);
  grid.buildDirtyRects();
  grid.computeVisibleMask();
  size_t i = 0;
  const std::vector<KVRect>& g = s.gadgets[0];
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid.rectNeedsRedraw(g[i]));
    i = (i + 1) % g.size();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RedrawGridQuery);

// One whole frame: spans, the claim pass, and for each form from the bottom
// the uncover step, its visible mask and dirty list, and 50 gadget queries.
void BM_RedrawGridFrame(benchmark::State& state) {
  RedrawGrid grid;
  (void)grid.init(480, 640);
  grid.clearRedraw();
  const Stack s = makeStack(480, 640);
  int hits = 0;
  for (auto _ : state) {
    grid.invalidate(100, 100, 120, 200);
    grid.invalidate(10, 500, 300, 40);
    grid.buildDirtyRects();
    for (const KVRect& f : s.forms) grid.coverRect(f);
    for (int f = int(s.forms.size()) - 1; f >= 0; --f) {
      grid.uncoverStep();
      if (!grid.computeVisibleMask()) continue;
      grid.buildVisibleDirtyRects();
      for (const KVRect& g : s.gadgets[size_t(f)]) hits += grid.rectNeedsRedraw(g);
    }
    grid.clearRedraw();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RedrawGridFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
