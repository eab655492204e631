// The resumers of the waits: what the goods dialog, the bank, the money
// lender, the sailing map and the battle report, and the task each runs on.
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_character.h"

// Copies the task numbers in slot order, so the callers can resume tasks while they walk the copy.
// A task that enters the same state during that walk is not in the copy and has to wait for the
// next event.
int COBJTasksManager::waitingTasks(int8_t state, int16_t (&out)[kRunning]) const {
  int n = 0;
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_waitState == state) out[n++] = t->m_taskIndex;
  return n;
}

bool COBJTasksManager::holdIsMet(int16_t taskIndex) const {
  const COBJTask* t = runningTask(taskIndex);
  CAppTaskWorld* w = world();
  const COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  // The first wait argument indexes the holds directly, so a value outside 0 to 9 counts as not
  // met.
  if (!t || !captain || t->m_waitState != 18 || t->m_waitArgs[0] < 0 || t->m_waitArgs[0] > 9) return false;
  // The amount was stored cut to 16 signed bits, and the cast brings it back: 40000 is kept as
  // -25536 and compared as 40000.
  return captain->m_holds[t->m_waitArgs[0]].quantity >= uint16_t(t->m_waitArgs[1]);
}

// Clears the wait before the run, because the run may set the task's next wait, which a later
// clear would wipe.
void COBJTasksManager::resumeTask(int16_t taskIndex) {
  COBJTask* t = runningTask(taskIndex);
  if (!t) return;
  t->clearWait();
  runTask(taskIndex);
}

void COBJTasksManager::resumeAfterPurchase(int16_t portId, uint8_t goodsIndex, uint16_t amount) {
  const int16_t index = findDeliveryTask(portId);
  COBJTask* t = runningTask(index);
  if (!t || t->m_waitArgs[1] != goodsIndex) return;
  // A large purchase is held at -32768 instead of wrapping: 10 - 65535 is -65525, which int16_t
  // would turn into 11, and the task would go on waiting.
  t->m_waitArgs[3] = int16_t(t->m_waitArgs[3] - amount < -32768 ? -32768 : t->m_waitArgs[3] - amount);
  if (t->m_waitArgs[3] <= 0) resumeTask(index);
}

// Sold goods count as still to be bought, up to the amount first asked for. With 50 asked and 20
// bought, 30 are left; selling 30 gives 60, cut to 50.
void COBJTasksManager::resumeAfterSale(int16_t portId, uint8_t goodsIndex, uint16_t amount) {
  COBJTask* t = runningTask(findDeliveryTask(portId));
  if (!t || t->m_waitArgs[1] != goodsIndex) return;
  const int32_t raised = t->m_waitArgs[3] + amount;
  t->m_waitArgs[3] = int16_t(raised > t->m_waitArgs[2] ? t->m_waitArgs[2] : raised);
}

void COBJTasksManager::resumeAfterTrade(const std::function<void(int16_t)>& resume) {
  int16_t waiting[kRunning];
  for (int i = 0, n = waitingTasks(18, waiting); i < n; ++i) {
    // Checks again for each task, since one resumed earlier in this loop may have changed the
    // captain's goods or this task's wait.
    if (!holdIsMet(waiting[i])) continue;
    if (resume) resume(waiting[i]);
    else resumeTask(waiting[i]);
  }
}

void COBJTasksManager::resumeAfterBattleWon() {
  int16_t waiting[kRunning];
  for (int i = 0, n = waitingTasks(21, waiting); i < n; ++i) {
    COBJTask* t = runningTask(waiting[i]);
    if (!t || t->m_waitState != 21) continue;
    --t->m_waitArgs[3];
    if (t->m_waitArgs[3] < 1) resumeTask(waiting[i]);
  }
}

void COBJTasksManager::resumeAfterWithdrawal(int16_t portId, uint32_t amount) {
  for (COBJTask* t : m_runningTasks) {
    if (!t || t->m_counterPort != portId) continue;
    // A met counter stays met: raised again, the next deposit would run its
    // task on a second time, past a wait it has already left.
    if (t->m_counterCurrent >= 0) {
      // Raising stops at the starting amount: 600 left of 1000 and 700 withdrawn give 1300, cut to
      // 1000. The sum needs 64 bits because amount may use all 32.
      const int64_t raised = int64_t(t->m_counterCurrent) + amount;
      t->m_counterCurrent = int32_t(raised > int64_t(t->m_counterStart) ? int64_t(t->m_counterStart) : raised);
    }
    break;
  }
  int16_t waiting[kRunning];
  for (int i = 0, n = waitingTasks(23, waiting); i < n; ++i) {
    COBJTask* t = runningTask(waiting[i]);
    if (!t || t->m_waitState != 23 || t->m_waitArgs[0] != portId) continue;
    const int64_t left = int64_t(t->m_waitArgs[3]) - amount;
    t->m_waitArgs[3] = int16_t(left < 0 ? 0 : left);
    if (t->m_waitArgs[3] < 1) resumeTask(waiting[i]);
  }
}

void COBJTasksManager::resumeAfterDeposit(int16_t portId, uint32_t amount) {
  // The counter's task runs on before the same deposit raises the
  // withdrawals waiting here. A met counter (-1) or one of 0 waits for nothing.
  for (COBJTask* t : m_runningTasks) {
    if (!t || t->m_counterPort != portId || t->m_counterCurrent <= 0) continue;
    if (amount >= uint32_t(t->m_counterCurrent)) {
      // Marked as met before the run, so that a new deposit command in that run keeps the counter
      // it sets.
      t->m_counterCurrent = -1;
      resumeTask(t->m_taskIndex);
    } else {
      // Here amount is below a positive int32_t, so the cast cannot change it.
      t->m_counterCurrent -= int32_t(amount);
    }
    break;
  }
  for (COBJTask* t : m_runningTasks) {
    if (!t || t->m_waitState != 23 || t->m_waitArgs[0] != portId || t->m_waitArgs[3] >= t->m_waitArgs[1]) continue;
    const int64_t raised = int64_t(t->m_waitArgs[3]) + amount;
    t->m_waitArgs[3] = int16_t(raised > t->m_waitArgs[1] ? t->m_waitArgs[1] : raised);
  }
}

void COBJTasksManager::resumeAfterRepayment(uint32_t amount) {
  int16_t index = -1, value = 0;
  findLenderTask(&index, &value);
  COBJTask* t = runningTask(index);
  if (!t) return;
  if (int64_t(amount) >= value) {
    t->m_lenderValue = 0;
    resumeTask(index);
  } else {
    // A part payment only lowers the value: 200 paid on 500 leaves 300. As amount is below value
    // here, it fits int16_t.
    t->m_lenderValue = int16_t(value - int16_t(amount));
  }
}
