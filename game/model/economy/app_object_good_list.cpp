/*
 * Owns the ten goods of one port and answers prices and cheap or dear months from them. A good's
 * slot is its id minus kAppGoodFirst, and price lookups go by that position, not by the id stored
 * in the good. The constructor leaves the slots empty; create fills them from the goods data,
 * serialize from a saved stream.
 */
#include "game/model/economy/app_object_good_list.h"

#include <new>

#include "framework/kvf_application.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/data/app_data_port.h"
#include "game/model/economy/app_object_good.h"

namespace {

constexpr const char* kSource = "app_object_good_list";

}  // namespace

COBJGoodList::COBJGoodList(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeGoodList, this);
  m_graphics = nullptr;
  (void)init();  // reported; a list without its application is never set up
}

COBJGoodList::~COBJGoodList() { (void)release(); }  // teardown: nothing is left to undo

KVStatus COBJGoodList::init() {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  if (!m_application || !m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

KVStatus COBJGoodList::release() {
  m_graphics = nullptr;
  deleteGoods();
  return kKVOk;
}

// Clearing each pointer lets this run again, from create, a read or the destructor, and lets the
// getters recognise an empty slot.
void COBJGoodList::deleteGoods() {
  for (COBJGood*& good : m_goods) {
    delete good;
    good = nullptr;
  }
}

KVStatus COBJGoodList::create(int16_t portId) {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  // The old goods go before the new ones are made, so a failure further down leaves an empty list,
  // where a failed read keeps the old goods.
  deleteGoods();
  m_portId = uint8_t(portId);
  for (int i = 0; i < kAppGoods; ++i) {
    m_goods[i] = new (std::nothrow) COBJGood(this);
    KVStatus st = m_goods[i] ? m_goods[i]->create(int16_t(kAppGoodFirst + i)) : KVF_FAIL(kSource, kKVErrNoMemory);
    if (st < 0) {
      deleteGoods();
      return st;
    }
  }
  return kKVOk;
}

uint16_t COBJGoodList::getPrice(int16_t goodId) const {
  if (goodId < kAppGoodFirst || goodId > kAppGoodLast) return 0;
  const COBJGood* good = m_goods[goodId - kAppGoodFirst];
  return good ? good->m_price : 0;
}

void COBJGoodList::updatePrices(uint8_t month) {
  for (COBJGood* good : m_goods)
    if (good) good->updatePrice(month);
}

void COBJGoodList::getRandomCheapMonth(uint8_t& outMonth, uint16_t& outGoodIndex) const {
  const uint32_t i = KVFRandom(kAppGoods);
  outMonth = m_goods[i] ? m_goods[i]->m_cheapMonth : 0;
  outGoodIndex = uint16_t(i);
}

void COBJGoodList::getRandomDearMonth(uint8_t& outMonth, uint16_t& outGoodIndex) const {
  const uint32_t i = KVFRandom(kAppGoods);
  outMonth = m_goods[i] ? m_goods[i]->m_dearMonth : 0;
  outGoodIndex = uint16_t(i);
}

KVStatus COBJGoodList::serialize(KVFStream& stream) {
  uint8_t portId = m_portId;
  KVStatus st = KVFSerializeU8(stream, &portId, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (!KVFStreamReads(stream)) {
    for (COBJGood* good : m_goods) {
      // The saved block has no mark for an absent good and a reader expects all ten, so one empty
      // slot fails the write.
      if (!good) return KVF_FAIL(kSource, kKVErrMissingOwner);
      st = good->serialize(stream);
      if (st < 0) return KVF_FAIL(kSource, st);
    }
    return kKVOk;
  }
  // Read into new goods, taken over only when all ten are whole and in their slots.
  COBJGood* read[kAppGoods] = {};
  auto refuse = [&](KVStatus status) {
    for (COBJGood*& good : read) delete good;
    return KVF_FAIL(kSource, status);
  };
  if (portId < CDataPort::kFirstPort || portId > CDataPort::kLastPort) return refuse(kKVErrNoStoredData);
  for (int i = 0; i < kAppGoods; ++i) {
    read[i] = new (std::nothrow) COBJGood(this);
    if (!read[i]) return refuse(kKVErrNoMemory);
    st = read[i]->serialize(stream);
    if (st < 0) return refuse(st);
    // The good's own read does not check its id. Slot 3 must hold 617 here, or getPrice(617) would
    // answer with another good's price.
    if (read[i]->m_goodId != kAppGoodFirst + i) return refuse(kKVErrNoStoredData);
  }
  deleteGoods();
  m_portId = portId;
  // Ownership passes to m_goods. Nothing can fail from deleteGoods on, so the old goods go only
  // once their replacements are complete.
  for (int i = 0; i < kAppGoods; ++i) m_goods[i] = read[i];
  return kKVOk;
}
