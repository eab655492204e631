// The deals of the quantity dialog on the running game: a good bought or
// sold at the market, into or out of the hold or the warehouse, and the
// guns screen's supplies (cannons, fire pots, chain shots, voodoo dolls) at
// their fixed prices, and the free move between the hold and the warehouse.
// A deal moves the gold and the units together, keeps the store's average
// price, and in a story game tells the tasks that wait for goods what it
// moved; the dialog writes the log line and shows the answer.
#pragma once
#include <cstdint>
#include <functional>
#include "game/model/economy/app_deals.h"

class CAppGameForm;

namespace market {

enum Supply : uint16_t { kCannons = 0, kFirePots = 1, kChainShots = 2, kVoodooDolls = 3 };

// What one dialog deals in.
struct Lot {
  bool supply = false;     // false: a good
  uint16_t index = 0;      // the good 0..9, or the supply
  bool warehouse = false;  // a good of the warehouse (the market's warehouse view), else of the hold
  Money unitPrice = 0;
};

// What a deal did. counted: a delivery task waiting here for the good took
// the deal in (a sale raised what it still waits for, a purchase met it).
struct Trade {
  deals::Answer answer = deals::Answer::kNothing;
  int64_t units = 0;
  bool counted = false;
};

// What a purchase tells while it runs, in this order: the delivery it met,
// then each task waiting for goods that the hold now holds, which `resume`
// carries on (the dialog's own, which tells the player). Without them the
// tasks go on unannounced.
struct TaskNews {
  std::function<void()> deliveryMet;
  std::function<void(int16_t)> resume;
};

// Game modifier 1 in whole units, and the load of the hold, summed in 64
// bits: the captain's 16-bit load wraps over a full hold, which would make
// a full hold look empty.
int64_t holdCapacity(const CAppGameForm& world);
int64_t holdLoad(const CAppGameForm& world);
// The room left in the hold, or in the warehouse (none without one).
int64_t freeRoom(const CAppGameForm& world, bool warehouse);
// The store of the lot's good, or the captain's count of a supply (any
// other supply reads as the voodoo dolls); none without them.
CargoHold* goodsStore(CAppGameForm& world, const Lot& lot);
uint8_t* supplyCount(COBJCharacter& captain, uint16_t supply);

// The most the purse and the room allow to buy: what the maximum key writes.
int64_t mostToBuy(CAppGameForm& world, const Lot& lot);
// n units bought; kNoSpace when the hold or the warehouse would overflow,
// kShortOfMoney when the purse does not cover them. A supply stops at its
// limit (the units say how many came), paid for what came.
Trade buy(CAppGameForm& world, const Lot& lot, int64_t n, const TaskNews& news = {});
// n units sold, no more than are held and than the purse takes below its
// cap; nothing moves (no units) when none can be sold.
Trade sell(CAppGameForm& world, const Lot& lot, int64_t n);
// n units of a good carried between the hold and the warehouse at the
// source's average price (toHold: out of the warehouse); kNoSpace when the
// other store has no room for them, kNothing without both stores or when
// the source does not hold them.
deals::Answer carry(CAppGameForm& world, uint16_t good, bool toHold, int64_t n);

}  // namespace market
