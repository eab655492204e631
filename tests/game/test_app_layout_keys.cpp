// Every gadget a player acts on, in every layout the build delivers and in
// every display mode, is reached by the arrow keys from the gadget that has
// the focus when the form opens: the walks the gadget handler makes along the
// neighbour links, passing over what cannot take the focus, and leaving a
// text entry, slider or spinner only up or down (they keep left and right).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget.h"
#include "framework/kvf_gadget_handler.h"
#include "framework/kvf_layout.h"
#include "framework/kvf_ui.h"
#include "game/screens/common/app_form_standin.h"
#include "tests/game/built_layouts.h"
#include "tests/game/game_program.h"

namespace {

enum { kUp, kRight, kDown, kLeft };

// Kinds that answer the player: pressed, toggled, moved or scrolled.
bool actedOn(const std::string& kind) {
  return kind == "button" || kind == "checkbox" || kind == "slider" || kind == "spinner" || kind == "list" ||
         kind == "table" || kind == "webLink" || kind == "keyboard" || kind == "scrollText";
}
// Kinds that keep left and right for themselves while they have the focus.
bool keepsLeftAndRight(const std::string& kind) {
  return kind == "textEntry" || kind == "slider" || kind == "spinner";
}

// The port and the chart link their recent log in code, to the gadgets
// their code adds and only where the mode shows the log (ScreenKeys'
// LogAndSailKeys walks them); their layouts alone cannot name those.
bool leftOut(uint16_t form, uint16_t gadget) { return (form == 2700 || form == 2800) && gadget == 4145; }

class LayoutKeys : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LayoutKeys, EveryGadgetAPlayerActsOnIsReachedByTheArrows) {
  const auto [w, h] = GetParam();
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(w, h));
  CKVFFormHandler* forms = program.app()->ui->getFormHandler();
  const std::vector<gametest::Layout> layouts = gametest::builtLayouts();
  ASSERT_GE(layouts.size(), 28u);
  for (const gametest::Layout& l : layouts) {
    SCOPED_TRACE("form " + std::to_string(l.id));
    std::map<uint16_t, std::string> kinds;
    for (const KVFLayoutRecord& r : l.layout.records)
      if (const KVFKindInfo* info = KVFGetKindInfo(r.kind)) kinds.emplace(r.id, info->sourceName);

    ASSERT_EQ(forms->openForm(l.id, new CAppStandInForm(), 0), kKVOk);
    CKVFForm* form = forms->getTopForm();
    CKVFGadgetHandler* gadgets = form->getGadgetHandler();
    ASSERT_NE(gadgets, nullptr);
    auto gadget = [&](uint16_t id) { return id == kKVNoId ? nullptr : gadgets->getGadget(id); };
    auto shown = [&](uint16_t id) {
      const CKVFGadget* g = gadget(id);
      return g && g->rect().width > 0 && g->rect().height > 0;
    };

    std::set<uint16_t> wanted;
    for (const auto& [id, kind] : kinds)
      if (actedOn(kind) && shown(id) && gadget(id)->canFocus() && !leftOut(l.id, id)) wanted.insert(id);

    std::set<uint16_t> reached;
    std::vector<uint16_t> todo;
    const uint16_t first = gadgets->getFocusId();
    if (gadget(first)) {
      reached.insert(first);
      todo.push_back(first);
    }
    while (!todo.empty()) {
      const uint16_t at = todo.back();
      todo.pop_back();
      for (int direction : {kUp, kRight, kDown, kLeft}) {
        if ((direction == kRight || direction == kLeft) && keepsLeftAndRight(kinds[at])) continue;
        // The handler's walk: over gadgets that cannot take the focus, to the
        // first that can; a link to nothing ends it. The guard stops a loop
        // of gadgets that all refuse the focus.
        CKVFGadget* next = gadget(gadget(at)->getNeighbour(direction));
        for (size_t steps = 0; next && !next->canFocus() && steps < kinds.size(); ++steps)
          next = gadget(next->getNeighbour(direction));
        if (next && next->canFocus() && reached.insert(next->getId()).second) todo.push_back(next->getId());
      }
    }
    std::string missing;
    for (uint16_t id : wanted)
      if (!reached.count(id)) missing += " " + std::to_string(id) + " (" + kinds[id] + ")";
    EXPECT_TRUE(missing.empty()) << "no arrow key reaches, from the first focus " << first << ":" << missing;
    forms->closeForm(l.id);
    program.run(20);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, LayoutKeys,
                         ::testing::Values(std::pair{240, 240}, std::pair{240, 320}, std::pair{320, 240},
                                           std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
