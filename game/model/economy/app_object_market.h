// The trade side of the world: one good list for each port of the game, the
// price of any good at any port, the monthly price roll, and the ports that
// treat wine and tobacco as contraband this month and the next. The tavern's
// rumours are drawn from it. The in-game root form owns the one market and
// must hold its port list before the market is made.
#pragma once
#include <cstdint>
#include "framework/kvf_object.h"

class CKVFApplication;
class CKVFGraphics;
class COBJGoodList;

class COBJMarket : public CKVFObject {
 public:
  static constexpr int kLists = 10;
  // The contraband ports, in the order they are kept and saved.
  enum ContrabandSlot {
    kWineFirst,
    kTobaccoFirst,
    kNextWineFirst,
    kNextTobaccoFirst,
    kWineSecond,
    kTobaccoSecond,
    kNextWineSecond,
    kNextTobaccoSecond,
    kContrabandSlots
  };
  // A contraband slot that names no port.
  static constexpr int16_t kNoPort = -1;

  // Makes the ten good lists for the ports of the owner's port list and draws
  // next month's contraband ports (this month has none).
  explicit COBJMarket(CKVFObject* parent);
  ~COBJMarket() override;

  // 1,726 bytes: the eight contraband ports, then the ten good lists. The
  // first failure is reported (app_object_market) and returned. A read goes
  // into new lists and is taken over only whole: a contraband port that is
  // neither -1 nor 6..25, two lists of one port or a bad list refuse it with
  // -4 and leave the market as it was.
  KVStatus serialize(KVFStream& stream) override;
  // -50 without the application or its graphics service (no lists then);
  // else the first failure of setting up a list.
  virtual KVStatus init();
  virtual KVStatus release();

  // The price of good 614..623 at a port this month; buying and selling
  // both pay it. On the first day of a game every port answers the good's
  // minimum price; a port without a list answers 0.
  uint16_t getPrice(int16_t portId, int16_t goodId) const;
  void updatePrices(uint8_t month);
  // Next month's contraband ports become this month's, and next month's are drawn.
  void rerollContrabandPorts();
  // A random good (index 0..9) of the port, or of the first list when the
  // port has none, and the month it will be cheap, or dear, there.
  void getRandomCheapMonth(int16_t portId, uint8_t& outMonth, uint16_t& outGoodIndex) const;
  void getRandomDearMonth(int16_t portId, uint8_t& outMonth, uint16_t& outGoodIndex) const;

  // 1 when the port bans the good (goods index) this month: neither its
  // market nor its harbour lets that good pass.
  uint8_t isContrabandThisMonth(int16_t portId, uint8_t goodsIndex) const;
  // This month's and next month's contraband ports of wine or tobacco
  // (goods index 8 or 7; which 0 first, 1 second); -1 for none or another good.
  int16_t getContrabandPort(uint8_t goodsIndex, int which) const;
  int16_t getNextContrabandPort(uint8_t goodsIndex, int which) const;

  COBJGoodList* m_lists[kLists] = {};  // owned
  int16_t m_contrabandPorts[kContrabandSlots] = {kNoPort, kNoPort, kNoPort, kNoPort,
                                                 kNoPort, kNoPort, kNoPort, kNoPort};

 private:
  void deleteLists();
  const COBJGoodList* listOf(int16_t portId) const;
  // A random open port that is none of the avoided ones (-1 avoids nothing).
  int16_t drawOpenPort(int16_t avoid, int16_t avoidToo) const;

  CKVFGraphics* m_graphics = nullptr;
  CKVFApplication* m_application = nullptr;
};
