// The story's first tasks as the program ships them: a new story game's home
// port offers one, the governor's acceptance starts it, and the resumers of
// every wait drive it to its completion. Also a script made by the assembler
// from source, run step by step.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/kv_system.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"
#include "tools/kvtask/kvtask.h"

namespace {

using namespace tasktest;
namespace fs = std::filesystem;

// The first chapter: its main task, then its fourteen ordinary ones.
constexpr int16_t kFirstChapterMain = 95;
// With the main task at 95 these are indexes 96 to 109, up to the end of the task table.
constexpr size_t kFirstChapterTasks = 14;

// These tests run task scripts against a world without forms. The boxes a task opens collect in
// world_->boxes until a test answers them. program_ is declared before world_, which is built on
// its app, so that the world is destroyed first.
class TaskStory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(program_.start(240, 320)); }

  // What the root form does for a new story game.
  void newStoryGame(uint32_t seed) {
    // Seeding comes before the world is made and the offer is drawn, so that one seed gives the
    // same game each time.
    KVSeedRandom(seed);
    world_ = std::make_unique<TaskWorld>(program_.app());
    world_->ports->setTaskMarked(world_->home(), 1);
    world_->ports->setOfferedTask(world_->home(), world_->manager->chooseOffer(world_->home()));
  }

  // Plays the part of each screen that resumes a wait, until the task is done.
  void playToTheEnd(int16_t t) {
    // The shared driver calls this back for the task box; false tells it that no box was open. The
    // boxes are cleared before runTask because running on may open the next one, which clearing
    // afterwards would throw away.
    tasktest::playToTheEnd(*world_->manager, *world_->captain, t, [this, t] {
      if (world_->boxes.empty()) return false;  // the task box's answer
      world_->boxes.clear();
      world_->manager->runTask(t);
      return true;
    });
  }

  gametest::GameProgram program_;
  std::unique_ptr<TaskWorld> world_;
};

TEST_F(TaskStory, TheHomePortsOfferIsPlayedFromItsAcceptanceToItsEnd) {
  std::set<int16_t> played;
  for (uint32_t seed = 1; seed <= 300 && played.size() < kFirstChapterTasks; ++seed) {
    newStoryGame(seed);
    COBJTasksManager& m = *world_->manager;
    const int16_t home = world_->home();
    const int16_t offer = world_->ports->getOfferedTask(home);
    ASSERT_NE(offer, -1) << seed;
    EXPECT_NE(offer, kFirstChapterMain) << "the chapter's main task waits for five others";
    played.insert(offer);
    const Money money = world_->captain->m_money;

    // The governor's residence: accepting clears the offer and starts the task.
    world_->ports->setOfferedTask(home, -1);
    ASSERT_EQ(m.startTask(offer), kKVOk);
    m.runTask(offer);
    ASSERT_EQ(world_->boxes.size(), 1u) << "the governor tells the story first";
    EXPECT_NE(world_->boxes[0].character, nullptr) << "the governor of the home port speaks";
    EXPECT_EQ(world_->boxes[0].speech.find(u'{'), std::u16string::npos) << "every placeholder filled";
    playToTheEnd(offer);

    EXPECT_EQ(m.runningTask(offer), nullptr) << seed;
    EXPECT_TRUE(m.isCompletedTask(offer));
    // The countdown of a new game is 5, and this first completed task takes it to 4.
    EXPECT_EQ(m.m_mainTaskCountdown, 4);
    EXPECT_GT(world_->captain->m_money, money) << "the reward was paid";
    EXPECT_EQ(world_->log->m_nextIndex, 1) << "and written into the log";
    // The offer was cleared at acceptance, so a task found here was put in while the accepted one
    // ran or ended.
    const int16_t next = world_->ports->getOfferedTask(home);
    EXPECT_NE(next, offer);
    EXPECT_NE(next, -1) << "the start port offers the next task";
  }
  std::set<int16_t> chapter;
  for (int16_t t = kFirstChapterMain + 1; t < taskformat::kTaskCount; ++t) chapter.insert(t);
  EXPECT_EQ(played, chapter) << "every ordinary task of the first chapter is drawn, and played, in some game";
}

TEST_F(TaskStory, EveryShippedTaskHasAWellFormedScriptAndItsTexts) {
  const pf::LinkedResource* index = pf::findLinkedResource("tI00", 1);
  ASSERT_NE(index, nullptr);
  // A 2-byte count, then 5 bytes for each task: 552 bytes for 110 tasks.
  ASSERT_EQ(index->size, 2u + 5 * taskformat::kTaskCount);
  EXPECT_EQ(taskformat::readU16(index->data), taskformat::kTaskCount);
  newStoryGame(1);
  int shipped = 0;
  for (int16_t t = 0; t < taskformat::kTaskCount; ++t) {
    static const char* hex = "0123456789ABCDEF";
    // Script resources are named tT and the task's index plus one in two hex digits: task 0 is
    // tT01, task 95 is tT60.
    const char type[5] = {'t', 'T', hex[(t + 1) >> 4], hex[(t + 1) & 15], 0};
    const pf::LinkedResource* script = pf::findLinkedResource(type, 1);
    // The level is the second byte of a record; 0xFF there marks a task that has no script.
    const uint8_t level = index->data[2 + 5 * t + 1];
    EXPECT_EQ(script != nullptr, level != 0xFF) << t << ": a task is offered exactly when it has a script";
    if (!script) continue;
    ++shipped;
    EXPECT_TRUE(taskformat::checkScript(script->data, script->size).ok) << t;
    char16_t title[COBJTasksManager::kTextCapacity], reward[COBJTasksManager::kTextCapacity];
    world_->manager->getTaskTitle(t, title, COBJTasksManager::kTextCapacity);
    world_->manager->getTaskReward(t, reward, COBJTasksManager::kTextCapacity);
    EXPECT_NE(title[0], 0) << t;
    EXPECT_NE(reward[0], 0) << t;
  }
  EXPECT_GE(shipped, 7);
}

TEST_F(TaskStory, AnAssembledScriptRunsCommandByCommand) {
  kvtask::Context context;
  std::string error;
  const fs::path root = fs::path(KV_SOURCE_DIR) / "resources";
  ASSERT_TRUE(kvtask::loadWorld((root / "data").string(), context, error)) << error;
  ASSERT_TRUE(kvtask::loadTexts((root / "tasks").string(), context, error)) << error;
  kvtask::Task task;
  ASSERT_TRUE(kvtask::assemble("task 2\n"
                               "port startport given\n"
                               "character bart key 1 first master\n"
                               "place 1 at startport in tavern\n"
                               "talk bart arms-thanks\n"
                               "hold fish 5\n"
                               "give money 100\n",
                               context, task, error))
      << error;
  ASSERT_TRUE(kvtask::validate(task, context, error)) << error;
  Resources res;
  // The index and the script must be in place before newStoryGame, which builds the manager and
  // asks it for an offer at once.
  res.setIndex({{2, {}}});
  res.addScript(2, task.script);
  newStoryGame(3);
  COBJTasksManager& m = *world_->manager;
  ASSERT_EQ(m.startTask(2), kKVOk);
  // startTask has already carried out the three definitions (port, character and place), so the
  // next command is the talk.
  EXPECT_EQ(m.runningTask(2)->m_commandNo, 3);
  m.runTask(2);
  EXPECT_EQ(m.getTaskWait(2), 8);
  // Wait 8 keeps the character's variable number as its first argument, and bart was assembled as
  // variable 8. The query below finds him in building 5, the tavern.
  EXPECT_EQ(m.getWaitArg0(2), 8);
  COBJTasksManager::DialogueEntry entries[10];
  EXPECT_TRUE(m.getDialoguesAt(world_->home(), 5, entries));
  EXPECT_EQ(std::u16string(entries[0].text), u"It was an honour, Your Excellency.");
  m.clearWait(2);
  m.runTask(2);
  EXPECT_EQ(m.getTaskWait(2), 18);
  EXPECT_EQ(m.findGoodsTask(), 2);
  const Money money = world_->captain->m_money;
  // Hold 0 is the fish hold. It gets the 5 the script asks for before the wait is cleared, and the
  // run that follows pays the 100 and ends the task.
  world_->captain->m_holds[0].quantity = 5;
  m.clearWait(2);
  m.runTask(2);
  EXPECT_EQ(m.runningTask(2), nullptr);
  EXPECT_EQ(world_->captain->m_money, money + 100);
}

}  // namespace
