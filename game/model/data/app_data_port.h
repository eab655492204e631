// One port's record (kSET 4126 + port id): its name, scene, region, cell on
// the sailing map and which buildings it has.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CDataPort : public CKVFObject {
 public:
  static constexpr uint16_t kTypeId = 4108;
  static constexpr uint16_t kSetBase = 4126;
  static constexpr int32_t kFirstPort = 6, kLastPort = 25;
  static constexpr uint32_t kNameWidth = 40;

  explicit CDataPort(CKVFObject* parent);
  ~CDataPort() override;

  virtual KVStatus init();
  virtual KVStatus release();
  // Port 6..25: 0; -5 for another id, -1 when the data set is missing, -18
  // when it ends early (the fields read so far are kept).
  virtual KVStatus load(int32_t portId);

  char16_t name[kNameWidth + 1] = {};
  uint16_t sceneId = 0;
  uint16_t spare82 = 0;
  uint8_t region = 0;
  uint8_t column = 0;
  uint8_t row = 0;
  // In this order they are copied into the port of a running game.
  uint8_t tavern = 0, bank = 0, governor = 0, lender = 0, warehouse = 0, shipyard = 0;
  uint8_t market = 0;
};
