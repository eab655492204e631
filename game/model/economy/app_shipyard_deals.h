// The shipyard's reckoning as plain values, so each rule is checked as a
// table: the picture and class name of each ship the captain can own, the
// repair quote, what the purse covers, and the suffix that shows how far
// the captain's items move one of the ship's values; then the yard's two
// deals on the running game, the repair and the new ship.
#pragma once
#include <cstddef>
#include <cstdint>
#include "game/model/economy/app_deals.h"

class CAppGameForm;

namespace shipyard {

// The ship and shipyard screens' picture of a ship type: the first of the
// type's blob sets in battle (the ship whole, loaded while a screen shows
// it), that set's first picture and the class name's string. Every other
// type has none of the three.
struct ShipPicture {
  uint16_t set = kKVNoId;
  uint16_t blob = kKVNoId;
  uint16_t className = 0;
};
ShipPicture shipPicture(uint16_t shipType);

// The captain's ship by class in the picture set held through the game: the
// chart's ship and the goods sheets' picture of her (1421 for any type but
// the six of the table).
uint16_t shipMarker(uint16_t shipType);

// Damage is what the hull lacks of its maximum (never below 0: items may
// lower the maximum under the present hull); a point costs half the ship's
// value over the maximum, nothing for a ship without hull.
struct RepairQuote {
  uint16_t damage = 0;
  uint32_t pricePerPoint = 0;
  uint64_t fullPrice = 0;
};
RepairQuote repairQuote(uint32_t shipValue, uint16_t maxHull, uint16_t hull);
uint64_t repairPrice(uint16_t points, uint32_t pricePerPoint);

// A purse that is in debt pays for nothing; else it pays what it holds.
bool affords(int64_t money, uint64_t price);

// Appends the difference of value from base: separator, "(", "+" when it is
// positive, the signed difference, ")"; nothing when the two are equal.
void appendDifference(char16_t* out, size_t capacity, int64_t value, int64_t base, const char16_t* separator);

// Mends points of the captain's hull damage (no more than there is) at the
// quote's price per point. kNothing when the ship has no damage,
// kShortOfMoney when the purse does not cover the price.
deals::Answer repair(CAppGameForm& world, uint16_t points);

// The ship a port's yard offers: its type, name (at most 40 characters),
// fitted item and price.
struct ShipOffer {
  uint16_t type = 0;
  const char16_t* name = nullptr;
  uint16_t item = 0;
  uint32_t price = 0;
};
// The captain's ship becomes the one offered (cannons, shot and holds stay),
// paid after it is delivered, and the yards offer new ships. kNothing when
// nothing is offered or the ship cannot be delivered; nothing is paid then.
deals::Answer buyShip(CAppGameForm& world, const ShipOffer& offer);

}  // namespace shipyard
