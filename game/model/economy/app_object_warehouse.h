// The captain's warehouse: ten goods stores in the home port, and the size
// and price steps by which it is bought and enlarged. The screens keep the
// rules of what goes in and out; this object keeps the data and the steps.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"
#include "game/model/world/app_object_character.h"

class CKVFGraphics;

class COBJWarehouse : public CKVFObject {
 public:
  static constexpr int kGoods = 10;
  static constexpr uint16_t kLargestCapacity = 9999;
  static constexpr uint32_t kSavedSize = 108;

  // The parent is the in-game root form. Ten empty stores; port, capacity
  // and value are set by reset or a restore.
  explicit COBJWarehouse(CKVFObject* parent);
  ~COBJWarehouse() override;

  // Port, capacity, value and the ten stores (only the low 32 bits of each
  // total paid). A read is taken over only whole: a port that is not a
  // port, a capacity above the largest, or more goods than the capacity
  // give -4 and leave the warehouse as it was.
  [[nodiscard]] KVStatus serialize(KVFStream& stream) override;
  // -50 (reported) without the application object or its graphics service.
  virtual KVStatus init();
  virtual KVStatus release();
  // Empties the stores; the warehouse stands at port, not yet bought.
  virtual KVStatus reset(int16_t port);

  // The capacity and the price of the next size (9999 and 10,000,000 at the
  // largest, where it cannot grow any more).
  uint16_t getNextCapacity() const;
  uint32_t getNextValueTier() const;
  // The sum of the ten quantities, in 16 bits.
  uint16_t getTotalStored() const;

  int16_t m_port = 0;
  uint16_t m_capacity = 0;  // 0: not bought
  uint32_t m_value = 0;     // the price paid for the current size
  CargoHold m_goods[kGoods];
  CKVFObject* m_application = nullptr;
  CKVFGraphics* m_graphics = nullptr;
};
