// Which task a port offers, and the port finder that the offers and the
// port definitions share.
#include "core/kv_alert.h"
#include "framework/kvf_utilities.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/model/world/app_world_owner.h"

namespace tf = taskformat;

namespace {

// Random draws of the port finder before it gives up.
constexpr int kPortDraws = 501;

// The chains each captain's final main task (0..5 by captain) waits for,
// besides tasks 7, 8 and 25.
struct Chain {
  // Unused places are 0, which is also a real task index, so readers must stop at count.
  int16_t tasks[4];
  int count;
};
// Indexed by the result of captainOfCode, so the rows follow the order of kCaptainCodes: code 4 is
// captain 3, whose row is 6, 13, 15, 21.
constexpr Chain kChains[6] = {
    {{11, 16, 22}, 3}, {{12, 19, 20}, 3}, {{10, 18, 23}, 3}, {{6, 13, 15, 21}, 4}, {{14}, 1}, {{9, 17, 24}, 3},
};

}  // namespace

bool COBJTasksManager::recordOffer(int16_t taskIndex) {
  for (int16_t& t : m_offeredTasks) {
    if (t == -1) {
      t = taskIndex;
      return true;
    }
  }
  return false;
}

// Scans the tasks of the captain's current chapter from the highest index down. A task tied to
// this captain, or a main task, is returned as soon as one fits the port; the others are collected
// and one is drawn at the end. The choice is recorded as offered, but putting it on the port is
// left to the caller.
int16_t COBJTasksManager::chooseOffer(int16_t portId) {
  CAppTaskWorld* w = world();
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  if (!captain) return -1;
  // Besides the known tasks, a task that runs or that a port offers right
  // now is never offered again, even when the offered list is full.
  auto busy = [&](int16_t i) {
    if (isKnownTask(i) || slotOf(i) != kNoSlot) return true;
    for (int s = 0; ports && s < COBJPortList::kPorts; ++s)
      if (ports->getOfferedTask(ports->getPortIdAt(s)) == i) return true;
    return false;
  };
  int16_t candidates[kOffered];
  for (int16_t& c : candidates) c = -1;
  int candidateCount = 0;
  for (int16_t i = tf::kTaskCount - 1; i >= 0; --i) {
    IndexRecord r{};
    if (!readIndex(i, r)) continue;
    // -1 stands for a task open to any captain.
    const int who = tf::captainOfCode(r.captainCode);
    if ((who >= 0 && who != captain->m_characterId) || r.level != captain->m_chapter) continue;
    if (busy(i) || (r.isMain && m_mainTaskCountdown >= 1)) continue;
    if (who >= 0 && canOfferAt(i, portId)) {
      bool ready = true;
      // Tasks 0 to 5 need tasks 7, 8 and 25 and the captain's own chain completed. The test of who
      // above keeps the row index valid.
      if (i <= 5) {
        for (int16_t need : {int16_t(7), int16_t(8), int16_t(25)}) ready = ready && isCompletedTask(need);
        const Chain& chain = kChains[who];
        for (int k = 0; k < chain.count; ++k) ready = ready && isCompletedTask(chain.tasks[k]);
      }
      if (!ready) continue;
      // With a full offered list the task falls through and is treated like one open to any
      // captain.
      if (recordOffer(i)) return i;
    }
    bool candidate = false;
    for (int16_t c : candidates) candidate = candidate || c == i;
    if (candidate || !canOfferAt(i, portId)) continue;
    if (r.isMain) {
      (void)recordOffer(i);  // a full list leaves it unrecorded; the port still offers it
      return i;
    }
    if (candidateCount < kOffered) candidates[candidateCount++] = i;
  }
  // The draw below repeats until it hits an entry other than -1, so it would not end without a
  // candidate. With 3 candidates, 3 of the 20 entries can end it.
  if (candidateCount == 0) return -1;
  int16_t chosen = -1;
  while (chosen == -1) chosen = candidates[KVFRandom(kOffered)];
  (void)recordOffer(chosen);
  return chosen;
}

bool COBJTasksManager::canOfferAt(int16_t taskIndex, int16_t portId) {
  uint32_t size = 0;
  const uint8_t* script = openScript(taskIndex, size);
  // The requirement is the first command's, which must define a port.
  if (!script || tf::readU16(script) == 0 || tf::readU16(script + tf::kScriptHeader) != tf::kOpDefinePort) return false;
  // The flags lie behind the port variable byte, at offset 2 + 4 + 1 = 7.
  const uint16_t flags = tf::readU16(script + tf::kScriptHeader + tf::kCommandHeader + 1);
  // portId matters when the flags contain kPortGiven; otherwise any port that findPort comes up
  // with is enough. No slot is passed, so no task's used ports are excluded.
  return findPort(flags, kNoSlot, portId, true) != -1;
}

bool COBJTasksManager::portMatches(uint16_t flags, int16_t portId) const {
  CAppTaskWorld* w = world();
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  if (!ports || !ports->hasPort(portId)) return false;
  const COBJPort* port = ports->getPortAt(ports->indexOfPort(portId));
  if (!port) return false;
  const uint8_t* b = port->m_buildings;
  const bool open = ports->isOpen(portId) != 0;
  const bool marked = ports->isTaskMarked(portId) != 0;
  struct Test {
    uint16_t bit;
    bool holds;
  };
  // Every flag that is set must hold: 0x0048 asks for an open port with a tavern, and 0 accepts
  // any port in the list. kPortGiven and kPortNew have no row because findPort handles them.
  const Test tests[] = {
      {tf::kPortOpen, open},
      {tf::kPortShipyard, b[COBJPort::kShipyard] != 0},
      {tf::kPortMarked, marked},
      {tf::kPortTavern, b[COBJPort::kTavern] != 0},
      {tf::kPortGovernor, b[COBJPort::kGovernor] != 0},
      {tf::kPortBank, b[COBJPort::kBank] != 0},
      {tf::kPortHome, captain && captain->m_homePort == uint16_t(portId)},
      {tf::kPortLender, b[COBJPort::kLender] != 0},
      {tf::kPortUnmarked, !marked},
      {tf::kPortClosed, !open},
      {tf::kPortBankToo, b[COBJPort::kBank] != 0},
  };
  for (const Test& t : tests)
    if ((flags & t.bit) && !t.holds) return false;
  return true;
}

// The flags are tried in a fixed order, and the first that applies decides: home, given, new,
// closed, then any open port. The home port is returned without testing the other flags.
int16_t COBJTasksManager::findPort(uint16_t flags, int slot, int16_t given, bool silent) {
  CAppTaskWorld* w = world();
  COBJCharacter* captain = w ? w->getCaptain() : nullptr;
  COBJPortList* ports = w ? w->getPortList() : nullptr;
  if (!captain || !ports) return -1;
  if (flags & tf::kPortHome) return int16_t(captain->m_homePort);
  const int16_t current = captain->getPortId();
  if (flags & tf::kPortGiven) {
    const int16_t p = given == -1 ? current : given;
    return portMatches(flags, p) ? p : int16_t(-1);
  }
  const COBJTask* task = slot >= 0 && slot < kRunning ? m_runningTasks[slot] : nullptr;
  CAppWorldOwner* owner = CAppWorldOwner::of(this);
  if (!owner) return -1;
  if (flags & tf::kPortNew) {
    // The limit on draws ends the search when no port fits. As the draws are random, a rare match
    // can also be missed.
    for (int i = 0; i < kPortDraws; ++i) {
      const int16_t p = owner->getRandomOpenPort();
      if (p != -1 && p != current && !(task && task->usesPort(p)) && portMatches(flags, p)) return p;
    }
    if (!silent) KVFShowMessage(u"Error: Unable to find suitable NEW port");
    return -1;
  }
  // The random draw yields open ports, so a closed one is looked up in list order instead, and the
  // first is taken.
  if (flags & tf::kPortClosed) {
    for (int i = 0; i < COBJPortList::kPorts; ++i)
      if (!ports->isOpenAt(i)) return ports->getPortIdAt(i);
    return -1;  // every port is open: none, never port 0
  }
  for (int i = 0; i < kPortDraws; ++i) {
    const int16_t p = owner->getRandomOpenPort();
    if (p != -1 && portMatches(flags, p)) return p;
  }
  if (!silent) KVFShowMessage(u"Error: Unable to find suitable port");
  return -1;
}

// With -1 as the given port, kPortGiven means the captain's current port. If none is found the
// variable stays unset and the start of the task goes on.
void COBJTasksManager::definePort(const uint8_t* operands, int slot) {
  const int16_t port = findPort(tf::readU16(operands + 1), slot, -1);
  if (port == -1) {
    KVShowApplicationMessage(u"Error: Port ID problem... ");
    return;
  }
  // The id is stored in 8 signed bits, so port ids must not exceed 127.
  m_runningTasks[slot]->addPortVar(operands[0], int8_t(port));
}
