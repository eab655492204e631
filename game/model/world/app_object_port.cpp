/*
 * Sets up, renews and saves one port of a running game. Setting up copies the fixed data out of
 * the port record for an id, then draws six keepers, a ship for sale and the building names around
 * it. The ship can be drawn again later without touching the rest. Map positions are not kept but
 * worked out from the data records at each call. Saving and loading share one path through local
 * copies, and a load replaces the port's own fields and objects after the whole block has passed
 * its checks.
 */
#include "game/model/world/app_object_port.h"

#include <new>

#include "framework/kvf_resource_lock.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_font_manager.h"
#include "game/model/app_services.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_mapgrid.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_names.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/model/world/app_world_owner.h"

namespace {

constexpr const char* kSource = "app_object_port";
constexpr uint16_t kLandscapeOffsetEntry = 531;

// How each keeper is named and given a face, in the order they are made:
// name kind and gender (the face takes the same two and variant 4).
struct KeeperMaking {
  int slot;
  int32_t kind;
  int32_t gender;
};
// The table must name each of the six slots once, because create() deletes the old keepers and
// relies on this table to refill every pointer.
constexpr KeeperMaking kMaking[COBJPort::kKeepers] = {
    {COBJPort::kSlotBank, 2, 1},   {COBJPort::kSlotLender, 2, 1}, {COBJPort::kSlotShipwright, 2, 1},
    {COBJPort::kSlotTavern, 1, 2}, {COBJPort::kSlotGovernor, 3, 1}, {COBJPort::kSlotSixth, 2, 1},
};

// The building-name tables, in building-name order.
constexpr char kNameTables[COBJPort::kBuildingNames] = {'2', '5', '6', '7', '1', '3', '4'};

// The search stops at the end of the field, so a text without a terminator is found out without
// reading past it.
bool terminated(const char16_t* text) {
  for (int i = 0; i < COBJPort::kTextLength; ++i)
    if (text[i] == 0) return true;
  return false;
}

bool shipTypeValid(const CDataShips& ship) {
  return ship.id >= kAppShipTypeFirst && ship.id <= kAppShipTypeLast;
}

}  // namespace

COBJPort::COBJPort(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypePort, this);
  (void)init();  // cannot fail; a missing type record shows when the port is set up or saved
}

COBJPort::~COBJPort() { (void)release(); }  // teardown: nothing is left to undo

// Keepers, name and building names are left alone here. Deleting the old type record first lets
// this run again on a port in use.
KVStatus COBJPort::init() {
  m_portId = 0;
  m_open = 0;
  delete m_shipType;
  m_shipType = new (std::nothrow) CDataShips(this);
  m_offeredTask = -1;
  m_taskMark = 0;
  return kKVOk;
}

// The pointers are cleared as they are deleted, so the destructor can follow an explicit call
// without deleting twice.
KVStatus COBJPort::release() {
  for (COBJNpc*& keeper : m_keepers) {
    delete keeper;
    keeper = nullptr;
  }
  delete m_shipType;
  m_shipType = nullptr;
  m_name[0] = 0;
  for (auto& name : m_buildingNames) name[0] = 0;
  return kKVOk;
}

// May be called again on the same port: the keepers are replaced and ship and names drawn anew,
// while the offered task and its mark stay as they are.
KVStatus COBJPort::create(int16_t portId, uint8_t open) {
  // Looked up before anything is changed, so a failure here leaves the port as it was.
  m_application = findAncestor(kKVFTypeApplication);
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  CAppWorldOwner* owner = CAppWorldOwner::of(this);

  m_portId = portId;
  m_open = open;
  m_hostile = 0;
  {
    CDataPort record(this);
    if (record.load(portId) < 0) {
      // An unknown port keeps an empty name and no buildings.
      record.name[0] = 0;
    }
    KVFMemSet(m_name, sizeof m_name, 0);
    KVFWStrNCopy(m_name, kTextLength, record.name, kTextLength - 1);
    // The order must match the Building enum, since the flags are copied as one block and then
    // read by that index.
    const uint8_t flags[kBuildings] = {record.tavern, record.bank, record.governor,
                                       record.lender, record.warehouse, record.shipyard};
    KVFMemMove(m_buildings, flags, sizeof m_buildings);
  }

  for (COBJNpc*& keeper : m_keepers) delete keeper;
  // A keeper that gets no memory stays null. The two loops below skip it, but serialize() later
  // refuses to write the port.
  for (const KeeperMaking& k : kMaking) m_keepers[k.slot] = new (std::nothrow) COBJNpc(this);
  for (const KeeperMaking& k : kMaking) {
    COBJNpc* npc = m_keepers[k.slot];
    if (!npc) continue;
    // The generator returns the gender as 32 bits while the character keeps 8, hence the local
    // variable.
    int32_t gender = 0;
    AppGenerateName(k.kind, k.gender, 0, false, npc->m_title, npc->m_firstName, npc->m_nickname, npc->m_surname,
                    npc->m_fullName, &gender);
    npc->m_gender = uint8_t(gender);
  }
  for (const KeeperMaking& k : kMaking) {
    COBJNpc* npc = m_keepers[k.slot];
    // A face whose parts will not load is reported by the portrait; the keeper keeps what was drawn.
    if (npc && npc->m_portrait) (void)npc->m_portrait->randomise(uint8_t(k.kind), uint8_t(k.gender), 4);
  }

  // A ship type that will not load is reported; the port offers the cleared record until next month.
  (void)rollShipForSale();

  for (int i = 0; i < kBuildingNames; ++i) {
    KVFMemSet(m_buildingNames[i], sizeof m_buildingNames[i], 0);
    // Index 0, kNameBank, takes table '2' and so asks for bT02 with bI02. Without an owner the
    // name stays empty.
    if (owner)
      owner->getRandomText(KV_FOURCC('b', 'T', '0', kNameTables[i]), KV_FOURCC('b', 'I', '0', kNameTables[i]),
                           m_portId, m_buildingNames[i], kTextLength);
    m_buildingNames[i][kTextLength - 1] = 0;
  }
  return kKVOk;
}

// A failed load does not stop the drawing: fitting, name and price are still renewed, and the
// failure is returned at the end.
KVStatus COBJPort::rollShipForSale() {
  if (!m_shipType) return KVF_FAIL(kSource, kKVErrNoMemory);
  CAppWorldOwner* owner = CAppWorldOwner::of(this);
  const int32_t type = owner ? owner->getRandomShipyardShip() : kAppShipTypeFirst;
  const KVStatus st = m_shipType->load(type);
  // The draw gives 0 to 7, so the fitting is one of eight in a row starting at the first.
  m_shipItem = uint16_t(kAppShipFittingFirst + KVFRandom(8));

  KVFMemSet(m_shipName, sizeof m_shipName, 0);
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(KV_FOURCC('v', 'I', '0', '0'), 1);
  if (index && lock.size() >= 2) {
    // The count is stored high byte first: bytes 1 and 44 give 256 + 44 = 300.
    const uint32_t n = uint32_t(index[0]) << 8 | index[1];
    // With n = 5 the draws 0, 1, 2, 3, 4 become texts 1, 2, 3, 4, 4.
    uint32_t r = KVFRandom(n);
    // Texts 1..n-1; n-1 is drawn twice as often, n never.
    if (n > 0 && r != n - 1) r = r + 1;
    const uint8_t* text = r ? lock.lock(KV_FOURCC('v', 'T', '0', '0'), uint16_t(r)) : nullptr;
    const uint32_t size = text ? lock.size() : 0;
    // Stops after 39 characters at the latest; the field was cleared above, so the last one
    // remains the terminator.
    for (uint32_t i = 0; i < size && i + 1 < uint32_t(kTextLength) && text[i] != 0; ++i)
      m_shipName[i] = char16_t(text[i]);
  }

  const uint32_t low = m_shipType->lowestPrice, high = m_shipType->highestPrice;
  // Prices move in whole thousands. A record of 12 and 20 draws 0 to 7 and gives 12000 to 19000,
  // never 20000. The comparison keeps the unsigned subtraction from wrapping when the highest is
  // below the lowest.
  m_shipPrice = (low + (high > low ? KVFRandom(high - low) : 0)) * 1000;
  return st < 0 ? KVF_FAIL(kSource, st) : kKVOk;
}

int16_t COBJPort::getMapX() const {
  CDataPort record(const_cast<COBJPort*>(this));
  CDataMapGrid grid(const_cast<COBJPort*>(this));
  (void)record.load(m_portId);  // an unknown port answers column 0
  (void)grid.load();            // a missing grid answers the grid's empty positions
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  const int32_t x = grid.columnToScreenX(record.column);
  // The layout offset is added after scaling, so it is not scaled itself. Rows in getMapY() take
  // no such offset.
  return int16_t((scale ? scale->scaleDown(x) : int16_t(x)) + AppLayoutValue(kLandscapeOffsetEntry));
}

int16_t COBJPort::getMapY() const {
  CDataPort record(const_cast<COBJPort*>(this));
  CDataMapGrid grid(const_cast<COBJPort*>(this));
  (void)record.load(m_portId);  // an unknown port answers row 0
  (void)grid.load();            // a missing grid answers the grid's empty positions
  const CAppDisplayScale* scale = CAppDisplayScale::of(this);
  const int32_t y = grid.rowToScreenY(record.row);
  return scale ? scale->scaleDown(y) : int16_t(y);
}

// Kinds and slots are numbered separately, so a kind must not be used as an index. The port keeps
// ownership of the keeper returned.
COBJNpc* COBJPort::getKeeper(int32_t keeperKind) const {
  switch (keeperKind) {
    case kAppKeeperBank: return m_keepers[kSlotBank];
    case kAppKeeperGovernor: return m_keepers[kSlotGovernor];
    case kAppKeeperLender: return m_keepers[kSlotLender];
    case kAppKeeperShipwright: return m_keepers[kSlotShipwright];
    case kAppKeeperTavern: return m_keepers[kSlotTavern];
    case kAppKeeperSixth: return m_keepers[kSlotSixth];
    default: return nullptr;
  }
}

// The order of the calls is the save format: id, two flags, nine texts, six keepers in slot order,
// type record, fitting, price, building flags, task and mark.
KVStatus COBJPort::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  // Everything moves through copies; a read replaces the port only whole.
  uint16_t id = uint16_t(m_portId);
  uint8_t flags[2] = {m_open, m_hostile};
  char16_t texts[1 + kBuildingNames + 1][kTextLength];
  KVFMemMove(texts[0], m_name, sizeof m_name);
  KVFMemMove(texts[1], m_buildingNames, sizeof m_buildingNames);
  KVFMemMove(texts[1 + kBuildingNames], m_shipName, sizeof m_shipName);
  uint16_t item = m_shipItem;
  uint32_t price = m_shipPrice;
  uint8_t buildings[kBuildings];
  KVFMemMove(buildings, m_buildings, sizeof buildings);
  // Travels unsigned: -1, the value init() sets, is written as 65535 and turns back into -1
  // through the cast to int16_t on reading.
  uint16_t task = uint16_t(m_offeredTask);
  uint8_t mark = m_taskMark;

  COBJNpc* keepers[kKeepers] = {};
  CDataShips* ship = m_shipType;
  // When writing, these pointers are the port's own objects, so nothing may be deleted then.
  auto dropCopies = [&] {
    if (!reading) return;
    for (COBJNpc*& k : keepers) delete k;
    if (ship != m_shipType) delete ship;
  };
  if (reading) {
    for (COBJNpc*& k : keepers) k = new (std::nothrow) COBJNpc(this);
    ship = new (std::nothrow) CDataShips(this);
  } else {
    KVFMemMove(keepers, m_keepers, sizeof keepers);
  }
  // Without keepers or a type record the block would go out of step.
  bool complete = ship != nullptr;
  // The portrait is checked too, because a character without one refuses to serialize.
  for (COBJNpc* k : keepers) complete = complete && k && k->m_portrait;
  if (!complete) {
    dropCopies();
    return KVF_FAIL(kSource, reading ? kKVErrNoMemory : kKVErrMissingOwner);
  }

  auto fail = [&](KVStatus st) {
    dropCopies();
    return KVF_FAIL(kSource, st);
  };
  KVStatus st = KVFSerializeU16(stream, &id, 1);
  if (st >= 0) st = KVFSerializeU8(stream, flags, 2);
  for (auto& text : texts)
    if (st >= 0) st = KVFSerializeWChars(stream, kTextLength, text);
  if (st < 0) return fail(st);
  for (COBJNpc* k : keepers)
    if ((st = k->serialize(stream)) < 0) return fail(st);
  if ((st = ship->serialize(stream)) < 0) return fail(st);
  st = KVFSerializeU16(stream, &item, 1);
  if (st >= 0) st = KVFSerializeU32(stream, &price, 1);
  if (st >= 0) st = KVFSerializeU8(stream, buildings, kBuildings);
  if (st >= 0) st = KVFSerializeU16(stream, &task, 1);
  if (st >= 0) st = KVFSerializeU8(stream, &mark, 1);
  if (st < 0) return fail(st);
  if (!reading) return kKVOk;

  const int16_t portId = int16_t(id);
  bool valid = portId >= CDataPort::kFirstPort && portId <= CDataPort::kLastPort && shipTypeValid(*ship) &&
               item >= kAppShipFittingFirst && item <= kAppShipFittingLast;
  // The texts are used as plain strings later, so each must end within its 40 characters.
  for (auto& text : texts) valid = valid && terminated(text);
  if (!valid) return fail(kKVErrNoStoredData);

  // Nothing from here on can fail, which is what keeps a refused read from leaving a half-changed
  // port.
  m_portId = portId;
  m_open = flags[0];
  m_hostile = flags[1];
  KVFMemMove(m_name, texts[0], sizeof m_name);
  KVFMemMove(m_buildingNames, texts[1], sizeof m_buildingNames);
  KVFMemMove(m_shipName, texts[1 + kBuildingNames], sizeof m_shipName);
  m_shipItem = item;
  m_shipPrice = price;
  KVFMemMove(m_buildings, buildings, sizeof m_buildings);
  m_offeredTask = int16_t(task);
  m_taskMark = mark;
  for (int i = 0; i < kKeepers; ++i) {
    delete m_keepers[i];
    // Ownership passes from the local array to the port, so dropCopies() must not run after this.
    m_keepers[i] = keepers[i];
  }
  delete m_shipType;
  m_shipType = ship;
  return kKVOk;
}
