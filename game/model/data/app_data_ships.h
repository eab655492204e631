// One ship type's record (kSET 4154, 26 records of types 742..767). The
// captain and every shipyard keep one and save it with themselves.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataShips : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4115;
  static constexpr uint16_t kSet = 4154;

  explicit CDataShips(CKVFObject* parent);
  ~CDataShips() override;

  virtual KVStatus init();
  virtual KVStatus release();
  // Scans the records from the first until the id matches: 0; -5 (fields
  // cleared) when the data set does not hold the id, -1 when it is missing,
  // -18 when it ends inside a record.
  virtual KVStatus load(int32_t shipTypeId);

  // The 13 fields in record order; 16-bit values in the stream's byte order.
  // A failure is reported (app_data_ships) and returned.
  KVStatus serialize(KVFStream& stream) override;

  uint16_t id = 0;
  uint8_t isShip = 0;   // 0 a fort battery
  uint8_t spare3 = 0;
  uint16_t hull = 0;
  uint8_t cannons = 0;
  uint8_t reload = 0;
  uint8_t requiredScore = 0;  // hundreds
  uint8_t loot = 0;           // thousands
  uint8_t hitChance = 0;      // percent
  uint8_t spacePerCannon = 0;
  uint16_t hold = 0;
  uint16_t lowestPrice = 0;   // thousands
  uint16_t highestPrice = 0;  // thousands
};
