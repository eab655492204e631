// One effect of an item: the game modifier it acts on (1..15), its value and
// whether the value is a percentage of the modifier's base.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataItemEffect : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4117;

  explicit CDataItemEffect(CKVFObject* parent);
  ~CDataItemEffect() override;

  virtual KVStatus init();
  virtual KVStatus release();
  virtual KVStatus set(uint8_t kind, int16_t value, uint8_t percent);

  uint8_t kind = 0;
  int16_t value = 0;
  uint8_t percent = 0;
};
