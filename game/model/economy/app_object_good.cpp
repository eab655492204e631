#include "game/model/economy/app_object_good.h"

#include "framework/kvf_application.h"
#include "framework/kvf_stream.h"
#include "framework/kvf_utilities.h"
#include "game/model/app_world_ids.h"
#include "game/model/data/app_data_goods_item.h"

namespace {

constexpr const char* kSource = "app_object_good";

bool isMonth(uint8_t m) { return m >= 1 && m <= 12; }

}  // namespace

COBJGood::COBJGood(CKVFObject* parent) : CKVFObject(parent) {
  setTypeId(kAppTypeGood, this);
  m_graphics = nullptr;
  (void)init();  // reported; a good without its application is never set up
}

COBJGood::~COBJGood() { (void)release(); }  // teardown: nothing is left to undo

KVStatus COBJGood::init() {
  m_goodId = 0;
  m_dearMonth = m_cheapMonth = 1;
  m_spare1 = m_spare2 = 0;
  m_price = m_minimumPrice = m_maximumPrice = m_step = m_range = 0;
  m_contraband = 0;
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  m_graphics = m_application ? m_application->graphics : nullptr;
  if (!m_application || !m_graphics) return KVF_FAIL(kSource, kKVErrMissingOwner);
  return kKVOk;
}

KVStatus COBJGood::release() {
  m_graphics = nullptr;
  return kKVOk;
}

KVStatus COBJGood::create(int16_t goodId) {
  m_application = static_cast<CKVFApplication*>(findAncestor(kKVFTypeApplication));
  if (!m_application) return KVF_FAIL(kSource, kKVErrMissingOwner);
  m_goodId = goodId;
  CDataGoodsItem record(this);
  const KVStatus st = record.load(goodId);
  if (st < 0) return KVF_FAIL(kSource, st);
  m_dearMonth = uint8_t(1 + KVFRandom(12));
  // Ends: a fair draw of twelve months soon gives another one.
  do {
    m_cheapMonth = uint8_t(1 + KVFRandom(12));
  } while (m_cheapMonth == m_dearMonth);
  m_minimumPrice = record.minimumPrice;
  m_maximumPrice = record.maximumPrice;
  m_step = record.priceStep;
  m_range = record.priceSpread;
  m_contraband = record.contraband;
  updatePrice(1);
  return kKVOk;
}

void COBJGood::updatePrice(uint8_t month) {
  // A step of 0 would divide by zero; such a good keeps its minimum.
  const uint16_t steps = m_step ? uint16_t(m_range / m_step) : uint16_t(0);
  uint16_t r = uint16_t(KVFRandom(steps));
  if (month == m_dearMonth) {
    r = uint16_t(steps + KVFRandom(steps) / 2);
  } else if (month == m_cheapMonth) {
    r = uint16_t(KVFRandom(steps) / 2);
  }
  m_price = uint16_t(m_minimumPrice + m_step * r);
  if (m_price > m_maximumPrice) m_price = m_maximumPrice;
}

KVStatus COBJGood::serialize(KVFStream& stream) {
  // Moved through copies, so that a read is taken over only whole and valid.
  uint16_t id = uint16_t(m_goodId);
  uint8_t months[4] = {m_dearMonth, m_cheapMonth, m_spare1, m_spare2};
  uint16_t prices[5] = {m_price, m_minimumPrice, m_maximumPrice, m_step, m_range};
  uint8_t contraband = m_contraband;
  KVStatus st = KVFSerializeU16(stream, &id, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  for (uint8_t& v : months) {
    st = KVFSerializeU8(stream, &v, 1);
    if (st < 0) return KVF_FAIL(kSource, st);
  }
  for (uint16_t& v : prices) {
    st = KVFSerializeU16(stream, &v, 1);
    if (st < 0) return KVF_FAIL(kSource, st);
  }
  st = KVFSerializeU8(stream, &contraband, 1);
  if (st < 0) return KVF_FAIL(kSource, st);
  if (!KVFStreamReads(stream)) return kKVOk;
  // The rumours name the months and the monthly roll divides by the step.
  if (!isMonth(months[0]) || !isMonth(months[1]) || months[0] == months[1] || prices[3] == 0)
    return KVF_FAIL(kSource, kKVErrNoStoredData);
  m_goodId = int16_t(id);
  m_dearMonth = months[0];
  m_cheapMonth = months[1];
  m_spare1 = months[2];
  m_spare2 = months[3];
  m_price = prices[0];
  m_minimumPrice = prices[1];
  m_maximumPrice = prices[2];
  m_step = prices[3];
  m_range = prices[4];
  m_contraband = contraband;
  return kKVOk;
}
