/*
 * Sets up, changes, saves and restores the state of the player's captain. A new game fills it
 * through createFromCharacter or createFromNpc, a saved one through serialize; all three gather
 * their data in temporaries first and write the members only when no step can fail any more.
 * m_shipRecord holds the loaded data of the current ship type and is replaced together with
 * m_shipType. addItem, removeItem and setShip have the owning world recalculate the game
 * modifiers, and getMaxHull and the two modifier getters read the results back from there, not
 * from the captain.
 */
#include "game/model/world/app_object_character.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/kv_types.h"
#include "framework/kvf_application.h"
#include "framework/kvf_resource_lock.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_character.h"
#include "game/model/data/app_data_port.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/model/world/app_world_owner.h"

namespace {

constexpr const char* kSource = "app_object_character";
constexpr uint16_t kFirstPort = CDataPort::kFirstPort;
constexpr uint16_t kLastPort = CDataPort::kLastPort;
constexpr uint16_t kFirstItem = 624;
constexpr uint16_t kLastItem = kAppShipFittingLast;  // the fittings are the last items
constexpr uint16_t kCustomPersonalItem = 733;
constexpr int kHomePortDraws = 250;

// Up to 40 characters of source (stopping at its 0), the rest of the field 0.
void copyName(char16_t (&destination)[COBJCharacter::kNameLength + 1], const char16_t* source) {
  // The index runs on from the first loop into the second, so a 3-character name is followed by 38
  // zeros and a 45-character one is cut to 40 with a 0 behind it. Clearing the tail matters
  // because serialize saves all 40 characters; a null source empties the field.
  int i = 0;
  for (; source && i < COBJCharacter::kNameLength && source[i] != 0; ++i) destination[i] = source[i];
  for (; i <= COBJCharacter::kNameLength; ++i) destination[i] = 0;
}

bool isPort(uint16_t id) { return id >= kFirstPort && id <= kLastPort; }
bool isShipType(uint16_t id) { return id >= kAppShipTypeFirst && id <= kAppShipTypeLast; }

// Only the values move over; the target stays the same object with its own parent. A field that
// the portrait's serialize comes to read must be added here too, or loading would drop it.
void copyPortrait(COBJPortrait& to, const COBJPortrait& from) {
  KVFMemMove(to.m_layerBlobs, from.m_layerBlobs, sizeof to.m_layerBlobs);
  KVFMemMove(to.m_layerSets, from.m_layerSets, sizeof to.m_layerSets);
  to.m_gender = from.m_gender;
  to.m_class = from.m_class;
  to.m_group = from.m_group;
  to.m_variant = from.m_variant;
  to.m_colour = from.m_colour;
  to.m_fixedPicture = from.m_fixedPicture;
}

// As with the portrait, the target object stays in place, and a value left out here would survive
// from the ship before the load.
void copyShipRecord(CDataShips& to, const CDataShips& from) {
  to.id = from.id;
  to.isShip = from.isShip;
  to.spare3 = from.spare3;
  to.hull = from.hull;
  to.cannons = from.cannons;
  to.reload = from.reload;
  to.requiredScore = from.requiredScore;
  to.loot = from.loot;
  to.hitChance = from.hitChance;
  to.spacePerCannon = from.spacePerCannon;
  to.hold = from.hold;
  to.lowestPrice = from.lowestPrice;
  to.highestPrice = from.highestPrice;
}

// A random ship name: the count N leads index resource vI00 1; text r + 1 of
// vT00 for r < N - 1, text N - 1 for the last draw. Empty without the texts.
void pickShipName(char16_t (&name)[COBJCharacter::kNameLength + 1]) {
  // Clears the name first, so the early returns leave it empty and the copy loop below needs no
  // terminator of its own.
  copyName(name, nullptr);
  CKVFResourceLock lock;
  const uint8_t* index = lock.lock(KV_FOURCC('v', 'I', '0', '0'), 1);
  if (!index || lock.size() < 2) return;
  const uint32_t count = uint32_t(index[0]) << 8 | index[1];
  if (count == 0) return;
  // With a count of 5, the draws 0 to 3 give texts 1 to 4 and draw 4 gives text 4 again. A count
  // of 1 gives text 0, which the next test turns away, so the name stays empty.
  const uint32_t r = KVFRandom(count);
  const uint32_t textId = r < count - 1 ? r + 1 : count - 1;
  if (textId == 0 || textId > 0xFFFF) return;
  const uint8_t* text = lock.lock(KV_FOURCC('v', 'T', '0', '0'), uint16_t(textId));
  const uint32_t size = text ? lock.size() : 0;
  for (uint32_t i = 0; i < size && i < uint32_t(COBJCharacter::kNameLength) && text[i] != 0; ++i)
    name[i] = char16_t(text[i]);
}

}  // namespace

COBJCharacter::COBJCharacter(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeCharacter, this);
  // A captain that cannot find its application is unusable; init has
  // reported it.
  (void)init();
}

COBJCharacter::~COBJCharacter() { release(); }

// May run again on a live captain: it then swaps in a blank portrait and drops the ship record,
// while a failed lookup returns before either is touched.
KVStatus COBJCharacter::init() {
  m_application = findAncestor(kKVFTypeApplication);
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_graphics = static_cast<CKVFApplication*>(m_application)->graphics;
  if (!m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  delete m_portrait;
  delete m_shipRecord;
  m_shipRecord = nullptr;
  // A failed allocation here still returns kKVOk, so the other methods test m_portrait before they
  // use it.
  m_portrait = new (std::nothrow) COBJPortrait(this);
  return kKVOk;
}

KVStatus COBJCharacter::release() {
  m_graphics = nullptr;
  delete m_portrait;
  m_portrait = nullptr;
  delete m_shipRecord;
  m_shipRecord = nullptr;
  return kKVOk;
}

// The caller owns the record it gets. Null comes with a negative status for the caller to report.
CDataShips* COBJCharacter::loadShipRecord(uint16_t shipType, KVStatus& status) {
  std::unique_ptr<CDataShips> record(new (std::nothrow) CDataShips(this));
  if (!record) {
    status = kKVErrNoMemory;
    return nullptr;
  }
  status = record->load(shipType);
  if (status < 0) return nullptr;
  return record.release();
}

// Needs m_shipRecord. The ship starts undamaged, with hull and base maximum alike, and its value
// is its lowest price in thousands: 45 gives 45,000.
void COBJCharacter::takeShipValues() {
  m_hull = m_baseMaxHull = m_shipRecord->hull;
  m_hitChance = m_shipRecord->hitChance;
  m_reloadRating = m_shipRecord->reload;
  m_shipValue = uint32_t(m_shipRecord->lowestPrice) * 1000u;
}

void COBJCharacter::rebuildModifiers() {
  if (CAppWorldOwner* owner = CAppWorldOwner::of(this)) owner->recalculateModifiers();
}

KVStatus COBJCharacter::createFromCharacter(int16_t n, uint8_t gameMode) {
  (void)gameMode;
  m_application = findAncestor(kKVFTypeApplication);
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  if (n < 0 || n >= CDataCharacter::kCount) return KVF_FAIL(kSource, kKVErrResourceNotFound);
  std::unique_ptr<CDataCharacter> record(new (std::nothrow) CDataCharacter(this));
  if (!record) return KVF_FAIL(kSource, kKVErrNoMemory);
  KVStatus st = record->load(n);
  if (st < 0) return KVF_FAIL(kSource, st);
  // The record of the composed captain names no ship; its ship stays unloaded.
  CDataShips* ship = nullptr;
  // Once the ship is loaded, no return lies before m_shipRecord takes it; a failing step put in
  // between would leak the record.
  if (record->shipType != 0) {
    ship = loadShipRecord(record->shipType, st);
    if (!ship) return KVF_FAIL(kSource, st);
  }
  m_characterId = n;
  copyName(m_firstName, record->firstName);
  copyName(m_surname, record->lastName);
  copyName(m_fullName, record->fullName);
  copyName(m_formalName, record->addressName);
  if (m_portrait) (void)m_portrait->setFixed(uint8_t(n));  // cannot fail
  m_portId = record->homePort;
  copyName(m_shipName, record->shipName);
  m_shipType = record->shipType;
  m_cannons = record->cannons;
  m_firePots = record->firePots;
  m_chainShots = record->chainShots;
  delete m_shipRecord;
  m_shipRecord = ship;
  // Slot 0 holds the ship's fitting, which setShip later overwrites; slot 1 holds the personal
  // item.
  m_items[0] = ItemSlot{record->shipFitting, kNoTimer};
  m_items[1] = ItemSlot{record->personalItem, kNoTimer};
  if (m_shipRecord) takeShipValues();
  // The amounts are unsigned 16-bit thousands.
  setMoney(Money(record->money) * 1000);
  m_savings = Money(record->savings) * 1000;
  m_debt = Money(record->debt) * 1000;
  m_homePort = record->homePort;
  m_chapter = 0;
  m_combatRating = (n == 3 || n == 5) ? 200 : n == 4 ? 500 : 100;
  return kKVOk;
}

// Borrows ship type, cannons and special shot from the record of captain 0 and takes only names
// and portrait from npc. A null npc leaves the names empty and the portrait as it is.
KVStatus COBJCharacter::createFromNpc(const COBJNpc* npc, uint8_t gameMode) {
  (void)gameMode;
  std::unique_ptr<CDataCharacter> first(new (std::nothrow) CDataCharacter(this));
  if (!first) return KVF_FAIL(kSource, kKVErrNoMemory);
  KVStatus st = first->load(0);
  if (st < 0) return KVF_FAIL(kSource, st);
  CDataShips* ship = loadShipRecord(first->shipType, st);
  if (!ship) return KVF_FAIL(kSource, st);
  // The port search below can still fail, so the ship gets an owner that frees it on those
  // returns.
  std::unique_ptr<CDataShips> shipOwner(ship);
  // Only ports with a warehouse are home ports; at least one must exist.
  std::unique_ptr<CDataPort> port(new (std::nothrow) CDataPort(this));
  if (!port) return KVF_FAIL(kSource, kKVErrNoMemory);
  uint16_t firstWarehouse = 0;
  for (uint16_t p = kFirstPort; p <= kLastPort && !firstWarehouse; ++p)
    if (port->load(p) == kKVOk && port->warehouse != 0) firstWarehouse = p;
  if (!firstWarehouse) return KVF_FAIL(kSource, kKVErrResourceNotFound);
  // A bounded draw, so that the set-up ends whatever the random numbers; the
  // first warehouse port stands in when every draw missed.
  uint16_t home = 0;
  // If just one of the 20 ports drawn from had a warehouse, 250 even draws would all miss it about
  // 3 times in a million (0.95 to the power of 250).
  for (int draw = 0; draw < kHomePortDraws && !home; ++draw) {
    const uint16_t p = uint16_t(kFirstPort + KVFRandom(20));
    if (port->load(p) == kKVOk && port->warehouse != 0) home = p;
  }
  if (!home) home = firstWarehouse;

  m_characterId = kCustomCaptain;
  copyName(m_firstName, npc ? npc->m_firstName : nullptr);
  copyName(m_surname, npc ? npc->m_surname : nullptr);
  copyName(m_fullName, npc ? npc->m_fullName : nullptr);
  copyName(m_formalName, npc ? npc->m_fullName : nullptr);
  if (m_portrait && npc) (void)m_portrait->copyFrom(npc);  // cannot fail
  m_homePort = home;
  m_portId = int16_t(home);
  pickShipName(m_shipName);
  m_shipType = first->shipType;
  m_cannons = first->cannons;
  m_firePots = first->firePots;
  m_chainShots = first->chainShots;
  delete m_shipRecord;
  m_shipRecord = shipOwner.release();
  m_items[0] = ItemSlot{uint16_t(kAppShipFittingFirst + KVFRandom(kAppShipFittingLast - kAppShipFittingFirst + 1)), kNoTimer};
  m_items[1] = ItemSlot{kCustomPersonalItem, kNoTimer};
  takeShipValues();
  // Plain units here, not the thousands of the captain records.
  setMoney(1000);
  m_savings = m_debt = 0;
  m_chapter = 0;
  m_combatRating = 200;
  return kKVOk;
}

// The battle may report a hull below 0: -12 is stored as 0, where a direct cast to 16 unsigned
// bits would give 65,524.
void COBJCharacter::takeBackFromBattle(int16_t hull, uint8_t cannons) {
  m_hull = uint16_t(hull < 0 ? 0 : hull);
  m_cannons = cannons;
}

// The sum is held in 32 bits until it is capped: a rating of 15,990 and 50 points give 16,000.
void COBJCharacter::raiseCombatRating(uint32_t points) {
  m_combatRating = uint16_t(std::min<uint32_t>(m_combatRating + points, kMaxCombatRating));
}

// Loads the ship type's record afresh on each call instead of using m_shipRecord; if that fails,
// the cannons take no space and only the holds count. With 2 spaces per cannon, 10 cannons and
// holds of 30 and 5, the load is 55.
int16_t COBJCharacter::getCargoLoad() {
  KVStatus st = kKVOk;
  std::unique_ptr<CDataShips> record(loadShipRecord(m_shipType, st));
  uint16_t load = record ? uint16_t(record->spacePerCannon * m_cannons) : 0;
  for (const CargoHold& hold : m_holds) load = uint16_t(load + hold.quantity);
  return int16_t(load);
}

uint16_t COBJCharacter::getShipHoldCapacity() const { return m_shipRecord ? m_shipRecord->hold : 0; }

uint8_t COBJCharacter::getMaxCannons() const { return m_shipRecord ? m_shipRecord->cannons : 0; }

// The division by 100 drops the rest, so a modifier of 15,000 or 15,099 means a hull of 150. This
// is the limit setShip fills the hull to, whereas m_baseMaxHull is the ship type's own figure.
uint16_t COBJCharacter::getMaxHull() const {
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  return owner ? uint16_t(owner->getModifier(2) / 100) : 0;
}

uint8_t COBJCharacter::getModifier6() const {
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  return owner ? uint8_t(owner->getModifier(6) / 100) : 0;
}

uint8_t COBJCharacter::getModifier7() const {
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  return owner ? uint8_t(owner->getModifier(7) / 100) : 0;
}

// An id may fill more than one slot; nothing here looks for duplicates. Id and timer are written
// together, which replaces the timer that removeItem leaves behind.
void COBJCharacter::addItem(uint16_t itemId, int8_t timer) {
  for (ItemSlot& slot : m_items) {
    if (slot.itemId != kNoItem) continue;
    slot = ItemSlot{itemId, timer};
    break;
  }
  rebuildModifiers();
}

void COBJCharacter::removeItem(uint16_t itemId) {
  for (ItemSlot& slot : m_items)
    if (slot.itemId == itemId) slot.itemId = kNoItem;
  rebuildModifiers();
}

void COBJCharacter::setItemTimer(uint16_t itemId, int8_t timer) {
  for (ItemSlot& slot : m_items)
    if (slot.itemId == itemId) slot.timer = timer;
}

KVStatus COBJCharacter::setShip(uint16_t shipType, const char16_t* name, uint16_t upgradeItem, uint32_t value) {
  KVStatus st = kKVOk;
  CDataShips* ship = loadShipRecord(shipType, st);
  if (!ship) return KVF_FAIL(kSource, st);
  m_shipType = shipType;
  copyName(m_shipName, name);
  m_items[0] = ItemSlot{upgradeItem, kNoTimer};
  delete m_shipRecord;
  m_shipRecord = ship;
  m_shipValue = value;
  m_baseMaxHull = m_shipRecord->hull;
  // The rebuild must come before getMaxHull, which reads modifier 2 from the owner; the other way
  // round, the new ship would get the hull limit of the old one.
  rebuildModifiers();
  m_hull = getMaxHull();
  return kKVOk;
}

// The argument must be 1 to 4, since it picks the table entry one below it. All four texts share
// m_text, so a result lasts only until the next call; the text is copied there because the record
// is freed on return.
const char16_t* COBJCharacter::characterText(int which) {
  m_text[0] = 0;
  std::unique_ptr<CDataCharacter> record(new (std::nothrow) CDataCharacter(this));
  if (!record || record->load(m_characterId) < 0) return m_text;
  const char16_t* texts[4] = {record->description, record->storyText, record->freeTradeText, record->lockedText};
  KVFMemMove(m_text, texts[which - 1], sizeof m_text);
  return m_text;
}

KVStatus COBJCharacter::serialize(KVFStream& stream) {
  const bool reading = KVFStreamReads(stream);
  // Everything moves through copies, so that a read is taken over only whole
  // and valid.
  uint16_t head[2] = {uint16_t(m_characterId), uint16_t(m_portId)};
  // One character shorter than the members: the closing 0 is not saved and is put back after a
  // read.
  char16_t names[5][kNameLength];
  const char16_t* own[5] = {m_firstName, m_surname, m_fullName, m_formalName, m_shipName};
  for (int i = 0; i < 5; ++i) KVFMemMove(names[i], own[i], sizeof names[i]);
  if (!m_shipRecord && !reading) {
    // A captain that never had a ship saves an empty record.
    m_shipRecord = new (std::nothrow) CDataShips(this);
    if (!m_shipRecord) return KVF_FAIL(kSource, kKVErrNoMemory);
  }
  std::unique_ptr<CDataShips> readShip;
  CDataShips* ship = m_shipRecord;
  if (reading) {
    readShip.reset(new (std::nothrow) CDataShips(this));
    if (!readShip) return KVF_FAIL(kSource, kKVErrNoMemory);
    ship = readShip.get();
  }
  uint16_t hull = m_hull;
  uint16_t quantities[kHoldCount];
  uint32_t prices[kHoldCount][2];
  uint16_t itemIds[kItemSlotCount];
  uint8_t timers[kItemSlotCount];
  for (int i = 0; i < kHoldCount; ++i) {
    quantities[i] = m_holds[i].quantity;
    prices[i][0] = m_holds[i].averagePrice;
    prices[i][1] = uint32_t(m_holds[i].totalPaid);
  }
  for (int i = 0; i < kItemSlotCount; ++i) {
    itemIds[i] = m_items[i].itemId;
    timers[i] = uint8_t(m_items[i].timer);
  }
  uint64_t amounts[3] = {uint64_t(m_money), uint64_t(m_savings), uint64_t(m_debt)};
  uint16_t homePort = m_homePort;
  uint8_t chapter = m_chapter;
  std::unique_ptr<COBJPortrait> readPortrait;
  COBJPortrait* portrait = m_portrait;
  // A read fills a fresh portrait. A captain without one writes a blank portrait, so the fields
  // after it keep their place.
  if (reading || !portrait) {
    readPortrait.reset(new (std::nothrow) COBJPortrait(this));
    if (!readPortrait) return KVF_FAIL(kSource, kKVErrNoMemory);
    portrait = readPortrait.get();
  }
  uint16_t shipType = m_shipType;
  uint8_t ship8[6] = {m_cannons, m_firePots, m_chainShots, m_voodooDolls, m_hitChance, m_reloadRating};
  uint16_t combatRating = m_combatRating;
  uint32_t shipValue = m_shipValue;
  uint16_t baseMaxHull = m_baseMaxHull;

  // One sequence serves both directions, so its order and widths are the save format. Each of the
  // ten holds takes 10 bytes and each of the fifty slots 3; a field added or moved here shifts
  // what follows it in existing saves.
  KVStatus st = KVFSerializeU16(stream, head, 2);
  for (auto& name : names)
    if (st == kKVOk) st = KVFSerializeWChars(stream, kNameLength, name);
  if (st < 0) return KVF_FAIL(kSource, st);
  // The record reports its own failure; a short body fails at the next field.
  (void)ship->serialize(stream);
  st = KVFSerializeU16(stream, &hull, 1);
  for (int i = 0; i < kHoldCount && st == kKVOk; ++i) {
    st = KVFSerializeU16(stream, &quantities[i], 1);
    if (st == kKVOk) st = KVFSerializeU32(stream, prices[i], 2);
  }
  for (int i = 0; i < kItemSlotCount && st == kKVOk; ++i) {
    st = KVFSerializeU16(stream, &itemIds[i], 1);
    if (st == kKVOk) st = KVFSerializeU8(stream, &timers[i], 1);
  }
  if (st == kKVOk) st = KVFSerializeU64(stream, amounts, 3);
  if (st == kKVOk) st = KVFSerializeU16(stream, &homePort, 1);
  if (st == kKVOk) st = KVFSerializeU8(stream, &chapter, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  // A portrait that will not move fails the captain, so that nothing of a
  // damaged body is taken over.
  st = portrait->serialize(stream);
  if (st < 0) return KVF_FAIL(kSource, st);
  st = KVFSerializeU16(stream, &shipType, 1);
  if (st == kKVOk) st = KVFSerializeU8(stream, ship8, 6);
  if (st == kKVOk) st = KVFSerializeU16(stream, &combatRating, 1);
  if (st == kKVOk) st = KVFSerializeU32(stream, &shipValue, 1);
  if (st == kKVOk) st = KVFSerializeU16(stream, &baseMaxHull, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (!reading) return kKVOk;

  // The captain's number is compared unsigned, so a stored -1 reads as 65,535 and is refused. The
  // ship type and the id inside the ship record are each checked, because both are taken over.
  bool valid = head[0] <= uint16_t(kCustomCaptain) && isPort(head[1]) && isPort(homePort) &&
               isShipType(shipType) && isShipType(ship->id) && combatRating <= kMaxCombatRating;
  for (int i = 0; i < kItemSlotCount && valid; ++i) {
    valid = itemIds[i] == kNoItem || (itemIds[i] >= kFirstItem && itemIds[i] <= kLastItem);
    // A timer is -1 (none) or the weeks left.
    valid = valid && (timers[i] == 0xFF || timers[i] < 0x80);
  }
  if (!valid) return KVF_FAIL(kSource, kKVErrNoStoredData);

  // Nothing below can fail, so the captain changes as a whole.
  m_characterId = int16_t(head[0]);
  m_portId = int16_t(head[1]);
  char16_t* mine[5] = {m_firstName, m_surname, m_fullName, m_formalName, m_shipName};
  for (int i = 0; i < 5; ++i) {
    KVFMemMove(mine[i], names[i], sizeof names[i]);
    mine[i][kNameLength] = 0;
  }
  if (!m_shipRecord) m_shipRecord = readShip.release();
  else copyShipRecord(*m_shipRecord, *ship);
  m_hull = hull;
  for (int i = 0; i < kHoldCount; ++i) {
    m_holds[i].quantity = quantities[i];
    m_holds[i].averagePrice = prices[i][0];
    // Only the low 32 bits of the total are saved; the high ones stay.
    m_holds[i].totalPaid = (m_holds[i].totalPaid & 0xFFFFFFFF00000000ull) | prices[i][1];
  }
  for (int i = 0; i < kItemSlotCount; ++i) m_items[i] = ItemSlot{itemIds[i], int8_t(timers[i])};
  setMoney(Money(amounts[0]));
  m_savings = Money(amounts[1]);
  m_debt = Money(amounts[2]);
  m_homePort = homePort;
  m_chapter = chapter;
  if (!m_portrait) m_portrait = readPortrait.release();
  else copyPortrait(*m_portrait, *portrait);
  m_shipType = shipType;
  m_cannons = ship8[0];
  m_firePots = ship8[1];
  m_chainShots = ship8[2];
  m_voodooDolls = ship8[3];
  m_hitChance = ship8[4];
  m_reloadRating = ship8[5];
  m_combatRating = combatRating;
  m_shipValue = shipValue;
  m_baseMaxHull = baseMaxHull;
  return kKVOk;
}
