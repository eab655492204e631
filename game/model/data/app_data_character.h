// One captain's record (kSET 4100 + n): names, texts, starting money, items,
// ship and weapons. Made, loaded, copied from and deleted by its user.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataCharacter : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4102;
  static constexpr uint16_t kFirstSet = 4100;
  static constexpr int32_t kCount = 6;
  static constexpr uint32_t kNameWidth = 40;
  static constexpr uint32_t kTextWidth = 600;

  explicit CDataCharacter(CKVFObject* parent);
  ~CDataCharacter() override;

  virtual KVStatus init();
  virtual KVStatus release();
  // Captain 0..5: 0; -5 for another index, -1 when the data set is missing,
  // -18 when it ends early (the fields read so far are kept).
  virtual KVStatus load(int32_t index);

  // Texts as wide as their fields (Fields: app_data_fields.h), plus a closing 0.
  char16_t fullName[kNameWidth + 1] = {};
  char16_t addressName[kNameWidth + 1] = {};
  char16_t firstName[kNameWidth + 1] = {};
  char16_t lastName[kNameWidth + 1] = {};
  char16_t description[kTextWidth + 1] = {};
  char16_t storyText[kTextWidth + 1] = {};
  char16_t freeTradeText[kTextWidth + 1] = {};
  char16_t lockedText[kTextWidth + 1] = {};
  uint8_t homePort = 0;
  uint16_t money = 0;    // thousands
  uint16_t savings = 0;  // thousands
  uint16_t debt = 0;     // thousands
  uint8_t spare5127 = 0;
  uint16_t personalItem = 0;
  char16_t shipName[kNameWidth + 1] = {};
  uint16_t shipType = 0;
  uint8_t cannons = 0;
  uint8_t firePots = 0;
  uint8_t chainShots = 0;
  uint8_t spare5215 = 0;
  uint16_t shipFitting = 0;
};
