// The shipyard's reckoning as plain values, so each rule is checked as a
// table: the picture and class name of each ship the captain can own, the
// repair quote, what the purse covers, and the suffix that shows how far
// the captain's items move one of the ship's values.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/kv_types.h"

namespace shipyard {

// The shipwright's drawing of a ship type: its own blob set (loaded while a
// screen shows it), the set's one picture and the class name's string.
// Every other type has none of the three.
struct ShipPicture {
  uint16_t set = kKVNoId;
  uint16_t blob = kKVNoId;
  uint16_t className = 0;
};
ShipPicture shipPicture(uint16_t shipType);

// The blob set of the yard's interior, drawn behind the shipwright: its left
// and right halves (a whole one is more than one blob may hold).
constexpr uint16_t kInteriorSet = 1260;
constexpr uint16_t kInteriorLeft = 3360;
constexpr uint16_t kInteriorRight = 3361;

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

}  // namespace shipyard
