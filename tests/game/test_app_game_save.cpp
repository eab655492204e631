// The end of a turn and the saved game body of a running game: sizes that
// agree, bytes that survive a round trip, bodies that are refused without
// touching the game, and a body past 16-bit record sizes through a save slot
// and the user's database.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/kv_startup.h"
#include "framework/kvf_form_handler.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_ui.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/app_preferences.h"
#include "game/model/economy/app_object_market.h"
#include "game/model/economy/app_object_trader.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/front_door/app_form_user.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"
#include "tests/game/world_fixture.h"

namespace {

using worldtest::countedSize;

// What an empty tasks manager's block takes: the running count, twenty
// offered and a hundred completed task indexes, the countdown.
constexpr uint32_t kTasksBlock = 1 + 2 * 20 + 2 * 100 + 1;
constexpr uint32_t kFixedPart = 39;

CKVFFormHandler* formsOf(gametest::GameProgram& p) { return p.app()->ui->getFormHandler(); }

// A new game of that mode as form 1100 above the program's screens.
CAppGameForm* startGame(gametest::GameProgram& p, uint8_t mode, uint8_t captain = 0) {
  auto* game = new CAppGameForm();
  if (formsOf(p)->openForm(CAppGameForm::kFormId, game, mode) != kKVOk) return nullptr;
  game->newGame(captain, nullptr);
  return game;
}

// A form that reads into an empty world: it finds the application through
// the form handler without being one of its open forms.
struct DetachedGame {
  explicit DetachedGame(gametest::GameProgram& p) { form.setParent(formsOf(p)); }
  CAppGameForm form;
};

std::vector<uint8_t> bodyOf(CAppGameForm& game) {
  const uint32_t counted = countedSize(game);
  std::vector<uint8_t> bytes(counted);
  KVFStream s{kKVFStreamWriteMemory, bytes.data(), counted, 0, nullptr};
  EXPECT_EQ(game.serialize(s), kKVOk);
  EXPECT_EQ(s.position, counted) << "written = counted";
  return bytes;
}

KVStatus readBody(CAppGameForm& game, std::vector<uint8_t> bytes, uint32_t* position = nullptr) {
  KVFStream s{kKVFStreamReadMemory, bytes.data(), uint32_t(bytes.size()), 0, nullptr};
  const KVStatus st = game.serialize(s);
  if (position) *position = s.position;
  return st;
}

// Where each object's block starts in a body of that game.
struct Offsets {
  uint32_t log, ports, captain, market, trader, calendar, warehouse, tasks, end;
};
Offsets offsetsOf(CAppGameForm& g) {
  Offsets o{};
  o.log = kFixedPart;
  o.ports = o.log + countedSize(*g.m_log);
  o.captain = o.ports + countedSize(*g.m_portList);
  o.market = o.captain + countedSize(*g.m_captain);
  o.trader = o.market + countedSize(*g.m_market);
  o.calendar = o.trader + countedSize(*g.m_trader);
  o.warehouse = o.calendar + countedSize(*g.m_calendar);
  o.tasks = o.warehouse + countedSize(*g.m_warehouse);
  o.end = o.tasks + (g.m_tasksManager ? countedSize(*g.m_tasksManager) : kTasksBlock);
  return o;
}

class GameSave : public ::testing::TestWithParam<uint8_t> {};

TEST_P(GameSave, BodySizesAgreeAndARoundTripIsByteIdentical) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppGameForm* game = startGame(program, GetParam());
  ASSERT_NE(game, nullptr);
  for (int week = 0; week < 5; ++week) game->endTurn();  // into February: a monthly update ran
  ASSERT_NE(game->m_log, nullptr);
  game->m_log->addEntry(u"Sighted a sail off the cape");
  game->m_captain->setMoney(123456);
  game->m_bankVisited = 1;

  const std::vector<uint8_t> body = bodyOf(*game);
  // Every object is in the body, made for the save when the game had none:
  // a free-trade game holds a tasks manager from its first save on.
  ASSERT_TRUE(game->m_market && game->m_trader && game->m_warehouse && game->m_tasksManager);
  const Offsets o = offsetsOf(*game);
  EXPECT_EQ(body.size(), o.end);
  EXPECT_EQ(o.captain - o.ports, 35410u);
  EXPECT_EQ(o.market - o.captain, COBJCharacter::kSavedSize);
  EXPECT_EQ(o.trader - o.market, 1726u);
  EXPECT_EQ(o.calendar - o.trader, COBJTrader::kSavedSize);
  EXPECT_EQ(o.tasks - o.warehouse, COBJWarehouse::kSavedSize);
  EXPECT_EQ(o.end - o.tasks, kTasksBlock) << "no task running";
  EXPECT_EQ(body[0], GetParam());

  DetachedGame copy(program);
  uint32_t read = 0;
  ASSERT_EQ(readBody(copy.form, body, &read), kKVOk);
  EXPECT_EQ(read, body.size()) << "read = written";
  EXPECT_TRUE(bodyOf(copy.form) == body) << "write, read, write: the same bytes";
  EXPECT_EQ(copy.form.m_gameMode, GetParam());
  EXPECT_EQ(copy.form.m_captain->m_money, 123456);
  EXPECT_EQ(copy.form.getCurrentPort(), game->getCurrentPort());
  EXPECT_EQ(copy.form.m_calendar->m_month, 2);
  // The modifiers are not in the body: they are rebuilt from what was read
  // (all but the price of a round, which each rebuild draws anew).
  EXPECT_GT(copy.form.getModifier(kAppModifierHold), 0);
  for (uint8_t k = 0; k < CAppGameForm::kModifiers; ++k) {
    if (k != kAppModifierDrinks) {
      EXPECT_EQ(copy.form.getModifier(k), game->getModifier(k)) << int(k);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, GameSave, ::testing::Values(uint8_t(1), uint8_t(0)),
                         [](const auto& info) { return info.param ? "Story" : "FreeTrade"; });

TEST(GameSaveBody, ABadBodyLeavesTheRunningGameAsItWas) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  // The body of another game, read into a running one.
  CAppGameForm* other = startGame(program, 0, 2);
  ASSERT_NE(other, nullptr);
  const std::vector<uint8_t> good = bodyOf(*other);
  const Offsets o = offsetsOf(*other);
  other->markClosing();
  CAppGameForm* game = startGame(program, 1);
  ASSERT_NE(game, nullptr);
  game->endTurn();
  const std::vector<uint8_t> before = bodyOf(*game);
  const auto links = [](const CAppGameForm& g) {
    return std::vector<const void*>{g.m_log,    g.m_portList, g.m_captain,   g.m_market,
                                    g.m_trader, g.m_calendar, g.m_warehouse, g.m_tasksManager};
  };
  const std::vector<const void*> objects = links(*game);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    KVStatus expected;
  };
  const Case cases[] = {
      {"an unknown start screen", [](auto& b) { b[1] = 0x04, b[2] = 0xD2; }, kKVErrNoStoredData},
      {"cut inside the flags", [](auto& b) { b.resize(20); }, kKVErrStreamOverrun},
      {"cut inside the port list", [&](auto& b) { b.resize(o.ports + 100); }, kKVErrStreamOverrun},
      {"captain 9", [&](auto& b) { b[o.captain + 1] = 9; }, kKVErrNoStoredData},
      {"a contraband port of 30", [&](auto& b) { b[o.market] = 0, b[o.market + 1] = 30; }, kKVErrNoStoredData},
      {"a warehouse at no port", [&](auto& b) { b[o.warehouse] = 0, b[o.warehouse + 1] = 99; }, kKVErrNoStoredData},
      {"a running task that is not there", [&](auto& b) { b[o.tasks] = 1; }, kKVErrNoStoredData},
      {"eleven running tasks", [&](auto& b) { b[o.tasks] = 11; }, kKVErrNoStoredData},
      {"one byte short", [](auto& b) { b.pop_back(); }, kKVErrStreamOverrun},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.edit(bad);
    EXPECT_EQ(readBody(*game, bad), c.expected) << c.what;
    EXPECT_TRUE(links(*game) == objects) << c.what;
    EXPECT_TRUE(bodyOf(*game) == before) << c.what << ": nothing of it was taken over";
  }
  // And the good body is taken over whole.
  ASSERT_EQ(readBody(*game, good), kKVOk);
  EXPECT_TRUE(bodyOf(*game) == good);
}

// A story game saved while its first task runs comes back with the task
// where it stood, byte for byte, and the loaded game plays it on to its end.
TEST(GameSaveBody, AStoryTaskRunsOnInTheLoadedGame) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  KVSeedRandom(4);
  CAppGameForm* game = startGame(program, 1);
  ASSERT_NE(game, nullptr);
  COBJTasksManager& tasks = *game->m_tasksManager;
  const int16_t home = game->getCurrentPort();
  const int16_t t = game->m_portList->getOfferedTask(home);
  ASSERT_NE(t, -1);
  // The governor's acceptance, then the answer of the first box.
  game->m_portList->setOfferedTask(home, -1);
  ASSERT_EQ(tasks.startTask(t), kKVOk);
  tasks.runTask(t);
  tasks.runTask(t);
  ASSERT_NE(tasks.runningTask(t), nullptr);
  const int16_t commandNo = tasks.runningTask(t)->m_commandNo;

  const std::vector<uint8_t> body = bodyOf(*game);
  const Offsets o = offsetsOf(*game);
  EXPECT_EQ(body.size(), o.end);
  EXPECT_GT(o.end - o.tasks, kTasksBlock) << "the running task is in the block";
  DetachedGame loaded(program);
  ASSERT_EQ(readBody(loaded.form, body), kKVOk);
  EXPECT_TRUE(bodyOf(loaded.form) == body) << "write, read, write: the same bytes";
  COBJTasksManager* again = loaded.form.m_tasksManager;
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->runningTask(t), nullptr);
  EXPECT_EQ(again->runningTask(t)->m_commandNo, commandNo);
  EXPECT_EQ(again->getTaskWait(t), tasks.getTaskWait(t));
  EXPECT_EQ(loaded.form.m_portList->getOfferedTask(home), -1);

  const Money money = loaded.form.m_captain->m_money;
  CKVFFormHandler* forms = formsOf(program);
  tasktest::playToTheEnd(*again, *loaded.form.m_captain, t, [&] {
    // The loaded game's boxes: their answer runs the loaded game's task on.
    for (uint16_t i = 0; CKVFForm* f = forms->getFormFromBottom(i); ++i) {
      if (f->getFormId() != kAppFormTaskBox || f->isClosing()) continue;
      f->markClosing();
      again->runTask(t);
      return true;
    }
    return false;
  });
  EXPECT_TRUE(again->isCompletedTask(t));
  EXPECT_GT(loaded.form.m_captain->m_money, money) << "the reward was paid in the loaded game";
  EXPECT_NE(tasks.runningTask(t), nullptr) << "the saved game goes on by itself";
}

// A body read into a form without a world first sets up a free-trade port
// list for port 6 and reads the saved ports over it: its draws come first,
// then those the rest of the body takes, as when the same body is read over
// a running game's world, which sets up no ports.
TEST(GameSaveBody, AReadIntoAnEmptyFormTakesThePortListsDrawsFirst) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppGameForm* game = startGame(program, 1, 1);
  ASSERT_NE(game, nullptr);
  game->m_shipClasses[2] = 1;  // a class the ports' set-up draws among
  const std::vector<uint8_t> body = bodyOf(*game);
  constexpr uint32_t kSeed = 11, kRange = 1u << 30;

  KVSeedRandom(kSeed);
  DetachedGame loaded(program);
  ASSERT_EQ(readBody(loaded.form, body), kKVOk);
  const int32_t afterRead = KVRandom(kRange);
  EXPECT_TRUE(bodyOf(loaded.form) == body) << "the saved ports replaced the ones set up";

  KVSeedRandom(kSeed);
  ASSERT_EQ(readBody(*game, body), kKVOk);
  EXPECT_NE(afterRead, KVRandom(kRange)) << "the set-up took draws";

  KVSeedRandom(kSeed);
  DetachedGame ports(program);
  for (int k = 0; k < CAppGameForm::kShipClasses; ++k) ports.form.m_shipClasses[k] = game->m_shipClasses[k];
  ports.form.m_portList = new COBJPortList(&ports.form);
  ASSERT_EQ(ports.form.m_portList->generate(6, 0), kKVOk);
  ASSERT_EQ(readBody(*game, body), kKVOk);
  EXPECT_EQ(afterRead, KVRandom(kRange));
}

TEST(GameSaveBody, AGameWithoutAWorldSavesOneWhole) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  DetachedGame empty(program);
  const std::vector<uint8_t> body = bodyOf(empty.form);
  // A captain was made first, so the port list set up for the save filled
  // its texts from one.
  ASSERT_NE(empty.form.m_captain, nullptr);
  EXPECT_GE(empty.form.m_captain->m_portId, 6);
  ASSERT_NE(empty.form.m_portList, nullptr);
  for (int slot = 0; slot < COBJPortList::kPorts; ++slot) {
    const int16_t id = empty.form.m_portList->getPortIdAt(slot);
    for (const char16_t* name : {empty.form.m_portList->getBankName(id), empty.form.m_portList->getTavernName(id)})
      EXPECT_EQ(std::u16string(name).find(u'{'), std::u16string::npos) << id;
  }
  DetachedGame copy(program);
  ASSERT_EQ(readBody(copy.form, body), kKVOk);
  EXPECT_TRUE(bodyOf(copy.form) == body);
}

TEST(GameSaveBody, TheTurnMovesTheWeekTheTraderAndTheItemTimers) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppGameForm* game = startGame(program, 0);
  ASSERT_NE(game, nullptr);
  (void)bodyOf(*game);  // the save makes the trader a game is missing
  ASSERT_NE(game->m_trader, nullptr);
  game->m_trader->pickItems();
  COBJCharacter* c = game->m_captain;
  const int8_t timers[] = {1, -1, 3, 0};
  for (int i = 0; i < 4; ++i) c->m_items[10 + i] = ItemSlot{uint16_t(700 + i), timers[i]};
  const auto stock = [](const CAppGameForm& g) {
    return std::vector<uint16_t>(g.m_trader->m_stock, g.m_trader->m_stock + COBJTrader::kStockSize);
  };
  const auto timersOf = [](const CAppGameForm& g) {
    std::vector<int> t;
    for (int i = 0; i < 4; ++i) t.push_back(g.m_captain->m_items[10 + i].timer);
    return t;
  };
  const std::vector<uint16_t> first = stock(*game);
  const uint8_t day = game->m_calendar->m_day;

  game->endTurn();
  EXPECT_EQ(game->m_calendar->m_day, day + 7);
  EXPECT_EQ(game->m_turnParity, 1);
  EXPECT_TRUE(stock(*game) == first) << "the trader keeps his stock for one turn";
  EXPECT_EQ(timersOf(*game), (std::vector<int>{0, -1, 2, 0}));

  // Saved between the two turns, the loaded game keeps the rhythm.
  DetachedGame loaded(program);
  ASSERT_EQ(readBody(loaded.form, bodyOf(*game)), kKVOk);
  for (CAppGameForm* g : {game, &loaded.form}) {
    SCOPED_TRACE(g == game ? "the playing game" : "the loaded game");
    g->endTurn();
    EXPECT_EQ(g->m_turnParity, 0);
    EXPECT_FALSE(stock(*g) == first) << "new stock at every second turn";
    EXPECT_EQ(timersOf(*g), (std::vector<int>{0, -1, 1, 0})) << "a run-out timer stays at 0";
  }
}

// A game whose body carries as much again as ten running tasks with every
// port variable and character in use would (10 x (220 + 2 x 10 + 468 x 15)).
class HeavyGame : public CAppGameForm {
 public:
  static constexpr uint32_t kTasks = 10 * (220 + 2 * 10 + 468 * 15);
  HeavyGame() : tasks(kTasks) {
    setName("frmheavy");
    for (uint32_t i = 0; i < kTasks; ++i) tasks[i] = uint8_t(i * 31 + (i >> 8));
  }
  KVStatus serialize(KVFStream& stream) override {
    const KVStatus st = CAppGameForm::serialize(stream);
    return st < 0 ? st : KVFSerializeBytes(stream, kTasks, tasks.data());
  }
  std::vector<uint8_t> tasks;
};

TEST(GameSaveBody, TheLargestBodyGoesThroughASlotAndTheUserDatabase) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppApplication* app = program.app();
  int16_t index = -1;
  ASSERT_EQ(app->preferences->addUser(u"Ann", &index), 1);
  app->requestCreateUser(u"Ann", uint16_t(index), 1000, kKVNoId);
  program.run(200);
  app->requestLoadUser(0, 1000);
  program.run(200);
  CKVFFormHandler* forms = formsOf(program);
  app->factoryMap.insert("frmheavy", []() -> CKVFObject* { return new HeavyGame(); });
  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  forms->closeFormsAbove(kAppFormUser, 0);
  program.run(200);
  auto* heavy = new HeavyGame();
  ASSERT_EQ(forms->openForm(CAppGameForm::kFormId, heavy, 1), kKVOk);
  heavy->newGame(1, nullptr);
  const std::vector<uint8_t> body = bodyOf(*heavy);
  ASSERT_GT(body.size(), 0xFFFFu);
  const uint32_t stateSize = heavy->serializedSize();
  // The form's framing around the body: an empty gadget block, the menu id
  // and the argument, two spare bytes.
  EXPECT_EQ(stateSize, body.size() + 4 + 6 + 2);

  ASSERT_EQ(user->saveGameToSlot(7, heavy), kKVOk);
  EXPECT_EQ(user->slot(7).size, stateSize);
  ASSERT_EQ(user->saveProfile(0), kKVOk) << "a save is never refused for its size";

  // The stack comes back from the database: the game by its class, the slot whole.
  forms->closeAllForms();
  forms->tickForms();
  ASSERT_EQ(forms->restoreForms(KVGetCreator(), u"Ann-ML2User", false, kAppFormUser), kKVOk);
  ASSERT_EQ(forms->getFormCount(), 2);
  auto* restored = dynamic_cast<HeavyGame*>(forms->getTopForm());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(bodyOf(*restored) == body);
  user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->slot(7).size, stateSize);

  restored->m_captain->setMoney(1);
  ASSERT_EQ(user->loadGameFromSlot(7, restored, false), kKVOk);
  EXPECT_TRUE(bodyOf(*restored) == body);
}

TEST(GameSaveBody, ASlotIsLabelledWithTheCaptainAndTheDate) {
  gametest::GameProgram program;
  ASSERT_TRUE(program.start(240, 320));
  CAppGameForm* game = startGame(program, 1);
  ASSERT_NE(game, nullptr);
  for (int week = 0; week < 3; ++week) game->endTurn();
  CAppUserForm user;
  ASSERT_EQ(user.saveGameToSlot(0, game), kKVOk);
  char16_t date[COBJDate::kTextCapacity] = {};
  const COBJDate* d = game->m_calendar;
  d->formatDate(d->m_day, d->m_month, d->m_year, d->m_daySuffixId, date, COBJDate::kTextCapacity);
  EXPECT_EQ(std::u16string(user.slot(0).description), std::u16string(game->m_captain->m_fullName) + u" - " + date);
  EXPECT_NE(std::u16string(date).find(u"22"), std::u16string::npos) << "three weeks on from the first";
}

}  // namespace
