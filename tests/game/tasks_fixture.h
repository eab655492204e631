// Shared by the task tests: a story world that answers the task engine and
// records what the scripts ask of the root form, task scripts assembled
// byte by byte, and extra program resources (scripts, index, texts) laid
// over the program's own for one test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_date.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "resources/linked_resources.h"
#include "tests/game/game_program.h"
#include "tests/game/world_fixture.h"

namespace tasktest {

using Bytes = std::vector<uint8_t>;

// One command: opcode, the length of the whole command, the operands.
inline Bytes cmd(uint16_t opcode, Bytes operands = {}) {
  const uint16_t length = uint16_t(4 + operands.size());
  // Built byte by byte: GCC 12 misreads a range insert into a fresh
  // four-byte vector as an overrun (-Warray-bounds).
  Bytes b;
  b.reserve(4 + operands.size());
  for (uint8_t v : {uint8_t(opcode >> 8), uint8_t(opcode), uint8_t(length >> 8), uint8_t(length)}) b.push_back(v);
  for (uint8_t v : operands) b.push_back(v);
  return b;
}
inline Bytes u16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes u32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A script of the commands, with their count first.
inline Bytes script(std::initializer_list<Bytes> commands) {
  Bytes out = u16(uint16_t(commands.size()));
  for (const Bytes& c : commands) out.insert(out.end(), c.begin(), c.end());
  return out;
}
// Command 1: the variable and its requirement flags.
inline Bytes definePort(uint8_t variable, uint16_t flags) { return cmd(1, cat({{variable}, u16(flags)})); }

struct IndexRecord {
  uint8_t captainCode = 0, level = 0, isMain = 0, title = 0, reward = 0;
};

// Program resources for one test: its own come first (the latest first),
// then the program's.
class Resources {
 public:
  Resources() { install(); }
  ~Resources() { pf::setLinkedResources(&kKVLinkedResources); }
  void add(const std::string& type, uint16_t id, Bytes bytes) {
    store_.push_back({type, std::move(bytes)});
    own_.push_back({});
    pf::LinkedResource& r = own_.back();
    for (size_t i = 0; i < 4 && i < type.size(); ++i) r.type[i] = type[i];
    r.id = id;
    r.data = store_.back().bytes.data();
    r.size = uint32_t(store_.back().bytes.size());
    install();
  }
  void addScript(int task, Bytes bytes) {
    static const char* hex = "0123456789ABCDEF";
    add(std::string("tT") + hex[(task + 1) >> 4] + hex[(task + 1) & 15], 1, std::move(bytes));
  }
  // The index: every task not given has a level no chapter reaches.
  void setIndex(const std::vector<std::pair<int, IndexRecord>>& records) {
    Bytes b = u16(taskformat::kTaskCount);
    for (int i = 0; i < taskformat::kTaskCount; ++i) b.insert(b.end(), {0, 0xFF, 0, 0, 0});
    for (const auto& [task, r] : records) {
      uint8_t* p = &b[2 + 5 * size_t(task)];
      p[0] = r.captainCode, p[1] = r.level, p[2] = r.isMain, p[3] = r.title, p[4] = r.reward;
    }
    add("tI00", 1, b);
  }
  // The program's own resource of that type and id is left out, as if it
  // had never been shipped.
  void hide(const std::string& type, uint16_t id) {
    hidden_.push_back({type, id});
    install();
  }
  void hideScript(int task) {
    static const char* hex = "0123456789ABCDEF";
    hide(std::string("tT") + hex[(task + 1) >> 4] + hex[(task + 1) & 15], 1);
  }
  // Text n of a table (resource id n + 1).
  void addText(const std::string& table, uint16_t number, const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    add(table, uint16_t(number + 1), b);
  }

 private:
  void install() {
    // The latest addition wins over an earlier one of the same type and id.
    all_.assign(own_.rbegin(), own_.rend());
    for (size_t i = 0; i < kKVLinkedResources.resourceCount; ++i) {
      const pf::LinkedResource& r = kKVLinkedResources.resources[i];
      bool shown = true;
      for (const auto& [type, id] : hidden_)
        if (r.id == id && std::string(r.type, strnlen(r.type, 4)) == type) shown = false;
      if (shown) all_.push_back(r);
    }
    table_ = kKVLinkedResources;
    table_.resources = all_.data();
    table_.resourceCount = all_.size();
    pf::setLinkedResources(&table_);
  }
  struct Stored {
    std::string type;
    Bytes bytes;
  };
  std::list<Stored> store_;
  std::vector<std::pair<std::string, uint16_t>> hidden_;
  std::deque<pf::LinkedResource> own_;
  std::vector<pf::LinkedResource> all_;
  pf::LinkedResourceTable table_;
};

struct TaskBox {
  COBJNpc* character;
  std::u16string speech, answer;
  int16_t task;
};

// The in-game root form as the task engine sees it, over a real captain
// (captain 0), port list, calendar and log.
class TaskWorld : public worldtest::SpyWorld, public CAppTaskWorld {
 public:
  explicit TaskWorld(CKVFObject* app, int16_t captainIndex = 0) : SpyWorld(app, kAppGameModeStory) {
    calendar = new COBJDate(this);
    captain = new COBJCharacter(this);
    EXPECT_EQ(captain->createFromCharacter(captainIndex, kAppGameModeStory), kKVOk);
    ports = new COBJPortList(this);
    EXPECT_EQ(ports->generate(int16_t(captain->m_homePort), kAppGameModeStory), kKVOk);
    log = new COBJLog(this);
    manager = new COBJTasksManager(this);
  }
  ~TaskWorld() override {
    delete manager;
    delete log;
    delete ports;
    delete captain;
    delete calendar;
  }
  COBJCharacter* getCaptain() const override { return captain; }
  COBJPortList* getPortList() const override { return ports; }
  COBJLog* getLog() const override { return log; }
  int16_t getRandomOpenPort() override {
    if (!openDraws.empty()) {
      const int16_t p = openDraws.front();
      openDraws.pop_front();
      return p;
    }
    std::vector<int16_t> open;
    for (int i = 0; i < COBJPortList::kPorts; ++i)
      if (ports->isOpenAt(i)) open.push_back(ports->getPortIdAt(i));
    return open.empty() ? int16_t(-1) : open[KVFRandom(uint32_t(open.size()))];
  }
  void unlockNextShipClass() override { ++shipClassesUnlocked; }
  void setGoodUnlocked(uint8_t goodsIndex) override { goodsUnlocked.push_back(goodsIndex); }
  COBJNpc* getBuildingNpc(int16_t portId, int32_t keeperKind) const override {
    if (!ports->hasPort(portId)) return nullptr;
    const COBJPort* port = ports->getPortAt(ports->indexOfPort(portId));
    if (!port || !port->m_buildings[COBJPort::kGovernor]) return nullptr;
    return ports->getKeeper(portId, keeperKind);
  }
  void setBonusCharactersFlag() override { bonusFlag = true; }
  void openTaskBox(COBJNpc* character, const char16_t* speech, const char16_t* answer, int16_t task) override {
    boxes.push_back({character, speech, answer, task});
    if (onTaskBox) onTaskBox();
  }

  int16_t home() const { return int16_t(captain->m_homePort); }
  // The port of a slot of the list.
  int16_t portAt(int slot) const { return ports->getPortIdAt(slot); }

  COBJCharacter* captain = nullptr;
  COBJPortList* ports = nullptr;
  COBJLog* log = nullptr;
  COBJTasksManager* manager = nullptr;
  std::deque<int16_t> openDraws;
  int shipClassesUnlocked = 0;
  std::vector<uint8_t> goodsUnlocked;
  bool bonusFlag = false;
  std::vector<TaskBox> boxes;
  // What a test looks at while a run opens its box.
  std::function<void()> onTaskBox;
};

// Plays the part of each screen that resumes a wait of task t, until the
// task is done: answerBox answers an open task box (false when none is open),
// the rest stands for the voyage, the goods dialog, the task offer, the map,
// the bank and the money lender.
inline void playToTheEnd(COBJTasksManager& m, COBJCharacter& captain, int16_t t,
                         const std::function<bool()>& answerBox) {
  for (int step = 0; step < 40 && m.runningTask(t); ++step) {
    SCOPED_TRACE(step);
    if (answerBox()) continue;
    const int16_t a0 = m.getWaitArg0(t), a1 = m.getWaitArg1(t);
    switch (m.getTaskWait(t)) {
      case 15:  // the voyage, then the port screen
        captain.setPortId(a0);
        m.notifyPortArrival(a0);
        break;
      case 17: {  // the goods dialog buys the amount at that port
        captain.setPortId(a0);
        ASSERT_EQ(m.findDeliveryTask(a0), t);
        const int16_t amount = m.getWaitArg3(t);
        captain.m_holds[a1].quantity = uint16_t(captain.m_holds[a1].quantity + amount);
        m.resumeAfterPurchase(a0, uint8_t(a1), uint16_t(amount));
        m.resumeAfterTrade();
        break;
      }
      case 18:  // after a trade the hold is looked at
        ASSERT_GE(captain.m_holds[a0].quantity, a1);
        m.resumeAfterTrade();
        break;
      case 8: {  // the task offer screen in the character's building
        COBJTask* task = m.runningTask(t);
        const int16_t port = task->getNpcVarPort(uint8_t(a0));
        captain.setPortId(port);
        COBJTasksManager::DialogueEntry entries[10];
        ASSERT_TRUE(m.getDialoguesAt(port, task->getNpcVarBuilding(uint8_t(a0)), entries));
        EXPECT_EQ(entries[0].taskIndex, t);
        m.resumeTask(t);
        break;
      }
      case 13:  // the map brings the forced battle, which is won at sea
        captain.setPortId(a1);
        m.resumeTask(t);
        break;
      case 21:
        m.resumeAfterBattleWon();
        break;
      case 23:  // the bank
        captain.setPortId(a0);
        m.resumeAfterWithdrawal(a0, uint32_t(m.getWaitArg3(t)));
        break;
      default: {
        const COBJTask* task = m.runningTask(t);
        if (task->m_counterCurrent >= 0) {  // the bank takes the deposit
          captain.setPortId(task->m_counterPort);
          m.resumeAfterDeposit(task->m_counterPort, uint32_t(task->m_counterCurrent));
        } else if (task->m_lenderValue != 0) {  // the money lender takes the repayment
          captain.m_debt -= task->m_lenderValue;
          m.resumeAfterRepayment(uint32_t(task->m_lenderValue));
        } else {
          FAIL() << "the task stopped without anything to wait for: " << int(m.getTaskWait(t));
        }
      }
    }
  }
}

// The running program with a story world over captain 0, the generator
// seeded, the index given (every other task never offered) and no message
// box shown yet.
class TaskTest : public ::testing::Test {
 protected:
  TaskTest(uint32_t seed, std::vector<std::pair<int, IndexRecord>> index) : seed_(seed), index_(std::move(index)) {}
  void SetUp() override {
    ASSERT_TRUE(program_.start(240, 320));
    KVSeedRandom(seed_);
    world_ = std::make_unique<TaskWorld>(program_.app());
    res_.setIndex(index_);
    pf::headless::clearBoxes();
  }
  COBJTasksManager& m() { return *world_->manager; }
  COBJTask* task(int16_t i) { return m().runningTask(i); }
  // Starts and runs task i over the script.
  void run(int16_t i, Bytes bytes) {
    res_.addScript(i, std::move(bytes));
    ASSERT_EQ(m().startTask(i), kKVOk);
    m().runTask(i);
  }

  gametest::GameProgram program_;
  Resources res_;
  std::unique_ptr<TaskWorld> world_;

 private:
  uint32_t seed_;
  std::vector<std::pair<int, IndexRecord>> index_;
};

}  // namespace tasktest
