/*
 * Keeps the goods stores with their port, size and price paid, and finds the next size in one
 * table of steps. Capacity and value are looked up separately; they climb the table together
 * because enlargeWarehouse asks for both next figures before it writes either. Saving and
 * restoring run through the same serialize code in one field order, and only a restore is checked
 * before it replaces the members.
 */
#include "game/model/economy/app_object_warehouse.h"

#include "framework/kvf_application.h"
#include "framework/kvf_stream.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_port.h"

namespace {

constexpr const char* kSource = "app_object_warehouse";

// Each size step: from below capacity (or value) the next one is this.
struct Step {
  uint16_t capacity;
  uint32_t price;
};
// Both columns must rise from row to row, since the lookups take the first entry above the present
// figure. The last row has to carry kLargestCapacity, or the end of growth is not recognised.
constexpr Step kSteps[] = {
    {250, 100000}, {1000, 500000}, {2000, 1200000}, {5000, 5000000}, {COBJWarehouse::kLargestCapacity, 10000000},
};

}  // namespace

COBJWarehouse::COBJWarehouse(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeWarehouse, this);
  (void)init();  // reported; the warehouse keeps its data without the links
}

COBJWarehouse::~COBJWarehouse() { (void)release(); }  // only drops a link

KVStatus COBJWarehouse::init() {
  auto* app = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_application = app;
  m_graphics = app ? app->graphics : nullptr;
  if (!m_application || !m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

KVStatus COBJWarehouse::release() {
  m_graphics = nullptr;
  return kKVOk;
}

KVStatus COBJWarehouse::reset(int16_t port) {
  for (CargoHold& goods : m_goods) goods = CargoHold{};
  m_port = port;
  m_capacity = 0;
  m_value = 0;
  return kKVOk;
}

// The comparison is strict, so a size already reached is passed over: 0 gives 250, 250 gives 1000,
// and 9999 gives 9999 again, which enlargeWarehouse takes as fully grown.
uint16_t COBJWarehouse::getNextCapacity() const {
  for (const Step& s : kSteps)
    if (m_capacity < s.capacity) return s.capacity;
  return kLargestCapacity;
}

// Goes by the price paid and not by the capacity: a value of 100000 gives 500000.
uint32_t COBJWarehouse::getNextValueTier() const {
  for (const Step& s : kSteps)
    if (m_value < s.price) return s.price;
  return kSteps[sizeof kSteps / sizeof kSteps[0] - 1].price;
}

uint16_t COBJWarehouse::getTotalStored() const {
  uint16_t total = 0;
  for (const CargoHold& goods : m_goods) total = uint16_t(total + goods.quantity);
  return total;
}

KVStatus COBJWarehouse::serialize(KVFStream& stream) {
  // Moved through copies, so that a read is taken over only whole and valid.
  uint16_t port = uint16_t(m_port), capacity = m_capacity;
  uint32_t value = m_value;
  uint16_t quantities[kGoods];
  uint32_t averages[kGoods], totals[kGoods];
  for (int i = 0; i < kGoods; ++i) {
    quantities[i] = m_goods[i].quantity;
    averages[i] = m_goods[i].averagePrice;
    totals[i] = uint32_t(m_goods[i].totalPaid);  // only the low 32 bits are kept
  }
  KVStatus st = KVFSerializeU16(stream, &port, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  st = KVFSerializeU16(stream, &capacity, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  st = KVFSerializeU32(stream, &value, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  // Ten bytes for each store follow eight for port, capacity and value: 8 + 10 * 10 = 108, the
  // figure in kSavedSize. Another order or width here would misread existing saves.
  for (int i = 0; i < kGoods; ++i) {
    st = KVFSerializeU16(stream, &quantities[i], 1);
    if (st < 0) return KVF_FAIL(kSource, st);
    st = KVFSerializeU32(stream, &averages[i], 1);
    if (st < 0) return KVF_FAIL(kSource, st);
    st = KVFSerializeU32(stream, &totals[i], 1);
    if (st < 0) return KVF_FAIL(kSource, st);
  }
  if (!KVFStreamReads(stream)) return kKVOk;

  // A warehouse stands in a port and never holds more than it was bought for.
  const int16_t portId = int16_t(port);
  // Summed in 32 bits, because ten quantities of up to 65535 could wrap a 16-bit sum and so pass
  // the capacity test.
  uint32_t stored = 0;
  for (uint16_t q : quantities) stored += q;
  if (portId < CDataPort::kFirstPort || portId > CDataPort::kLastPort || capacity > kLargestCapacity ||
      stored > capacity)
    return KVF_FAIL(kSource, kKVErrNoStoredData);
  m_port = portId;
  m_capacity = capacity;
  m_value = value;
  for (int i = 0; i < kGoods; ++i) m_goods[i] = CargoHold{quantities[i], averages[i], totals[i]};
  return kKVOk;
}
