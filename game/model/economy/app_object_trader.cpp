#include "game/model/economy/app_object_trader.h"

#include <new>

#include "core/kv_system.h"
#include "framework/kvf_stream.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_items.h"
#include "game/model/world/app_names.h"
#include "game/model/world/app_object_character.h"
#include "game/model/world/app_object_npc.h"
#include "game/model/world/app_object_portrait.h"
#include "game/model/world/app_world_owner.h"

namespace {

constexpr const char* kSource = "app_object_trader";

bool isSavedStockId(uint16_t id) {
  return id == COBJTrader::kEmpty || (id >= COBJTrader::kFirstDoll && id <= COBJTrader::kLastDoll);
}

}  // namespace

COBJTrader::COBJTrader(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeTrader, this);
  (void)init();  // reported; the trader then offers nothing and has no character
}

COBJTrader::~COBJTrader() { (void)release(); }  // only deletes

KVStatus COBJTrader::init() {
  for (uint16_t& id : m_stock) id = kEmpty;
  delete m_character;
  m_character = nullptr;
  m_application = findAncestor(kKVFTypeApplication);
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  pickItems();

  m_character = new (std::nothrow) COBJNpc(this);
  if (!m_character) return KVF_FAIL(kSource, kKVErrNoMemory);
  int32_t gender = 0;
  AppGenerateName(4, 1, 0, false, m_character->m_title, m_character->m_firstName, m_character->m_nickname,
                  m_character->m_surname, m_character->m_fullName, &gender);
  m_character->m_gender = uint8_t(gender);
  // A face whose parts will not load is reported by the portrait; the trader keeps what was drawn.
  if (m_character->m_portrait)
    (void)m_character->m_portrait->randomise(4, m_character->m_gender, COBJPortrait::kAnyVariant);
  return kKVOk;
}

KVStatus COBJTrader::release() {
  delete m_character;
  m_character = nullptr;
  return kKVOk;
}

bool COBJTrader::isOfferable(uint16_t id, const uint16_t* picked, int count) const {
  for (uint16_t onOffer : m_stock)
    if (onOffer == id) return false;
  for (int i = 0; i < count; ++i)
    if (picked[i] == id) return false;
  const CAppWorldOwner* owner = CAppWorldOwner::of(this);
  if (const COBJCharacter* captain = owner ? owner->getCaptain() : nullptr)
    for (const ItemSlot& slot : captain->m_items)
      if (slot.itemId == id) return false;
  CDataItem record(const_cast<COBJTrader*>(this));
  return record.load(id) == kKVOk && record.kind == kDollKind;
}

void COBJTrader::pickItems() {
  uint16_t picked[kStockSize] = {kEmpty, kEmpty, kEmpty};
  int count = 0;
  for (int draw = 0; draw < kMaxDraws && count < kStockSize; ++draw) {
    const uint16_t id = uint16_t(kFirstDoll + KVRandom(kDrawnDolls));
    if (isOfferable(id, picked, count)) picked[count++] = id;
  }
  for (int i = 0; i < kStockSize; ++i) m_stock[i] = picked[i];
}

KVStatus COBJTrader::serialize(KVFStream& stream) {
  // The character's block follows the ids; without one the body would go out of step.
  if (!m_character) return KVF_FAIL(kSource, kKVErrMissingOwner);
  uint16_t stock[kStockSize];
  for (int i = 0; i < kStockSize; ++i) stock[i] = m_stock[i];
  for (uint16_t& id : stock) {
    const KVStatus st = KVFSerializeU16(stream, &id, 1);
    if (st < 0) return KVF_FAIL(kSource, st);
  }
  const bool reading = KVFStreamReads(stream);
  if (reading)
    for (uint16_t id : stock)
      if (!isSavedStockId(id)) return KVF_FAIL(kSource, kKVErrNoStoredData);
  // The character reads through copies of its own, so a damaged one leaves
  // both it and the stock as they were.
  const KVStatus st = m_character->serialize(stream);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (reading)
    for (int i = 0; i < kStockSize; ++i) m_stock[i] = stock[i];
  return kKVOk;
}
