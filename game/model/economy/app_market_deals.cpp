/*
 * Buys and sells goods and supplies for the captain and carries goods between his hold and the
 * warehouse. A lot says what is traded and where, and goodsStore or supplyCount turns it into the
 * field to change. Buying checks space and then price before anything changes, and selling is cut
 * to what the purse can take. Story tasks hear last, and only of goods traded through the ship's
 * hold.
 */
#include "game/model/economy/app_market_deals.h"

#include <algorithm>

#include "game/model/app_form_game.h"
#include "game/model/app_modifier_rules.h"
#include "game/model/data/app_data_ships.h"
#include "game/model/economy/app_object_warehouse.h"
#include "game/model/economy/app_trade.h"
#include "game/model/tasks/app_object_tasks_manager.h"

namespace market {

namespace {
// Caps instead of wrapping: 70,000 units are reported as 65,535, where a plain cast would give
// 4,464.
uint16_t taskAmount(int64_t n) { return uint16_t(std::min<int64_t>(n, UINT16_MAX)); }
}  // namespace

int64_t holdCapacity(const CAppGameForm& world) { return world.getModifier(kAppModifierHold) / 100; }

int64_t holdLoad(const CAppGameForm& world) {
  const COBJCharacter* c = world.getCaptain();
  if (!c) return 0;
  // Cannons share the hold with the goods: 20 cannons at 5 each add 100 to the load. Without a
  // ship record they add nothing.
  int64_t load = c->m_shipRecord ? int64_t(c->m_shipRecord->spacePerCannon) * c->m_cannons : 0;
  for (const CargoHold& h : c->m_holds) load += h.quantity;
  return load;
}

int64_t freeRoom(const CAppGameForm& world, bool warehouse) {
  if (!warehouse) return apptrade::freeSpace(holdCapacity(world), holdLoad(world));
  const COBJWarehouse* w = world.m_warehouse;
  return w ? apptrade::freeSpace(w->m_capacity, w->getTotalStored()) : 0;
}

CargoHold* goodsStore(CAppGameForm& world, const Lot& lot) {
  // Supplies are plain counters on the captain and have no store. The index is checked here before
  // it is used on either array.
  if (lot.supply || lot.index >= COBJCharacter::kHoldCount) return nullptr;
  if (lot.warehouse) return world.m_warehouse ? &world.m_warehouse->m_goods[lot.index] : nullptr;
  COBJCharacter* c = world.getCaptain();
  return c ? &c->m_holds[lot.index] : nullptr;
}

uint8_t* supplyCount(COBJCharacter& captain, uint16_t supply) {
  switch (supply) {
    case kCannons: return &captain.m_cannons;
    case kFirePots: return &captain.m_firePots;
    case kChainShots: return &captain.m_chainShots;
    // Every supply number not named above lands on the voodoo dolls, so a new kind of supply needs
    // its own case.
    default: return &captain.m_voodooDolls;
  }
}

int64_t mostToBuy(CAppGameForm& world, const Lot& lot) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return 0;
  const Money money = c->m_money;
  // A purse that cannot pay for a single unit ends the question for goods and supplies alike.
  if (apptrade::affordable(money, lot.unitPrice) == 0) return 0;
  if (!lot.supply) return apptrade::maxGoods(money, lot.unitPrice, freeRoom(world, lot.warehouse));
  const int64_t have = *supplyCount(*c, lot.index);
  if (lot.index == kCannons)
    return apptrade::maxCannons(money, lot.unitPrice, freeRoom(world, false), have, c->getMaxCannons());
  return apptrade::maxSupply(money, lot.unitPrice, have);
}

Trade buy(CAppGameForm& world, const Lot& lot, int64_t n, const TaskNews& news) {
  Trade trade;
  COBJCharacter* c = world.getCaptain();
  if (!c) return trade;
  const COBJWarehouse* w = world.m_warehouse;
  int64_t capacity = holdCapacity(world);
  int64_t load = holdLoad(world);
  if (!lot.supply) {
    if (lot.warehouse) {
      capacity = w ? w->m_capacity : 0;
      load = w ? w->getTotalStored() : 0;
    }
    // The load is what would be stored after the purchase: with a capacity of 100 and 80 stored,
    // 20 units pass and 21 are refused.
    load += n;
  } else if (lot.index == kCannons) {
    load += apptrade::kCannonSpace * n;
  } else {
    // The other supplies take no hold space, so a load of 0 lets them through even when the hold
    // is overfull.
    load = 0;
  }
  if (capacity < load) {
    trade.answer = deals::Answer::kNoSpace;
    return trade;
  }
  // n is at most 18 digits, so the product below stays within 64 bits for
  // any 16-bit price; a dearer total than the purse is refused.
  if (lot.unitPrice > 0 && n > c->m_money / lot.unitPrice) {
    trade.answer = deals::Answer::kShortOfMoney;
    return trade;
  }
  trade.answer = deals::Answer::kDone;
  if (lot.supply) {
    uint8_t* count = supplyCount(*c, lot.index);
    const int64_t most = lot.index == kCannons ? c->getMaxCannons() : apptrade::kSupplyLimit;
    // Supplies over the limit are cut, not refused: with room for 20 cannons and 18 aboard, asking
    // for 5 buys and charges 2. The units field tells how many really came.
    n = std::max<int64_t>(0, std::min<int64_t>(n, most - *count));
    c->setMoney(c->m_money - n * lot.unitPrice);
    *count = uint8_t(*count + n);
    trade.units = n;
    return trade;
  }
  CargoHold* s = goodsStore(world, lot);
  if (!s) return trade;
  c->setMoney(c->m_money - n * lot.unitPrice);
  apptrade::buyInto(*s, n, lot.unitPrice, !lot.warehouse);
  trade.units = n;
  COBJTasksManager* tasks = deals::storyTasks(world);
  if (!tasks || lot.warehouse) return trade;
  const int16_t port = world.getCurrentPort();
  const int16_t t = tasks->findDeliveryTask(port);
  // Read before the task hears of the purchase, since that may change what it waits for. With 10
  // in the third wait argument, buying 9 does not count and buying 10 does.
  trade.counted = t >= 0 && tasks->getWaitArg1(t) == lot.index && tasks->getWaitArg3(t) - n < 1;
  // The task takes the purchase first, then the delivery news goes out, and the general resumption
  // comes last.
  tasks->resumeAfterPurchase(port, uint8_t(lot.index), taskAmount(n));
  if (trade.counted && news.deliveryMet) news.deliveryMet();
  tasks->resumeAfterTrade(news.resume);
  return trade;
}

Trade sell(CAppGameForm& world, const Lot& lot, int64_t n) {
  Trade trade;
  COBJCharacter* c = world.getCaptain();
  if (!c) return trade;
  if (lot.supply) {
    uint8_t* count = supplyCount(*c, lot.index);
    // Cut twice, to what is held and then to what the purse can take, so the counter cannot fall
    // below 0.
    n = apptrade::saleThatFits(c->m_money, lot.unitPrice, std::min<int64_t>(n, *count));
    if (n <= 0) return trade;
    *count = uint8_t(*count - n);
    c->setMoney(c->m_money + n * lot.unitPrice);
    trade.answer = deals::Answer::kDone;
    trade.units = n;
    return trade;
  }
  CargoHold* s = goodsStore(world, lot);
  // Goods are not cut to what is held as supplies are: asking to sell 50 out of 40 sells none.
  if (!s || s->quantity < n) return trade;
  n = apptrade::saleThatFits(c->m_money, lot.unitPrice, n);
  if (n <= 0) return trade;
  c->setMoney(c->m_money + n * lot.unitPrice);
  apptrade::sellFrom(*s, n, lot.warehouse);
  trade.answer = deals::Answer::kDone;
  trade.units = n;
  // Goods sold where a delivery is awaited must be bought again.
  COBJTasksManager* tasks = deals::storyTasks(world);
  if (!tasks || lot.warehouse) return trade;
  // The sale is reported only when the task found for this port waits for this very good; counted
  // then tells the caller that the sale touched a delivery.
  const int16_t t = tasks->findDeliveryTask(world.getCurrentPort());
  if (t >= 0 && tasks->getWaitArg1(t) == lot.index) {
    tasks->resumeAfterSale(world.getCurrentPort(), uint8_t(lot.index), taskAmount(n));
    trade.counted = true;
  }
  return trade;
}

deals::Answer carry(CAppGameForm& world, uint16_t good, bool toHold, int64_t n) {
  CargoHold* hold = goodsStore(world, {false, good, false, 0});
  CargoHold* warehouse = goodsStore(world, {false, good, true, 0});
  if (!hold || !warehouse) return deals::Answer::kNothing;
  // Room is measured where the goods arrive, so the warehouse flag is the reverse of toHold.
  const int64_t free = freeRoom(world, !toHold);
  // More than fits is refused whole rather than carried in part. No gold changes hands here and no
  // task is told.
  if (n > free) return deals::Answer::kNoSpace;
  const int moved =
      toHold ? apptrade::moveBetween(*warehouse, *hold, n, free) : apptrade::moveBetween(*hold, *warehouse, n, free);
  return moved ? deals::Answer::kDone : deals::Answer::kNothing;
}

}  // namespace market
