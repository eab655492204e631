// Shared by the tests that play the story through the real in-game root
// form: the running program with a user, a new story game as the character
// select starts it, the task boxes found and answered as the player would,
// and the governor's acceptance at the home port.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "framework/kvf_events.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_new_screen.h"
#include "game/model/app_preferences.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"

namespace storytest {

class StoryGame : public ::testing::Test {
 protected:
  void SetUp() override { start(240, 320); }
  void start(int displayWidth, int displayHeight) {
    ASSERT_TRUE(program.start(displayWidth, displayHeight));
    ASSERT_TRUE(program.signIn(u"Anne"));
    forms = program.app()->ui->getFormHandler();
  }

  // A new story game as the character select starts it, the port open on top.
  CAppGameForm* newStoryGame(uint32_t seed, uint8_t captain = 0) {
    forms->closeFormsAbove(kAppFormUser, 0);
    program.run(20);
    KVSeedRandom(seed);
    CKVFForm* form = AppNewScreen(kAppFormGameRoot);
    EXPECT_EQ(forms->openForm(kAppFormGameRoot, form, kAppGameModeStory), kKVOk);
    auto* game = dynamic_cast<CAppGameForm*>(form);
    if (!game) return nullptr;
    game->newGame(captain, nullptr);
    // The harbour's tip, which the landing opens beneath the introduction, is
    // not what these games test.
    game->m_portTipDue = 0;
    program.run(20);
    return game;
  }

  static void press(CKVFForm* form, uint16_t id) {
    GadgetEvent e;
    e.kind = kGadgetEventButton;
    e.gadgetId = id;
    form->onGadgetEvent(e);
  }

  // The task box on top of the others, none when no box is open.
  CAppGameTaskOkBoxForm* openBox() const {
    CAppGameTaskOkBoxForm* box = nullptr;
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i)
      if (f->getFormId() == kAppFormTaskBox && !f->isClosing()) box = dynamic_cast<CAppGameTaskOkBoxForm*>(f);
    return box;
  }

  // The player taps the answer of the open box, which then closes.
  bool answerBox() {
    CAppGameTaskOkBoxForm* box = openBox();
    if (!box) return false;
    press(box, CAppGameTaskOkBoxForm::kAnswerButton);
    program.run(20);
    return true;
  }

  // A voyage home, then the governor's residence there: the offer is accepted.
  int16_t acceptAtHome(CAppGameForm& game) {
    const int16_t home = int16_t(game.getCaptain()->m_homePort);
    if (game.getCurrentPort() != home) {
      game.setCurrentPort(home);
      game.endTurn();
    }
    const int16_t t = game.getPortList()->getOfferedTask(home);
    if (t == -1) return t;
    COBJTasksManager& tasks = *game.getTasksManager();
    EXPECT_EQ(tasks.startTask(t), kKVOk);
    tasks.runTask(t);
    game.getPortList()->setOfferedTask(home, -1);
    return t;
  }

  void play(CAppGameForm& game, int16_t t) {
    tasktest::playToTheEnd(*game.getTasksManager(), *game.getCaptain(), t, [this] { return answerBox(); });
  }

  gametest::GameProgram program;
  CKVFFormHandler* forms = nullptr;
};

}  // namespace storytest
