// Which task a port offers (chapter, countdown, known lists, the captain's
// own tasks and final chains, random candidates) and the port finder's
// requirement flags.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"

namespace {

using namespace tasktest;
namespace tf = taskformat;

// Each test lays its own task index and scripts over the empty one given here, then questions the
// task manager: chooseOffer picks a task for a port, canOfferAt and portMatches judge one port,
// findPort searches for one. chooseOffer also enters its pick in the known list, so a test that
// wants the task again clears m_offeredTasks or builds a new world.
class TaskOffers : public TaskTest {
 protected:
  TaskOffers() : TaskTest(5, {}) {}
  // Tasks whose first command asks for these flags.
  void tasks(const std::vector<std::pair<int, IndexRecord>>& records, uint16_t flags = tf::kPortGiven) {
    res_.setIndex(records);
    // Command 21 after the port definition gives the task something to wait for, so one that is
    // started stays in its running slot instead of completing at once.
    for (const auto& r : records) res_.addScript(r.first, script({definePort(21, flags), cmd(21, {1})}));
  }
  int16_t offerAtHome() { return m().chooseOffer(world_->home()); }
};

constexpr uint8_t kCaptain0 = 2, kCaptain1 = 1;

TEST_F(TaskOffers, TheChapterTheCountdownAndTheKnownListsDecide) {
  // A record reads captain (0 for any), chapter, main-task flag. So 95 is the main task of chapter
  // 0, 101 belongs to chapter 1 and 102 to another captain, which leaves 100.
  tasks({{95, {0, 0, 1}}, {100, {0, 0, 0}}, {101, {0, 1, 0}}, {102, {kCaptain1, 0, 0}}});
  EXPECT_EQ(offerAtHome(), 100) << "the only ordinary task of chapter 0 for this captain";
  EXPECT_TRUE(m().isKnownTask(100));
  EXPECT_EQ(offerAtHome(), -1) << "a known task is not offered again; the main task waits";
  m().m_mainTaskCountdown = 1;
  EXPECT_EQ(offerAtHome(), -1);
  m().m_mainTaskCountdown = 0;
  EXPECT_EQ(offerAtHome(), 95);
  world_->captain->m_chapter = 1;
  EXPECT_EQ(offerAtHome(), 101);
}

TEST_F(TaskOffers, TheCaptainsOwnTaskWinsWhenTheScanMeetsIt) {
  tasks({{90, {0, 0, 0}}, {91, {kCaptain0, 0, 0}}, {92, {0, 0, 0}}});
  EXPECT_EQ(offerAtHome(), 91);
}

TEST_F(TaskOffers, RandomCandidatesAreOrdinaryTasksThatFit) {
  tasks({{97, {}}, {98, {}}, {99, {}}, {103, {}}});
  std::set<int16_t> seen;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    KVSeedRandom(seed);
    // A new world per seed starts with empty known lists. In one shared world each offer would
    // shrink the choice, and after four of them nothing would be left.
    world_ = std::make_unique<TaskWorld>(program_.app());
    const int16_t offer = offerAtHome();
    EXPECT_TRUE(offer == 97 || offer == 98 || offer == 99 || offer == 103) << offer;
    seen.insert(offer);
  }
  EXPECT_GT(seen.size(), 2u);
}

TEST_F(TaskOffers, AFinalTaskWaitsForItsChain) {
  // Both tasks belong to chapter 5 and the countdown is set to 0, so it is the unfinished chain
  // that keeps main task 0 from being offered before 30.
  tasks({{0, {kCaptain0, 5, 1}}, {30, {0, 5, 0}}});
  world_->captain->m_chapter = 5;
  m().m_mainTaskCountdown = 0;
  EXPECT_EQ(offerAtHome(), 30);
  for (int16_t done : {7, 8, 25, 11, 16}) m().completeTask(done);
  m().m_offeredTasks[0] = -1;  // offer 30 again
  EXPECT_EQ(offerAtHome(), 30) << "one task of the chain is missing";
  // 22 is the sixth link, after 7, 8, 25, 11 and 16. Task 30 is made available again on the next
  // line, so the answer 0 shows the final task going before an ordinary one that also fits.
  m().completeTask(22);
  m().m_offeredTasks[0] = -1;
  EXPECT_EQ(offerAtHome(), 0);
}

TEST_F(TaskOffers, ANewChapterReplacesTheOffersOfMarkedPortsWithoutATaskFromThem) {
  tasks({{0, {0, 0, 0}}, {100, {0, 1, 0}}});
  // Command 14 moves the captain to the chapter in its argument. It stands before the wait of
  // command 21, so the change happens while task 0 is still running.
  res_.addScript(0, script({definePort(21, tf::kPortGiven), cmd(14, {1}), cmd(21, {1})}));
  COBJPortList& ports = *world_->ports;
  const int16_t home = world_->home(), marked = world_->portAt(1), unmarked = world_->portAt(2);
  for (int16_t p : {home, marked}) ports.setTaskMarked(p, 1);
  // 77, 78 and 79 are not in the index, so chooseOffer cannot produce them: a port that still
  // shows its number was left alone.
  ports.setOfferedTask(home, 77);
  ports.setOfferedTask(marked, 78);
  ports.setOfferedTask(unmarked, 79);
  ASSERT_EQ(m().startTask(0), kKVOk);
  m().runTask(0);
  EXPECT_EQ(world_->captain->m_chapter, 1);
  EXPECT_EQ(m().m_mainTaskCountdown, 6);
  EXPECT_EQ(ports.getOfferedTask(home), 77) << "the running task was taken here";
  EXPECT_EQ(ports.getOfferedTask(marked), 100) << "replaced by a task of the new chapter";
  EXPECT_EQ(ports.getOfferedTask(unmarked), 79) << "not part of the story";
  EXPECT_FALSE(world_->bonusFlag);
}

TEST_F(TaskOffers, ATaskIsNeverOfferedAtTwoPortsOrWhileRunning) {
  tasks({{100, {}}});
  // No entry is left at -1, so the refusals below have to come from the ports' own offers and the
  // running slots instead of this list.
  for (int16_t& t : m().m_offeredTasks) t = 50;  // the offered list is full
  const int16_t first = offerAtHome();
  EXPECT_EQ(first, 100);
  world_->ports->setOfferedTask(world_->home(), first);
  EXPECT_EQ(m().chooseOffer(world_->portAt(1)), -1) << "another port does not offer it too";
  world_->ports->setOfferedTask(world_->home(), -1);
  ASSERT_EQ(m().startTask(100), kKVOk);
  EXPECT_EQ(offerAtHome(), -1) << "nor while it runs";
}

TEST_F(TaskOffers, ARequirementThatThePortCannotMeetKeepsTheTaskBack) {
  COBJPortList& ports = *world_->ports;
  int16_t without = -1, with = -1;
  for (int s = 0; s < COBJPortList::kPorts; ++s) {
    const int16_t p = ports.getPortIdAt(s);
    (ports.getPortAt(s)->m_buildings[COBJPort::kShipyard] ? with : without) = p;
  }
  ASSERT_NE(without, -1);
  ASSERT_NE(with, -1);
  tasks({{100, {}}}, tf::kPortGiven | tf::kPortShipyard);
  EXPECT_FALSE(m().canOfferAt(100, without));
  EXPECT_TRUE(m().canOfferAt(100, with));
  EXPECT_EQ(m().chooseOffer(without), -1);
  EXPECT_TRUE(pf::headless::boxes().empty()) << "offer scans stay silent";
  // The refused scan above must not have put 100 on the known list, or this port would get -1 as
  // well.
  EXPECT_EQ(m().chooseOffer(with), 100);
}

TEST_F(TaskOffers, EachRequirementFlagTestsItsProperty) {
  COBJPortList& ports = *world_->ports;
  ports.setTaskMarked(world_->portAt(2), 1);
  for (int s = 0; s < COBJPortList::kPorts; ++s) {
    const int16_t p = ports.getPortIdAt(s);
    const uint8_t* b = ports.getPortAt(s)->m_buildings;
    const bool open = ports.isOpen(p), marked = ports.isTaskMarked(p);
    // The expected values come from the port's own data. Several flags must hold together, which
    // is why open with closed matches no port, while 0 asks for nothing and matches each of the
    // ten.
    const struct {
      uint16_t flag;
      bool holds;
    } cases[] = {
        {tf::kPortOpen, open},
        {tf::kPortShipyard, b[COBJPort::kShipyard] != 0},
        {tf::kPortMarked, marked},
        {tf::kPortTavern, b[COBJPort::kTavern] != 0},
        {tf::kPortGovernor, b[COBJPort::kGovernor] != 0},
        {tf::kPortBank, b[COBJPort::kBank] != 0},
        {tf::kPortHome, p == world_->home()},
        {tf::kPortLender, b[COBJPort::kLender] != 0},
        {tf::kPortUnmarked, !marked},
        {tf::kPortClosed, !open},
        {tf::kPortBankToo, b[COBJPort::kBank] != 0},
        {0, true},
        {tf::kPortOpen | tf::kPortClosed, false},
    };
    for (const auto& c : cases) EXPECT_EQ(m().portMatches(c.flag, p), c.holds) << std::hex << c.flag << " " << p;
  }
  EXPECT_FALSE(m().portMatches(0, 0)) << "a port that is not one of the ten meets nothing";
}

TEST_F(TaskOffers, ThePortFinderAnswersNoneWhenNothingFits) {
  const int16_t home = world_->home(), other = world_->portAt(3), used = world_->portAt(2);
  EXPECT_EQ(m().findPort(tf::kPortGiven | tf::kPortHome, COBJTasksManager::kNoSlot, other), home);
  EXPECT_EQ(m().findPort(tf::kPortGiven, COBJTasksManager::kNoSlot, -1), home) << "the current port";
  EXPECT_EQ(m().findPort(tf::kPortClosed, COBJTasksManager::kNoSlot, -1), world_->portAt(5));

  res_.setIndex({{0, {}}});
  res_.addScript(0, script({definePort(21, tf::kPortGiven), cmd(21, {1})}));
  ASSERT_EQ(m().startTask(0), kKVOk);
  // Port variable 22 makes `used` one of the task's ports. The draws then give home, used and
  // other in turn; kPortNew turns down the first as the current port and the second as the task's,
  // so the third is the answer.
  m().runningTask(0)->addPortVar(22, int8_t(used));
  world_->openDraws = {home, used, other};
  EXPECT_EQ(m().findPort(tf::kPortOpen | tf::kPortNew, 0, -1), other) << "new: not here, not the task's";

  // The second row of the table below depends on this too: with no closed port left, kPortNew with
  // kPortClosed has no answer.
  for (int s = 0; s < COBJPortList::kPorts; ++s) world_->ports->openPort(world_->portAt(s));
  EXPECT_EQ(m().findPort(tf::kPortClosed, COBJTasksManager::kNoSlot, -1), -1) << "every port open: none, not 0";

  struct Case {
    uint16_t flags;
    const char16_t* message;
  } cases[] = {{tf::kPortMarked | tf::kPortUnmarked, u"Error: Unable to find suitable port"},
               {tf::kPortNew | tf::kPortClosed, u"Error: Unable to find suitable NEW port"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    pf::headless::clearBoxes();
    EXPECT_EQ(m().findPort(c.flags, 0, -1, true), -1);
    EXPECT_TRUE(pf::headless::boxes().empty());
    EXPECT_EQ(m().findPort(c.flags, 0, -1), -1);
    const auto boxes = pf::headless::boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
  }
}

TEST_F(TaskOffers, APortDefinitionThatCannotBeMetLeavesTheVariableUndefined) {
  res_.setIndex({{0, {}}});
  res_.addScript(0, script({definePort(21, tf::kPortGiven), definePort(30, tf::kPortMarked | tf::kPortUnmarked),
                            cmd(15, {30})}));
  ASSERT_EQ(m().startTask(0), kKVOk);
  m().runTask(0);
  const auto boxes = pf::headless::boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, u"Error: Port ID problem... ");
  // A failed definition reads as -1, and the wait of command 15 takes that over as its first
  // argument.
  EXPECT_EQ(m().runningTask(0)->getPortVar(30), -1);
  EXPECT_EQ(m().getWaitArg0(0), -1) << "a wait on an undefined port is never met";
}

}  // namespace
