// The game modifiers rebuilt for a captain with all fifty item slots taken
// by items from the far end of the item data sets (each record is found by
// a scan from the first), as a purchase, a sale or a new ship asks for; and
// the credit limit, which the money lender computes on demand.
#include <benchmark/benchmark.h>

#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"

namespace {

struct FullCaptain {
  FullCaptain() {
    pf::setLinkedResources(&kKVLinkedResources);
    form.m_captain = new COBJCharacter(&form);
    for (int i = 0; i < COBJCharacter::kItemSlotCount; ++i)
      form.m_captain->m_items[i] = ItemSlot{uint16_t(741 - i), -1};
    form.m_captain->m_money = 1500000;
  }
  ~FullCaptain() { pf::setLinkedResources(nullptr); }
  CAppGameForm form;
};

void BM_RecalculateModifiers50Items(benchmark::State& state) {
  FullCaptain c;
  for (auto _ : state) {
    c.form.recalculateModifiers();
    benchmark::DoNotOptimize(c.form.m_modifiers);
  }
  state.counters["hold"] = double(c.form.m_modifiers[1]);
}
BENCHMARK(BM_RecalculateModifiers50Items)->Unit(benchmark::kMicrosecond);

void BM_CreditLimit50Items(benchmark::State& state) {
  FullCaptain c;
  for (auto _ : state) benchmark::DoNotOptimize(c.form.getModifier(14));
}
BENCHMARK(BM_CreditLimit50Items)->Unit(benchmark::kMicrosecond);

}  // namespace
