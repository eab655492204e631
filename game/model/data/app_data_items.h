// One item's record (kSET 4155 for ids below 700, 4156 from 700 on):
// variable-length records of texts with one byte per character, the item's
// kind, up to two effects, its timer and its price with the trader's offer.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataItemEffect;

class CDataItem : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4116;
  static constexpr uint16_t kLowSet = 4155, kHighSet = 4156;
  static constexpr int32_t kFirstHighId = 700;
  static constexpr uint32_t kNameWidth = 40;
  static constexpr uint32_t kTextWidth = 600;
  static constexpr int kMaxEffects = 2;
  static constexpr uint8_t kTimedMode = 3;

  explicit CDataItem(CKVFObject* parent);
  ~CDataItem() override;

  virtual KVStatus init();
  // Deletes the effect objects and clears the fields.
  virtual KVStatus release();
  // Scans the item's data set from the first record until the id matches;
  // the effects of that record become new effect objects (those held before
  // are deleted first). 0; -9 no reader and -1 no effect object (both
  // reported as app_data_items); -1 also when the data set is missing, -5
  // (fields cleared) when it does not hold the id, -18 when a record is cut
  // short or claims more than two effects (what was read is kept, but no
  // effects: the count then says 0).
  virtual KVStatus load(int32_t itemId);

  // The price in gold pieces: thousands when that byte is set, else millions.
  uint32_t price() const;

  uint16_t id = 0;
  char16_t name[kNameWidth + 1] = {};
  char16_t description[kTextWidth + 1] = {};
  char16_t offerText[kTextWidth + 1] = {};
  uint8_t kind = 0;
  uint8_t effectCount = 0;
  // Only the first effectCount slots are meaningful; owned.
  CDataItemEffect* effects[kMaxEffects] = {};
  uint8_t timerMode = 0;
  uint8_t timer = 0;
  uint8_t priceThousands = 0;
  uint8_t priceMillions = 0;
  uint16_t renewal = 0;
  uint8_t spare = 0;

 private:
  void deleteEffects();
};
