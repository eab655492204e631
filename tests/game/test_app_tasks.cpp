// The task engine over byte-assembled scripts: bounded script reading, the
// command counter through start and run, every wait and its arguments,
// gifts and charges, completion while other tasks run, conversations, and
// the saved state byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/kv_system.h"
#include "game/model/data/app_data_items.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "platform/pf_headless.h"
#include "tests/game/game_program.h"
#include "tests/game/tasks_fixture.h"

namespace {

using namespace tasktest;
namespace tf = taskformat;

// A port definition with this value takes the port where the captain is when the task starts.
// Scripts here define port variable 21 with it, so operand 21 in later commands means the home
// port.
constexpr uint16_t kHere = tf::kPortGiven;

class Tasks : public TaskTest {
 protected:
  Tasks() : TaskTest(7, {{0, {}}, {1, {}}, {2, {}}, {3, {}}}) {}
};

// A script is a big-endian u16 command count followed by the commands. Each command is a u16
// opcode, a u16 length that includes these four header bytes, and the operands. Opcode 5 takes a
// u16, so its length must be 6, and opcode 2 takes 24 bytes, so 28. A count of 0xFFFF would need
// at least 65535 * 4 bytes of headers. An unknown opcode passes only with a bare length of 4, and
// bytes behind the counted commands are ignored.
TEST(TaskScriptFormat, ScriptsAreReadOnlyWithinTheirBytesAndTheirOpcodesSizes) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  } cases[] = {
      {"empty resource", {}, false},
      {"no commands", u16(0), true},
      {"count beyond the bytes", cat({u16(3), cmd(6), cmd(6)}), false},
      {"a count that claims more headers than fit", cat({u16(0xFFFF), cmd(6)}), false},
      {"length shorter than the operands", cat({u16(1), Bytes{0, 5, 0, 5, 0, 1}}), false},
      {"length longer than the operands", cat({u16(1), Bytes{0, 6, 0, 6, 0, 0}}), false},
      {"operands cut by the end", cat({u16(1), Bytes{0, 11, 0, 9, 5, 0}}), false},
      {"an unknown opcode with operands", cat({u16(1), Bytes{0, 99, 0, 5, 1}}), false},
      {"an unknown opcode alone", cat({u16(1), Bytes{0, 99, 0, 4}}), true},
      {"bytes behind the last command", cat({script({cmd(6)}), Bytes{1, 2, 3}}), true},
      {"a definition of 24 bytes", script({cmd(2, Bytes(24, 255))}), true},
      {"a definition cut short", cat({u16(1), Bytes{0, 2, 0, 28}, Bytes(20, 0)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(tf::checkScript(c.bytes.data(), c.bytes.size()).ok, c.ok) << c.what;
}

TEST_F(Tasks, AMalformedOrMissingScriptStartsNothing) {
  // The count promises two commands but the bytes hold one, so the check fails before a task is
  // put in the running list.
  res_.addScript(0, cat({u16(2), definePort(21, kHere)}));
  EXPECT_EQ(m().startTask(0), kKVErrNoStoredData);
  res_.hideScript(60);
  EXPECT_EQ(m().startTask(60), kKVErrNoStoredData) << "no script at all";
  EXPECT_EQ(m().runningCount(), 0);
  // A task index of -1 means no task: the call succeeds, yet the running count stays at zero.
  EXPECT_EQ(m().startTask(-1), kKVOk);
  EXPECT_EQ(m().runningCount(), 0);
}

// Follows one script through its life: the start reads the leading definitions, the run executes
// up to the wait, and the report of an arrival resumes it to its end.
TEST_F(Tasks, TheCommandCounterCompletesExactlyAfterTheLastCommand) {
  const Bytes s = script({definePort(21, kHere), cmd(5, u16(1)), cmd(5, u16(2)), cmd(15, {21})});
  res_.addScript(0, s);
  ASSERT_EQ(m().startTask(0), kKVOk);
  COBJTask* t = task(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_commandCount, 4);
  EXPECT_EQ(t->m_commandNo, 1) << "the definition and the command that stopped the reading";
  // Two count bytes plus the seven of the port definition (four header, three operand). The
  // command that stopped the reading is counted in m_commandNo but not consumed, so the position
  // still points at it and the first run executes it.
  EXPECT_EQ(t->m_scriptPos, 2 + 7);
  EXPECT_EQ(t->getPortVar(21), world_->captain->getPortId());
  EXPECT_EQ(t->m_waitState, -1);

  m().runTask(0);
  ASSERT_EQ(task(0), t) << "the last command waits";
  EXPECT_EQ(t->m_commandNo, 4);
  // 2 + 7 + 6 + 6 + 5 = 26 bytes are consumed. The counter and the position reach the end
  // together, yet the task lives on because its last command is a wait.
  EXPECT_EQ(t->m_scriptPos, s.size());
  EXPECT_EQ(t->m_waitState, 15);
  EXPECT_EQ(t->m_journal[9], 1);
  EXPECT_EQ(t->m_journal[8], 2);

  // The port id is copied before the reports, since completion removes the task that t points to.
  // The next line picks 6 or 7, whichever differs from it.
  const int16_t port = t->getPortVar(21);
  m().notifyPortArrival(int16_t(port == 6 ? 7 : 6));
  EXPECT_NE(task(0), nullptr) << "another port leaves the wait";
  m().notifyPortArrival(port);
  EXPECT_EQ(task(0), nullptr) << "the resumed run finds no command left";
  EXPECT_TRUE(m().isCompletedTask(0));
  EXPECT_EQ(m().m_mainTaskCountdown, 4);
}

// The start consumes the only command, so the run has nothing to execute and goes straight to
// completion. Starting alone does not complete a task.
TEST_F(Tasks, AScriptOfDefinitionsOnlyCompletesOnItsFirstRun) {
  run(0, script({definePort(21, kHere)}));
  EXPECT_EQ(task(0), nullptr);
  EXPECT_TRUE(m().isCompletedTask(0));
}

// Command 4 takes a character variable and two text numbers, the speech and the answer, and fills
// their placeholders when the box opens. The run stops there with the wait state still -1, so no
// report can resume it, only another runTask, which stands for the player's answer.
TEST_F(Tasks, ADialogueBoxStopsWithoutAWaitAndItsAnswerRunsOn) {
  res_.addText("sT74", 3, "Hello {player}");
  res_.addText("sT74", 4, "Aye, {startport}");
  run(0, script({definePort(21, kHere), cmd(4, cat({{8}, u16(3), u16(4)})), cmd(5, u16(9))}));
  ASSERT_EQ(world_->boxes.size(), 1u);
  EXPECT_EQ(world_->boxes[0].speech, u"Hello " + std::u16string(world_->captain->m_fullName));
  EXPECT_EQ(world_->boxes[0].answer, u"Aye, " + std::u16string(world_->ports->getPortName(world_->home())));
  EXPECT_EQ(world_->boxes[0].task, 0);
  EXPECT_EQ(world_->boxes[0].character, nullptr) << "an undefined character shows no portrait";
  ASSERT_NE(task(0), nullptr);
  EXPECT_EQ(task(0)->m_waitState, -1);
  // The journal command behind the box has not run yet; it follows with the answer below.
  EXPECT_EQ(task(0)->m_journal[9], -1);
  m().runTask(0);
  EXPECT_EQ(task(0), nullptr);
}

// Each script is a port definition, the command under test and a journal line. A stop at command 2
// therefore proves that the run ended at the tested command, and a second run must reach the end.
TEST_F(Tasks, EachWaitingCommandSetsItsStateAndArguments) {
  // Read from the first world and reused for the worlds built per case, so building a world must
  // give the same home port each time. The same holds for the resumer test below.
  const int16_t home = world_->home();
  struct Case {
    const char* what;
    Bytes command;
    // Stays -1 for the deposit counter and the repayment, which record what they wait for in the
    // counter and the lender value instead.
    int8_t state;
    // Port variables are stored resolved: 21 becomes the home port, an undefined one becomes -1,
    // and a battle's first port operand of 0 means the current port. Amounts keep their low 16
    // bits, so 0x10014 becomes 20 and 40000 becomes -25536. Purchases and withdrawals store the
    // amount twice, in argument 3 as the part still open, which reports count down. A talk stores
    // the character before the text although the operands come the other way round.
    std::vector<int16_t> args;
    // Also cut to 16 bits: 0x12345 is kept as 0x2345.
    int16_t lender;
    int32_t counter;
  } cases[] = {
      {"talk", cmd(8, cat({u16(12), {40}})), 8, {40, 12, 0, 0, 0, 0}, 0, -1},
      {"battle from here", cmd(13, cat({{23, 0, 0, 5}, u16(7), u16(8)})), 13, {23, home, 0, 5, 7, 8}, 0, -1},
      {"battle between ports", cmd(13, cat({{23, 21, 21, 0}, u16(7), u16(0)})), 13, {23, home, home, 0, 7, 0}, 0, -1},
      {"arrive", cmd(15, {21}), 15, {home, 0, 0, 0, 0, 0}, 0, -1},
      {"arrive at an undefined port", cmd(15, {30}), 15, {-1, 0, 0, 0, 0, 0}, 0, -1},
      {"buy", cmd(17, cat({{21, 9}, u32(0x10014)})), 17, {home, 6, 20, 20, 0, 0}, 0, -1},
      {"hold", cmd(18, cat({{7}, u32(30)})), 18, {7, 30, 0, 0, 0, 0}, 0, -1},
      {"win battles", cmd(21, {3}), 21, {0, 0, 0, 3, 0, 0}, 0, -1},
      {"withdraw", cmd(23, cat({{21}, u32(40000)})), 23, {home, int16_t(40000), 0, int16_t(40000), 0, 0}, 0, -1},
      {"deposit counter", cmd(16, cat({{21}, u32(5000)})), -1, {0, 0, 0, 0, 0, 0}, 0, 5000},
      {"repay at the lender", cmd(25, u32(0x12345)), -1, {0, 0, 0, 0, 0, 0}, 0x2345, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world keeps tasks, waits and counters of the previous case out of this one. The
    // assignment destroys the old world, so no pointer into it may be used afterwards.
    world_ = std::make_unique<TaskWorld>(program_.app());
    res_.addScript(1, script({definePort(21, kHere), c.command, cmd(5, u16(1))}));
    ASSERT_EQ(m().startTask(1), kKVOk);
    m().runTask(1);
    COBJTask* t = task(1);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->m_commandNo, 2) << c.what << ": the run ends after the command";
    EXPECT_EQ(t->m_waitState, c.state) << c.what;
    EXPECT_EQ(std::vector<int16_t>(t->m_waitArgs, t->m_waitArgs + 6), c.args) << c.what;
    EXPECT_EQ(t->m_lenderValue, c.lender) << c.what;
    EXPECT_EQ(t->m_counterCurrent, c.counter) << c.what;
    EXPECT_EQ(m().getTaskWait(1), c.state) << c.what;
    // A direct run does not check whether the wait was met; that is the work of the resumeAfter
    // methods.
    m().runTask(1);
    EXPECT_EQ(task(1), nullptr) << c.what << ": resumed, the journal line and the end follow";
  }
}

// The script stops at command 2 on the tested wait and, once that is met, at command 4 on an
// arrival. The last step of each case reports again after the wait was met; a second resume would
// run past command 4 and end the task.
TEST_F(Tasks, EachResumerRunsItsWaitingTaskOnOnceWhenTheWaitIsMet) {
  const int16_t home = world_->home(), other = world_->portAt(1);
  struct Step {
    // Takes the manager as an argument because each case builds a new world after these lambdas
    // are made.
    std::function<void(COBJTasksManager&)> report;
    bool ranOn;  // the report met the wait: the journal line and the next wait followed
  };
  struct Case {
    const char* what;
    Bytes command;
    // Reports add up, and opposite ones raise the open amount again, but never above the amount
    // asked for. For the purchase of 20: buying 15 leaves 5, selling 30 brings it back to 20 and
    // not 35, buying 19 leaves 1, and buying 1 meets it. The other port and the other good count
    // for nothing. Withdrawals and deposits work the same way against each other.
    std::vector<Step> steps;
  } cases[] = {
      {"purchase",
       cmd(17, cat({{21, 9}, u32(20)})),
       {{[&](auto& m) { m.resumeAfterPurchase(home, 6, 15); }, false},
        {[&](auto& m) { m.resumeAfterSale(home, 6, 30); }, false},
        {[&](auto& m) { m.resumeAfterPurchase(other, 6, 40); }, false},
        {[&](auto& m) { m.resumeAfterPurchase(home, 5, 40); }, false},
        {[&](auto& m) { m.resumeAfterPurchase(home, 6, 19); }, false},
        {[&](auto& m) { m.resumeAfterPurchase(home, 6, 1); }, true},
        {[&](auto& m) { m.resumeAfterPurchase(home, 6, 50); }, true}}},
      {"hold",
       cmd(18, cat({{52}, u32(5)})),
       {{[&](auto& m) { m.resumeAfterTrade(); }, false},
        {[&](auto& m) { world_->captain->m_holds[0].quantity = 5, m.resumeAfterTrade(); }, true},
        {[&](auto& m) { m.resumeAfterTrade(); }, true}}},
      {"battles",
       cmd(21, {2}),
       {{[&](auto& m) { m.resumeAfterBattleWon(); }, false},
        {[&](auto& m) { m.resumeAfterBattleWon(); }, true},
        {[&](auto& m) { m.resumeAfterBattleWon(); }, true}}},
      {"withdrawal",
       cmd(23, cat({{21}, u32(100)})),
       {{[&](auto& m) { m.resumeAfterWithdrawal(home, 60); }, false},
        {[&](auto& m) { m.resumeAfterDeposit(home, 500); }, false},
        {[&](auto& m) { m.resumeAfterWithdrawal(home, 99); }, false},
        {[&](auto& m) { m.resumeAfterWithdrawal(home, 1); }, true},
        {[&](auto& m) { m.resumeAfterWithdrawal(home, 100); }, true}}},
      {"deposit counter",
       cmd(16, cat({{21}, u32(1000)})),
       {{[&](auto& m) { m.resumeAfterDeposit(home, 600); }, false},
        {[&](auto& m) { m.resumeAfterWithdrawal(home, 5000); }, false},
        {[&](auto& m) { m.resumeAfterDeposit(home, 999); }, false},
        {[&](auto& m) { m.resumeAfterDeposit(home, 1); }, true},
        {[&](auto& m) { m.resumeAfterDeposit(home, 1000); }, true}}},
      {"repayment",
       cmd(25, u32(300)),
       {{[&](auto& m) { m.resumeAfterRepayment(200); }, false},
        {[&](auto& m) { m.resumeAfterRepayment(100); }, true},
        {[&](auto& m) { m.resumeAfterRepayment(300); }, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world_ = std::make_unique<TaskWorld>(program_.app());
    res_.addScript(1, script({definePort(21, kHere), c.command, cmd(5, u16(1)), cmd(15, {21})}));
    ASSERT_EQ(m().startTask(1), kKVOk);
    m().runTask(1);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      c.steps[i].report(m());
      ASSERT_NE(task(1), nullptr) << c.what << " " << i;
      // Four commands are counted after the wait is met: the definition, the wait, the journal
      // line and the arrival. Until then the count stays at two.
      EXPECT_EQ(task(1)->m_commandNo, c.steps[i].ranOn ? 4 : 2) << c.what << " step " << i;
    }
    EXPECT_EQ(task(1)->m_waitState, 15) << c.what;
    EXPECT_EQ(task(1)->m_journal[9], 1) << c.what << ": the line after the wait came once";
    EXPECT_EQ(task(1)->m_journal[8], -1) << c.what;
  }
}

// One deposit acts on two tasks: it counts towards the deposit counter of task 0 and raises what
// task 1 still has to withdraw. The order matters because task 0 runs on inside the call and can
// see the state of task 1.
TEST_F(Tasks, ADepositMeetsTheCounterBeforeItRaisesTheWithdrawalsWaitingThere) {
  const int16_t home = world_->home();
  run(0, script({definePort(21, kHere), cmd(16, cat({{21}, u32(100)})), cmd(4, cat({{8}, u16(0), u16(0)}))}));
  run(1, script({definePort(21, kHere), cmd(23, cat({{21}, u32(1000)}))}));
  // Leaves 400 of the 1000 open for task 1. The counter of task 0 already stands at its full 100,
  // so this withdrawal cannot raise it.
  m().resumeAfterWithdrawal(home, 600);
  ASSERT_EQ(m().getWaitArg3(1), 400);
  int16_t stillToWithdraw = -1;
  // Called while the deposit is still being handled, when the box of task 0 opens, so it captures
  // the amount between the two steps.
  world_->onTaskBox = [&] { stillToWithdraw = m().getWaitArg3(1); };
  m().resumeAfterDeposit(home, 100);
  ASSERT_EQ(world_->boxes.size(), 1u) << "the counter was met and its task ran on";
  EXPECT_EQ(stillToWithdraw, 400) << "the withdrawal is raised after the counter's task ran on";
  // The 400 left plus the deposit of 100, still below the 1000 asked for.
  EXPECT_EQ(m().getWaitArg3(1), 500);
}

// The box stops task 0 without a new wait, so the met counter must be cleared. If it stayed, the
// withdrawal would raise it to 100 again and the next deposit would meet it a second time,
// skipping the player's answer.
TEST_F(Tasks, AMetDepositCounterStaysMetThroughAWithdrawal) {
  const int16_t home = world_->home();
  const Bytes box = cmd(4, cat({{8}, u16(0), u16(0)}));
  run(0, script({definePort(21, kHere), cmd(16, cat({{21}, u32(100)})), box, box}));
  m().resumeAfterDeposit(home, 100);
  ASSERT_EQ(world_->boxes.size(), 1u) << "the counter was met and its task ran on";
  ASSERT_NE(task(0), nullptr);
  const int16_t at = task(0)->m_commandNo;
  m().resumeAfterWithdrawal(home, 100);
  int16_t owner = -1;
  EXPECT_EQ(m().getPortCounter(home, &owner), -1) << "the met counter is not raised again";
  m().resumeAfterDeposit(home, 100);
  ASSERT_NE(task(0), nullptr) << "the task ran on past its box to its end";
  EXPECT_EQ(task(0)->m_commandNo, at) << "a task that left its counter is not run on a second time";
  EXPECT_EQ(world_->boxes.size(), 1u) << "the second box is shown only for the first one's answer";
}

// Meeting a purchase clears its wait before the task runs on. Otherwise the second purchase would
// find the old wait behind the box and run the journal line without an answer.
TEST_F(Tasks, AMetWaitBeforeADialogueBoxCannotBeMetAgain) {
  const int16_t home = world_->home();
  run(0, script({definePort(21, kHere), cmd(17, cat({{21, 9}, u32(20)})), cmd(4, cat({{8}, u16(0), u16(0)})),
                 cmd(5, u16(1))}));
  m().resumeAfterPurchase(home, 6, 20);
  ASSERT_EQ(world_->boxes.size(), 1u);
  EXPECT_EQ(m().findDeliveryTask(home), -1) << "the box stops the run without a wait";
  m().resumeAfterPurchase(home, 6, 20);
  EXPECT_EQ(world_->boxes.size(), 1u);
  EXPECT_EQ(task(0)->m_journal[9], -1) << "only the box's answer runs on";
}

// The hold is checked when the command runs, so 30 units already aboard let the run go on without
// a trade report. Unlike a wait met by a report, this one leaves its state and arguments in place
// until another wait overwrites them.
TEST_F(Tasks, AHoldAlreadyMetRunsOnAndItsWaitStandsUntilTheNextWait) {
  world_->captain->m_holds[7].quantity = 30;
  run(0,
      script({definePort(21, kHere), cmd(18, cat({{7}, u32(30)})), cmd(4, cat({{8}, u16(0), u16(0)})), cmd(15, {21})}));
  ASSERT_NE(task(0), nullptr);
  ASSERT_EQ(world_->boxes.size(), 1u) << "the run went on to the box";
  EXPECT_EQ(task(0)->m_commandNo, 3);
  EXPECT_EQ(m().getTaskWait(0), 18) << "the box stops the run without a wait of its own";
  EXPECT_EQ(m().getWaitArg0(0), 7);
  EXPECT_EQ(m().getWaitArg1(0), 30);
  EXPECT_EQ(m().findGoodsTask(), 0);
  m().runTask(0);  // the box's answer
  EXPECT_EQ(m().getTaskWait(0), 15) << "the next wait sets its own";
  EXPECT_EQ(m().findGoodsTask(), -1);
}

// Commands 11 and 12 give and charge by a code: 5 is money, 9, 52 and 68 are holds 6, 0 and 2, and
// the low codes used here are items. None of them ends the run, so the whole list is done when the
// final arrival waits.
TEST_F(Tasks, GiftsAndChargesOfGoodsMoneyAndItems) {
  COBJCharacter& c = *world_->captain;
  c.m_money = 1000;
  // Quantity, average price and total paid, so 10 * 12 = 120. The charge of 10 empties this hold,
  // which must clear both prices as well.
  c.m_holds[6] = CargoHold{10, 12, 120};
  c.m_holds[0] = CargoHold{10, 5, 50};
  const uint8_t rum = 1, gunner = 14;
  uint8_t gunnerTimer = 0;
  {
    CDataItem record(nullptr);
    ASSERT_EQ(record.load(691), kKVOk);
    gunnerTimer = record.timer;
  }
  ASSERT_GT(gunnerTimer, 0);
  run(0, script({definePort(21, kHere), cmd(11, cat({{5}, u32(2100000000)})), cmd(12, cat({{5}, u32(500)})),
                 cmd(12, cat({{9}, u32(10)})), cmd(12, cat({{52}, u32(4)})), cmd(11, cat({{68}, u32(7)})),
                 cmd(11, cat({{rum}, u32(1)})), cmd(11, cat({{gunner}, u32(1)})), cmd(11, cat({{gunner}, u32(1)})),
                 cmd(12, cat({{gunner}, u32(1)})), cmd(11, cat({{81}, u32(1)})), cmd(15, {21})}));
  // 1000 + 2100000000 is cut to 2000000000 and the charge then leaves 1999999500. Capping only
  // after both steps would leave the full 2000000000.
  EXPECT_EQ(c.m_money, 2000000000 - 500) << "the cap holds before the charge";
  EXPECT_EQ(c.m_holds[6].quantity, 0);
  EXPECT_EQ(c.m_holds[6].averagePrice, 0u);
  EXPECT_EQ(c.m_holds[6].totalPaid, 0u);
  EXPECT_EQ(c.m_holds[0].quantity, 6);
  // 50 - 4 * 5 = 30, which keeps the average of 5 for the six units left.
  EXPECT_EQ(c.m_holds[0].totalPaid, 30u) << "four at the average price come off";
  EXPECT_EQ(c.m_holds[2].quantity, 7);
  int rums = 0, gunners = 0;
  for (const ItemSlot& s : c.m_items) {
    if (s.itemId == 625) {
      // The timer is a signed byte, so 255 reads back as -1.
      ++rums;
      EXPECT_EQ(s.timer, -1) << "an item without timer gets 255";
    }
    if (s.itemId == 691) ++gunners;
  }
  EXPECT_EQ(rums, 1);
  // Two were given and a charge of one removes both, so for items the charged amount is not a
  // number of slots.
  EXPECT_EQ(gunners, 0) << "a charge empties every slot of the item";
  // Code 81 has no item and yields -1, so its gift in the script above adds nothing.
  EXPECT_EQ(m().getItemForCode(81), -1);
  EXPECT_EQ(m().getItemForCode(90), 705);
}

// Calls the two transfers directly. Code 64 is hold 1, where 65000 + 1000 exceeds the 16-bit range
// and would wrap to 464 without the limit; the charge of 99 from hold 0 must likewise stop at
// zero.
TEST_F(Tasks, GiftsOfATimedItemKeepItsTimerAndHoldsStayInTheirRange) {
  COBJCharacter& c = *world_->captain;
  c.m_holds[1].quantity = 65000;
  m().giveToCaptain(14, 1);
  m().giveToCaptain(64, 1000);
  m().takeFromCaptain(52, 99);
  CDataItem record(nullptr);
  ASSERT_EQ(record.load(691), kKVOk);
  bool found = false;
  for (const ItemSlot& s : c.m_items)
    if (s.itemId == 691) {
      found = true;
      EXPECT_EQ(uint8_t(s.timer), record.timer);
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(c.m_holds[1].quantity, 65535) << "a gift beyond the counter's range fills it";
  EXPECT_EQ(c.m_holds[0].quantity, 0) << "a charge beyond the hold empties it";
}

TEST_F(Tasks, WorldCommandsChangeTheWorldAndGoOn) {
  COBJPortList& ports = *world_->ports;
  // The port at position 9 is closed too, so the closed-port definition really has a choice and
  // must take the one at position 5.
  const int16_t closed = ports.getPortIdAt(9);
  ASSERT_FALSE(ports.isOpen(closed));
  run(0, script({definePort(21, kHere), definePort(22, tf::kPortClosed), cmd(19, {22}), cmd(7, {22}),
                 cmd(6), cmd(22, {48}), cmd(22, {1}), cmd(24, u32(700)), cmd(20, {22}), cmd(14, {3}),
                 cmd(15, {21})}));
  ASSERT_NE(task(0), nullptr);
  // The port is chosen once, when the definition is read. The variable keeps its id although the
  // commands after it open that very port.
  const int16_t second = task(0)->getPortVar(22);
  EXPECT_EQ(second, ports.getPortIdAt(5)) << "the first closed port of the list";
  EXPECT_TRUE(ports.isOpen(second));
  EXPECT_TRUE(ports.isHostile(second));
  EXPECT_TRUE(ports.isTaskMarked(second));
  EXPECT_EQ(world_->shipClassesUnlocked, 1);
  // The operands 48 and 1 of the two unlock commands arrive as goods 5 and 0, in script order.
  EXPECT_EQ(world_->goodsUnlocked, (std::vector<uint8_t>{5, 0}));
  EXPECT_EQ(world_->captain->m_chapter, 3);
  EXPECT_EQ(m().m_mainTaskCountdown, 6);
  // Chapter 3 leaves the flag alone; chapter 6 sets it in the second world below.
  EXPECT_FALSE(world_->bonusFlag);
  m().runTask(0);
  world_ = std::make_unique<TaskWorld>(program_.app());
  run(0, script({definePort(21, kHere), cmd(14, {6})}));
  EXPECT_TRUE(world_->bonusFlag);
}

// Running tasks fill the slots from the front without gaps. When the middle one ends, those behind
// it move up and keep their order, and the freed last slot becomes null.
TEST_F(Tasks, CompletionWhileOthersRunClosesUpTheSlotsInOrder) {
  for (int16_t i : {0, 1, 2}) run(i, script({definePort(21, kHere), cmd(21, {1})}));
  ASSERT_EQ(m().runningCount(), 3);
  m().runTask(1);
  ASSERT_EQ(m().runningCount(), 2);
  EXPECT_EQ(m().m_runningTasks[0]->m_taskIndex, 0);
  EXPECT_EQ(m().m_runningTasks[1]->m_taskIndex, 2);
  EXPECT_EQ(m().m_runningTasks[2], nullptr);
  run(3, script({definePort(21, kHere), cmd(21, {1})}));
  EXPECT_EQ(m().m_runningTasks[2]->m_taskIndex, 3) << "a new task takes the first slot behind them";
  EXPECT_EQ(m().startTask(3), kKVErrListFull) << "a running task does not start twice";
  EXPECT_EQ(m().runningCount(), 3);
  // Task 0 started in this port. Its completion must not clear an offer made there in the
  // meantime.
  world_->ports->setOfferedTask(world_->home(), 77);
  m().runTask(0);
  EXPECT_EQ(world_->ports->getOfferedTask(world_->home()), 77) << "an offer of the start port stays";
  // Two completions leave 3, where the single one in the command counter test leaves 4.
  EXPECT_EQ(m().m_mainTaskCountdown, 3);
}

// With nothing running, the search returns false but still resets all ten entries to -1, and the
// accessors give defaults: -1 for waits and 0 for a journal entry.
TEST_F(Tasks, ConversationsListTheTasksWaitingInABuildingInSlotOrder) {
  COBJTasksManager::DialogueEntry entries[10];
  EXPECT_FALSE(m().getDialoguesAt(world_->home(), 5, entries));
  for (const auto& e : entries) EXPECT_EQ(e.taskIndex, -1) << "entry " << (&e - entries);
  EXPECT_EQ(m().getTaskWait(0), -1);
  EXPECT_EQ(m().getWaitArg3(0), -1);
  EXPECT_EQ(m().getJournalEntry(0, 0), 0);
  EXPECT_EQ(m().findDeliveryTask(world_->home()), -1);

  res_.addText("sT74", 1, "Line of {bart}");
  res_.addText("sT74", 2, "Second line");
  res_.addText("sT73", 3, "Bart");
  Bytes bart(24, 255);
  // Byte 0 is the character variable the definition fills, which getNpcVar(8) reads back below.
  // The placeholder in the first line resolves to that character's full name.
  bart[0] = 8, bart[1] = 1, bart[9] = 3;
  for (int16_t i : {0, 1}) {
    // Both tasks put their character in the same building and wait on a talk, task 0 with text 1
    // and task 1 with text 2, so the texts show which entry came from which task.
    run(i, script({definePort(21, kHere), cmd(2, bart), cmd(3, {1, 21, 1}), cmd(8, cat({u16(uint16_t(i + 1)), {8}}))}));
  }
  run(2, script({definePort(21, kHere), cmd(2, bart), cmd(3, {1, 21, 2}), cmd(8, cat({u16(1), {8}}))}));
  ASSERT_TRUE(m().getDialoguesAt(world_->home(), 5, entries));
  EXPECT_EQ(entries[0].taskIndex, 0);
  EXPECT_EQ(entries[1].taskIndex, 1);
  EXPECT_EQ(entries[2].taskIndex, -1) << "the third waits in the bank";
  const std::u16string name = task(0)->getNpcVar(8)->m_fullName;
  EXPECT_EQ(std::u16string(entries[0].text), u"Line of " + name);
  EXPECT_EQ(std::u16string(entries[1].text), u"Second line");
}

// The ten lines fill from index 9 down to 0, and -1 marks a free one. Dropping removes the lowest
// filled index first, and dropping five when two are left just empties the journal.
TEST_F(Tasks, JournalLinesArePushedDownwardsAndDroppedNewestFirst) {
  COBJTask t(world_->manager);
  t.pushJournal(1), t.pushJournal(2), t.pushJournal(3);
  EXPECT_EQ(t.m_journal[9], 1);
  EXPECT_EQ(t.m_journal[8], 2);
  EXPECT_EQ(t.m_journal[7], 3);
  t.dropJournal(1);
  EXPECT_EQ(t.m_journal[7], -1);
  EXPECT_EQ(t.m_journal[8], 2);
  t.dropJournal(5);
  for (int16_t line : t.m_journal) EXPECT_EQ(line, -1);
  for (int16_t i = 0; i < 11; ++i) t.pushJournal(i);
  // The values 0 to 9 fill indices 9 to 0, so index 0 holds 9, and the value 10 finds no free
  // line.
  EXPECT_EQ(t.m_journal[0], 9) << "an eleventh line is dropped";
}

}  // namespace
