// The shipyard walked by the program itself: from the port to the ship's
// status, into the yard, mending the hull a few planks and then whole,
// buying the ship for sale, over to the guns and shot, and back to see the
// new ship. The walk starts from a story game of Anne's in Port Royale that
// this test prepares with the game's own code (her sloop holed, her purse
// filled for the schooner on offer) and leaves in the save folder, so the
// program comes back to it in the port. Goldens in a portrait and a
// landscape mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/kvf_form_handler.h"
#include "framework/kvf_ui.h"
#include "game/app/app_form_registry.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_preferences.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "tests/e2e/script_walk.h"
#include "tests/game/game_program.h"

namespace {

class ShipyardWalk : public e2e::ScriptWalk {
 protected:
  ShipyardWalk() : ScriptWalk("shipyard") {}

  // The saved game the walk starts from, written into the walk's save folder.
  void prepareGame() {
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(GetParam().display, "%dx%d", &w, &h), 2);
    std::filesystem::path folder;
    {
      gametest::GameProgram program;
      ASSERT_TRUE(program.start(w, h, 5));
      program.keepFolder();
      folder = program.folder();
      CAppApplication* app = program.app();
      int16_t index = -1;
      ASSERT_EQ(app->preferences->addUser(u"Anne", &index), 1);
      app->requestCreateUser(u"Anne", uint16_t(index), 1000, 0xFFFF);
      program.run(200);
      app->requestLoadUser(0, 1000);
      program.run(200);
      CKVFFormHandler* forms = app->ui->getFormHandler();
      forms->closeFormsAbove(kAppFormUser, 0);
      program.run(20);
      CKVFForm* form = AppNewGameForm();
      ASSERT_EQ(forms->openForm(CAppGameForm::kFormId, form, kAppGameModeStory), kKVOk);
      auto* game = dynamic_cast<CAppGameForm*>(form);
      ASSERT_NE(game, nullptr);
      game->newGame(1, nullptr);  // Anne, in Port Royale, whose yard builds ships
      program.run(100);
      forms->closeFormsAbove(kAppFormPort, 0);  // her introduction and the port's tip
      program.run(20);
      ASSERT_EQ(game->getCurrentPort(), 8);
      COBJPortList* ports = game->m_portList;
      COBJPort* port = ports->getPortAt(ports->indexOfPort(8));
      ASSERT_EQ(port->m_shipType->load(756), kKVOk);
      port->m_shipPrice = 41000;
      game->m_captain->m_hull = 20;
      game->m_captain->m_money = 50000;
      ASSERT_EQ(app->saveCurrentUser(), kKVOk);
    }
    std::filesystem::copy(folder, dir_ / "save", std::filesystem::copy_options::recursive);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // What the program wrote, for a walk that failed (its folder goes with it).
  std::string logText() const {
    std::ifstream in(log());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_P(ShipyardWalk, MendTheHullBuyTheSchoonerAndLookAtTheGuns) {
  ASSERT_NO_FATAL_FAILURE(prepareGame());
  ASSERT_EQ(run("walk.txt"), 0) << logText();
  for (const char* shot : {"01_ship", "02_yard", "03_repair", "04_buy", "05_guns", "06_new_ship"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, ShipyardWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"K", "640x480", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
