/*
 * Keeps up to ten tasks running at once, carries each through its script command by command, and
 * saves or restores the whole state. startTask fills a free slot and reads the definitions at the
 * head of the script; runTask goes on from the stored command number and byte offset until a
 * command stops it or the commands run out, and finishTask then records the completion and closes
 * up the slots. Because a finish moves tasks between slots, code that runs a task holds on to its
 * task index and looks the slot up again. The queries scan the slots in order and take the first
 * match.
 */
#include "game/model/tasks/app_object_tasks_manager.h"

#include <new>

#include "core/kv_resource.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_port_list.h"

namespace tf = taskformat;

namespace {

constexpr const char* kSource = "app_object_tasks_manager";

}  // namespace

COBJTasksManager::COBJTasksManager(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeTasksManager, this);
  (void)init();  // cannot fail
}

COBJTasksManager::~COBJTasksManager() { (void)release(); }  // teardown: nothing is left to undo

// Marks free slots with null and free list entries with -1. It overwrites the task pointers
// without deleting them, so a manager that holds tasks needs release first.
KVStatus COBJTasksManager::init() {
  for (COBJTask*& t : m_runningTasks) t = nullptr;
  for (int16_t& t : m_offeredTasks) t = -1;
  for (int16_t& t : m_completedTasks) t = -1;
  m_mainTaskCountdown = 5;
  return kKVOk;
}

// Nulls each slot after deleting it, so a second call finds nothing to delete. The offered and
// completed lists and the countdown stay as they are.
KVStatus COBJTasksManager::release() {
  for (COBJTask*& t : m_runningTasks) {
    delete t;
    t = nullptr;
  }
  return kKVOk;
}

CAppTaskWorld* COBJTasksManager::world() const { return CAppTaskWorld::of(this); }

int COBJTasksManager::slotOf(int16_t taskIndex) const {
  for (int i = 0; i < kRunning; ++i)
    if (m_runningTasks[i] && m_runningTasks[i]->m_taskIndex == taskIndex) return i;
  return kNoSlot;
}

// The manager keeps ownership; the pointer is valid until finishTask or release deletes the task.
COBJTask* COBJTasksManager::runningTask(int16_t taskIndex) const {
  const int slot = slotOf(taskIndex);
  return slot == kNoSlot ? nullptr : m_runningTasks[slot];
}

int COBJTasksManager::runningCount() const {
  int n = 0;
  for (COBJTask* t : m_runningTasks) n += t != nullptr;
  return n;
}

// ---- Resources ----

bool COBJTasksManager::readIndex(int16_t taskIndex, IndexRecord& out) const {
  KVProgramResource r;
  if (!KVFindProgramResource(KV_FOURCC("tI00"), 1, r) || r.size < tf::kScriptHeader || taskIndex < 0) return false;
  const uint32_t count = tf::readU16(r.data);
  // Computed in 64 bits and compared before the record is touched. Task 3 has its record at 2 + 3
  // * 5 = 17 and needs a resource of at least 22 bytes.
  const uint64_t end = tf::kScriptHeader + uint64_t(taskIndex + 1) * tf::kIndexRecordSize;
  if (uint32_t(taskIndex) >= count || end > r.size) return false;
  const uint8_t* p = r.data + tf::kScriptHeader + uint32_t(taskIndex) * tf::kIndexRecordSize;
  out = {p[0], p[1], p[2], p[3], p[4]};
  return true;
}

// Checks the whole script on every call, so callers can walk its commands without bounds tests of
// their own. The result points into the resource data, and size stays 0 on failure.
const uint8_t* COBJTasksManager::openScript(int16_t taskIndex, uint32_t& size) const {
  size = 0;
  if (taskIndex < 0 || taskIndex >= tf::kTaskCount) return nullptr;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The resource type ends in the task index plus one as two hex digits: task 0 is tT01, task 109
  // is tT6E. The range test above keeps both digits inside kHex.
  const int n = taskIndex + 1;
  KVProgramResource r;
  if (!KVFindProgramResource(KV_FOURCC('t', 'T', kHex[n >> 4], kHex[n & 15]), 1, r)) return nullptr;
  if (!tf::checkScript(r.data, r.size).ok) {
    (void)KVF_FAIL(kSource, kKVErrNoStoredData);
    return nullptr;
  }
  size = r.size;
  return r.data;
}

// ---- Starting and running ----

KVStatus COBJTasksManager::startTask(int16_t taskIndex) {
  // chooseOffer gives -1 when it has no task, so starting that is a success that does nothing.
  if (taskIndex == -1) return kKVOk;
  // One task runs once: a second start would share its ports and journal.
  if (slotOf(taskIndex) != kNoSlot) return kKVErrListFull;
  int slot = kNoSlot;
  for (int i = 0; i < kRunning && slot == kNoSlot; ++i)
    if (!m_runningTasks[i]) slot = i;
  if (slot == kNoSlot) return kKVOk;
  IndexRecord record{};
  uint32_t size = 0;
  const uint8_t* script = openScript(taskIndex, size);
  // Both resources are checked before anything is allocated, so a failure leaves the slots
  // unchanged.
  if (!readIndex(taskIndex, record) || !script) return KVF_FAIL(kSource, kKVErrNoStoredData);

  auto* task = new (std::nothrow) COBJTask(this);
  if (!task) return KVF_FAIL(kSource, kKVErrNoMemory);
  // The task must be in its slot before the definitions are read, because definePort and findPort
  // reach it through m_runningTasks[slot].
  m_runningTasks[slot] = task;
  task->m_taskIndex = taskIndex;
  task->m_level = record.level;
  task->m_isMainTask = record.isMain;
  task->loadTitle(uint16_t(record.title + 1));
  task->loadReward(uint16_t(record.reward + 1));
  task->m_commandCount = tf::readU16(script);

  // Reads the leading definitions up to the first other command. With two port definitions of 4 +
  // 3 bytes each, the offset goes 2, 9, 16, and 16 becomes the saved position.
  uint32_t at = tf::kScriptHeader;
  for (int i = 0; i < task->m_commandCount; ++i) {
    const uint16_t opcode = tf::readU16(script + at);
    if (!tf::isDefinition(opcode)) break;
    ++task->m_commandNo;
    const uint8_t* operands = script + at + tf::kCommandHeader;
    if (opcode == tf::kOpDefinePort) definePort(operands, slot);
    if (opcode == tf::kOpDefineNpc) defineNpc(operands, slot);
    if (opcode == tf::kOpPlaceNpc) placeNpc(operands, slot);
    at += tf::kCommandHeader + tf::operandSize(opcode);
  }
  // The command that stopped the reading counts as read; the run carries it out.
  ++task->m_commandNo;
  task->clearWait();
  task->m_scriptPos = uint16_t(at);
  return kKVOk;
}

// Does not look at the wait state, so a caller that resumes a waiting task clears the wait itself.
void COBJTasksManager::runTask(int16_t taskIndex) {
  int slot = slotOf(taskIndex);
  if (slot == kNoSlot) return;
  COBJTask* task = m_runningTasks[slot];
  uint32_t size = 0;
  const uint8_t* script = openScript(taskIndex, size);
  // The saved position must stand on a command of this very script.
  bool placed = script && task->m_commandCount == tf::readU16(script) && task->m_commandNo >= 0 &&
                task->m_commandNo <= task->m_commandCount;
  // Recomputes the offset by walking the commands already read. The limit on m_commandNo above
  // keeps this walk inside the checked script, and a result other than m_scriptPos means that
  // number and offset do not belong together.
  uint32_t at = tf::kScriptHeader;
  for (int i = 0; placed && i < task->m_commandNo; ++i) at += tf::kCommandHeader + tf::operandSize(tf::readU16(script + at));
  if (!placed || at != task->m_scriptPos) {
    (void)KVF_FAIL(kSource, kKVErrNoStoredData);
    return;
  }
  for (;;) {
    // Tested before each command, so a script whose last command lets the run go on is completed
    // here.
    if (task->m_commandNo >= task->m_commandCount) {
      finishTask(slot);
      return;
    }
    const uint16_t opcode = tf::readU16(script + at);
    const uint8_t* operands = script + at + tf::kCommandHeader;
    at += tf::kCommandHeader + tf::operandSize(opcode);
    // Number and offset move past the command before it is executed, so a task that stops on it
    // later resumes with the next command instead of repeating it.
    ++task->m_commandNo;
    task->m_scriptPos = uint16_t(at);
    if (!execute(slot, opcode, operands)) break;
    // A command may have completed or moved other tasks; find this one again.
    slot = slotOf(taskIndex);
    // The task may have been deleted by now, so the old pointer is compared and not read.
    if (slot == kNoSlot || m_runningTasks[slot] != task) return;
  }
}

// Works from a list of task indexes taken beforehand, since running one task can finish others and
// shift the slots. State 15 has the value of kOpArrive, with the awaited port in argument 0.
void COBJTasksManager::notifyPortArrival(int16_t portId) {
  int16_t waiting[kRunning];
  for (int i = 0, n = waitingTasks(15, waiting); i < n; ++i) {
    COBJTask* t = runningTask(waiting[i]);
    if (!t || t->m_waitState != 15 || t->m_waitArgs[0] != portId) continue;
    // Cleared before the run, because the run may set a new wait that a later clear would wipe
    // out.
    t->clearWait();
    runTask(waiting[i]);
  }
}

void COBJTasksManager::finishTask(int slot) {
  COBJTask* task = m_runningTasks[slot];
  const int16_t taskIndex = task->m_taskIndex;
  // Completion and countdown come before chooseOffer, so the new offer already counts this task as
  // a met prerequisite and can be a main task once the countdown is down to 0.
  completeTask(taskIndex);
  --m_mainTaskCountdown;
  const int16_t start = task->getPortVar(tf::kStartPortVariable);
  CAppTaskWorld* w = world();
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  // An offer already standing at the start port is kept; chooseOffer may also give -1, which
  // leaves the port without one.
  if (ports && ports->hasPort(start) && ports->getOfferedTask(start) == -1)
    ports->setOfferedTask(start, chooseOffer(start));
  delete task;
  m_runningTasks[slot] = nullptr;
  int to = 0;
  // Closes the gap in order: with slot 1 finished, the task of slot 2 moves to slot 1. The source
  // is nulled before the target is written, since both are the same slot for tasks ahead of the
  // gap.
  for (int from = 0; from < kRunning; ++from) {
    if (!m_runningTasks[from]) continue;
    COBJTask* moved = m_runningTasks[from];
    m_runningTasks[from] = nullptr;
    m_runningTasks[to++] = moved;
  }
}

// ---- Lists ----

bool COBJTasksManager::isKnownTask(int16_t taskIndex) const {
  for (int16_t t : m_offeredTasks)
    if (t == taskIndex) return true;
  return isCompletedTask(taskIndex);
}

bool COBJTasksManager::isCompletedTask(int16_t taskIndex) const {
  for (int16_t t : m_completedTasks)
    if (t == taskIndex) return true;
  return false;
}

// Takes the first free completed entry without looking for duplicates. If that list is full the
// task is not recorded, but its offer is still removed.
void COBJTasksManager::completeTask(int16_t taskIndex) {
  for (int16_t& t : m_completedTasks) {
    if (t == -1) {
      t = taskIndex;
      break;
    }
  }
  for (int16_t& t : m_offeredTasks) {
    if (t == taskIndex) {
      t = -1;
      break;
    }
  }
}

bool COBJTasksManager::hasTaskFromPort(int16_t portId) const {
  for (COBJTask* t : m_runningTasks)
    if (t && t->getPortVar(tf::kStartPortVariable) == portId) return true;
  return false;
}

int16_t COBJTasksManager::getJournalEntry(int16_t taskIndex, int n) const {
  const COBJTask* t = runningTask(taskIndex);
  if (!t || n < 0 || n >= COBJTask::kJournalLines) return 0;
  return t->m_journal[n];
}

// ---- Waits ----

int8_t COBJTasksManager::getTaskWait(int16_t taskIndex) const {
  const COBJTask* t = runningTask(taskIndex);
  return t ? t->m_waitState : -1;
}

int16_t COBJTasksManager::getWaitArg(int16_t taskIndex, int n) const {
  const COBJTask* t = runningTask(taskIndex);
  return t && n >= 0 && n < COBJTask::kWaitArgs ? t->m_waitArgs[n] : -1;
}

void COBJTasksManager::setWaitArg3(int16_t taskIndex, int16_t value) {
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_taskIndex == taskIndex) t->m_waitArgs[3] = value;
}

void COBJTasksManager::clearWait(int16_t taskIndex) {
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_taskIndex == taskIndex) t->clearWait();
}

// State 17 has the value of kOpBuy; its argument 0 is the port.
int16_t COBJTasksManager::findDeliveryTask(int16_t portId) const {
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_waitState == 17 && t->m_waitArgs[0] == portId) return t->m_taskIndex;
  return -1;
}

int16_t COBJTasksManager::findGoodsTask() const {
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_waitState == 18) return t->m_taskIndex;
  return -1;
}

// A counter below 0 is reported as -1 like a missing one, but in that case taskIndex has been
// written. Without a match it is left untouched.
int32_t COBJTasksManager::getPortCounter(int16_t portId, int16_t* taskIndex) const {
  for (COBJTask* t : m_runningTasks) {
    if (!t || t->m_counterPort != portId) continue;
    if (taskIndex) *taskIndex = t->m_taskIndex;
    return t->m_counterCurrent < 0 ? -1 : t->m_counterCurrent;
  }
  return -1;
}

int32_t COBJTasksManager::getPortCounterStart(int16_t portId) const {
  for (COBJTask* t : m_runningTasks)
    if (t && t->m_counterPort == portId) return int32_t(t->m_counterStart);
  return -1;
}

// Changes the first match in slot order, the same task that getPortCounter reads.
void COBJTasksManager::setPortCounter(int16_t portId, int32_t value) {
  for (COBJTask* t : m_runningTasks) {
    if (t && t->m_counterPort == portId) {
      t->m_counterCurrent = value;
      return;
    }
  }
}

// A value of 0 means none. If no task has one, the outputs are not written, so the caller must
// preset them.
void COBJTasksManager::findLenderTask(int16_t* taskIndex, int16_t* value) const {
  for (COBJTask* t : m_runningTasks) {
    if (!t || t->m_lenderValue == 0) continue;
    if (taskIndex) *taskIndex = t->m_taskIndex;
    if (value) *value = t->m_lenderValue;
    return;
  }
}

void COBJTasksManager::setLenderValue(int16_t taskIndex, int16_t value) {
  if (COBJTask* t = runningTask(taskIndex)) t->m_lenderValue = value;
}

// ---- Saved state ----

KVStatus COBJTasksManager::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  uint8_t count = uint8_t(runningCount());
  KVStatus st = KVFSerializeU8(stream, &count, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (reading && count > kRunning) return KVF_FAIL(kSource, kKVErrNoStoredData);
  COBJTask* read[kRunning] = {};
  auto dropRead = [&]() {
    for (COBJTask*& t : read) {
      delete t;
      t = nullptr;
    }
  };
  for (int i = 0; i < count; ++i) {
    // Writing takes the first count slots, which relies on the slots having no gaps.
    COBJTask* task = m_runningTasks[i];
    if (reading) {
      task = read[i] = new (std::nothrow) COBJTask(this);
      if (!task) {
        dropRead();
        return KVF_FAIL(kSource, kKVErrNoMemory);
      }
    }
    st = task ? task->serialize(stream) : kKVErrMissingOwner;
    if (st < 0) {
      dropRead();
      return KVF_FAIL(kSource, st);
    }
  }
  int16_t offered[kOffered], completed[kCompleted];
  KVFMemMove(offered, m_offeredTasks, sizeof offered);
  KVFMemMove(completed, m_completedTasks, sizeof completed);
  uint8_t countdown = uint8_t(m_mainTaskCountdown);
  // Free entries pass through as 65535 and come back as -1.
  st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(offered), kOffered);
  if (st >= 0) st = KVFSerializeU16(stream, reinterpret_cast<uint16_t*>(completed), kCompleted);
  if (st >= 0) st = KVFSerializeU8(stream, &countdown, 1);
  if (st < 0) {
    dropRead();
    return KVF_FAIL(kSource, st);
  }
  if (!reading) return kKVOk;
  // A task runs once, and only a task of the index can run.
  for (int i = 0; i < count; ++i) {
    bool valid = read[i]->m_taskIndex >= 0 && read[i]->m_taskIndex < taskformat::kTaskCount;
    // slotOf finds the first match, so a second task with the same index could not be reached.
    for (int k = 0; k < i && valid; ++k) valid = read[k]->m_taskIndex != read[i]->m_taskIndex;
    if (!valid) {
      dropRead();
      return KVF_FAIL(kSource, kKVErrNoStoredData);
    }
  }
  (void)release();  // teardown of the old tasks cannot fail
  // Ownership passes from read to the slots; entries beyond count are null and empty the remaining
  // slots.
  for (int i = 0; i < kRunning; ++i) m_runningTasks[i] = read[i];
  KVFMemMove(m_offeredTasks, offered, sizeof offered);
  KVFMemMove(m_completedTasks, completed, sizeof completed);
  m_mainTaskCountdown = int8_t(countdown);
  return kKVOk;
}
