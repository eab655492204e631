/*
 * Works out how many units a deal may cover and applies the deal to a store's quantity, total paid
 * and average. buyInto, sellFrom and moveBetween change stores but no money, so the purse is the
 * caller's part; enlargeWarehouse changes both. An average is the total divided by the quantity,
 * rounded down, and the wholeUnits and recomputeAverage flags decide what becomes of the
 * remainder.
 */
#include "game/model/economy/app_trade.h"

#include <algorithm>

#include "game/model/economy/app_object_warehouse.h"

namespace apptrade {

namespace {
constexpr int64_t kQuantityLimit = UINT16_MAX;

uint32_t averageOf(uint64_t total, uint16_t quantity) {
  if (quantity == 0) return 0;
  const uint64_t average = total / quantity;
  return average > UINT32_MAX ? UINT32_MAX : uint32_t(average);
}
}  // namespace

int64_t freeSpace(int64_t capacity, int64_t load) { return capacity > load ? capacity - load : 0; }

int64_t affordable(Money money, Money price) { return price > 0 && money > 0 ? money / price : 0; }

int64_t maxGoods(Money money, Money price, int64_t free) {
  return std::min(affordable(money, price), std::max<int64_t>(free, 0));
}

// The limits apply in turn: money, hold space, then places left for cannons. With 1000 gold, a
// price of 100, 23 free units and 8 cannons of at most 10, the answer shrinks from 10 to 4 to 2.
int64_t maxCannons(Money money, Money price, int64_t free, int64_t cannons, int64_t most) {
  if (cannons >= most) return 0;
  int64_t a = affordable(money, price);
  if (a == 0) return 0;
  free = std::max<int64_t>(free, 0);
  if (free < kCannonSpace * a) a = free / kCannonSpace;
  return cannons + a > most ? most - cannons : a;
}

int64_t maxSupply(Money money, Money price, int64_t count) {
  const int64_t a = affordable(money, price);
  if (a == 0) return 0;
  if (count >= int64_t(kSupplyLimit)) return 0;
  return count + a < int64_t(kSupplyLimit) ? a : int64_t(kSupplyLimit) - count;
}

int64_t saleThatFits(Money money, Money price, int64_t n) {
  if (n <= 0) return 0;
  if (price <= 0) return n;
  const Money room = COBJCharacter::kMoneyCap - money;
  if (room <= 0) return 0;
  return std::min(n, room / price);
}

void buyInto(CargoHold& store, int64_t n, Money price, bool wholeUnits) {
  if (n <= 0 || price < 0) return;
  // Limited to what the 16-bit quantity can still take before the total grows, so gold is booked
  // only for units stored.
  n = std::min<int64_t>(n, kQuantityLimit - store.quantity);
  store.totalPaid += uint64_t(n) * uint64_t(price);
  store.quantity = uint16_t(store.quantity + n);
  store.averagePrice = averageOf(store.totalPaid, store.quantity);
  // Three units for 30 and four more at 13 make 82 for 7, an average of 11; whole units turn the
  // total into 77.
  if (wholeUnits) store.totalPaid = uint64_t(store.averagePrice) * store.quantity;
}

void sellFrom(CargoHold& store, int64_t n, bool recomputeAverage) {
  if (n <= 0) return;
  if (n >= store.quantity) {
    store = CargoHold{};
    return;
  }
  const uint64_t leaving = uint64_t(n) * store.averagePrice;
  // The total is unsigned and would wrap below 0. A warehouse restored from the low 32 bits of a
  // total can hold less than quantity times average.
  store.totalPaid = leaving >= store.totalPaid ? 0 : store.totalPaid - leaving;
  store.quantity = uint16_t(store.quantity - n);
  if (recomputeAverage) store.averagePrice = averageOf(store.totalPaid, store.quantity);
}

int moveBetween(CargoHold& from, CargoHold& to, int64_t n, int64_t free) {
  // Every refusal comes before the first change, so a move happens whole or not at all.
  if (n <= 0 || n > from.quantity || n > free || to.quantity + n > kQuantityLimit) return 0;
  uint64_t carried = uint64_t(n) * from.averagePrice;
  if (carried > from.totalPaid) carried = from.totalPaid;
  to.totalPaid += carried;
  from.totalPaid -= carried;
  to.quantity = uint16_t(to.quantity + n);
  from.quantity = uint16_t(from.quantity - n);
  // What the divisions left behind would otherwise stay on an empty store.
  if (from.quantity == 0) from = CargoHold{};
  to.averagePrice = averageOf(to.totalPaid, to.quantity);
  return 1;
}

int enlargeWarehouse(COBJWarehouse& warehouse, Money& money) {
  const uint16_t next = warehouse.getNextCapacity();
  if (warehouse.m_capacity == next) return -1;
  // The full price of the step, with nothing credited for the old size: going from 250 to 1000
  // costs 500000.
  const Money price = warehouse.getNextValueTier();
  if (money < price) return 0;
  money -= price;
  warehouse.m_capacity = next;
  warehouse.m_value = uint32_t(price);
  return 1;
}

}  // namespace apptrade
