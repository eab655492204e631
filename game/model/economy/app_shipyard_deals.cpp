/*
 * Prices a repair or a new ship, tests the price against the captain's money and only then changes
 * ship and purse. The functions before repair work on plain values and touch no game state. repair
 * and buyShip fetch the captain from the running game at each call, and a refusal leaves his money
 * as it was.
 */
#include "game/model/economy/app_shipyard_deals.h"

#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"

namespace shipyard {

ShipPicture shipPicture(uint16_t shipType) {
  // The battle's intact set of each class, whose first picture is the ship
  // with her sails full.
  struct Row {
    uint16_t type, set, blob, className;
  };
  static const Row kRows[] = {{754, 255, 1754, 2296}, {756, 252, 1745, 2295}, {758, 240, 1709, 2291},
                              {760, 237, 1700, 2290}, {762, 246, 1727, 2293}, {764, 243, 1718, 2292},
                              {766, 249, 1736, 2294}};
  for (const Row& r : kRows)
    if (r.type == shipType) return {r.set, r.blob, r.className};
  return {};
}

uint16_t shipMarker(uint16_t shipType) {
  switch (shipType) {
    case 756: return 1431;
    case 758: return 1427;
    case 760: return 1426;
    case 762: return 1429;
    case 764: return 1428;
    case 766: return 1430;
    default: return 1421;
  }
}

// Both divisions round down: a value of 10000 over a maximum hull of 300 gives 33, halved to 16 a
// point, so 120 points of damage cost 1920. A maximum of 0 is tested first because it would divide
// by zero.
RepairQuote repairQuote(uint32_t shipValue, uint16_t maxHull, uint16_t hull) {
  RepairQuote q;
  q.damage = maxHull > hull ? uint16_t(maxHull - hull) : uint16_t(0);
  q.pricePerPoint = maxHull ? (shipValue / maxHull) / 2 : 0;
  q.fullPrice = repairPrice(q.damage, q.pricePerPoint);
  return q;
}

// Widened before multiplying, since the product of points and a 32-bit price can exceed 32 bits.
uint64_t repairPrice(uint16_t points, uint32_t pricePerPoint) { return uint64_t(points) * pricePerPoint; }

// The sign is tested before the cast, which would turn a debt into a huge unsigned amount. A purse
// in debt is refused even at a price of 0.
bool affords(int64_t money, uint64_t price) { return money >= 0 && uint64_t(money) >= price; }

void appendDifference(char16_t* out, size_t capacity, int64_t value, int64_t base, const char16_t* separator) {
  if (!out || value == base) return;
  char16_t number[32] = {};
  KVFInt64ToWStr(number, 32, value - base);
  if (separator) KVFWStrCat(out, capacity, separator);
  // Only the plus is added here, as a negative number brings its own minus: 12 against 10 gives
  // (+2), 8 against 10 gives (-2).
  KVFWStrCat(out, capacity, value > base ? u"(+" : u"(");
  KVFWStrCat(out, capacity, number);
  KVFWStrCat(out, capacity, u")");
}

deals::Answer repair(CAppGameForm& world, uint16_t points) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return deals::Answer::kNothing;
  const RepairQuote quote = repairQuote(c->m_shipValue, c->getMaxHull(), c->m_hull);
  if (quote.damage == 0) return deals::Answer::kNothing;
  // Keeps the mended hull within its maximum and charges only for points that are really missing.
  if (points > quote.damage) points = quote.damage;
  const uint64_t price = repairPrice(points, quote.pricePerPoint);
  if (!affords(c->m_money, price)) return deals::Answer::kShortOfMoney;
  c->setMoney(c->m_money - int64_t(price));
  c->m_hull = uint16_t(c->m_hull + points);
  return deals::Answer::kDone;
}

deals::Answer buyShip(CAppGameForm& world, const ShipOffer& offer) {
  COBJCharacter* c = world.getCaptain();
  if (!c || offer.type == 0) return deals::Answer::kNothing;
  if (!affords(c->m_money, offer.price)) return deals::Answer::kShortOfMoney;
  // The ship first: a ship that cannot be delivered is not paid for.
  if (c->setShip(offer.type, offer.name, offer.item, offer.price) < 0) return deals::Answer::kNothing;
  c->setMoney(c->m_money - int64_t(offer.price));
  world.renewShipsForSale();
  return deals::Answer::kDone;
}

}  // namespace shipyard
