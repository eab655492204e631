// One good's record (kSET 4153, ten records of goods 614..623): name,
// description and the figures of its monthly prices.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataGoodsItem : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4114;
  static constexpr uint16_t kSet = 4153;
  static constexpr uint32_t kNameWidth = 40;
  static constexpr uint32_t kTextWidth = 600;

  explicit CDataGoodsItem(CKVFObject* parent);
  ~CDataGoodsItem() override;

  virtual KVStatus init();
  virtual KVStatus release();
  // Scans the records from the first until the id matches: 0; -5 (fields
  // cleared) when the data set does not hold the id, -1 when it is missing,
  // -18 when it ends inside a record.
  virtual KVStatus load(int32_t goodsId);

  uint16_t id = 0;
  char16_t name[kNameWidth + 1] = {};
  char16_t description[kTextWidth + 1] = {};
  uint16_t minimumPrice = 0;
  uint16_t maximumPrice = 0;
  uint16_t priceStep = 0;
  uint16_t priceSpread = 0;
  uint8_t contraband = 0;
  uint8_t spare1291 = 0;
  uint8_t spare1292 = 0;
};
