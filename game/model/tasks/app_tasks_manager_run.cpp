// The script commands of a run and the gifts and charges of the captain.
#include <new>

#include "framework/kvf_utilities.h"
#include "game/model/data/app_data_items.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port_list.h"

namespace tf = taskformat;

namespace {

uint16_t u16(const uint8_t* p) { return tf::readU16(p); }
uint32_t u32(const uint8_t* p) { return tf::readU32(p); }

}  // namespace

int16_t COBJTasksManager::getItemForCode(uint8_t code) { return int16_t(tf::itemForCode(code)); }

// Carries out one command for the task in the slot and tells the run whether to go on: true moves
// to the next command, false stops here. Commands that wait store what they wait for in the task
// before returning false, and the resumeAfter methods pick it up from there. The slot must hold a
// task, as it is used without a test.
bool COBJTasksManager::execute(int slot, uint16_t opcode, const uint8_t* op) {
  COBJTask* task = m_runningTasks[slot];
  CAppTaskWorld* w = world();
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  const int16_t taskIndex = task->m_taskIndex;
  // Turns a port variable of the script into the port it stands for in this task; -1 means that no
  // port is set.
  auto port = [&](uint8_t variable) { return int16_t(task->getPortVar(variable)); };
  switch (opcode) {
    case tf::kOpDialogue:
      showTaskBox(slot, op[0], u16(op + 1), u16(op + 3));
      return false;
    case tf::kOpJournal:
      task->pushJournal(int16_t(u16(op)));
      return true;
    case tf::kOpUnlockShips:
      if (w) w->unlockNextShipClass();
      // A ship type that will not load is reported by its port, which keeps its old offer.
      if (ports) (void)ports->renewShipsForSale();
      return true;
    case tf::kOpHostile:
      if (ports && port(op[0]) != -1) ports->setHostile(port(op[0]), 1);
      return true;
    case tf::kOpTalk:
      task->clearWait();
      // getDialoguesAt reads these back: the first argument is the character variable, whose port
      // and building decide where the talk is found, and the second is the text number.
      task->setWait(8, op[2], int16_t(u16(op)), 0, 0, 0, 0);
      return false;
    case tf::kOpLog: {
      COBJLog* log = w ? w->getLog() : nullptr;
      char16_t text[kTextCapacity];
      getJournalText(u16(op), text, taskIndex);
      if (log) (void)log->addEntry(text);  // the stored copy is not needed here
      return true;
    }
    case tf::kOpDropJournal:
      task->dropJournal(op[0]);
      return true;
    case tf::kOpGive:
      giveToCaptain(op[0], u32(op + 1));
      return true;
    case tf::kOpTake:
      takeFromCaptain(op[0], u32(op + 1));
      return true;
    case tf::kOpBattle: {
      // An operand of 0 names no variable: the first port is then the captain's own, or -1 without
      // a captain, and the second is 0.
      const int16_t first = op[1] ? port(op[1]) : (captain ? captain->getPortId() : int16_t(-1));
      const int16_t second = op[2] ? port(op[2]) : 0;
      task->clearWait();
      task->setWait(13, op[0], first, second, op[3], int16_t(u16(op + 4)), int16_t(u16(op + 6)));
      return false;
    }
    case tf::kOpChapter:
      if (captain) captain->m_chapter = op[0];
      if (op[0] == 6 && w) w->setBonusCharactersFlag();
      m_mainTaskCountdown = 6;
      for (int i = 0; ports && i < COBJPortList::kPorts; ++i) {
        const int16_t p = ports->getPortIdAt(i);
        // A port whose task is running keeps it; a new offer is drawn only for marked ports
        // without one.
        if (ports->isTaskMarked(p) && !hasTaskFromPort(p)) {
          // The old offer gives way; it stays known and is never offered again.
          ports->setOfferedTask(p, -1);
          ports->setOfferedTask(p, chooseOffer(p));
        }
      }
      return true;
    case tf::kOpArrive:
      task->clearWait();
      task->setWait(15, op[0], 0, 0, 0, 0, 0);
      return false;
    case tf::kOpDeposit: {
      const uint32_t amount = u32(op + 1);
      task->clearWait();
      // This wait lives in the counter fields instead of the wait arguments. resumeAfterDeposit
      // counts m_counterCurrent down, and m_counterStart is the ceiling to which a withdrawal can
      // raise it again.
      task->m_counterPort = int8_t(port(op[0]));
      task->m_counterStart = amount;
      task->m_counterCurrent = int32_t(amount);
      return false;
    }
    case tf::kOpBuy: {
      const int16_t amount = int16_t(u32(op + 2) & 0xFFFF);
      task->clearWait();
      // The amount is stored twice: the third argument stays as the ceiling for resumeAfterSale,
      // while the fourth is what is left to buy.
      task->setWait(17, op[0], op[1], amount, amount, 0, 0);
      return false;
    }
    case tf::kOpHold: {
      task->clearWait();
      task->setWait(18, op[0], int16_t(u32(op + 1) & 0xFFFF), 0, 0, 0, 0);
      const int goods = tf::goodsIndexOfCode(op[0]);
      // Already met: the run goes on, and the wait stands until the next
      // command that waits sets its own.
      return goods >= 0 && captain && captain->m_holds[goods].quantity >= uint16_t(task->m_waitArgs[1]);
    }
    case tf::kOpOpenPort:
      if (ports && port(op[0]) != -1) ports->openPort(port(op[0]));
      return true;
    case tf::kOpMarkPort: {
      const int16_t p = port(op[0]);
      if (!ports || p == -1 || !ports->hasPort(p)) return true;
      ports->setTaskMarked(p, 1);
      // An offer already standing is kept, so marking a port twice does not draw again.
      if (ports->getOfferedTask(p) == -1 && !hasTaskFromPort(p)) ports->setOfferedTask(p, chooseOffer(p));
      return true;
    }
    case tf::kOpWinBattles:
      task->clearWait();
      // The number of wins goes into the fourth argument, which resumeAfterBattleWon lowers by one
      // for each victory and tests for being below 1.
      task->setWait(21, 0, 0, 0, op[0], 0, 0);
      return false;
    case tf::kOpUnlockGood: {
      const int goods = tf::goodsIndexOfCode(op[0]);
      // Only goods 5 to 8 are passed on; any other code, also one that is no goods at all (-1), is
      // passed as 0.
      if (w) w->setGoodUnlocked(uint8_t(goods >= 5 && goods <= 8 ? goods : 0));
      return true;
    }
    case tf::kOpWithdraw: {
      const int16_t amount = int16_t(u32(op + 1) & 0xFFFF);
      task->clearWait();
      // The second argument keeps the full amount and the fourth what is left to withdraw, so that
      // a later deposit can raise the rest again, but not past the full amount.
      task->setWait(23, port(op[0]), amount, 0, amount, 0, 0);
      return false;
    }
    case tf::kOpDebt:
      if (captain) captain->m_debt += Money(u32(op));
      return true;
    case tf::kOpRepay:
      // The run stops until resumeAfterRepayment has brought this value down to 0.
      task->m_lenderValue = int16_t(u32(op) & 0xFFFF);
      return false;
    default:
      // Definitions met in a run, and opcodes outside the table, stop it.
      return false;
  }
}

// The code is tried as goods, then as money, then as an item, and one that is none of them does
// nothing. For an item the amount is not used: one is added per call.
void COBJTasksManager::giveToCaptain(uint8_t code, uint32_t amount) {
  CAppTaskWorld* w = world();
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  if (!captain) return;
  const int goods = tf::goodsIndexOfCode(code);
  if (goods >= 0) {
    CargoHold& hold = captain->m_holds[goods];
    // A hold holds at most what its quantity can count.
    const uint32_t sum = uint32_t(hold.quantity) + (amount > 0xFFFF ? 0xFFFF : amount);
    // The gift was cut to 65535 before the addition, so the 32-bit sum cannot wrap. A hold of
    // 60000 given 10000 comes to 70000 and is stored as 65535.
    hold.quantity = uint16_t(sum > 0xFFFF ? 0xFFFF : sum);
    // Still empty after a gift of 0: no price or payment may stay behind for goods that are not
    // there.
    if (hold.quantity == 0) hold.averagePrice = 0, hold.totalPaid = 0;
    return;
  }
  if (code == tf::kMoneyCode) {
    captain->setMoney(captain->m_money + Money(amount));
    return;
  }
  const int16_t item = getItemForCode(code);
  if (item < 0) return;
  uint8_t timer = 0;
  {
    CDataItem record(this);
    if (record.load(item) == kKVOk) timer = record.timer;
  }
  // A timer of 0, which is also what a record that fails to load leaves, becomes 255, and int8_t
  // holds that as -1.
  captain->addItem(uint16_t(item), int8_t(timer == 0 ? 255 : timer));
}

// Tries the code in the same order as giveToCaptain. Without a captain nothing is taken, and for
// an item the amount is again not used.
void COBJTasksManager::takeFromCaptain(uint8_t code, uint32_t amount) {
  CAppTaskWorld* w = world();
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  if (!captain) return;
  const int goods = tf::goodsIndexOfCode(code);
  if (goods >= 0) {
    CargoHold& hold = captain->m_holds[goods];
    // More than the hold holds empties it.
    if (amount >= hold.quantity) {
      // Taking exactly what is there also ends here, so the price and the payment are reset
      // together with the quantity.
      hold = CargoHold{};
      return;
    }
    hold.quantity = uint16_t(hold.quantity - amount);
    const uint64_t paid = uint64_t(amount) * hold.averagePrice;
    // What was paid falls by the average price of the goods taken, and the average itself stays.
    // With 335 paid at an average of 33, taking 4 leaves 335 - 132 = 203. The test keeps the
    // unsigned total from wrapping below 0.
    hold.totalPaid = paid >= hold.totalPaid ? 0 : hold.totalPaid - paid;
    return;
  }
  if (code == tf::kMoneyCode) {
    captain->setMoney(captain->m_money - Money(amount));
    return;
  }
  const int16_t item = getItemForCode(code);
  if (item >= 0) captain->removeItem(uint16_t(item));
}
