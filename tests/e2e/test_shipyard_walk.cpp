// The shipyard walked by the program itself: from the port to the ship's
// status, into the yard, mending the hull a few planks and then whole,
// buying the ship for sale, over to the guns and shot, and back to see the
// new ship. The walk starts from a story game of Anne's in Port Royale that
// this test prepares with the game's own code (her sloop holed, her purse
// filled for the schooner on offer) and leaves in the save folder, so the
// program comes back to it in the port. Goldens in a portrait and a
// landscape mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/model/app_form_game.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "tests/e2e/script_walk.h"
#include "tests/game/port_info_fixture.h"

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
      gametest::RunningGame running;
      ASSERT_TRUE(running.start(w, h, kAppGameModeStory, 1));  // Anne, in Port Royale, whose yard builds ships
      running.program.keepFolder();
      folder = running.program.folder();
      CAppGameForm* game = running.game;
      ASSERT_EQ(game->getCurrentPort(), 8);
      COBJPortList* ports = game->m_portList;
      COBJPort* port = ports->getPortAt(ports->indexOfPort(8));
      ASSERT_EQ(port->m_shipType->load(756), kKVOk);
      port->m_shipPrice = 41000;
      port->m_shipItem = 738;  // brass sights
      const std::u16string name = u"Merry Dolphin";
      std::fill(std::begin(port->m_shipName), std::end(port->m_shipName), u'\0');
      std::copy(name.begin(), name.end(), port->m_shipName);
      game->m_captain->m_hull = 20;
      game->m_captain->m_money = 50000;
      ASSERT_EQ(running.program.app()->saveCurrentUser(), kKVOk);
    }
    std::filesystem::copy(folder, dir_ / "save", std::filesystem::copy_options::recursive);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

TEST_P(ShipyardWalk, MendTheHullBuyTheSchoonerAndLookAtTheGuns) {
  ASSERT_NO_FATAL_FAILURE(prepareGame());
  ASSERT_EQ(run("walk.txt"), 0) << said();
  for (const char* shot : {"01_ship", "02_yard", "03_repair", "04_buy", "05_guns", "06_new_ship"})
    expectGolden(std::string(shot) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Modes, ShipyardWalk,
                         ::testing::Values(e2e::Mode{"D", "240x320", true}, e2e::Mode{"K", "640x480", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
