// The story played through the real in-game root form: a new story game
// offers its first task at the home port, the governor's acceptance starts
// it, its task boxes open as screens and are answered, and every wait is
// resumed as the screens would until the task is done and the world shows it.
#include <gtest/gtest.h>

#include <string>

#include "game/model/app_form_game.h"
#include "game/model/app_ids.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port_list.h"
#include "game/screens/front_door/app_form_user.h"
#include "game/screens/tasks/app_form_game_task_ok_box.h"
#include "tests/game/story_game.h"

namespace {

using storytest::StoryGame;

// The first chapter's main task. It must not be the opening offer, and its completion ends the
// loop in the chapter test.
constexpr int16_t kChapterMainTask = 95;

TEST_F(StoryGame, TheHomePortsOpeningTaskIsPlayedFromTheOfferToItsEnd) {
  // Each seed starts a fresh game, so the checks below must hold whichever task is offered first.
  for (uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
    SCOPED_TRACE(seed);
    CAppGameForm* game = newStoryGame(seed);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getTasksManager(), nullptr);
    COBJTasksManager& tasks = *game->getTasksManager();
    COBJCharacter& captain = *game->getCaptain();
    const int16_t home = int16_t(captain.m_homePort);
    const int16_t offer = game->getPortList()->getOfferedTask(home);
    ASSERT_NE(offer, -1) << "the home port offers the story's first task";
    EXPECT_TRUE(tasks.isKnownTask(offer));
    EXPECT_NE(offer, kChapterMainTask);
    // Read before the task is accepted, so the comparison at the end spans everything the task
    // pays or takes.
    const Money money = captain.m_money;

    // Accepting also runs the task up to its first dialogue, which is why a box is already open on
    // the next line.
    ASSERT_EQ(acceptAtHome(*game), offer);
    CAppGameTaskOkBoxForm* box = openBox();
    ASSERT_NE(box, nullptr) << "the governor tells the story in a task box";
    EXPECT_EQ(box->taskIndex(), offer);
    ASSERT_NE(box->character(), nullptr);
    EXPECT_EQ(std::u16string(box->getTitle()), std::u16string(box->character()->m_fullName));
    EXPECT_NE(box->speech()[0], 0);
    EXPECT_NE(box->answer()[0], 0);
    play(*game, offer);

    EXPECT_EQ(tasks.runningTask(offer), nullptr);
    EXPECT_TRUE(tasks.isCompletedTask(offer));
    EXPECT_EQ(openBox(), nullptr);
    // The countdown to the main task: it stands at five while five other tasks are still due, and
    // this first one brings it to 4.
    EXPECT_EQ(tasks.m_mainTaskCountdown, 4);
    EXPECT_GT(captain.m_money, money) << "the reward was paid";
    EXPECT_EQ(game->getLog()->m_nextIndex, 2) << "the task's end is written after the opening entry";
    const int16_t next = game->getPortList()->getOfferedTask(home);
    EXPECT_NE(next, -1) << "the home port offers the next task";
    EXPECT_NE(next, offer);
  }
}

TEST_F(StoryGame, TheChaptersMainTaskUnlocksArmsAShipClassAndTheNextChapter) {
  CAppGameForm* game = newStoryGame(7);
  ASSERT_NE(game, nullptr);
  COBJTasksManager& tasks = *game->getTasksManager();
  EXPECT_EQ(game->isGoodUnlocked(5), 0);
  EXPECT_EQ(game->isEnemyShipUnlocked(757), 0);
  int played = 0;
  // The limit of 8 only stops a story that never reaches its main task; the expected run ends
  // after six.
  while (!tasks.isCompletedTask(kChapterMainTask) && played < 8) {
    const int16_t t = acceptAtHome(*game);
    ASSERT_NE(t, -1) << "after " << played << " tasks the home port still offers one";
    // Checked both ways: with 0 to 4 tasks played the offer must not be the main task, and with 5
    // played it must be.
    EXPECT_EQ(t == kChapterMainTask, played == 5) << "the main task waits for five others";
    play(*game, t);
    ASSERT_TRUE(tasks.isCompletedTask(t)) << t;

    ++played;
  }
  ASSERT_EQ(played, 6);
  EXPECT_EQ(game->isGoodUnlocked(5), 1) << "arms may be traded";
  EXPECT_EQ(game->isEnemyShipUnlocked(757), 1) << "the second ship class";
  EXPECT_EQ(game->isEnemyShipUnlocked(759), 0);
  EXPECT_EQ(game->getCaptain()->m_chapter, 1);
  EXPECT_EQ(tasks.m_mainTaskCountdown, 5) << "a new chapter counts six, the main task's end one";
  // The opening entry and one for each completed task: 1 + 6 = 7.
  EXPECT_EQ(game->getLog()->m_nextIndex, 1 + played);
}

TEST_F(StoryGame, TheRootFormAnswersTheTasksFlagsAndBoxes) {
  CAppGameForm* game = newStoryGame(1);
  ASSERT_NE(game, nullptr);
  // Each pair is a good to unlock and what must be read back; 10 and 255 must still read as locked
  // after the call.
  const std::pair<uint8_t, uint8_t> goods[] = {{5, 1}, {8, 1}, {0, 1}, {10, 0}, {255, 0}};
  for (auto [k, unlocked] : goods) {
    game->setGoodUnlocked(k);
    EXPECT_EQ(game->isGoodUnlocked(k), unlocked) << int(k);
  }
  // Good 6 lies between 5 and 8, which were both unlocked above, so unlocking one must not spill
  // over to its neighbours.
  EXPECT_EQ(game->isGoodUnlocked(6), 0) << "only the good named";

  auto* user = dynamic_cast<CAppUserForm*>(forms->findForm(kAppFormUser));
  ASSERT_NE(user, nullptr);
  // Cleared first, so that the 1 read back can only come from the game form's call.
  user->setBonusCharacters(0);
  game->setBonusCharactersFlag();
  EXPECT_EQ(user->bonusCharacters(), 1);

  // A box without a task only closes.
  game->openTaskBox(nullptr, u"Fair winds.", u"", -1);
  CAppGameTaskOkBoxForm* box = openBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->character(), nullptr);
  // The answer passed in was empty, so the button falls back to a default text.
  EXPECT_EQ(std::u16string(box->getGadgetText(CAppGameTaskOkBoxForm::kAnswerButton)), u"Very well.");
  // True means that a box was there to be answered.
  EXPECT_TRUE(answerBox());
  EXPECT_EQ(openBox(), nullptr);
}

}  // namespace
