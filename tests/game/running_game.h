// For the screen tests that work above a running game: a new game opened
// as the in-game root form (1100) on a started program, its first screens
// put out of the way, and the button presses the tests send to a screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "game/model/app_form_game.h"
#include "game/model/app_new_screen.h"
#include "tests/game/game_program.h"

namespace gametest {

// Opens the root form in that game mode and starts a new game with that
// captain; none, with the failure recorded, when the form does not open.
inline CAppGameForm* openNewGame(CKVFFormHandler* forms, uint8_t mode = 0, uint8_t captain = 0) {
  CKVFForm* root = AppNewScreen(kAppFormGameRoot);
  if (forms->openForm(CAppGameForm::kFormId, root, mode) != kKVOk) {
    ADD_FAILURE() << "the in-game root form did not open";
    return nullptr;
  }
  auto* game = dynamic_cast<CAppGameForm*>(root);
  EXPECT_NE(game, nullptr);
  if (game) game->newGame(captain, nullptr);
  return game;
}

// The new game's first screens (the captain's introduction, the tips)
// closed, leaving the root form on top.
inline void closeOpeningScreens(GameProgram& program, CKVFFormHandler* forms) {
  program.run(50);
  // The tip follows the introduction once that is closed.
  for (int i = 0; i < 2; ++i) {
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    program.run(30);
  }
}

inline GadgetEvent buttonPress(uint16_t gadgetId) {
  GadgetEvent e;
  e.gadgetId = gadgetId;
  e.kind = kGadgetEventButton;
  return e;
}

// Presses a button of the form and runs the program 50 ms; the form may be
// gone afterwards (a closed one is removed on the next tick).
inline void pressAndRun(GameProgram& program, CKVFForm* form, uint16_t gadgetId) {
  form->onGadgetEvent(buttonPress(gadgetId));
  program.run(50);
}

}  // namespace gametest
