// Every in-game screen not checked with its own trade or shipyard fellows,
// opened over a running story game in each display mode with the longest
// content the game gives it (the longest port name, a captain's long name,
// sums near the purse's cap, full lists and journals): each gadget lies
// inside the screen and below its title, no text lies over another.
// KV_SCREEN_FRAMES=DIR writes each screen in every mode for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_gadget_button.h"
#include "framework/kvf_gadget_label.h"
#include "framework/kvf_utilities.h"
#include "game/battle/app_form_game_combat.h"
#include "game/battle/app_form_game_combat_playerdefeat.h"
#include "game/battle/app_form_game_combat_playerwon.h"
#include "game/model/app_ids.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_new_screen.h"
#include "game/model/data/app_data_items.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_port.h"
#include "game/screens/buildings/app_building_support.h"
#include "game/screens/map/app_map_voyage.h"
#include "game/screens/port/app_form_buildingmenu.h"
#include "game/screens/port/app_form_game_port.h"
#include "game/screens/port/app_form_gamemenu.h"
#include "game/screens/port/app_form_portmenu.h"
#include "tests/game/screen_fit.h"
#include "tests/game/story_tasks.h"

namespace {

constexpr uint8_t kCurse = 11;  // an item kind the items list leaves out

// The sailing map as its dialogs see it, bound for the port of that name.
class MapStandIn : public CKVFForm, public CAppMapVoyage {
 public:
  explicit MapStandIn(std::u16string destination) : m_destination(std::move(destination)) {}
  int32_t startVoyage() override { return 0; }
  void arriveInPort() override {}
  void resumeAfterStorm() override {}
  const char16_t* getDestinationName() override { return m_destination.c_str(); }

 private:
  std::u16string m_destination;
};

class ScreensFit : public storytest::StoryTasksGame,
                   public ::testing::WithParamInterface<gametest::DisplaySize> {
 protected:
  void SetUp() override { start(GetParam().w, GetParam().h); }

  // The game's port of the longest name, the captain in it and at home there.
  void moveToTheLongestPort(CAppGameForm& game) {
    COBJPortList* ports = game.getPortList();
    const int16_t home = game.getCurrentPort();
    int16_t longest = home;
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) {
      const int16_t p = ports->getPortIdAt(slot);
      if (KVFWStrLen(game.getPortName(p)) > KVFWStrLen(game.getPortName(longest))) longest = p;
    }
    // The governor there offers the task of the longest title and reward.
    COBJTasksManager* tasks = game.getTasksManager();
    int16_t offer = -1;
    size_t offerText = 0;
    for (int16_t t = 0; t < taskformat::kTaskCount; ++t) {
      char16_t title[COBJTasksManager::kTextCapacity] = {}, reward[COBJTasksManager::kTextCapacity] = {};
      tasks->getTaskTitle(t, title, COBJTasksManager::kTextCapacity);
      tasks->getTaskReward(t, reward, COBJTasksManager::kTextCapacity);
      const size_t n = KVFWStrLen(title) + KVFWStrLen(reward);
      if (n > offerText) offer = t, offerText = n;
    }
    ports->setOfferedTask(home, -1);
    ports->setOfferedTask(longest, offer);
    ports->setTaskMarked(longest, 1);
    COBJPort* port = ports->getPortAt(ports->indexOfPort(longest));
    for (uint8_t& b : port->m_buildings) b = 1;
    game.setCurrentPort(longest);
    game.getCaptain()->m_homePort = uint16_t(longest);
    for (uint32_t k = 0; k < CAppGameForm::kTips; ++k) game.setTipShown(k);
    forms->closeFormsAbove(CAppGameForm::kFormId, 0);
    program.run(20);
    ASSERT_EQ(forms->openForm(kAppFormPort, AppNewScreen(kAppFormPort), 0), kKVOk);
    program.run(40);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(20);
  }

  // A rich captain of a long name, every item slot full, the hold full of
  // wine the port forbids, and a log of fifty long entries.
  void fillTheCaptain(CAppGameForm& game) {
    COBJCharacter* c = game.getCaptain();
    KVFWStrCopy(c->m_fullName, COBJCharacter::kNameLength + 1, u"Captain Bartholomew Fitzroy Rosewater");
    KVFWStrCopy(c->m_surname, COBJCharacter::kNameLength + 1, u"Rosewater");
    c->m_money = 1949999999;
    c->m_savings = 1899999999;
    c->m_debt = 987654321;
    for (int i = 0; i < 10; ++i) c->m_holds[i] = {uint16_t(900 + i), 9999, uint64_t(900 + i) * 9999};
    for (ItemSlot& s : c->m_items) s = ItemSlot{};
    // The dolls first, for the trader to buy back; one slot is left for the due item.
    int carried = 0;
    for (bool dolls : {true, false})
      for (uint16_t id = 600; id < 800 && carried < COBJCharacter::kItemSlotCount - 1; ++id) {
        CDataItem record(nullptr);
        if (record.load(id) != kKVOk || record.kind == kCurse || (record.kind == COBJTrader::kDollKind) != dolls)
          continue;
        c->addItem(id, -1);
        ++carried;
      }
    const int16_t here = game.getCurrentPort();
    for (int16_t& p : game.m_market->m_contrabandPorts) p = COBJMarket::kNoPort;
    game.m_market->m_contrabandPorts[COBJMarket::kWineFirst] = here;
    COBJDate* date = game.getCalendar();
    date->m_month = 9;
    date->m_day = 28;
    date->updateDaySuffix();
    const std::u16string port = game.getPortName(here);
    // The longest kinds of entry: a task's, the tavern's talk and a sale.
    const std::u16string entries[] = {u"Took the mail of " + port + u" to Santo Domingo and Great Cayman.",
                                      u"Tavern talk: Tobacco will sell dear in " + port + u" in September.",
                                      u"Sold Tobacco (crates: 900) for 8,999,100 gold."};
    for (int i = 0; i < COBJLog::kEntryCount; ++i) game.m_log->addEntry(entries[i % 3].c_str());
  }

  // Task characters waiting in the tavern (one with a long journal, taken
  // last, so that the tasks screen opens on it) and by the trader's stall.
  void seatTheTaskCharacters(CAppGameForm& game) {
    const char* lines[] = {"arms-thanks", "loan-accept", "cotton-thanks", "trust-thanks", "pirates-thanks",
                           "pirates-battle-answer", "trust-deposited-answer", "trust-banker-answer"};
    const char* places[] = {"tavern", "tavern", "tavern", "tavern", "tavern", "tavern", "bank", "trader"};
    for (int n = 0; n < 8; ++n) {
      addTask(3 + n, std::string("port startport given\ncharacter bart key 1 first master\nplace 1 at startport in ") +
                         places[n] + "\ntalk bart " + lines[n] + "\nhold fish 5\n");
      startAndRun(game, int16_t(3 + n));
    }
    addTask(2, "port startport given\ncharacter bart key 1 first master\nplace 1 at startport in tavern\n"
               "journal letter-thanks\njournal loan-accept\njournal trust-deposited-answer\n"
               "journal cotton-thanks\ntalk bart letter-thanks\n");
    startAndRun(game, 2);
  }
};

// The portrait of a screen stands in a frame of its own gadget; text lies
// in labels and buttons.
bool holdsText(const CKVFGadget& g) {
  return dynamic_cast<const CKVFGadgetLabel*>(&g) || dynamic_cast<const CKVFGadgetButton*>(&g);
}

TEST_P(ScreensFit, EveryScreenFitsItsMode) {
  CAppGameForm* game = newStoryGame(3);
  ASSERT_NE(game, nullptr);
  moveToTheLongestPort(*game);
  fillTheCaptain(*game);
  std::u16string longestPort;
  int16_t longestPortId = 6;
  for (int16_t p = 6; p <= 25; ++p)
    if (KVFWStrLen(game->getPortName(p)) > longestPort.size()) longestPort = game->getPortName(p), longestPortId = p;

  // The first item of the longest text, the one of the longest text among
  // those a due renewal offers again, and the longest doll.
  uint16_t item = 0, renewable = 0, doll = 0;
  size_t itemText = 0, renewableText = 0, dollText = 0;
  for (uint16_t id = 600; id < 800; ++id) {
    CDataItem r(nullptr);
    if (r.load(id) != kKVOk) continue;
    const size_t n = KVFWStrLen(r.description);
    if (r.kind == COBJTrader::kDollKind) {
      if (KVFWStrLen(r.offerText) > dollText) doll = id, dollText = KVFWStrLen(r.offerText);
    } else if (r.timerMode == CDataItem::kTimedMode && r.renewal > 0) {
      if (n > renewableText) renewable = id, renewableText = n;
    } else if (n > itemText) {
      item = id, itemText = n;
    }
  }
  ASSERT_NE(item * renewable * doll, 0);

  auto opened = [&](uint16_t id, CKVFForm* screen, uint32_t argument) -> CKVFForm* {
    return forms->openForm(id, screen, argument) == kKVOk ? forms->getTopForm() : nullptr;
  };
  auto aboveTheMap = [&](uint16_t id, CKVFForm* dialog, uint32_t argument) -> CKVFForm* {
    if (forms->openForm(kAppFormMap, new MapStandIn(longestPort), 0) != kKVOk) return nullptr;
    return opened(id, dialog, argument);
  };
  // The longest words a task character says, and the longest answer.
  const std::u16string port = game->getPortName(game->getCurrentPort());
  const std::u16string longWords =
      u"The garrison of " + port + u" has not been paid since Easter, Captain, and the Silver Fleet from Spain is "
      u"late again. The crown asks a famous captain to stand surety: lodge fifteen thousand of your own gold at "
      u"the bank of " + port + u", carry the crown's bills to " + port + u" and draw the pay out there. The crown "
      u"repays you threefold. Pirates know about the bills, of course. Pirates always know.";
  struct Screen {
    const char* name;
    std::function<CKVFForm*()> open;
    // Texts set at run time into one row, and into a box of fixed size.
    std::vector<uint16_t> oneRow = {};
    std::vector<uint16_t> boxes = {};
    // The tables of what the keeper says in the talk box: every text of each
    // is tried there, its names filled for this port.
    std::vector<uint8_t> talks = {};
  };
  const char* frames = std::getenv("KV_SCREEN_FRAMES");
  const std::string mode(1, GetParam().letter);
  constexpr uint16_t kTalk = 4010, kTitle = 2503;
  auto check = [&](const Screen& s) {
    SCOPED_TRACE(s.name);
    CKVFForm* screen = s.open();
    ASSERT_NE(screen, nullptr);
    program.run(60);
    gametest::expectGadgetsFit(screen, mode + " " + s.name, holdsText);
    gametest::expectSheetCoversTheSides(screen, GetParam().w, mode + " " + s.name);
    for (uint16_t id : s.oneRow) gametest::expectOneRow(screen, id, mode + " " + s.name);
    for (uint16_t id : s.boxes) gametest::expectWholeInBox(screen, id, mode + " " + s.name);
    for (uint8_t table : s.talks) {
      // The texts a table gives, drawn until the draws bring no new one.
      std::set<std::u16string> said;
      for (uint32_t seed = 1, fresh = 0; fresh < 40; ++seed, ++fresh) {
        KVSeedRandom(seed);
        if (said.insert(AppKeeperTalk(game, table)).second) fresh = 0;
      }
      for (const std::u16string& words : said) {
        screen->setGadgetText(kTalk, words.c_str());
        gametest::expectWholeInBox(screen, kTalk, mode + " " + s.name + " table " + std::to_string(table));
      }
    }
    gametest::writeFrameTo(frames, mode + "_" + s.name);
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  };
  // The governor first, while the journal has room for his offer.
  const std::vector<uint16_t> houseLines = {20, 21, 22};
  const std::vector<uint16_t> traderRows = {4026, 4029, 4032, 4034, 4035, 4036};
  // The governor's offer is a column of words beside his portrait where the
  // screen is low: its title wraps there on purpose.
  check({"governor", [&] { return opened(kAppFormGovernor, AppNewScreen(kAppFormGovernor), 0); }, {}, {kTalk},
         {10, 14, 15, 16}});
  {
    // The offer is written on plain wall: with its words taken away, the
    // hall under the title, "Reward:" and the reward shows no picture (no
    // pixel far from the wall's own colour there, the paper's grain aside).
    SCOPED_TRACE("governor's wall");
    CKVFForm* screen = opened(kAppFormGovernor, AppNewScreen(kAppFormGovernor), 0);
    ASSERT_NE(screen, nullptr);
    program.run(60);
    std::vector<std::pair<uint16_t, KVRect>> offer;
    for (uint16_t id : {kTitle, uint16_t(2504), uint16_t(2505)}) {
      ASSERT_NE(screen->getGadget(id), nullptr) << id;
      KVRect r;
      screen->getGadgetBounds(id, r);
      r.x = int16_t(r.x + screen->getContentRect().x);
      r.y = int16_t(r.y + screen->getContentRect().y);
      offer.push_back({id, r});
    }
    for (const auto& [id, r] : offer) screen->setGadgetText(id, u"");
    screen->invalidate();
    program.run(60);
    int fw = 0, fh = 0;
    const std::vector<uint16_t> frame = pf::presentedFrame(&fw, &fh);
    for (const auto& [id, r] : offer) {
      std::vector<int> channel[3];
      for (int y = std::max<int>(r.y, 0); y < std::min<int>(r.y + r.height, fh); ++y)
        for (int x = std::max<int>(r.x, 0); x < std::min<int>(r.x + r.width, fw); ++x) {
          const uint16_t c = frame[size_t(y * fw + x)];  // RGB 565, each channel to 8 bits
          channel[0].push_back((c >> 11) * 8);
          channel[1].push_back(((c >> 5) & 63) * 4);
          channel[2].push_back((c & 31) * 8);
        }
      ASSERT_FALSE(channel[0].empty()) << id;
      int median[3];
      for (int k = 0; k < 3; ++k) {
        std::vector<int> sorted = channel[k];
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        median[k] = sorted[sorted.size() / 2];
      }
      size_t far = 0;
      for (size_t i = 0; i < channel[0].size(); ++i) {
        int distance = 0;
        for (int k = 0; k < 3; ++k) distance += std::abs(channel[k][i] - median[k]);
        far += distance > 48;
      }
      EXPECT_LE(far * 100, channel[0].size()) << mode << " gadget " << id << " is written over a picture";
    }
    forms->closeFormsAbove(kAppFormPort, 0);
    program.run(30);
  }
  seatTheTaskCharacters(*game);
  const Screen screens[] = {
      {"bank", [&] { return opened(kAppFormBank, AppNewScreen(kAppFormBank), 0); }, houseLines, {kTalk},
       {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
      {"lender",
       [&] {
         // The dearest rate the game asks: the card player's 200% on top of the lender's 10%.
         game->m_modifiers[kAppModifierDebtRate] = 3000;
         return opened(kAppFormMoneyLender, AppNewScreen(kAppFormMoneyLender), 0);
       },
       houseLines,
       {kTalk},
       {29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40}},
      {"tavern", [&] { return opened(kAppFormTavern, AppNewScreen(kAppFormTavern), 0); }, {}, {kTalk},
       {2, 3, 4, 6}},
      {"trader", [&] { return opened(kAppFormTrader, AppNewScreen(kAppFormTrader), 0); }, {}, {kTalk}, {42}},
      {"trader_buy", [&] { return opened(kAppFormTraderBuy, AppNewScreen(kAppFormTraderBuy), 0); }, traderRows,
       {kTalk}, {43, 44, 45}},
      {"trader_sell", [&] { return opened(kAppFormTraderSell, AppNewScreen(kAppFormTraderSell), 0); }, traderRows,
       {kTalk}, {46, 47}},
      {"items", [&] { return opened(kAppFormItems, AppNewScreen(kAppFormItems), 0); }},
      {"log", [&] { return opened(kAppFormLog, AppNewScreen(kAppFormLog), 0); }},
      {"info_goods", [&] { return opened(kAppFormInfo, AppNewScreen(kAppScreenGoodsInfo), 623); }},
      {"info_item", [&] { return opened(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), item); }},
      {"info_item_due",
       [&] {
         game->getCaptain()->addItem(renewable, 0);
         return opened(kAppFormInfo, AppNewScreen(kAppScreenItemInfo), renewable);
       }},
      {"info_weapon", [&] { return opened(kAppFormInfo, AppNewScreen(kAppScreenWeaponInfo), 771); }},
      {"info_doll", [&] { return opened(kAppFormInfo, AppNewScreen(kAppScreenVoodooInfo), doll); }},
      {"customs", [&] { return opened(kAppFormContraband, AppNewScreen(kAppFormContraband), 0); }},
      {"tasks", [&] { return opened(kAppFormTasks, AppNewScreen(kAppFormTasks), 0); }, {kTitle}},
      {"task_offer", [&] { return opened(kAppFormTaskOffer, AppNewScreen(kAppFormTaskOffer), 5); }},
      {"task_box",
       [&]() -> CKVFForm* {
         COBJNpc* governor = game->getBuildingNpc(game->getCurrentPort(), 1);
         game->openTaskBox(governor, longWords.c_str(), (u"Then I sail for " + port + u".").c_str(), -1);
         return openBox();
       }},
      {"port_menu", [&] { return opened(CAppPortMenuForm::kFormId, new CAppPortMenuForm(), 0); }},
      {"building_menu", [&] { return opened(CAppBuildingMenuForm::kFormId, new CAppBuildingMenuForm(), 0); }},
      {"game_menu", [&] { return opened(kAppFormGameMenu, new CAppGameMenuForm(), 0); }},
      {"heading",
       [&] { return aboveTheMap(kAppFormMapHeading, AppNewScreen(kAppFormMapHeading), uint32_t(longestPortId)); }},
      {"storm_lost", [&] { return aboveTheMap(kAppFormMapStorm, AppNewScreen(kAppScreenLostInStorm), 0); }},
      {"storm_week", [&] { return aboveTheMap(kAppFormMapStorm, AppNewScreen(kAppScreenLostTurnInStorm), 0); }},
      {"storm_outrun", [&] { return aboveTheMap(kAppFormMapStorm, AppNewScreen(kAppScreenOutRunning), 0); }},
      {"victory", [&] { return opened(CAppCombatForm::kVictoryForm, new CAppCombatPlayerwonForm(), 9999); }},
      {"defeat", [&] { return opened(CAppCombatForm::kDefeatForm, new CAppCombatPlayerDefeatForm(), 0); }},
  };
  for (const Screen& s : screens) check(s);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreensFit, ::testing::ValuesIn(gametest::kDisplaySizes),
                         [](const ::testing::TestParamInfo<gametest::DisplaySize>& info) {
                           return std::string(1, info.param.letter);
                         });

}  // namespace
