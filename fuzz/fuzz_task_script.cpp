// The task interpreter over an arbitrary script: the bytes are task 0's
// script in a small story world. A malformed script must start nothing; a
// well-formed one runs within its bytes, its task saves and reads back to the
// same bytes, and a run never leaves a task standing off its script.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/kvf_form.h"
#include "framework/kvf_stream.h"
#include "game/model/tasks/app_object_task.h"
#include "game/model/tasks/app_object_tasks_manager.h"
#include "game/model/tasks/app_task_format.h"
#include "game/model/tasks/app_task_world.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_log.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_port_list.h"
#include "game/model/world/app_world_owner.h"
#include "platform/pf_resources.h"

namespace {

// Stands in for the game around the tasks: a form that is also the task world and the world owner,
// so it passes itself as owner to the objects it makes. Callbacks with no object to offer return
// null or zero, or do nothing, which means a script's effects show up only in the captain, ports,
// log and task manager.
class World : public CKVFForm, public CAppTaskWorld, public CAppWorldOwner {
 public:
  World() {
    captain = new COBJCharacter(this);
    captain->m_homePort = 6;
    captain->m_portId = 6;
    ports = new COBJPortList(this);
    // Port ids run upward from 6 and the first five ports are open, so ids 6 to 10 are open and 11
    // onward closed. The building pattern leaves every third slot empty and shifts by one per
    // port: port 6 lacks building 0, port 7 lacks building 2. Scripts thus meet both answers to an
    // open-port or building test.
    for (int i = 0; i < COBJPortList::kPorts; ++i) {
      auto* p = new COBJPort(ports);
      p->m_portId = int16_t(6 + i);
      p->m_open = i < 5;
      for (int b = 0; b < COBJPort::kBuildings; ++b) p->m_buildings[b] = uint8_t((i + b) % 3 != 0);
      ports->m_ports[i] = p;
    }
    log = new COBJLog(this);
    manager = new COBJTasksManager(this);
  }
  ~World() override {
    delete manager;
    delete log;
    delete ports;
    delete captain;
  }
  COBJCharacter* getCaptain() const override { return captain; }
  COBJPortList* getPortList() const override { return ports; }
  COBJLog* getLog() const override { return log; }
  // Cycles 6, 7, 8, 9, 10 and back to 6, the ids the constructor opened. A counter in place of
  // real randomness makes the same input replay the same way, and each World starts its own count.
  int16_t getRandomOpenPort() override { return int16_t(6 + draws++ % 5); }
  void unlockNextShipClass() override {}
  void setGoodUnlocked(uint8_t) override {}
  COBJNpc* getBuildingNpc(int16_t, int32_t) const override { return nullptr; }
  void setBonusCharactersFlag() override {}
  void openTaskBox(COBJNpc*, const char16_t*, const char16_t*, int16_t) override {}
  uint8_t getGameMode() const override { return 1; }
  COBJDate* getCalendar() const override { return nullptr; }
  void applyInterest() override {}
  void updatePrices(uint8_t) override {}
  void rerollContrabandPorts() override {}
  void renewShipsForSale() override {}
  void recalculateModifiers() override {}
  int64_t getModifier(uint8_t) const override { return 0; }
  int32_t getRandomShipyardShip() override { return 742; }
  // Hands back an empty string; the capacity test keeps the terminator out of a buffer with no
  // room.
  void getRandomText(uint32_t, uint32_t, int16_t, char16_t* out, size_t capacity) override {
    if (capacity) out[0] = 0;
  }
  COBJNpc* getTraderCharacter() const override { return nullptr; }
  int16_t getPortIdAt(int32_t slot) const override { return ports->getPortIdAt(slot); }
  uint8_t isPortOpenAt(int32_t slot) const override { return ports->isOpenAt(slot); }

  COBJCharacter* captain;
  COBJPortList* ports;
  COBJLog* log;
  COBJTasksManager* manager;
  uint32_t draws = 0;
};

// Serializes twice: a default stream has no buffer and only advances its position, which gives the
// size for the second, writing pass. Both passes must visit the same fields, or the buffer would
// not fit.
std::vector<uint8_t> saved(CKVFObject& object) {
  KVFStream count;
  if (object.serialize(count) < 0) std::abort();
  std::vector<uint8_t> bytes(count.position);
  KVFStream s;
  s.mode = kKVFStreamWriteMemory;
  s.buffer = bytes.data();
  s.size = uint32_t(bytes.size());
  if (object.serialize(s) < 0) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> index = {0, 1, 0, 0, 0, 0, 0};
  const pf::LinkedResource resources[] = {{"tT01", 1, data, uint32_t(size)},
                                          {"tI00", 1, index.data(), uint32_t(index.size())}};
  const pf::LinkedResourceTable table = {nullptr, 0, resources, 2};
  // The table only points at the input, the index and the local arrays, so it has to be withdrawn
  // before they go out of scope. The inner block makes sure both worlds are destroyed while it is
  // still set.
  pf::setLinkedResources(&table);
  {
    World world;
    COBJTasksManager& m = *world.manager;
    const bool wellFormed = taskformat::checkScript(data, size).ok;
    const KVStatus st = m.startTask(0);
    // Checked in one direction only: a well-formed script may still fail to start, but a malformed
    // one must neither report success nor leave a running task.
    if (!wellFormed && (st == kKVOk || m.runningTask(0))) std::abort();
    for (int round = 0; round < 8 && m.runningTask(0); ++round) {
      m.runTask(0);
      for (int16_t p = 6; p < 16; ++p) m.notifyPortArrival(p);
      // The task is fetched again because the run or an arrival may have ended it. A position
      // equal to size is allowed, being just past the last byte.
      if (const COBJTask* t = m.runningTask(0))
        if (t->m_scriptPos > size || t->m_commandNo > t->m_commandCount) std::abort();
    }
    const std::vector<uint8_t> first = saved(m);
    World again;
    // The stream takes a writable buffer, so it reads from a copy and the first save stays
    // untouched for the comparison.
    std::vector<uint8_t> copy = first;
    KVFStream s;
    s.mode = kKVFStreamReadMemory;
    s.buffer = copy.data();
    s.size = uint32_t(copy.size());
    if (again.manager->serialize(s) < 0 || saved(*again.manager) != first) std::abort();
  }
  pf::setLinkedResources(nullptr);
  return 0;
}
