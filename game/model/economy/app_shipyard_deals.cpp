#include "game/model/economy/app_shipyard_deals.h"

#include "framework/kvf_utilities.h"
#include "game/model/app_form_game.h"
#include "game/model/world/app_object_character.h"

namespace shipyard {

ShipPicture shipPicture(uint16_t shipType) {
  // The sets sit 1000 above the ids the battle's ship classes use, clear of
  // the port scenery's; each picture's id is its set's + 2100, clear of
  // the portraits' layers.
  struct Row {
    uint16_t type, set, className;
  };
  static const Row kRows[] = {{754, 1255, 2296}, {756, 1252, 2295}, {758, 1240, 2291}, {760, 1237, 2290},
                              {762, 1246, 2293}, {764, 1243, 2292}, {766, 1249, 2294}};
  for (const Row& r : kRows)
    if (r.type == shipType) return {r.set, uint16_t(r.set + 2100), r.className};
  return {};
}

RepairQuote repairQuote(uint32_t shipValue, uint16_t maxHull, uint16_t hull) {
  RepairQuote q;
  q.damage = maxHull > hull ? uint16_t(maxHull - hull) : uint16_t(0);
  q.pricePerPoint = maxHull ? (shipValue / maxHull) / 2 : 0;
  q.fullPrice = repairPrice(q.damage, q.pricePerPoint);
  return q;
}

uint64_t repairPrice(uint16_t points, uint32_t pricePerPoint) { return uint64_t(points) * pricePerPoint; }

bool affords(int64_t money, uint64_t price) { return money >= 0 && uint64_t(money) >= price; }

void appendDifference(char16_t* out, size_t capacity, int64_t value, int64_t base, const char16_t* separator) {
  if (!out || value == base) return;
  char16_t number[32] = {};
  KVFInt64ToWStr(number, 32, value - base);
  if (separator) KVFWStrCat(out, capacity, separator);
  KVFWStrCat(out, capacity, value > base ? u"(+" : u"(");
  KVFWStrCat(out, capacity, number);
  KVFWStrCat(out, capacity, u")");
}

deals::Answer repair(CAppGameForm& world, uint16_t points) {
  COBJCharacter* c = world.getCaptain();
  if (!c) return deals::Answer::kNothing;
  const RepairQuote quote = repairQuote(c->m_shipValue, c->getMaxHull(), c->m_hull);
  if (quote.damage == 0) return deals::Answer::kNothing;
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
