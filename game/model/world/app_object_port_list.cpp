/*
 * Chooses the ports of a new game, owns them, and answers questions about them by slot or by port
 * id. Slot 0 holds the home port, the next slots one port for each region, and slots 8 and 9 two
 * drawn from what is left. Most questions by id search the slots and pass on to the port found.
 * Some treat an unknown id as absent, while the names, ship and keepers fall back to slot 0.
 * Loading builds a second set of ports and swaps it in once it is complete.
 */
#include "game/model/world/app_object_port_list.h"

#include <new>

#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_port.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_port.h"
#include "game/model/world/app_object_portrait.h"
#include "game/model/world/app_world_owner.h"

namespace {

constexpr const char* kSource = "app_object_port_list";
// Both ends count: ids 1 to 20 would make 20.
constexpr int kPortIds = CDataPort::kLastPort - CDataPort::kFirstPort + 1;

}  // namespace

COBJPortList::COBJPortList(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypePortList, this);
  (void)init();  // only clears the links
}

COBJPortList::~COBJPortList() { (void)release(); }  // teardown: nothing is left to undo

// Clears the links without deleting, so it suits only a list that owns no ports; release() is the
// one that frees them.
KVStatus COBJPortList::init() {
  for (COBJPort*& port : m_ports) port = nullptr;
  return kKVOk;
}

KVStatus COBJPortList::release() {
  for (COBJPort*& port : m_ports) {
    delete port;
    port = nullptr;
  }
  return kKVOk;
}

// The candidates are gathered first, then the old ports are deleted, then the slots are filled in
// order. Pointers to earlier ports are no longer valid afterwards.
KVStatus COBJPortList::generate(int16_t homePort, uint8_t gameMode) {
  // Region lists of every port but the home port, in ascending id order.
  int16_t regions[kRegions][kPortIds];
  int counts[kRegions] = {};
  {
    CDataPort record(this);
    for (int16_t p = CDataPort::kFirstPort; p <= CDataPort::kLastPort; ++p) {
      if (p == homePort || record.load(p) < 0) continue;
      // Regions count from 1 and index the arrays below, so a record outside the range is left out
      // of the lists.
      if (record.region < 1 || record.region > kRegions) continue;
      const int r = record.region - 1;
      regions[r][counts[r]++] = p;
    }
  }
  (void)release();  // only deletes

  bool used[kPortIds] = {};
  // An id outside the known range is not recorded, as it would index past the array.
  auto mark = [&](int16_t p) {
    if (p >= CDataPort::kFirstPort && p <= CDataPort::kLastPort) used[p - CDataPort::kFirstPort] = true;
  };
  // When the data leave a slot without a candidate, the lowest unused port takes it.
  auto firstUnused = [&]() -> int16_t {
    for (int i = 0; i < kPortIds; ++i)
      if (!used[i] && CDataPort::kFirstPort + i != homePort) return int16_t(CDataPort::kFirstPort + i);
    // Reached when every id but the home port is used; the home port's id is the last resort.
    return homePort;
  };
  KVStatus result = kKVOk;
  auto place = [&](int slot, int16_t portId, uint8_t open) {
    mark(portId);
    // In its slot before it is set up: the set-up looks its keepers up through the list.
    m_ports[slot] = new (std::nothrow) COBJPort(this);
    if (!m_ports[slot]) {
      result = KVF_FAIL(kSource, kKVErrNoMemory);
      return;
    }
    // One port that fails does not stop the others. It stays in its slot, and the first failure is
    // what generate() returns.
    const KVStatus st = m_ports[slot]->create(portId, open);
    if (st < 0 && result >= 0) result = st;
  };

  place(0, homePort, 1);
  int16_t leftovers[kPortIds];
  int n = 0;
  for (int r = 0; r < kRegions; ++r) {
    if (counts[r] == 0) {
      place(r + 1, firstUnused(), 0);
      continue;
    }
    // With a region list of 3, 8, 12 and a draw of 1, port 8 takes the slot and 3 and 12 join the
    // leftovers.
    const int c = int(KVFRandom(uint32_t(counts[r])));
    place(r + 1, regions[r][c], 0);
    for (int i = 0; i < counts[r]; ++i)
      if (i != c) leftovers[n++] = regions[r][i];
  }
  // Slot 8 from the first half of the leftovers, slot 9 from the second;
  // the last of each half is never drawn.
  const int h = n / 2;
  if (h >= 1) {
    place(8, leftovers[KVFRandom(uint32_t(h - 1))], 0);
    place(9, leftovers[h + int(KVFRandom(uint32_t(h - 1)))], 0);
  } else {
    // Reached with one leftover or none, which is too few to split into halves.
    place(8, firstUnused(), 0);
    place(9, firstUnused(), 0);
  }

  // Runs after the set-up because create() writes the open flag itself. In story mode slots 5 to 9
  // stay closed until openPort(); in other modes every port starts open.
  for (int slot = 0; slot < kPorts; ++slot)
    if (m_ports[slot] && (gameMode != kAppGameModeStory || slot <= 4)) m_ports[slot]->m_open = 1;
  return result;
}

// A port whose ship type fails to load does not keep the rest from being renewed; the first
// failure is returned.
KVStatus COBJPortList::renewShipsForSale() {
  KVStatus result = kKVOk;
  for (COBJPort* port : m_ports) {
    if (!port) continue;
    const KVStatus st = port->rollShipForSale();
    if (st < 0 && result >= 0) result = st;
  }
  return result;
}

// The slot is not checked in these four: callers must pass 0 to kPorts - 1. An empty slot answers
// 0.
int16_t COBJPortList::getPortIdAt(int32_t slot) const { return m_ports[slot] ? m_ports[slot]->m_portId : 0; }
uint8_t COBJPortList::isOpenAt(int32_t slot) const { return m_ports[slot] ? m_ports[slot]->m_open : 0; }
int16_t COBJPortList::getMapXAt(int32_t slot) const { return m_ports[slot] ? m_ports[slot]->getMapX() : 0; }
int16_t COBJPortList::getMapYAt(int32_t slot) const { return m_ports[slot] ? m_ports[slot]->getMapY() : 0; }

// Null means that the port is not part of this game, and the callers turn that into a neutral
// answer.
COBJPort* COBJPortList::find(int16_t portId) const {
  for (COBJPort* port : m_ports)
    if (port && port->m_portId == portId) return port;
  return nullptr;
}

uint8_t COBJPortList::hasPort(int16_t portId) const { return find(portId) ? 1 : 0; }
uint8_t COBJPortList::isOpen(int16_t portId) const {
  const COBJPort* port = find(portId);
  return port ? port->m_open : 0;
}
// An id that is not in the game is ignored without a report, as in the other setters.
void COBJPortList::openPort(int16_t portId) {
  if (COBJPort* port = find(portId)) port->m_open = 1;
}
uint8_t COBJPortList::isHostile(int16_t portId) const {
  const COBJPort* port = find(portId);
  return port ? port->m_hostile : 0;
}
void COBJPortList::setHostile(int16_t portId, uint8_t flag) {
  for (COBJPort* port : m_ports)
    if (port && port->m_portId == portId) port->m_hostile = flag;
}
int16_t COBJPortList::getOfferedTask(int16_t portId) const {
  const COBJPort* port = find(portId);
  // -1 is also what a port holds before a task is set, so the answer does not tell an unknown port
  // from one without an offer.
  return port ? port->m_offeredTask : int16_t(-1);
}
void COBJPortList::setOfferedTask(int16_t portId, int16_t task) {
  if (COBJPort* port = find(portId)) port->m_offeredTask = task;
}
uint8_t COBJPortList::isTaskMarked(int16_t portId) const {
  const COBJPort* port = find(portId);
  return port ? port->m_taskMark : 0;
}
void COBJPortList::setTaskMarked(int16_t portId, uint8_t flag) {
  if (COBJPort* port = find(portId)) port->m_taskMark = flag;
}
int16_t COBJPortList::getMapX(int16_t portId) const {
  const COBJPort* port = find(portId);
  return port ? port->getMapX() : 0;
}
int16_t COBJPortList::getMapY(int16_t portId) const {
  const COBJPort* port = find(portId);
  return port ? port->getMapY() : 0;
}

// 0 means either slot 0 or not found. After generate() an unknown id thus gets the home port's
// names, ship and keepers; ask hasPort() first where the difference matters.
int32_t COBJPortList::indexOfPort(int16_t portId) const {
  for (int32_t slot = 0; slot < kPorts; ++slot)
    if (m_ports[slot] && m_ports[slot]->m_portId == portId) return slot;
  return 0;
}

const char16_t* COBJPortList::getPortName(int16_t portId) const {
  const COBJPort* port = m_ports[indexOfPort(portId)];
  return port ? port->m_name : u"";
}
// The index is not checked and must be below kBuildingNames. The text lies inside the port, so the
// pointer ends with it at the next generate(), release() or successful load.
const char16_t* COBJPortList::buildingName(int16_t portId, int which) const {
  const COBJPort* port = m_ports[indexOfPort(portId)];
  return port ? port->m_buildingNames[which] : u"";
}
const char16_t* COBJPortList::getBankName(int16_t p) const { return buildingName(p, COBJPort::kNameBank); }
const char16_t* COBJPortList::getLenderName(int16_t p) const { return buildingName(p, COBJPort::kNameLender); }
const char16_t* COBJPortList::getShipyardName(int16_t p) const { return buildingName(p, COBJPort::kNameShipyard); }
const char16_t* COBJPortList::getWarehouseName(int16_t p) const { return buildingName(p, COBJPort::kNameWarehouse); }
const char16_t* COBJPortList::getTavernName(int16_t p) const { return buildingName(p, COBJPort::kNameTavern); }
const char16_t* COBJPortList::getGovernorName(int16_t p) const { return buildingName(p, COBJPort::kNameGovernor); }
const char16_t* COBJPortList::getMarketName(int16_t p) const { return buildingName(p, COBJPort::kNameMarket); }

// The port keeps ownership and reloads this same record when the ship is renewed, so a kept
// pointer then shows the new type.
CDataShips* COBJPortList::getShipForSale(int16_t portId) const {
  const COBJPort* port = m_ports[indexOfPort(portId)];
  return port ? port->m_shipType : nullptr;
}

COBJNpc* COBJPortList::getKeeper(int16_t portId, int32_t keeperKind) const {
  // The trader belongs to no port, so the port id plays no part here.
  if (keeperKind == kAppKeeperTrader) {
    const CAppWorldOwner* owner = CAppWorldOwner::of(this);
    return owner ? owner->getTraderCharacter() : nullptr;
  }
  const COBJPort* port = m_ports[indexOfPort(portId)];
  return port ? port->getKeeper(keeperKind) : nullptr;
}

// The keeper texts answer only the port's own keepers, never the trader.
const COBJNpc* COBJPortList::ownKeeper(int16_t portId, int32_t kind) const {
  return kind == kAppKeeperTrader ? nullptr : getKeeper(portId, kind);
}

// No keeper gives null here, not an empty text as with the building names, so callers of the
// keeper texts must test for it.
const char16_t* COBJPortList::getKeeperFirstName(int16_t portId, int32_t kind) const {
  const COBJNpc* k = ownKeeper(portId, kind);
  return k ? k->m_firstName : nullptr;
}
const char16_t* COBJPortList::getKeeperLastName(int16_t portId, int32_t kind) const {
  const COBJNpc* k = ownKeeper(portId, kind);
  return k ? k->m_surname : nullptr;
}
const char16_t* COBJPortList::getKeeperNickname(int16_t portId, int32_t kind) const {
  const COBJNpc* k = ownKeeper(portId, kind);
  return k ? k->m_nickname : nullptr;
}
const char16_t* COBJPortList::getKeeperTitle(int16_t portId, int32_t kind) const {
  const COBJNpc* k = ownKeeper(portId, kind);
  return k ? k->m_title : nullptr;
}
// The character saves only 40 characters of this name, so a longer one comes back shortened after
// a load.
const char16_t* COBJPortList::getKeeperFullName(int16_t portId, int32_t kind) const {
  const COBJNpc* k = ownKeeper(portId, kind);
  return k ? k->m_fullName : nullptr;
}

void COBJPortList::drawKeeperPortrait(int16_t portId, int32_t kind, int16_t x, int16_t y, CKVFForm* target) const {
  // Goes through getKeeper() and not ownKeeper(), so the trader's face can be drawn as well.
  const COBJNpc* k = getKeeper(portId, kind);
  if (k && k->m_portrait) (void)k->m_portrait->draw(x, y, target);  // drawing reports its own failures
}

KVStatus COBJPortList::serialize(KVFStream& stream) {
  if (!KVFStreamReads(stream)) {
    // No count or slot number is written. The order alone ties a port to its slot, so an empty
    // slot cannot be skipped.
    for (COBJPort* port : m_ports) {
      if (!port) return KVF_FAIL(kSource, kKVErrMissingOwner);
      const KVStatus st = port->serialize(stream);
      if (st < 0) return KVF_FAIL(kSource, st);
    }
    return kKVOk;
  }
  // Read into new ports, taken over only when all ten are whole and distinct.
  COBJPort* read[kPorts] = {};
  auto drop = [&] {
    for (COBJPort*& port : read) delete port;
  };
  for (int slot = 0; slot < kPorts; ++slot) {
    read[slot] = new (std::nothrow) COBJPort(this);
    if (!read[slot]) {
      drop();
      return KVF_FAIL(kSource, kKVErrNoMemory);
    }
    const KVStatus st = read[slot]->serialize(stream);
    if (st < 0) {
      drop();
      return KVF_FAIL(kSource, st);
    }
    // Lookups by id stop at the first match, so a second port with the same id would never be
    // found.
    for (int other = 0; other < slot; ++other)
      if (read[other]->m_portId == read[slot]->m_portId) {
        drop();
        return KVF_FAIL(kSource, kKVErrNoStoredData);
      }
  }
  (void)release();  // only deletes
  // Ownership moves to the list here, after the old ports were deleted; until then a failed read
  // left them untouched.
  for (int slot = 0; slot < kPorts; ++slot) m_ports[slot] = read[slot];
  return kKVOk;
}
