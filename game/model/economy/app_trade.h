// The arithmetic of trading: what the quantity dialogs may offer, what a
// purchase, a sale or a move does to a good's store, and the warehouse's
// contract steps. Quantities and prices are worked in 64 bits, so that no
// product of a large quantity and a dear price can wrap.
#pragma once
#include <cstdint>
#include "game/model/world/app_object_character.h"

class COBJWarehouse;

namespace apptrade {

// A cannon takes five units of the hold; the special shot takes none.
constexpr int64_t kCannonSpace = 5;
// The most fire pots, chain shots or voodoo dolls a captain carries.
constexpr uint32_t kSupplyLimit = 99;

// capacity - load, never below 0.
int64_t freeSpace(int64_t capacity, int64_t load);
// How many units money buys at price; none at a price of 0 or less, which
// would otherwise divide by zero.
int64_t affordable(Money money, Money price);

// The maximum key while buying, by what is bought.
int64_t maxGoods(Money money, Money price, int64_t free);
int64_t maxCannons(Money money, Money price, int64_t free, int64_t cannons, int64_t maxCannons);
int64_t maxSupply(Money money, Money price, int64_t count);

// How many of n units sold at price the purse can take below the money cap:
// a sale never credits gold that the cap would throw away.
int64_t saleThatFits(Money money, Money price, int64_t n);

// n units bought at price into a store. The hold keeps whole units only
// (its total paid drops the remainder of the average); the warehouse keeps
// the gold paid as it was.
void buyInto(CargoHold& store, int64_t n, Money price, bool wholeUnits);
// n units sold from a store (n no more than it holds). An emptied store
// keeps no average and no total. The hold keeps its average; the warehouse
// works it out again from what is left.
void sellFrom(CargoHold& store, int64_t n, bool recomputeAverage);
// Carries n units from one store to another at the source's average price.
// Nothing moves (0) when n is 0, more than the source holds or more than
// free, the destination's room; 1 when they moved. An emptied source keeps
// nothing paid either.
int moveBetween(CargoHold& from, CargoHold& to, int64_t n, int64_t free);

// The warehouse's next size bought with the captain's money: 1 bought,
// 0 refused for want of money, -1 when it is already at its largest.
int enlargeWarehouse(COBJWarehouse& warehouse, Money& money);

}  // namespace apptrade
