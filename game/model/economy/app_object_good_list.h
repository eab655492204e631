// The ten goods of one port, slot i holding good 614 + i. The market owns
// one list per port of the game.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"
#include "game/model/app_world_ids.h"

class CKVFApplication;
class CKVFGraphics;
class COBJGood;

class COBJGoodList : public CKVFObject {
 public:
  explicit COBJGoodList(CKVFObject* parent);
  ~COBJGoodList() override;

  // 171 bytes: the port id, then the ten goods. The first failure is
  // reported (app_object_good_list) and returned. A read goes into new
  // goods and is taken over only whole: a port id outside 6..25 or a good
  // that is not its slot's refuses it with -4 and leaves the list as it was.
  KVStatus serialize(KVFStream& stream) override;
  // -50 without the application or its graphics service.
  virtual KVStatus init();
  virtual KVStatus release();
  // The port's ten goods, 614 first; the first failure is returned and
  // leaves the list without goods.
  [[nodiscard]] virtual KVStatus create(int16_t portId);

  // The price of good 614..623; 0 for another id or a list without goods.
  uint16_t getPrice(int16_t goodId) const;
  // The price roll of month 1..12 on every good, 614 first.
  void updatePrices(uint8_t month);
  // A random good (index 0..9, not an id) and the month it is cheap, or
  // dear, at this port; month 0 for a list without goods.
  void getRandomCheapMonth(uint8_t& outMonth, uint16_t& outGoodIndex) const;
  void getRandomDearMonth(uint8_t& outMonth, uint16_t& outGoodIndex) const;

  uint8_t m_portId = 0;
  COBJGood* m_goods[kAppGoods] = {};  // owned

 private:
  void deleteGoods();

  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
};
