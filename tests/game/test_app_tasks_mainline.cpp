// The whole story through the real in-game root form: a player who takes
// every offer a task-marked port makes and does whatever the running task
// waits for (voyages, purchases, holds, talks, battles, the bank and the
// money lender), each task saved and restored on its way, until the chapters' main tasks have been completed in
// order and the last one has set the user's bonus flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/kvf_stream.h"
#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/front_door/app_form_user.h"
#include "platform/pf_headless.h"
#include "platform/pf_resources.h"
#include "tests/game/story_game.h"

namespace {

// The main task of each chapter; chapter 5 has one for each captain.
constexpr int16_t kMainTasks[5] = {95, 77, 60, 43, 26};
constexpr int16_t kFinalTask[6] = {0, 4, 2, 5, 1, 3};

bool taskShipped(int16_t t) {
  const pf::LinkedResource* index = pf::findLinkedResource("tI00", 1);
  return index && index->size >= 2 + 5 * uint32_t(t + 1) && index->data[2 + 5 * t + 1] != 0xFF;
}

class MainLine : public storytest::StoryGame {
 protected:
  // A voyage: a week passes, and the port screen reports the arrival. A
  // hostile port is taken by assault first.
  void sailTo(int16_t port) {
    EXPECT_TRUE(game->hasPort(port) && game->isPortOpen(port)) << "a voyage to port " << port << ", which is not open";
    if (game->getCurrentPort() != port) {
      game->setCurrentPort(port);
      game->endTurn();
    }
    game->setPortHostile(port, 0);
    tasks->notifyPortArrival(port);
  }
  // Any other open port than this one, for a voyage that starts or ends here.
  int16_t otherOpenPort(int16_t port) const {
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot)
      if (game->isPortOpenAt(slot) && game->getPortIdAt(slot) != port) return game->getPortIdAt(slot);
    return port;
  }
  // What a trading captain earns between errands, when an errand asks for
  // more money than the purse holds.
  void haveMoney(Money amount) {
    COBJCharacter& c = *game->getCaptain();
    if (c.m_money < amount) c.setMoney(amount + 1000);
  }

  // Does what task t waits for, once; false when it waits for nothing the
  // player can do.
  bool satisfy(int16_t t) {
    COBJCharacter& captain = *game->getCaptain();
    COBJTask* task = tasks->runningTask(t);
    const int16_t a0 = tasks->getWaitArg0(t), a1 = tasks->getWaitArg1(t), a2 = tasks->getWaitArg2(t);
    switch (tasks->getTaskWait(t)) {
      case 15:
        sailTo(a0);
        return true;
      case 17: {  // buys at that port's market
        sailTo(a0);
        if (tasks->getTaskWait(t) != 17) return true;  // the arrival moved the task on
        EXPECT_EQ(game->isGoodUnlocked(uint32_t(a1)), 1) << t << ": good " << a1 << " is not traded yet";
        const uint16_t amount = uint16_t(tasks->getWaitArg3(t));
        captain.m_holds[a1].quantity = uint16_t(captain.m_holds[a1].quantity + amount);
        tasks->resumeAfterPurchase(a0, uint8_t(a1), amount);
        tasks->resumeAfterTrade();
        return true;
      }
      case 18: {  // buys what the hold lacks, where it stands
        if (captain.m_holds[a0].quantity < uint16_t(a1)) {
          EXPECT_EQ(game->isGoodUnlocked(uint32_t(a0)), 1) << t << ": good " << a0 << " is not traded yet";
          captain.m_holds[a0].quantity = uint16_t(a1);
        }
        tasks->resumeAfterTrade();
        return true;
      }
      case 8: {  // the task offer screen of the character's building
        const int16_t port = task->getNpcVarPort(uint8_t(a0));
        sailTo(port);
        if (tasks->getTaskWait(t) != 8) return true;
        COBJTasksManager::DialogueEntry entries[COBJTasksManager::kDialogueEntries];
        EXPECT_TRUE(tasks->getDialoguesAt(port, task->getNpcVarBuilding(uint8_t(a0)), entries)) << t;
        EXPECT_EQ(entries[0].taskIndex, t);
        EXPECT_EQ(std::u16string(entries[0].text).find(u'{'), std::u16string::npos) << t << ": placeholders filled";
        tasks->resumeTask(t);
        return true;
      }
      case 13: {  // the forced fight on a voyage from or to a1 (or from a1 to a2), won at sea
        if (game->getCurrentPort() != a1) sailTo(a1);
        if (tasks->getTaskWait(t) != 13) return true;
        const int16_t to = a2 ? a2 : otherOpenPort(a1);
        EXPECT_NE(tasks->getTaskNpc(t, uint8_t(a0)), nullptr) << t << ": someone to fight";
        tasks->resumeTask(t);
        sailTo(to);
        return true;
      }
      case 21:
        tasks->resumeAfterBattleWon();
        return true;
      case 23: {  // the bank: what is to be withdrawn must be saved first
        sailTo(a0);
        if (tasks->getTaskWait(t) != 23) return true;
        const int16_t amount = tasks->getWaitArg3(t);
        if (captain.m_savings < amount) {
          haveMoney(amount);
          captain.setMoney(captain.m_money - amount);
          captain.m_savings += amount;
          tasks->resumeAfterDeposit(a0, uint32_t(amount));
        }
        captain.m_savings -= tasks->getWaitArg3(t);
        captain.setMoney(captain.m_money + tasks->getWaitArg3(t));
        tasks->resumeAfterWithdrawal(a0, uint32_t(tasks->getWaitArg3(t)));
        return true;
      }
      default:
        if (task->m_counterCurrent >= 0) {  // the bank takes the deposit
          const int32_t amount = task->m_counterCurrent;
          sailTo(task->m_counterPort);
          haveMoney(amount);
          captain.setMoney(captain.m_money - amount);
          captain.m_savings += amount;
          tasks->resumeAfterDeposit(task->m_counterPort, uint32_t(amount));
          return true;
        }
        if (task->m_lenderValue != 0) {  // the money lender takes the repayment
          const int16_t amount = task->m_lenderValue;
          haveMoney(amount);
          captain.setMoney(captain.m_money - amount);
          captain.m_debt -= amount;
          tasks->resumeAfterRepayment(uint32_t(amount));
          return true;
        }
        return false;
    }
  }

  // Accepts the offer of a task-marked port, the captain's current one
  // first; -1 when no port offers anything.
  int16_t acceptSomewhere() {
    COBJPortList& ports = *game->getPortList();
    std::vector<int16_t> order = {game->getCurrentPort()};
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) order.push_back(game->getPortIdAt(slot));
    for (int16_t port : order) {
      if (!ports.isTaskMarked(port) || ports.getOfferedTask(port) == -1) continue;
      const int16_t t = ports.getOfferedTask(port);
      sailTo(port);
      // The governor's residence: the offer is cleared and the task started.
      ports.setOfferedTask(port, -1);
      EXPECT_EQ(tasks->startTask(t), kKVOk);
      tasks->runTask(t);
      return t;
    }
    return -1;
  }

  // The story as a saved game holds it, written and read back while a task
  // waits: the task goes on from where it stood.
  void saveAndRestore() {
    static uint8_t bytes[64 * 1024];
    KVFStream out{kKVFStreamWriteMemory, bytes, sizeof bytes, 0, nullptr};
    ASSERT_EQ(tasks->serialize(out), kKVOk);
    KVFStream in{kKVFStreamReadMemory, bytes, out.position, 0, nullptr};
    ASSERT_EQ(tasks->serialize(in), kKVOk);
    EXPECT_EQ(in.position, out.position);
  }

  // Plays one accepted task to its end, saved and restored once on the
  // way; false when it got stuck.
  bool playOut(int16_t t) {
    bool saved = false;
    for (int step = 0; step < 80 && tasks->runningTask(t); ++step) {
      if (answerBox()) continue;
      if (!saved) {
        saveAndRestore();
        saved = true;
      }
      if (!satisfy(t)) return false;
    }
    return tasks->runningTask(t) == nullptr;
  }

  // Plays the story with captain c; the main tasks in the order they were
  // completed, and the last chapter reached.
  void playStory(uint32_t seed, uint8_t c, std::vector<int16_t>& mains, int& tasksPlayed) {
    pf::headless::clearBoxes();
    history.clear();
    game = newStoryGame(seed, c);
    ASSERT_NE(game, nullptr);
    tasks = game->getTasksManager();
    ASSERT_NE(tasks, nullptr);
    for (tasksPlayed = 0; tasksPlayed < 200 && game->getCaptain()->m_chapter < 6; ++tasksPlayed) {
      const int16_t t = acceptSomewhere();
      if (t == -1) break;
      SCOPED_TRACE(testing::Message() << "task " << t << ", chapter " << int(game->getCaptain()->m_chapter));
      ASSERT_TRUE(playOut(t)) << "task " << t << " waits in state " << int(tasks->getTaskWait(t));
      EXPECT_TRUE(tasks->isCompletedTask(t));
      EXPECT_EQ(openBox(), nullptr);
      for (const pf::headless::RecordedBox& b : pf::headless::boxes())
        ADD_FAILURE() << "task " << t << " showed the message '" << std::string(b.text.begin(), b.text.end()) << "'";
      pf::headless::clearBoxes();
      history.push_back(t);
      for (int16_t m : kMainTasks)
        if (t == m) mains.push_back(t);
      if (t == kFinalTask[c]) mains.push_back(t);
    }
  }

  CAppGameForm* game = nullptr;
  COBJTasksManager* tasks = nullptr;
  std::vector<int16_t> history;  // every task in the order it was completed
};

TEST_F(MainLine, EveryMainTaskIsCompletedInOrderUpToTheBonusFlag) {
  for (uint8_t c = 0; c < 6; ++c) {  // each captain has a home port and a final task of its own
    SCOPED_TRACE(testing::Message() << "captain " << int(c));
    auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
    ASSERT_NE(user, nullptr);
    user->setBonusCharacters(0);
    std::vector<int16_t> mains;
    int played = 0;
    playStory(11 + c, c, mains, played);
    if (HasFatalFailure()) return;

    // Every chapter's main task, then the captain's own final task.
    std::vector<int16_t> expected(std::begin(kMainTasks), std::end(kMainTasks));
    expected.push_back(kFinalTask[c]);
    for (int16_t m : expected) EXPECT_TRUE(taskShipped(m)) << "main task " << m << " is not shipped";
    EXPECT_EQ(mains, expected) << "after " << played << " tasks";
    if (mains != expected)
      for (int16_t t : history) std::cout << t << (t == history.back() ? "\n" : " ");
    const int chapter = game->getCaptain()->m_chapter;
    // The first four chapters' main tasks open the four locked goods in turn,
    // and from the second on each opens one of the closed ports.
    for (uint32_t good = 5; good <= 8; ++good) EXPECT_EQ(game->isGoodUnlocked(good), 1) << "good " << good;
    int open = 0;
    for (int slot = 0; slot < COBJPortList::kPorts; ++slot) open += game->isPortOpenAt(slot);
    EXPECT_GE(open, 5 + 4 - 1);
    EXPECT_EQ(chapter, 6);
    EXPECT_EQ(user->bonusCharacters(), 1) << "the last chapter opens the bonus captains";
  }
}

}  // namespace
